// The code-search control over 50,000 codes: each keystroke of "tornillo" (the text
// change to the list filled), printed as a ratio to one plain indexed query and to
// the same search statement prepared and stepped through the SQLite C API in the
// same run; and how many searches eight keys queued at once run.
#include "codesearch/busqueda_codigo.h"
#include "codesearch/sentencias.h"
#include "platform/ado/ado.h"
#include "platform/ado/tsql_adapter.h"
#include "pragma_schema.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <sqlite3.h>

namespace {

// The list is filled with 50,000 rows, and each prefix is timed over 20 rounds, whose sums are
// divided by kVueltas when printed.
constexpr int kCodigos = 50000;
constexpr int kVueltas = 20;

// Only differences between two readings are used, so the steady clock's arbitrary epoch does not
// matter.
double segundos()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Runs a SQLite statement to its end, reading every column as the list would.
int pasos(sqlite3 *db, const QByteArray &sql)
{
    // Returns the number of rows, or -1 when the statement does not prepare; sqlite3_column_text
    // makes SQLite produce each value as text, as a list showing it would.
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n%s\n", sqlite3_errmsg(db), sql.constData());
        return -1;
    }
    int filas = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            sqlite3_column_text(st, i);
        ++filas;
    }
    sqlite3_finalize(st);
    return filas;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("codigos.db"));
    // Opening for writing creates the empty database file before the connection string names it.
    QFile(file).open(QIODevice::WriteOnly);
    const QString cadena = QStringLiteral("Provider=SQLite;Data Source=") + file + QLatin1Char(';');
    {
        auto cn = ado::Connection::create();
        cn->Open(cadena);
        cn->Execute(QStringLiteral("CREATE TABLE TA_CONFIGURACION (Grupo varchar(50), Clave varchar(50) NOT NULL, Valor varchar(255), ValorAux varchar(255))\n"
                                   "CREATE TABLE TA_TAREAS (USUARIO varchar(30), TAREA varchar(10))\n"
                                   "CREATE TABLE MA_ARTICULOS (IDARTICULO varchar(25) NOT NULL PRIMARY KEY, DESCRIPCION varchar(100))"));
    }
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(file).constData(), &db);
    // The raw handle gets the same SQLite extensions, so statements translated by ado::tsql can be
    // prepared and stepped on it.
    ado::tsql::registerSqliteExtensions(db);
    const char *palabras[] = {"tornillo", "tuerca", "arandela", "clavo", "bulon", "remache", "perno", "grampa"};
    // One transaction around all 50,000 inserts, instead of one per row.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *ins = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO MA_ARTICULOS VALUES (?1, ?2)", -1, &ins, nullptr);
    for (int i = 1; i <= kCodigos; ++i) {
        // Codes are right-justified to 25 characters with spaces: 4242 becomes 21 spaces then
        // "4242", the key the indexed query below asks for.
        const QByteArray codigo = QByteArray::number(i).rightJustified(25, ' ');
        // The word is picked by i % 8, so every eighth row (i = 8, 16, ...) starts with
        // "tornillo", 6,250 in all; i = 3 gives "arandela 23757 acero".
        const QByteArray desc = QByteArray(palabras[i % 8]) + " " + QByteArray::number(i * 7919 % 100000) + " acero";
        // SQLITE_TRANSIENT makes SQLite copy the text, since both byte arrays are destroyed at the
        // end of each iteration.
        sqlite3_bind_text(ins, 1, codigo.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 2, desc.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);

    codesearch::BusquedaCodigo control;
    control.setGConnString(cadena);
    control.BusquedaDisponible(QStringLiteral("MA_ARTICULOS"));
    control.show();

    // The translator reads the table layout from the raw handle, and this configuration names the
    // control's own table and fields, so SentenciaBusqueda gives the statement the control
    // searches with.
    PragmaSchema esquema(db);
    ado::tsql::Options opciones;
    opciones.schema = &esquema;
    codesearch::Configuracion conf;
    conf.tabla = QStringLiteral("MA_ARTICULOS");
    conf.campoDescripcion = QStringLiteral("DESCRIPCION");
    conf.campoCodigo = QStringLiteral("IDARTICULO");

    std::printf("%-10s %10s %10s %10s %8s %8s %6s\n", "texto", "control", "C API", "indexada", "x C API", "x index", "filas");
    const QString palabra = QStringLiteral("tornillo");
    double peor = 0;
    for (int n = 1; n <= palabra.size(); ++n) {
        const QString texto = palabra.left(n);
        // Only the first step of the translated script is timed; with no steps the text is empty
        // and pasos returns 0 rows.
        const auto script = ado::tsql::translate(codesearch::SentenciaBusqueda(conf, texto, QString()), opciones);
        const QByteArray mismo = script.steps.empty() ? QByteArray() : script.steps.front().sql.toUtf8();
        double tControl = 0, tApi = 0, tIndex = 0;
        int filas = 0;
        for (int v = 0; v < kVueltas; ++v) {
            // The text is cleared with signals blocked, so the clear starts no search of its own
            // and the next setText is a real change.
            control.TxtBusqueda()->blockSignals(true);
            control.TxtBusqueda()->setText(QString());
            control.TxtBusqueda()->blockSignals(false);
            double t0 = segundos();
            control.TxtBusqueda()->setText(texto);          // the change, as a typed key makes it
            QCoreApplication::processEvents();               // its search, once no key waits
            tControl += segundos() - t0;
            // The row count kept is the one from the last round.
            filas = control.LstBusqueda()->count();
            t0 = segundos();
            pasos(db, mismo);
            tApi += segundos() - t0;
            t0 = segundos();
            pasos(db, "SELECT DESCRIPCION, IDARTICULO FROM MA_ARTICULOS WHERE IDARTICULO = '                     4242'");
            tIndex += segundos() - t0;
        }
        // The ratio against the same statement in the C API; the worst of the eight prefixes is
        // printed against the 1.5x goal.
        const double r = tControl / tApi;
        peor = std::max(peor, r);
        std::printf("%-10s %8.3fms %8.3fms %8.3fms %7.2fx %7.0fx %6d\n", qPrintable(texto), 1000 * tControl / kVueltas,
                    1000 * tApi / kVueltas, 1000 * tIndex / kVueltas, r, tControl / tIndex, filas);
    }
    std::printf("worst keystroke against the same statement: %.2fx (goal <= 1.5x)\n", peor);

    int busquedas = 0;
    // Counts the traced statements that start as the control's search does, to learn how many
    // searches the queued keys cause.
    ado::setStatementTrace([&](const QString &s) {
        if (s.startsWith(QLatin1String("SELECT TOP 100")))
            ++busquedas;
    });
    // The clear's own search is processed before the count is reset, so it is not counted.
    control.TxtBusqueda()->clear();
    QCoreApplication::processEvents();
    busquedas = 0;
    control.TxtBusqueda()->setFocus();
    for (QChar ch : palabra)
        QCoreApplication::postEvent(control.TxtBusqueda(), new QKeyEvent(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch)));
    QCoreApplication::processEvents();
    // A second pass also runs any event posted while the first pass handled the keys.
    QCoreApplication::processEvents();
    std::printf("eight keys queued at once: %d search(es), text \"%s\", %d lines\n", busquedas,
                qPrintable(control.TxtBusqueda()->text()), int(control.LstBusqueda()->count()));
    ado::setStatementTrace({});
    sqlite3_close(db);
    return 0;
}
