/*
 * Makes SQLite end a write's transaction on its own at a chosen statement, by one of five means: a
 * trigger's RAISE(ROLLBACK), a read or write I/O error from a file layer over the default VFS, a
 * file capped by max_page_count, or a progress handler that interrupts a statement. The
 * constructor prepares the file over a direct connection, then installs the layer or the handler
 * for connections opened later, and sets a statement trace that arms the chosen means once a sent
 * text holds the mark. alcanzado reports whether the means fired, and the destructor removes what
 * was installed. The state lives in function statics and file-scope globals, and activo points at
 * a single object.
 */
#include "support/fin_de_transaccion.h"

#include "platform/ado/ado.h"
#include "platform/ado/ado_internal.h"
#include "platform/ado/tsql_adapter.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace testsupport {

namespace {

// ------------------------------------------------------------------ the file layer

enum class Armada { Nada, Lectura, Escritura };

// The file layer's state: its own VFS record, the default VFS it forwards to, the method table
// handed to each file it opens, and the one failure armed.
struct Capa {
    sqlite3_vfs vfs{};
    // Captured on capa's first call, which the constructor makes before registering the layer, so
    // this is the process's own default; the destructor makes it the default again.
    sqlite3_vfs *debajo = nullptr;
    sqlite3_io_methods metodos{};
    // Set by the statement trace and cleared by fallar as soon as the failure is given.
    Armada armada = Armada::Nada;
    bool dada = false;   // the armed failure was given
};

Capa &capa();

// SQLite allocates szOsFile bytes per file, which is sizeof(Archivo) plus the lower VFS's size, so
// the lower file object sits right after this struct; base comes first so a sqlite3_file pointer
// can be cast to Archivo.
struct Archivo {
    sqlite3_file base;
    sqlite3_file *real;
    bool principal;   // the database file itself (not a journal)
};

sqlite3_file *real(sqlite3_file *f) { return reinterpret_cast<Archivo *>(f)->real; }

// The armed failure, given once: the first read of a database file, or the first
// write of any file, after the chosen statement was sent.
bool fallar(Armada tipo, sqlite3_file *f)
{
    Capa &c = capa();
    // A read failure only counts on the main database file, while a write failure hits any file,
    // journals included.
    if (c.armada != tipo || (tipo == Armada::Lectura && !reinterpret_cast<Archivo *>(f)->principal))
        return false;
    // Disarming makes the failure happen once; dada then stops the trace from arming it again.
    c.armada = Armada::Nada;
    c.dada = true;
    return true;
}

int xClose(sqlite3_file *f)
{
    sqlite3_file *r = real(f);
    // The lower file has no methods when its open failed, and then there is nothing to close.
    const int rc = r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
    f->pMethods = nullptr;
    return rc;
}
int xRead(sqlite3_file *f, void *p, int n, sqlite3_int64 at)
{
    // The error is returned without reading, so the engine sees a failed read at that point.
    if (fallar(Armada::Lectura, f))
        return SQLITE_IOERR_READ;
    return real(f)->pMethods->xRead(real(f), p, n, at);
}
int xWrite(sqlite3_file *f, const void *p, int n, sqlite3_int64 at)
{
    if (fallar(Armada::Escritura, f))
        return SQLITE_IOERR_WRITE;
    return real(f)->pMethods->xWrite(real(f), p, n, at);
}
// The remaining methods pass straight to the lower file.
int xTruncate(sqlite3_file *f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); }
int xSync(sqlite3_file *f, int flags) { return real(f)->pMethods->xSync(real(f), flags); }
int xFileSize(sqlite3_file *f, sqlite3_int64 *size) { return real(f)->pMethods->xFileSize(real(f), size); }
int xLock(sqlite3_file *f, int l) { return real(f)->pMethods->xLock(real(f), l); }
int xUnlock(sqlite3_file *f, int l) { return real(f)->pMethods->xUnlock(real(f), l); }
int xCheckReservedLock(sqlite3_file *f, int *out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int xFileControl(sqlite3_file *f, int op, void *arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int xSectorSize(sqlite3_file *f) { return real(f)->pMethods->xSectorSize(real(f)); }
int xDeviceCharacteristics(sqlite3_file *f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
int xShmMap(sqlite3_file *f, int i, int size, int extend, void volatile **p)
{
    return real(f)->pMethods->xShmMap(real(f), i, size, extend, p);
}
int xShmLock(sqlite3_file *f, int offset, int n, int flags) { return real(f)->pMethods->xShmLock(real(f), offset, n, flags); }
void xShmBarrier(sqlite3_file *f) { real(f)->pMethods->xShmBarrier(real(f)); }
int xShmUnmap(sqlite3_file *f, int del) { return real(f)->pMethods->xShmUnmap(real(f), del); }
int xFetch(sqlite3_file *f, sqlite3_int64 at, int n, void **p) { return real(f)->pMethods->xFetch(real(f), at, n, p); }
int xUnfetch(sqlite3_file *f, sqlite3_int64 at, void *p) { return real(f)->pMethods->xUnfetch(real(f), at, p); }

int xOpen(sqlite3_vfs *, const char *name, sqlite3_file *f, int flags, int *outFlags)
{
    Capa &c = capa();
    auto *a = reinterpret_cast<Archivo *>(f);
    // The lower file goes in the same block, just past this struct.
    a->real = reinterpret_cast<sqlite3_file *>(a + 1);
    a->principal = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    const int rc = c.debajo->xOpen(c.debajo, name, a->real, flags, outFlags);
    // This layer's methods are set only when the lower open succeeded and gave methods; a null
    // pMethods tells SQLite there is no file to close.
    f->pMethods = rc == SQLITE_OK && a->real->pMethods ? &c.metodos : nullptr;
    return rc;
}

// The VFS-level calls all pass to the default VFS.
int xDelete(sqlite3_vfs *, const char *name, int syncDir) { return capa().debajo->xDelete(capa().debajo, name, syncDir); }
int xAccess(sqlite3_vfs *, const char *name, int flags, int *out)
{
    return capa().debajo->xAccess(capa().debajo, name, flags, out);
}
int xFullPathname(sqlite3_vfs *, const char *name, int n, char *out)
{
    return capa().debajo->xFullPathname(capa().debajo, name, n, out);
}
void *xDlOpen(sqlite3_vfs *, const char *name) { return capa().debajo->xDlOpen(capa().debajo, name); }
void xDlError(sqlite3_vfs *, int n, char *out) { capa().debajo->xDlError(capa().debajo, n, out); }
void (*xDlSym(sqlite3_vfs *, void *h, const char *sym))(void) { return capa().debajo->xDlSym(capa().debajo, h, sym); }
void xDlClose(sqlite3_vfs *, void *h) { capa().debajo->xDlClose(capa().debajo, h); }
int xRandomness(sqlite3_vfs *, int n, char *out) { return capa().debajo->xRandomness(capa().debajo, n, out); }
int xSleep(sqlite3_vfs *, int us) { return capa().debajo->xSleep(capa().debajo, us); }
int xCurrentTime(sqlite3_vfs *, double *t) { return capa().debajo->xCurrentTime(capa().debajo, t); }
int xGetLastError(sqlite3_vfs *, int n, char *out) { return capa().debajo->xGetLastError(capa().debajo, n, out); }
int xCurrentTimeInt64(sqlite3_vfs *, sqlite3_int64 *t) { return capa().debajo->xCurrentTimeInt64(capa().debajo, t); }

Capa &capa()
{
    static Capa c = [] {
        Capa n;
        n.debajo = sqlite3_vfs_find(nullptr);
        // Version 3 table, shared-memory and fetch methods included, so WAL and memory-mapped
        // access keep working through the layer.
        n.metodos = {3, xClose, xRead, xWrite, xTruncate, xSync, xFileSize, xLock, xUnlock, xCheckReservedLock,
                     xFileControl, xSectorSize, xDeviceCharacteristics, xShmMap, xShmLock, xShmBarrier, xShmUnmap,
                     xFetch, xUnfetch};
        sqlite3_vfs &v = n.vfs;
        v.iVersion = 2;
        // For example, with a lower szOsFile of 120 and sizeof(Archivo) of 24 on a 64-bit build,
        // SQLite gives each file 144 bytes.
        v.szOsFile = int(sizeof(Archivo)) + n.debajo->szOsFile;
        v.mxPathname = n.debajo->mxPathname;
        v.zName = "orb_fin_de_transaccion";
        v.xOpen = xOpen;
        v.xDelete = xDelete;
        v.xAccess = xAccess;
        v.xFullPathname = xFullPathname;
        v.xDlOpen = xDlOpen;
        v.xDlError = xDlError;
        v.xDlSym = xDlSym;
        v.xDlClose = xDlClose;
        v.xRandomness = xRandomness;
        v.xSleep = xSleep;
        v.xCurrentTime = xCurrentTime;
        v.xGetLastError = xGetLastError;
        v.xCurrentTimeInt64 = xCurrentTimeInt64;
        return n;
    }();
    return c;
}

// ------------------------------------------------------------------ the interrupt

struct Interrupcion {
    bool armada = false;
    bool dada = false;
    bool delBegin = false;   // the BEGIN is the statement interrupted, else the first that writes rows
};

Interrupcion &interrupcion()
{
    static Interrupcion i;
    return i;
}

// Whether the statement begins, ends or marks a transaction.
bool controlDeTransaccion(sqlite3_stmt *st)
{
    // A case-insensitive prefix match on the trimmed text, so " commit" counts.
    const QString sql = QString::fromUtf8(sqlite3_sql(st)).trimmed();
    for (const char *w : {"BEGIN", "COMMIT", "END", "ROLLBACK", "SAVEPOINT", "RELEASE"})
        if (sql.startsWith(QLatin1String(w), Qt::CaseInsensitive))
            return true;
    return false;
}

// Once armed, interrupts the first statement of the connection that writes rows (or its
// BEGIN), as sqlite3_interrupt does: the engine ends the transaction such a statement ran
// in (an interrupted BEGIN opens none).
int progreso(void *conexion)
{
    // With an interval of 1, SQLite calls this every few virtual-machine steps, and a nonzero
    // return interrupts the running statement.
    Interrupcion &i = interrupcion();
    if (!i.armada)
        return 0;
    sqlite3 *db = static_cast<sqlite3 *>(conexion);
    for (sqlite3_stmt *st = sqlite3_next_stmt(db, nullptr); st; st = sqlite3_next_stmt(db, st)) {
        // With delBegin only a BEGIN is chosen; otherwise a statement that is not read-only and
        // not transaction control.
        const bool elegida = i.delBegin ? QString::fromUtf8(sqlite3_sql(st)).trimmed().startsWith(QLatin1String("BEGIN"),
                                                                                                  Qt::CaseInsensitive)
                                        : !sqlite3_stmt_readonly(st) && !controlDeTransaccion(st);
        // Only a statement that is stepping counts, so prepared statements that are idle are
        // passed over.
        if (sqlite3_stmt_busy(st) && elegida) {
            i.armada = false;
            i.dada = true;
            return 1;
        }
    }
    return 0;
}

// Every connection the process opens while it is registered, the driver's too.
int alAbrir(sqlite3 *db, const char **, const struct sqlite3_api_routines *)
{
    // The connection is the handler's context, so progreso can walk that connection's statements.
    sqlite3_progress_handler(db, 1, progreso, db);
    return SQLITE_OK;
}

// sqlite3_auto_extension takes this type; the same pointer has to be given to cancel it.
void (*entradaAlAbrir())(void) { return reinterpret_cast<void (*)(void)>(&alAbrir); }

// ------------------------------------------------------------------ the statement

FinEnSentencia *activo = nullptr;
bool lleno = false;   // the file was capped

// The file capped at the pages it holds: the next page the write needs makes it full.
void llenar(ado::Connection &cn)
{
    ado::detail::Backend &b = *cn.impl().backend;
    ado::detail::StatementResult r;
    std::vector<ado::Error> errs;
    ASSERT_TRUE(b.run(QStringLiteral("PRAGMA page_count"), r, errs) && r.table.rowCount() == 1);
    const QString paginas = r.table.cell(0, 0).toString();
    ado::detail::StatementResult tope;
    // Capping at the current count, after the VACUUM left no free page, makes the next page the
    // write needs fail: 40 pages gives a cap of 40, and needing a 41st fails. If an assertion
    // fails, the function returns early and lleno stays false.
    ASSERT_TRUE(b.run(QStringLiteral("PRAGMA max_page_count = ") + paginas, tope, errs));
    lleno = true;
}

} // namespace

const char *nombreDeFin(FinDeTransaccion fin)
{
    switch (fin) {
    case FinDeTransaccion::Disparador: return "trigger";
    case FinDeTransaccion::LecturaFallida: return "read error";
    case FinDeTransaccion::EscrituraFallida: return "write error";
    case FinDeTransaccion::ArchivoLleno: return "full file";
    case FinDeTransaccion::Interrupcion: return "interrupt";
    }
    return "";
}

// Each of the five means on the embedded engine, then through ODBC when its driver is installed:
// ten cases, or five without the driver.
std::vector<CasoDeFin> casosDeFin()
{
    const bool conOdbc = odbcDriverInstalled(QStringLiteral("SQLite3"));
    std::vector<CasoDeFin> casos;
    for (const FinDeTransaccion como : kFinesDeTransaccion)
        for (const bool odbc : {false, true})
            if (!odbc || conOdbc)
                casos.push_back({como, odbc});
    return casos;
}

FinEnSentencia::FinEnSentencia(FinDeTransaccion como, QString archivo, QString marca, QString disparador,
                               std::function<ado::ConnectionPtr()> conexion)
    : como_(como), archivo_(std::move(archivo)), marca_(std::move(marca)), conexion_(std::move(conexion))
{
    // All shared state is reset, so a previous object's given failure or interrupt does not count
    // for this one.
    activo = this;
    lleno = false;
    Capa &c = capa();
    c.armada = Armada::Nada;
    c.dada = false;
    interrupcion() = {};
    sqlite3 *db = nullptr;
    // The file is prepared over a direct connection that is closed before any layer is installed,
    // so the preparation runs without them.
    EXPECT_EQ(sqlite3_open_v2(archivo_.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    EXPECT_TRUE(ado::tsql::registerSqliteExtensions(db));   // the indexes' collation
    if (como == FinDeTransaccion::Disparador) {
        // For example, "INSERT ON V_MV_STOCK" gives CREATE TRIGGER fin_de_transaccion BEFORE
        // INSERT ON V_MV_STOCK BEGIN SELECT RAISE(ROLLBACK, '…'); END.
        const QString sql = QStringLiteral("CREATE TRIGGER fin_de_transaccion BEFORE ") + disparador
                            + QStringLiteral(" BEGIN SELECT RAISE(ROLLBACK, '") + QLatin1String(kMensaje)
                            + QStringLiteral("'); END");
        EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    } else if (como == FinDeTransaccion::ArchivoLleno) {
        // No free page left in the file: the next one the write needs makes it grow.
        EXPECT_EQ(sqlite3_exec(db, "VACUUM", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    }
    sqlite3_close(db);
    // Registered as the default (the 1), so connections opened from now on go through the layer.
    if (como == FinDeTransaccion::LecturaFallida || como == FinDeTransaccion::EscrituraFallida)
        sqlite3_vfs_register(&c.vfs, 1);
    if (como == FinDeTransaccion::Interrupcion)
        sqlite3_auto_extension(entradaAlAbrir());
    // The trace reaches the object through activo; each means is armed only while it has not yet
    // fired, so a later statement holding the mark does not arm it again.
    ado::setStatementTrace([](const QString &sql) {
        if (!activo || !sql.contains(activo->marca_, Qt::CaseInsensitive))
            return;
        switch (activo->como_) {
        case FinDeTransaccion::LecturaFallida:
            if (!capa().dada)
                capa().armada = Armada::Lectura;
            break;
        case FinDeTransaccion::EscrituraFallida:
            if (!capa().dada)
                capa().armada = Armada::Escritura;
            break;
        case FinDeTransaccion::ArchivoLleno:
            // The file is capped once, right when the mark is seen; a null connection caps nothing
            // and leaves lleno false.
            if (!lleno)
                if (const ado::ConnectionPtr cn = activo->conexion_())
                    llenar(*cn);
            break;
        case FinDeTransaccion::Interrupcion:
            if (!interrupcion().dada)
                interrupcion().armada = true;
            break;
        case FinDeTransaccion::Disparador: break;
        }
    });
}

FinEnSentencia::~FinEnSentencia()
{
    // The trace goes first, so nothing is armed during teardown.
    ado::setStatementTrace({});
    Capa &c = capa();
    c.armada = Armada::Nada;
    if (como_ == FinDeTransaccion::LecturaFallida || como_ == FinDeTransaccion::EscrituraFallida)
        sqlite3_vfs_register(c.debajo, 1);
    if (como_ == FinDeTransaccion::Interrupcion)
        sqlite3_cancel_auto_extension(entradaAlAbrir());
    interrupcion().armada = false;
    activo = nullptr;
    if (como_ == FinDeTransaccion::Disparador) {
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(archivo_.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
            sqlite3_exec(db, "DROP TRIGGER IF EXISTS fin_de_transaccion", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
}

bool FinEnSentencia::alcanzado() const
{
    switch (como_) {
    // A trigger's firing cannot be observed from here, so it always counts as reached.
    case FinDeTransaccion::Disparador: return true;
    case FinDeTransaccion::ArchivoLleno: return lleno;
    case FinDeTransaccion::Interrupcion: return interrupcion().dada;
    // Both I/O cases share the file layer's flag.
    default: return capa().dada;
    }
}

BeginInterrumpido::BeginInterrumpido(QString marca) : marca_(std::move(marca))
{
    interrupcion() = {};
    // Makes progreso choose a BEGIN rather than a writing statement.
    interrupcion().delBegin = true;
    sqlite3_auto_extension(entradaAlAbrir());
    // Does not use activo: the trace captures this object and arms only while the interrupt has
    // not yet fired.
    ado::setStatementTrace([this](const QString &sql) {
        if (!interrupcion().dada && sql.contains(marca_, Qt::CaseInsensitive))
            interrupcion().armada = true;
    });
}

BeginInterrumpido::~BeginInterrumpido()
{
    ado::setStatementTrace({});
    sqlite3_cancel_auto_extension(entradaAlAbrir());
    // Resetting clears delBegin too, so a later FinEnSentencia interrupts writing statements
    // again.
    interrupcion() = {};
}

bool BeginInterrumpido::alcanzado() const { return interrupcion().dada; }

} // namespace testsupport
