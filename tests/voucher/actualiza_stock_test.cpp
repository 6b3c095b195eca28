// Stock posting of an article grid and its production inputs: the items each
// line posts, their lots, quantities and sequence numbers, the "PE" voucher of
// the components, both modes, and a posting that is stored whole or not at all.
#include "support/voucher_fixture.h"

#include "data/transaccion.h"
#include "session/acciones.h"
#include "dorvzel2/dorvzel2.h"
#include "support/bloqueo.h"
#include "support/operador_bloqueo.h"
#include "support/lost_link_backend.h"
#include "support/fin_de_transaccion.h"

#include <sqlite3.h>
#include "platform/ado/tsql_adapter.h"
#include "platform/ui/grid_control.h"
#include "voucher/actualiza_stock.h"
#include "voucher/cls_cmn_cptes.h"

#include <gtest/gtest.h>
#include <functional>
#include <optional>
#include <initializer_list>
#include <utility>

namespace {

using Celdas = std::initializer_list<std::pair<int, const char *>>;
const QChar kSep(0xFF);

// Another workstation holding the whole database locked, until it lets go.
class Cerrojo {
public:
    explicit Cerrojo(const QString &archivo) : db_(demodb::openDatabase(archivo))
    {
        EXPECT_NE(db_, nullptr);
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~Cerrojo() { soltar(); }
    Cerrojo(const Cerrojo &) = delete;
    Cerrojo &operator=(const Cerrojo &) = delete;
    void soltar()
    {
        if (!db_)
            return;
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
        db_ = nullptr;
    }

private:
    sqlite3 *db_;
};

// The clerk before the message of a lock: "Reintentar" once the other
// workstation has let go, or any other answer while it still holds it.
class Operador : public ui::ScriptedUi {
public:
    Cerrojo *cerrojo = nullptr;
    testsupport::BloqueoEnSentencia *bloqueo = nullptr;
    int respuesta = ui::vbAbort;
    int MsgBox(const QString &prompt, int buttons, const QString &title) override
    {
        if (respuesta == ui::vbRetry && cerrojo)
            cerrojo->soltar();
        if (respuesta == ui::vbRetry && bloqueo)
            bloqueo->soltar();
        pushMsgBoxAnswer(respuesta);
        respuesta = ui::vbAbort;   // a message after the lock's is no lock: never retried
        return ScriptedUi::MsgBox(prompt, buttons, title);
    }
    QStringList cajas() const
    {
        QStringList out;
        for (const auto &r : recordsOf(Kind::MsgBox))
            out << r.text;
        return out;
    }
};

class ActualizaStockTest : public VoucherTest {
protected:
    // The one box of a posting met by a lock, naming the lock.
    static void soloLaCajaDelBloqueo(const Operador &operador)
    {
        const QStringList cajas = operador.cajas();
        ASSERT_EQ(cajas.size(), 1) << cajas.join('\n').toStdString();
        EXPECT_TRUE(cajas[0].contains(QStringLiteral("bloqueada"))) << cajas[0].toStdString();
    }

    void SetUp() override
    {
        VoucherTest::SetUp();
        baseDePosteo();
        sql(QStringLiteral("DELETE FROM V_MA_ARTICULOS WHERE IDARTICULO IN ('P1', 'C1', 'C2', "
                           "'                      101', '                      202')"));
        sql(QStringLiteral(
            "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, Costo, procedencia) VALUES "
            "('P1', 'Mesa', 'UN', 50, NULL), ('C1', 'Tabla', 'UN', 4, NULL), ('C2', 'Cola', 'GR', 1, NULL), "
            "('                      101', 'Silla', 'UN', 30, ' produccion '), "
            "('                      202', 'Clavo', 'UN', 0.1, NULL)"));
        for (const char *t : {"AJP,E,STOCK", "AJN,S,STOCK", "TR,S,STOCK", "OP,E,STOCK", "SPL,S,STOCK", "RM,S,Ventas",
                              "IR,E,STOCK", "FCC,E,COMPRAS"}) {
            const QStringList c = QString::fromLatin1(t).split(QLatin1Char(','));
            sql(QStringLiteral("INSERT INTO V_TA_CPTE (CODIGO, DESCRIPCION, ES, Sistema) VALUES (%1, %1, %2, %3)")
                    .arg(lit(c[0]), lit(c[1]), lit(c[2])));
        }
        session::session().gUNegocio = QStringLiteral("   1");
        session::session().gCaja = QString();
        grid.setCols(120);
        grid.setRows(1);
        objeto = std::make_unique<voucher::ClsCmnCptes>();
    }

    // Entries on, for a new object, with the accounts of the stock entry.
    void conAsientos()
    {
        setting(QStringLiteral("AsientosXStock"), QStringLiteral("SI"));
        objeto = std::make_unique<voucher::ClsCmnCptes>();
        cuentasDelAsiento();
    }
    // The accounts of the stock entry: the articles' stock account and that of
    // the default motive (3).
    void cuentasDelAsiento()
    {
        sql(QStringLiteral("UPDATE V_MA_ARTICULOS SET cuentacontableC = '1.3.01' WHERE IDARTICULO IN ('P1', 'C1')"));
        sql(QStringLiteral("INSERT INTO V_TA_MOTIVOSTOCK (IDMOTIVOSTOCK, DESCRIPCION, CUENTACONTABLE) VALUES "
                           "('   3', 'Ajuste', '5.1.03')"));
    }

    // A grid line from a compact table of (column, text); the grid grows to it.
    void linea(int fila, Celdas celdas)
    {
        if (grid.Rows() <= fila)
            grid.setRows(fila + 1);
        for (const auto &[col, texto] : celdas)
            grid.setTextMatrix(fila, col, QString::fromUtf8(texto));
    }
    void insumo(const char *articulo, const char *componente, const char *unidad, double cantidad)
    {
        sql(QStringLiteral("INSERT INTO V_MA_INSUMOS (IDARTICULO, IdArticuloInsumo, IdUnidadInsumo, Cantidad) "
                           "VALUES (%1, %2, %3, %4)")
                .arg(lit(QString::fromUtf8(articulo)), lit(QString::fromUtf8(componente)),
                     lit(QString::fromLatin1(unidad)), QString::number(cantidad)));
    }

    void postear(const QString &tc, const QString &id = QStringLiteral("000100000012X"))
    {
        objeto->ActualizaStock(&grid, tc, id, QStringLiteral("0"), a);
    }

    // Posts the grid as `tc` with the arguments as the case set them, executed or
    // as SQL text that is then run as its caller runs it, in a transaction of its
    // own; a posting that fails fails the test (wrap in ASSERT_NO_FATAL_FAILURE).
    void postearYGrabar(const QString &tc, bool texto)
    {
        a.GeneraSentenciaSQL = texto;
        postear(tc);
        ASSERT_FALSE(a.HayError) << cajas();
        if (texto)
            data::gDB().EjecutaConsultaSQL(QStringLiteral("BEGIN TRANSACTION") + a.SqlTemp
                                           + QStringLiteral("\rCOMMIT TRANSACTION"));
    }

    // Posts the grid's one line as `tc` into an empty stock, executed or as SQL text (the
    // caller's text "previo" before), a transfer from deposit 1 to deposit 9 when asked.
    void postearLinea(const char *tc, bool texto, bool transferencia, const QString &loteFijo = {})
    {
        a = {};
        a.GeneraSentenciaSQL = texto;
        a.SqlTemp = QStringLiteral("previo");
        a.LoteFijo = loteFijo;
        a.EsTransferencia = transferencia;
        if (transferencia) {
            a.IdDeposito = QStringLiteral("1");
            a.IdDepositoDestino = QStringLiteral("9");
        }
        postear(QString::fromLatin1(tc));
    }
    // The voucher refused: the error, the caller's text as it came, nothing stored and one
    // box naming `linea`.
    void esRechazo(const QString &linea) const
    {
        EXPECT_TRUE(a.HayError);
        EXPECT_EQ(a.SqlTemp, QStringLiteral("previo"));
        EXPECT_TRUE(filas().isEmpty()) << filas().join('\n').toStdString();
        EXPECT_EQ(boxes().size(), 1) << cajas();
        EXPECT_TRUE(!boxes().isEmpty() && boxes()[0].text.contains(linea)) << cajas();
    }
    // The rows the posting stored, as lot|serial|quantity ("~" for Null); its SQL text run
    // first in one transaction.
    QStringList lotesGuardados(bool texto) const
    {
        if (texto)
            data::gDB().EjecutaConsultaSQL(QStringLiteral("BEGIN TRANSACTION\r") + a.SqlTemp.mid(6)
                                           + QStringLiteral("\rCOMMIT TRANSACTION"));
        QStringList out;
        for (const QString &f : filas()) {
            const QStringList p = f.split(QLatin1Char('|'));
            out << p[2] + QLatin1Char('|') + p[3] + QLatin1Char('|') + p[4];
        }
        return out;
    }

    // The stored rows: TC|article|lot|serial|quantity|sequence|deposit ("~" for Null).
    QStringList filas(const QString &donde = QStringLiteral("1 = 1")) const
    {
        QStringList out;
        ado::RecordsetPtr rs = data::gDB().cnn()->Execute(
            QStringLiteral("SELECT TC || '|' || trim(idarticulo) || '|' || coalesce(trim(NROLOTE), '~') || '|' || "
                           "coalesce(trim(NroSerie), '~') || '|' || printf('%g', Cantidad) || '|' || "
                           "printf('%g', Secuencia) || '|' || coalesce(IdDeposito, '~') FROM V_MV_STOCK WHERE ")
            + donde + QStringLiteral(" ORDER BY Id"));
        for (; !rs->EOF(); rs->MoveNext())
            out << rs->fields().Item(0).Value().toString();
        return out;
    }
    QString valor(const QString &consulta) const
    {
        ado::RecordsetPtr rs = data::gDB().cnn()->Execute(consulta);
        return rs->EOF() ? QStringLiteral("<none>") : rs->fields().Item(0).Value().toString();
    }
    // A statement run on the file through the engine's own API (a trigger).
    static void sqliteExec(const QString &sentencia)
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(data::gDB().gDBName.toUtf8().constData(), &db), SQLITE_OK);
        char *error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sentencia.toUtf8().constData(), nullptr, nullptr, &error), SQLITE_OK)
            << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }
    // The boxes shown, for failure messages.
    std::string cajas() const
    {
        QString t;
        for (const auto &b : boxes())
            t += b.title + QStringLiteral(": ") + b.text + QLatin1Char('\n');
        return t.toStdString();
    }
    // The statements of a SqlTemp, each after its CR.
    static QStringList sentencias(const QString &sqlTemp) { return sqlTemp.split(QChar(13), Qt::SkipEmptyParts); }

    ui::MemoryGrid grid;
    voucher::ArgumentosStock a;
    std::unique_ptr<voucher::ClsCmnCptes> objeto;
};

TEST_F(ActualizaStockTest, BlankBusinessUnitWritesNothing)
{
    linea(1, {{0, "P1"}, {8, "1"}});
    session::session().gUNegocio = QStringLiteral("  ");
    a.SqlTemp = QStringLiteral("previo");
    postear(QStringLiteral("AJP"));
    EXPECT_TRUE(a.HayError);
    EXPECT_EQ(a.SqlTemp, QStringLiteral("previo"));
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].title, QStringLiteral("Atencion!"));
    EXPECT_EQ(boxes()[0].text, QStringLiteral("ERROR EN ASIGNACION DE UNIDAD DE NEGOCIO\r\nVerifique si el usuario "
                                              "tiene asignado una unidad de negocio"));
    EXPECT_TRUE(filas().isEmpty());
    EXPECT_FALSE(dorvzel2::gSplash().Visible());
}

// The items of a line, case by case: which lots, serials and quantities its
// lists give, in one table.
TEST_F(ActualizaStockTest, ItemsOfALine)
{
    struct Caso {
        const char *nombre, *tc, *cantidad, *lotes, *series, *unidad, *coef;
        bool serie, lote;
        QStringList esperado;   // lot|serial|quantity
    };
    const QString s = QString(kSep);
    const QList<Caso> casos = {
        {"outgoing lot with a zero second", "AJN", "3", "|L1ÿ|L2ÿS2|", "|3|0|", "UN", "", false, true, {"L1|~|-3"}},
        {"outgoing repeated lot", "AJN", "5", "|L1ÿ|L1ÿ|L2ÿ|", "|2|0|3|", "UN", "", false, true,
         {"L1|~|-2", "L2|~|-3"}},
        {"outgoing boxes in lots", "AJN", "10", "|L1|L2|", "|6|4|", "CJ", "12", false, true, {"L1|~|-6", "L2|~|-4"}},
        {"outgoing lot and serial", "AJN", "1", "|L1ÿS1|", "|1|", "UN", "", true, true, {"L1|S1|-1"}},
        {"outgoing empty cell of the lot window", "AJN", "2", "|-|L2|", "|1|1|", "UN", "", false, true,
         {"~|~|-1", "L2|~|-1"}},
        {"outgoing blank list", "AJN", "4", "", "", "UN", "", false, false, {"~|~|-4"}},
        {"three serials", "AJP", "3", "", "|S1|S2|S3|", "UN", "", true, false, {"~|S1|1", "~|S2|1", "~|S3|1"}},
        {"serials with an empty cell", "AJP", "2", "", "|S1|-|", "UN", "", true, false, {"~|S1|1", "~|~|1"}},
        {"lots as many as the units", "AJP", "3", "|L1|L1|L2|", "", "UN", "", false, true,
         {"L1|~|1", "L1|~|1", "L2|~|1"}},
        {"numeric lot", "AJP", "2", "|7|", "", "UN", "", false, true, {"7|~|2"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        sql(QStringLiteral("DELETE FROM V_MV_STOCK"));
        grid.setRows(1);
        linea(1, {{0, "C1"}, {1, "Tabla"}, {5, c.unidad}, {8, c.cantidad}, {10, c.coef}, {44, "UN"}, {24, c.lotes},
                  {25, c.series}, {22, c.serie ? "1" : "0"}, {23, c.lote ? "1" : "0"}});
        a = {};
        postear(QString::fromLatin1(c.tc));
        ASSERT_FALSE(a.HayError) << cajas();
        QStringList obtenido;
        for (const QString &f : filas()) {
            const QStringList p = f.split(QLatin1Char('|'));
            obtenido << p[2] + QLatin1Char('|') + p[3] + QLatin1Char('|') + p[4];
        }
        EXPECT_EQ(obtenido, c.esperado);
    }
    (void)s;
}

// A size lot is stored as its incoming row stored it, a numeric one
// right-aligned too, so that the two rows are the same lot.
TEST_F(ActualizaStockTest, ASizeLotGoesOutAsItCameIn)
{
    linea(1, {{0, "C1"}, {5, "UN"}, {8, "2"}, {44, "UN"}, {64, "1"}, {24, "|5ÿ|"}, {25, "|2|"}});
    postear(QStringLiteral("AJP"));
    postear(QStringLiteral("AJN"), QStringLiteral("000100000013X"));
    ASSERT_FALSE(a.HayError) << cajas();
    EXPECT_EQ(valor(QStringLiteral("SELECT group_concat('[' || NROLOTE || ']' || printf('%g', Cantidad), ' ') FROM "
                                   "V_MV_STOCK")),
              QStringLiteral("[                        5]2 [                        5]-2"));
}

// A line of packages without a quantity posts its packages; a line of neither
// posts nothing and uses no sequence number.
TEST_F(ActualizaStockTest, PackagesWithoutQuantity)
{
    linea(1, {{0, "P1"}, {5, "UN"}, {8, "0"}, {44, "UN"}, {66, "2"}});
    linea(2, {{0, "C1"}, {5, "UN"}, {8, "0"}, {44, "UN"}});
    linea(3, {{0, "C1"}, {5, "UN"}, {8, "1"}, {44, "UN"}});
    postear(QStringLiteral("AJP"));
    ASSERT_FALSE(a.HayError) << cajas();
    EXPECT_EQ(filas(), (QStringList{QStringLiteral("AJP|P1|~|~|0|1|   1"), QStringLiteral("AJP|C1|~|~|1|2|   1")}));
    EXPECT_EQ(valor(QStringLiteral("SELECT CANT_BL FROM V_MV_STOCK WHERE idarticulo = 'P1'")), QStringLiteral("2"));
}

// "ELDELGRID" as deposit: each row takes its line's column 6, the default
// deposit where it is blank, also when the caller imposes the sign.
TEST_F(ActualizaStockTest, DepositOfEachLine)
{
    linea(1, {{0, "P1"}, {5, "UN"}, {8, "1"}, {44, "UN"}, {6, "7"}});
    linea(2, {{0, "C1"}, {5, "UN"}, {8, "1"}, {44, "UN"}});
    for (std::int16_t signo : {0, 1}) {
        SCOPED_TRACE(signo);
        sql(QStringLiteral("DELETE FROM V_MV_STOCK"));
        a = {};
        a.IdDeposito = QStringLiteral("eldelgrid");
        a.SignoRemota = signo;
        postear(QStringLiteral("AJP"));
        ASSERT_FALSE(a.HayError) << cajas();
        EXPECT_EQ(filas(), (QStringList{QStringLiteral("AJP|P1|~|~|1|1|   7"), QStringLiteral("AJP|C1|~|~|1|2|   1")}));
        EXPECT_EQ(a.IdDeposito, QStringLiteral("ELDELGRID"));
    }
}

// The entry of a line of three lots is asked once: the line's cost is booked
// once, not once per lot.
TEST_F(ActualizaStockTest, ALineOfThreeLotsIsBookedOnce)
{
    conAsientos();
    linea(1, {{0, "C1"}, {5, "UN"}, {8, "3"}, {44, "UN"}, {41, "2"}, {23, "1"}, {24, "|L1|L2|L3|"}, {25, "|1|1|1|"}});
    linea(2, {{0, "P1"}, {5, "UN"}, {8, "1"}, {44, "UN"}, {41, "10"}});
    a.fecha = QStringLiteral("05/03/2024");
    postear(QStringLiteral("AJN"));
    ASSERT_FALSE(a.HayError) << cajas();
    EXPECT_EQ(filas().size(), 4);
    EXPECT_EQ(valor(QStringLiteral("SELECT group_concat(Cuenta || ' ' || [DEBE-HABER] || ' ' || printf('%g', Importe), "
                                   "', ') FROM MV_ASIENTOS")),
              QStringLiteral("5.1.03 D 16, 1.3.01 H 16"));
}

// Every line posts its own units on every path, in and out, and a transfer
// puts into the destination what it took out of the source: the fixed lot,
// given by the caller or taken automatically, names the lot of an item that
// has none and never changes how many units it is.
TEST_F(ActualizaStockTest, EveryItemCountsItsOwnUnitsWhateverTheFixedLot)
{
    struct Caso {
        const char *nombre, *tc;
        bool transferencia;
        const char *cantidad, *lotes, *segunda;
        bool serie, lote;
        QStringList esperado;   // lot|serial|quantity in posting order; "LF": the fixed lot, if any
    };
    const QList<Caso> casos = {
        {"incoming lots as many as the units", "IR", false, "3", "|L1|L1|L2|", "", false, true,
         {"L1|~|1", "L1|~|1", "L2|~|1"}},
        {"incoming line without lots", "IR", false, "4", "", "", false, false, {"LF|~|4"}},
        {"incoming serials", "IR", false, "2", "", "|S1|S2|", true, false, {"LF|S1|1", "LF|S2|1"}},
        {"incoming serials without the closing bar", "IR", false, "2", "", "|S1|S2", true, false,
         {"LF|S1|1", "LF|S2|1"}},
        {"incoming lots and serials", "IR", false, "2", "|L1|L1|", "|S1|S2|", true, true, {"L1|S1|1", "L1|S2|1"}},
        {"the line's only serial", "IR", false, "1", "", "|S1|", true, false, {"LF|S1|1"}},
        {"outgoing lots and their quantities", "AJN", false, "3", "|L1ÿ|L2ÿ|", "|2|1|", false, true,
         {"L1|~|-2", "L2|~|-1"}},
        {"outgoing lots without the closing bar", "AJN", false, "3", "|L1|L2", "|1|2|", false, true,
         {"L1|~|-1", "L2|~|-2"}},
        {"transfer of two lots", "TR", true, "5", "|LA|LB|", "|2|3|", false, true,
         {"LA|~|-2", "LB|~|-3", "LA|~|2", "LB|~|3"}},
        {"transfer without lots", "TR", true, "4", "", "", false, false, {"~|~|-4", "LF|~|4"}},
        {"transfer of a lot's serials", "TR", true, "2", "|L1ÿS1|L1ÿS2|", "|1|1|", true, true,
         {"L1|S1|-1", "L1|S2|-1", "L1|S1|1", "L1|S2|1"}},
    };
    enum class Fijo { Ninguno, DelLlamador, Automatico };
    for (const Fijo fijo : {Fijo::Ninguno, Fijo::DelLlamador, Fijo::Automatico}) {
        setting(QStringLiteral("AsignacionAutomaticaDeLoteING"),
                fijo == Fijo::Automatico ? std::optional<QString>(QStringLiteral("SI")) : std::nullopt);
        for (const Caso &c : casos) {
            SCOPED_TRACE(std::string(c.nombre) + (fijo == Fijo::Ninguno       ? ", no fixed lot"
                                                  : fijo == Fijo::DelLlamador ? ", the caller's fixed lot"
                                                                              : ", the automatic lot"));
            sql(QStringLiteral("DELETE FROM V_MV_STOCK"));
            grid.setRows(1);
            linea(1, {{0, "C1"}, {1, "Tabla"}, {5, "UN"}, {8, c.cantidad}, {44, "UN"}, {24, c.lotes}, {25, c.segunda},
                      {22, c.serie ? "1" : "0"}, {23, c.lote ? "1" : "0"}});
            a = {};
            a.EsTransferencia = c.transferencia;
            if (c.transferencia) {
                a.IdDeposito = QStringLiteral("1");
                a.IdDepositoDestino = QStringLiteral("9");
            }
            if (fijo == Fijo::DelLlamador)
                a.LoteFijo = QStringLiteral("LF");
            postear(QString::fromLatin1(c.tc));
            ASSERT_FALSE(a.HayError) << cajas();
            // The automatic lot of an empty stock is "1", and only incoming
            // vouchers take one.
            const QString fijoEsperado = fijo == Fijo::DelLlamador ? QStringLiteral("LF")
                                         : fijo == Fijo::Automatico && QLatin1String(c.tc) == QLatin1String("IR")
                                             ? QStringLiteral("1")
                                             : QStringLiteral("~");
            QStringList esperado = c.esperado;
            esperado.replaceInStrings(QStringLiteral("LF|"), fijoEsperado + QLatin1Char('|'));
            QStringList obtenido;
            double entra = 0, sale = 0;
            for (const QString &f : filas()) {
                const QStringList p = f.split(QLatin1Char('|'));
                obtenido << p[2] + QLatin1Char('|') + p[3] + QLatin1Char('|') + p[4];
                (p[4].toDouble() > 0 ? entra : sale) += p[4].toDouble();
            }
            EXPECT_EQ(obtenido, esperado);
            const double unidades = QString::fromLatin1(c.cantidad).toDouble();
            const bool entrada = c.transferencia || QLatin1String(c.tc) == QLatin1String("IR");
            EXPECT_EQ(entra, entrada ? unidades : 0.0);
            EXPECT_EQ(sale, entrada && !c.transferencia ? 0.0 : -unidades);
        }
    }
}

// No line posts more units than it holds (column 8, in the line's unit), in
// either mode: a line whose lists give more is refused with a message naming
// it, and nothing of the voucher is stored or handed back. Lines as the windows
// build them (one item a unit, or items with their own quantities summing to
// the line) and a line of packages alone post as they always did; a serial is
// stored only on a line that asks serials, and a stored lot never holds a
// separator of the lists.
TEST_F(ActualizaStockTest, NoLinePostsMoreUnitsThanItHolds)
{
    struct Caso {
        const char *nombre, *tc;
        bool transferencia;
        const char *cantidad, *lotes, *segunda;
        bool serie, lote, perecedero;
        const char *loteFijo;
        QStringList esperado;   // lot|serial|quantity; empty: the voucher is refused
    };
    const QList<Caso> casos = {
        // An incoming line's lists are typed; lists that are whole only as
        // lots chosen with their quantities (the earlier loader copied a
        // source's lists as they stood) are read so, never as typed lots whose
        // first takes the line.
        {"incoming lots with quantities that are whole only as chosen", "IR", false, "3", "|L1|L2|", "|1|2|", false,
         true, false, "", {"L1|~|1", "L2|~|2"}},
        {"incoming lots with quantities beyond the line", "IR", false, "3", "|L1|L2|", "|2|2|", false, true, false, "",
         {}},
        {"incoming chosen lots with quantities, a fixed lot", "IR", false, "3", "|L1ÿ|L2ÿ|", "|1|2|", false, true,
         false, "LF", {"L1|~|1", "L2|~|2"}},
        {"incoming chosen lots with a row without lot, a fixed lot", "IR", false, "5", "|ÿ|L1ÿ|ÿ|", "|4|1|0|", false,
         true, false, "LF", {"LF|~|4", "L1|~|1"}},
        {"incoming chosen lots beyond the line", "IR", false, "3", "|L1ÿ|L2ÿ|", "|2|2|", false, true, false, "", {}},
        {"incoming chosen serials", "IR", false, "2", "|ÿS1|ÿS2|ÿS3|ÿ|", "|1|1|0|0|", true, false, false, "",
         {"~|S1|1", "~|S2|1"}},
        {"incoming lots chosen, as the loader writes them", "IR", false, "5", "|-|-|-|-|L1|", "", false, true, false,
         "LF", {"LF|~|1", "LF|~|1", "LF|~|1", "LF|~|1", "L1|~|1"}},
        {"incoming serials chosen, as the loader writes them", "IR", false, "2", "", "|S1|S2|", true, false, false,
         "", {"~|S1|1", "~|S2|1"}},
        {"incoming serials, one a unit", "IR", false, "3", "", "|S1|S2|S3|", true, false, false, "",
         {"~|S1|1", "~|S2|1", "~|S3|1"}},
        {"incoming serials beyond the line", "IR", false, "2", "", "|S1|S2|S3|", true, false, false, "", {}},
        {"incoming lots, one a unit", "IR", false, "3", "|L1|L1|L2|", "", false, true, false, "",
         {"L1|~|1", "L1|~|1", "L2|~|1"}},
        {"no serial without the serial flag", "IR", false, "2", "|L1|", "|X9|", false, true, false, "", {"L1|~|2"}},
        {"outgoing quantities for fewer lots", "AJN", false, "3", "|L1ÿ|L2ÿ|L3ÿ|", "|1|2|", false, true, false, "",
         {"L1|~|-1", "L2|~|-2"}},
        {"outgoing quantities with a blank between", "AJN", false, "3", "|L1ÿ|L2ÿ|L3ÿ|", "|1||2|", false, true, false,
         "", {"L1|~|-1", "L3|~|-2"}},
        {"outgoing quantities beyond the line", "AJN", false, "3", "|L1ÿ|L2ÿ|", "|2|2|", false, true, false, "", {}},
        {"transfer as the window builds it", "TR", true, "5", "|LA|LB|", "|2|3|", false, true, false, "",
         {"LA|~|-2", "LB|~|-3", "LA|~|2", "LB|~|3"}},
        {"transfer beyond the line", "TR", true, "5", "|LA|LB|", "|3|3|", false, true, false, "", {}},
        {"packages without a quantity", "AJP", false, "0", "", "", false, false, false, "", {"~|~|0"}},
        {"perishable, its one lot", "IR", false, "3", "|L1|", "", false, true, true, "", {"L1|~|3"}},
        {"perishable, a bare lot", "IR", false, "3", "L1", "", false, true, true, "", {"L1|~|3"}},
        {"perishable, two lots", "IR", false, "3", "|L1|L2|", "", false, true, true, "", {}},
        // The lot window fills every unit with the lot typed on the first: one lot.
        {"perishable, one lot on every unit", "IR", false, "3", "|VTO-2025-03|VTO-2025-03|VTO-2025-03|", "", false,
         true, true, "", {"VTO-2025-03|~|3"}},
        {"perishable, one lot in two spellings", "IR", false, "2", "|L1|l1 |", "", false, true, true, "", {"L1|~|2"}},
        {"perishable, lots chosen from stock", "IR", false, "5", "|L1ÿ|L2ÿ|ÿ|", "|2|3|0|", false, true, true, "", {}},
        {"perishable, one lot chosen, as the loader writes it", "IR", false, "5", "|L1|", "", false, true, true, "",
         {"L1|~|5"}},
        // A line below 0 (a return made of a voucher, its quantity turned) takes
        // the counts its lists were written with, with its own sign.
        {"outgoing line below 0 with counts", "AJN", false, "-3", "|L1ÿ|L2ÿ|", "|1|2|", false, true, false, "",
         {"L1|~|1", "L2|~|2"}},
        {"outgoing line below 0 with counts and a row without lot", "AJN", false, "-5", "|L1ÿ|ÿ|", "|1|4|", false,
         true, false, "", {"L1|~|1", "~|~|4"}},
        {"incoming line below 0 with lots one a unit", "IR", false, "-2", "|L1|L2|", "", false, true, false, "",
         {"L1|~|-1", "L2|~|-1"}},
        {"outgoing line below 0 with quantities of both signs", "AJN", false, "-3", "|L1ÿ|L2ÿ|", "|-1|4|", false,
         true, false, "", {}},
        // An incoming serial line whose lots are in InsertaCHR255's form: column
        // 25 holds its serials, whatever they look like.
        {"incoming serials beside lots in InsertaCHR255's form", "IR", false, "2", "|L1ÿ|L1ÿ|", "|S1|S2|", true, true,
         false, "", {"L1|S1|1", "L1|S2|1"}},
        {"incoming serials of digits beside lots in InsertaCHR255's form", "IR", false, "2", "|L1ÿ|L1ÿ|",
         "|1001|1002|", true, true, false, "", {"L1|1001|1", "L1|1002|1"}},
        {"incoming serials 0 and 2 beside lots in InsertaCHR255's form", "IR", false, "2", "|L1ÿ|L1ÿ|", "|0|2|",
         true, true, false, "", {"L1|0|1", "L1|2|1"}},
        {"incoming serials beside no lots in InsertaCHR255's form", "IR", false, "2", "|ÿ|ÿ|", "|S1|S2|", true,
         false, false, "", {"~|S1|1", "~|S2|1"}},
        {"a lot holding a bar", "IR", false, "2", "", "", false, false, false, "A|B", {}},
        {"a serial holding the lot separator", "IR", false, "1", "", "|S1ÿS2ÿS3|", true, false, false, "", {}},
    };
    for (const Caso &c : casos) {
        for (const bool texto : {false, true}) {
            SCOPED_TRACE(std::string(c.nombre) + (texto ? ", sql text" : ", execute"));
            sql(QStringLiteral("DELETE FROM V_MV_STOCK"));
            scripted.clearRecords();
            grid.setRows(1);
            linea(1, {{0, "C1"}, {1, "Tabla"}, {5, "UN"}, {8, c.cantidad}, {44, "UN"}, {24, c.lotes},
                      {25, c.segunda}, {22, c.serie ? "1" : "0"}, {23, c.lote ? "1" : "0"},
                      {49, c.perecedero ? "1" : ""}, {66, QLatin1String(c.cantidad) == QLatin1String("0") ? "2" : ""}});
            postearLinea(c.tc, texto, c.transferencia, QString::fromUtf8(c.loteFijo));
            if (c.esperado.isEmpty()) {
                esRechazo(QStringLiteral("línea 1"));
                continue;
            }
            EXPECT_FALSE(a.HayError) << cajas();
            if (a.HayError)
                continue;
            EXPECT_EQ(lotesGuardados(texto), c.esperado);
        }
    }
}

// A line whose lots were chosen from stock, a row without lot or serial among
// them: each stored row counts its own units in its unit too, on a line with a
// base unit or without one, going out or coming in (lots chosen from stock
// come in on a transfer's second pass; an incoming voucher's lines are typed,
// and the loader converts the lots it copies into one a unit).
TEST_F(ActualizaStockTest, EachItemCountsItsOwnUnitsInItsUnit)
{
    // A line of 5 boxes of 12 holds 60 units in its base unit; a lot's row counts
    // its own boxes there, and so does the row without lot.
    const struct {
        const char *tc, *unidad, *base, *enBase;
        bool transferencia;
        QStringList esperado;   // lot|quantity|quantity in its unit
    } casos[] = {
        {"AJN", "UN", "", "", false, {"~|-4|-4", "L1|-1|-1"}},
        {"AJN", "UN", "UN", "", false, {"~|-4|-4", "L1|-1|-1"}},
        {"AJN", "CJ", "UN", "60", false, {"~|-4|-4", "L1|-1|-1"}},
        {"TR", "UN", "", "", true, {"~|-4|-4", "L1|-1|-1", "~|4|4", "L1|1|1"}},
        {"TR", "UN", "UN", "", true, {"~|-4|-4", "L1|-1|-1", "~|4|4", "L1|1|1"}},
        {"TR", "CJ", "UN", "60", true, {"~|-4|-4", "L1|-1|-1", "~|4|4", "L1|1|1"}},
    };
    for (const auto &c : casos) {
        for (const bool texto : {false, true}) {
            SCOPED_TRACE(std::string(c.tc) + ", " + c.unidad + ", base unit \"" + c.base + (texto ? "\", sql text" : "\", execute"));
            sql(QStringLiteral("DELETE FROM V_MV_STOCK"));
            scripted.clearRecords();
            grid.setRows(1);
            linea(1, {{0, "C1"}, {1, "Tabla"}, {5, c.unidad}, {8, "5"}, {44, c.base}, {77, c.enBase},
                      {24, "|ÿ|L1ÿ|ÿ|"}, {25, "|4|1|0|"}, {22, "0"}, {23, "1"}});
            postearLinea(c.tc, texto, c.transferencia);
            EXPECT_FALSE(a.HayError) << cajas();
            if (a.HayError)
                continue;
            lotesGuardados(texto);
            QStringList filas;
            for (ado::RecordsetPtr rs = data::gDB().cnn()->Execute(
                     QStringLiteral("SELECT coalesce(trim(NROLOTE), '~') || '|' || printf('%g', Cantidad) || '|' || "
                                    "printf('%g', CantidadUD) FROM V_MV_STOCK ORDER BY Id"));
                 !rs->EOF(); rs->MoveNext())
                filas << rs->fields().Item(0).Value().toString();
            EXPECT_EQ(filas, c.esperado);
        }
    }
}

// Every line posts exactly its units on the lots it names, or the voucher is
// refused naming the line with nothing stored or handed back, in both modes,
// on incoming, outgoing and transfer lines. A list's items are read as they
// are counted: bars after the last item add nothing; a blank lot or serial
// between written ones, a quantity that is no number or of the other sign
// than its line, lots that cannot share the units and quantities that do not
// add up to the line (to the last digit: 1.00004 is not 1) refuse the voucher;
// a blank or "-" quantity is none; a line of 0.00004 units is posted.
TEST_F(ActualizaStockTest, EachLinePostsExactlyItsUnitsOnTheLotsTyped)
{
    struct Caso {
        const char *nombre, *tc;
        bool transferencia;
        const char *cantidad, *lotes, *segunda;
        bool serie;
        QStringList esperado;   // lot|serial|quantity; empty: the voucher is refused
        const char *motivo = "";   // a part of the refusal's words
    };
    const QList<Caso> casos = {
        // A serial is one unit: named twice (letter case aside, as the lot
        // window compares it) or for many units, the line is refused in the
        // window's words.
        {"incoming serials repeated in another case", "IR", false, "2", "", "|S1|s1|", true, {},
         "Número de Serie s1 está repetido"},
        {"incoming one serial for three units", "IR", false, "3", "", "|S1|", true, {},
         "3 unidades en el Número de Serie S1"},
        {"outgoing one serial chosen for three units", "AJN", false, "3", "|ÿS1|", "|3|", true, {},
         "3 unidades en el Número de Serie S1"},
        {"outgoing serials chosen twice", "AJN", false, "2", "|ÿS1|ÿS1|", "|1|1|", true, {},
         "Número de Serie S1 está repetido"},
        // Lists stored in the other kind (the earlier loader copied them):
        // read there, never posted without them.
        {"outgoing serials typed", "AJN", false, "3", "", "|S1|S2|S3|", true, {"~|S1|-1", "~|S2|-1", "~|S3|-1"}},
        {"transfer serials typed", "TR", true, "2", "", "|S1|S2|", true,
         {"~|S1|-1", "~|S2|-1", "~|S1|1", "~|S2|1"}},
        {"incoming lots chosen", "IR", false, "5", "|L1ÿ|L2ÿ|ÿ|", "|2|3|0|", false, {"L1|~|2", "L2|~|3"}},
        {"incoming one lot chosen among others", "IR", false, "5", "|L1ÿ|L2ÿ|ÿ|", "|0|5|0|", false, {"L2|~|5"}},
        {"incoming serials chosen", "IR", false, "3", "|ÿS1|ÿS2|ÿS3|", "|1|1|1|", true,
         {"~|S1|1", "~|S2|1", "~|S3|1"}},
        {"outgoing serials typed with a serial twice", "AJN", false, "2", "", "|S1|S1|", true, {},
         "Número de Serie S1 está repetido"},
        // Incoming lots without quantities.
        {"incoming lots with a blank between", "IR", false, "2", "|L1||L2|", "", false, {}},
        {"incoming lots with bars after the last", "IR", false, "2", "|L1|L2|||", "", false, {"L1|~|1", "L2|~|1"}},
        {"incoming lots fewer than the units", "IR", false, "3", "|L1|L2|", "", false, {}},
        {"incoming one lot named for every unit but one", "IR", false, "2", "|L1|l1|L1|", "", false, {"L1|~|2"}},
        {"incoming serials with a blank between", "IR", false, "3", "", "|S1||S2|", true, {}},
        {"incoming serials with bars after the last", "IR", false, "2", "", "|S1|S2||", true, {"~|S1|1", "~|S2|1"}},
        {"incoming serials fewer than the units", "IR", false, "3", "", "|S1|S2|", true, {}},
        {"incoming quantity of five decimals", "IR", false, "0,00004", "", "", false, {"~|~|4e-05"}},
        {"incoming item quantity that is no number", "IR", false, "3", "|L1|L2|", "|x|2y|", false, {}},
        // Outgoing lots and their quantities.
        {"outgoing blank lot with units", "AJN", false, "3", "|L1||L2|", "|1|1|1|", false, {}},
        {"outgoing blank lot without units", "AJN", false, "3", "|L1||L2|", "|1|0|2|", false, {"L1|~|-1", "L2|~|-2"}},
        {"outgoing lists with bars after the last", "AJN", false, "3", "|L1|L2|||", "|1|2|||", false,
         {"L1|~|-1", "L2|~|-2"}},
        {"outgoing quantities that are no numbers", "AJN", false, "3", "|L1|L2|", "|1x|2y|", false, {}},
        {"outgoing negative quantity", "AJN", false, "3", "|L1|L2|", "|-1|2|", false, {}},
        {"outgoing quantities short of the line", "AJN", false, "3", "|L1|L2|", "|1|1|", false, {}},
        {"outgoing decimals past the line", "AJN", false, "1", "|L1|L2|", "|0,50004|0,5|", false, {}},
        {"outgoing decimals adding up", "AJN", false, "0,3", "|L1|L2|", "|0,1|0,2|", false,
         {"L1|~|-0.1", "L2|~|-0.2"}},
        {"outgoing none for a quantity", "AJN", false, "3", "|L1|L2|", "|3|-|", false, {"L1|~|-3"}},
        {"outgoing lots without quantities that cannot share", "AJN", false, "3", "|L1|L2|", "", false, {}},
        {"outgoing quantity of five decimals", "AJN", false, "0,00004", "", "", false, {"~|~|-4e-05"}},
        // Transfers: out of the source, into the destination, the same items.
        {"transfer negative quantity", "TR", true, "3", "|LA|LB|", "|-1|2|", false, {}},
        {"transfer quantity that is no number", "TR", true, "5", "|LA|LB|", "|2|x|", false, {}},
        {"transfer blank lot with units", "TR", true, "5", "|LA||LB|", "|2|1|2|", false, {}},
        {"transfer lists with bars after the last", "TR", true, "5", "|LA|LB||", "|2|3|||", false,
         {"LA|~|-2", "LB|~|-3", "LA|~|2", "LB|~|3"}},
        {"transfer decimals past the line", "TR", true, "1", "|LA|LB|", "|0,50004|0,5|", false, {}},
    };
    for (const Caso &c : casos) {
        for (const bool texto : {false, true}) {
            SCOPED_TRACE(std::string(c.nombre) + (texto ? ", sql text" : ", execute"));
            sql(QStringLiteral("DELETE FROM V_MV_STOCK"));
            scripted.clearRecords();
            grid.setRows(1);
            linea(1, {{0, "C1"}, {1, "Tabla"}, {5, "UN"}, {8, c.cantidad}, {44, "UN"}, {24, c.lotes},
                      {25, c.segunda}, {22, c.serie ? "1" : "0"}, {23, c.serie ? "0" : "1"}});
            postearLinea(c.tc, texto, c.transferencia);
            if (c.esperado.isEmpty()) {
                esRechazo(QStringLiteral("línea 1 (C1)"));
                EXPECT_TRUE(!boxes().isEmpty() && boxes()[0].text.contains(QString::fromUtf8(c.motivo))) << cajas();
                continue;
            }
            EXPECT_FALSE(a.HayError) << cajas();
            EXPECT_TRUE(boxes().isEmpty()) << cajas();
            EXPECT_EQ(lotesGuardados(texto), c.esperado);
        }
    }
}

// The entry books the stock that moved, the same in both modes: a line that
// posts nothing (its one lot taken 0) books nothing, and a production order
// that already has its 'spnl' movement books only the products it posts.
TEST_F(ActualizaStockTest, BothModesBookTheSameEntryForWhatMoved)
{
    conAsientos();
    const QString asiento = QStringLiteral("SELECT group_concat(Cuenta || ' ' || [DEBE-HABER] || ' ' || "
                                           "printf('%g', Importe), ', ') FROM (SELECT Cuenta, [DEBE-HABER], "
                                           "sum(Importe) AS Importe FROM MV_ASIENTOS GROUP BY Cuenta, [DEBE-HABER] "
                                           "ORDER BY Cuenta DESC)");
    struct Caso {
        const char *nombre, *tc;
        std::function<void()> preparar;
        const char *esperado;
    };
    const QList<Caso> casos = {
        {"a line of packages that moves nothing", "AJN",
         [this] {
             linea(1, {{0, "C1"}, {5, "UN"}, {8, "0"}, {66, "2"}, {44, "UN"}, {41, "2"}, {23, "1"}, {24, "|L1ÿ|"},
                       {25, "|0|"}});
             linea(2, {{0, "P1"}, {5, "UN"}, {8, "1"}, {44, "UN"}, {41, "10"}});
         },
         "5.1.03 D 10, 1.3.01 H 10"},
        {"a line whose lots share its quantity", "AJN",
         [this] {
             linea(1, {{0, "C1"}, {5, "UN"}, {8, "3"}, {44, "UN"}, {41, "2"}, {23, "1"}, {24, "|L1ÿ|L2ÿ|"},
                       {25, "|1|2|"}});
             linea(2, {{0, "P1"}, {5, "UN"}, {8, "1"}, {44, "UN"}, {41, "10"}});
         },
         "5.1.03 D 16, 1.3.01 H 16"},
        {"a production order with its spnl movement", "OP",
         [this] {
             sql(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, tc_origen, idcomprobante_origen) VALUES "
                                "('spnl', '000100000001X', 'OP', '000100000012X')"));
             linea(1, {{0, "P1"}, {5, "UN"}, {8, "1"}, {44, "UN"}, {41, "10"}, {31, "-1"}});
             linea(2, {{0, "C1"}, {5, "UN"}, {8, "2"}, {44, "UN"}, {41, "2"}});
         },
         "5.1.03 H 10, 1.3.01 D 10"},
    };
    for (const Caso &c : casos) {
        for (const bool texto : {false, true}) {
            SCOPED_TRACE(std::string(c.nombre) + (texto ? ", sql text" : ", execute"));
            sql(QStringLiteral("DELETE FROM MV_ASIENTOS"));
            sql(QStringLiteral("DELETE FROM V_MV_STOCK"));
            objeto = std::make_unique<voucher::ClsCmnCptes>();
            grid.setRows(1);
            c.preparar();
            a = {};
            a.fecha = QStringLiteral("05/03/2024");
            ASSERT_NO_FATAL_FAILURE(postearYGrabar(QString::fromLatin1(c.tc), texto));
            EXPECT_EQ(valor(asiento), QString::fromLatin1(c.esperado));
        }
    }
}

// A transfer with entries on: each line's entry is asked once, in one pass,
// and the voucher stores the same entry in execute and in SQL-text mode.
TEST_F(ActualizaStockTest, ATransfersEntryIsBookedOnceInBothModes)
{
    conAsientos();
    linea(1, {{0, "C1"}, {5, "UN"}, {8, "3"}, {44, "UN"}, {41, "2"}, {23, "1"}, {24, "|L1|L2|"}, {25, "|1|2|"}});
    linea(2, {{0, "P1"}, {5, "UN"}, {8, "2"}, {44, "UN"}, {41, "14"}});
    const QString asiento = QStringLiteral("SELECT group_concat(Cuenta || ' ' || [DEBE-HABER] || ' ' || "
                                           "printf('%g', Importe), ', ') FROM (SELECT Cuenta, [DEBE-HABER], "
                                           "sum(Importe) AS Importe FROM MV_ASIENTOS GROUP BY Cuenta, [DEBE-HABER] "
                                           "ORDER BY Cuenta DESC)");
    for (bool texto : {false, true}) {
        SCOPED_TRACE(texto ? "sql text" : "execute");
        sql(QStringLiteral("DELETE FROM MV_ASIENTOS"));
        sql(QStringLiteral("DELETE FROM V_MV_STOCK"));
        a = {};
        a.EsTransferencia = true;
        a.IdDeposito = QStringLiteral("1");
        a.IdDepositoDestino = QStringLiteral("9");
        a.fecha = QStringLiteral("05/03/2024");
        ASSERT_NO_FATAL_FAILURE(postearYGrabar(QStringLiteral("TR"), texto));
        EXPECT_EQ(filas().size(), 6);
        EXPECT_EQ(valor(asiento), QStringLiteral("5.1.03 D 34, 1.3.01 H 34"));
    }
}

// A posting that starts while another workstation holds the database locked
// (a short command time-out): one message naming the lock. "Reintentar" once
// the lock is gone posts the voucher whole, its automatic lot and its entry
// included; any other answer leaves nothing stored, the caller's text as it
// came and HayError set.
TEST_F(ActualizaStockTest, APostingStartedUnderALockEndsBeforeWritingAnything)
{
    cuentasDelAsiento();
    linea(1, {{0, "P1"}, {5, "UN"}, {8, "2"}, {44, "UN"}, {41, "5"}});
    data::gDB().cnn()->setCommandTimeout(1);
    struct Caso {
        bool automaticos;   // automatic lots and entries on
        bool texto;
    };
    for (const Caso &c : {Caso{true, false}, Caso{false, true}}) {
        SCOPED_TRACE(c.automaticos ? "automatic lots and entries, execute" : "neither, SQL text");
        setting(QStringLiteral("AsignacionAutomaticaDeLoteING"),
                c.automaticos ? std::optional<QString>(QStringLiteral("SI")) : std::nullopt);
        setting(QStringLiteral("AsientosXStock"), c.automaticos ? QStringLiteral("SI") : QStringLiteral("NO"));
        objeto = std::make_unique<voucher::ClsCmnCptes>();
        for (int respuesta : {int(ui::vbAbort), int(ui::vbIgnore), int(ui::vbRetry)}) {
            SCOPED_TRACE(respuesta);
            sql(QStringLiteral("DELETE FROM V_MV_STOCK"));
            sql(QStringLiteral("DELETE FROM MV_ASIENTOS"));
            Operador operador;
            ui::ScopedServices servicios(operador);
            Cerrojo cerrojo(data::gDB().gDBName);
            operador.cerrojo = &cerrojo;
            operador.respuesta = respuesta;
            a = {};
            a.fecha = QStringLiteral("05/03/2024");
            a.GeneraSentenciaSQL = c.texto;
            a.SqlTemp = QStringLiteral("previo");
            postear(QStringLiteral("IR"));
            cerrojo.soltar();
            ASSERT_NO_FATAL_FAILURE(soloLaCajaDelBloqueo(operador));
            if (respuesta != ui::vbRetry) {
                EXPECT_TRUE(a.HayError);
                EXPECT_EQ(a.SqlTemp, QStringLiteral("previo"));
                EXPECT_TRUE(a.LoteFijo.isEmpty());
                EXPECT_TRUE(filas().isEmpty());
                EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS")), QStringLiteral("0"));
                continue;
            }
            ASSERT_FALSE(a.HayError);
            if (c.texto)
                data::gDB().EjecutaConsultaSQL(QStringLiteral("BEGIN TRANSACTION\r") + a.SqlTemp.mid(6)
                                               + QStringLiteral("\rCOMMIT TRANSACTION"));
            EXPECT_EQ(filas(), QStringList{c.automaticos ? QStringLiteral("IR|P1|1|~|2|1|   1")
                                                         : QStringLiteral("IR|P1|~|~|2|1|   1")});
            EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS")),
                      c.automaticos ? QStringLiteral("2") : QStringLiteral("0"));
        }
    }
}

// Every read of a posting, met by a lock at its own statement, in both modes:
// a read that fails ends the posting with one box naming the lock, HayError
// set, nothing stored and the caller's text as it came (a failed read is never
// taken for 0 or an empty text). "Reintentar" once the lock is gone posts the
// voucher whole, as it posts without any lock. Outside a transaction the
// data layer's own box is the one; inside the execute mode's transaction no
// box is shown: the posting rolls back, then asks.
TEST_F(ActualizaStockTest, EveryReadOfAPostingThatFailsEndsItWithNothingStored)
{
    struct Caso {
        const char *nombre, *tc, *marca;
        std::function<void()> preparar;
    };
    const auto almacenadas = [this] {
        sql(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IDARTICULO, Descripcion, Cantidad, Secuencia) "
                           "VALUES ('OP', '000100000012X', 'P1', 'guardada', 1, 1), "
                           "('OP', '000100000012X', 'C1', 'guardada', -1, 2)"));
    };
    const auto conAsiento = [this] {
        setting(QStringLiteral("AsientosXStock"), QStringLiteral("SI"));
        objeto = std::make_unique<voucher::ClsCmnCptes>();
    };
    const QList<Caso> casos = {
        {"sequence", "OP", "MAX(SECUENCIA)", almacenadas},
        {"spnl check", "OP", "'spnl'", [] {}},
        {"account", "AJP", "LTRIM(RTRIM(IDARTICULO))", [] {}},
        {"price", "AJP", "WHERE idarticulo =", [this] { a.Cuenta = QStringLiteral("1.1.01"); }},
        {"automatic lot", "IR", "MAX(NroLote)",
         [this] { setting(QStringLiteral("AsignacionAutomaticaDeLoteING"), QStringLiteral("SI")); }},
        {"entry's motive", "AJP", "V_TA_MOTIVOSTOCK", conAsiento},
        {"entry's number", "AJP", "MAX([NUMERO ASIENTO])", conAsiento},
        {"entry's accounts", "AJP", "SELECT cuentacontableC", conAsiento},
    };
    cuentasDelAsiento();
    linea(1, {{0, "P1"}, {5, "UN"}, {8, "2"}, {44, "UN"}, {31, "-1"}});
    linea(2, {{0, "C1"}, {5, "UN"}, {8, "3"}, {44, "UN"}, {41, "4"}});
    const QString asientos =
        QStringLiteral("SELECT COUNT(*) || ' ' || coalesce(sum(Importe), 0) FROM MV_ASIENTOS");
    data::DB_Dll &db = data::gDB();
    for (const Caso &c : casos) {
        for (const bool texto : {false, true}) {
            const QString tc = QString::fromLatin1(c.tc);
            // The voucher as it is posted without any lock.
            const auto postearTodo = [&](const QString &previo) {
                sql(QStringLiteral("DELETE FROM V_MV_STOCK"));
                sql(QStringLiteral("DELETE FROM MV_ASIENTOS"));
                setting(QStringLiteral("AsignacionAutomaticaDeLoteING"), std::nullopt);
                setting(QStringLiteral("AsientosXStock"), QStringLiteral("NO"));
                objeto = std::make_unique<voucher::ClsCmnCptes>();
                a = {};
                a.fecha = QStringLiteral("05/03/2024");
                c.preparar();
                a.GeneraSentenciaSQL = texto;
                a.SqlTemp = previo;
                postear(tc);
            };
            const auto ejecutarTexto = [&] {
                if (texto && !a.HayError)
                    db.EjecutaConsultaSQL(QStringLiteral("BEGIN TRANSACTION\r") + a.SqlTemp.mid(6)
                                          + QStringLiteral("\rCOMMIT TRANSACTION"));
            };
            SCOPED_TRACE(std::string(c.nombre) + (texto ? ", sql text" : ", execute"));
            postearTodo(QStringLiteral("previo"));
            ASSERT_FALSE(a.HayError) << cajas();
            ejecutarTexto();
            const QStringList todo = filas();
            const QString asientoTodo = valor(asientos);
            for (const int respuesta : {int(ui::vbAbort), int(ui::vbIgnore), int(ui::vbRetry)}) {
                SCOPED_TRACE(respuesta);
                Operador operador;
                ui::ScopedServices servicios(operador);
                testsupport::BloqueoEnSentencia bloqueo(db.gDBName, QString::fromLatin1(c.marca));
                ASSERT_NO_FATAL_FAILURE(testsupport::reabrirSobreElBloqueo(db));
                operador.bloqueo = &bloqueo;
                operador.respuesta = respuesta;
                postearTodo(QStringLiteral("previo"));
                bloqueo.soltar();
                EXPECT_TRUE(bloqueo.alcanzado());
                ASSERT_NO_FATAL_FAILURE(soloLaCajaDelBloqueo(operador));
                if (respuesta != ui::vbRetry) {
                    EXPECT_TRUE(a.HayError);
                    EXPECT_EQ(a.SqlTemp, QStringLiteral("previo"));
                    EXPECT_TRUE(a.LoteFijo.isEmpty());
                    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE coalesce(Descripcion, '') "
                                                   "<> 'guardada'")),
                              QStringLiteral("0"));
                    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS")), QStringLiteral("0"));
                    continue;
                }
                ASSERT_FALSE(a.HayError) << operador.cajas().join('\n').toStdString();
                ejecutarTexto();
                EXPECT_EQ(filas(), todo);
                EXPECT_EQ(valor(asientos), asientoTodo);
            }
        }
    }
}

// A production order posted in SQL-text mode over its stored rows numbers the
// new rows after them.
TEST_F(ActualizaStockTest, AProductionOrderNumbersItsRowsAfterTheStoredOnes)
{
    sql(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IDARTICULO, Cantidad, Secuencia) VALUES "
                       "('OP', '000100000012X', 'P1', 1, 1), ('OP', '000100000012X', 'C1', -1, 2)"));
    linea(1, {{0, "P1"}, {5, "UN"}, {8, "1"}, {44, "UN"}, {31, "-1"}});
    linea(2, {{0, "C1"}, {5, "UN"}, {8, "1"}, {44, "UN"}});
    ASSERT_NO_FATAL_FAILURE(postearYGrabar(QStringLiteral("OP"), true));
    EXPECT_EQ(filas(QStringLiteral("Secuencia > 2")),
              (QStringList{QStringLiteral("OP|P1|~|~|1|4|   1"), QStringLiteral("OP|C1|~|~|-1|5|   1")}));
}

// An object created while the database is locked has not read its settings:
// it never posts as if entries were off. "Reintentar" at its one message reads
// them once the lock is gone; after any other answer its posting reads them
// first, and while the lock holds it ends there with nothing stored.
TEST_F(ActualizaStockTest, AnObjectCreatedUnderALockNeverPostsWithoutItsSettings)
{
    setting(QStringLiteral("AsientosXStock"), QStringLiteral("SI"));
    cuentasDelAsiento();
    linea(1, {{0, "P1"}, {5, "UN"}, {8, "2"}, {44, "UN"}, {41, "5"}});
    data::gDB().cnn()->setCommandTimeout(1);
    const QString asientos = QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS");

    // "Reintentar" once the lock is gone: the settings are read, the entry posted.
    {
        Operador operador;
        ui::ScopedServices servicios(operador);
        Cerrojo cerrojo(data::gDB().gDBName);
        operador.cerrojo = &cerrojo;
        operador.respuesta = ui::vbRetry;
        objeto = std::make_unique<voucher::ClsCmnCptes>();
        EXPECT_TRUE(objeto->ajustesLeidos());
        EXPECT_TRUE(objeto->asientosXStock());
        a.fecha = QStringLiteral("05/03/2024");
        postear(QStringLiteral("AJP"));
        ASSERT_FALSE(a.HayError);
        EXPECT_EQ(operador.cajas().size(), 1) << operador.cajas().join('\n').toStdString();
        EXPECT_EQ(filas().size(), 1);
        EXPECT_EQ(valor(asientos), QStringLiteral("2"));
    }

    // Any other answer: one message for the object, however many settings it
    // reads, and one for its posting while the lock holds.
    sql(QStringLiteral("DELETE FROM V_MV_STOCK"));
    sql(QStringLiteral("DELETE FROM MV_ASIENTOS"));
    {
        Operador operador;
        ui::ScopedServices servicios(operador);
        Cerrojo cerrojo(data::gDB().gDBName);
        operador.respuesta = ui::vbAbort;
        objeto = std::make_unique<voucher::ClsCmnCptes>();
        EXPECT_FALSE(objeto->ajustesLeidos());
        EXPECT_EQ(operador.cajas().size(), 1) << operador.cajas().join('\n').toStdString();
        a = {};
        a.fecha = QStringLiteral("05/03/2024");
        a.SqlTemp = QStringLiteral("previo");
        postear(QStringLiteral("AJP"));
        cerrojo.soltar();
        EXPECT_TRUE(a.HayError);
        EXPECT_EQ(a.SqlTemp, QStringLiteral("previo"));
        EXPECT_EQ(operador.cajas().size(), 2) << operador.cajas().join('\n').toStdString();
        for (const QString &caja : operador.cajas())
            EXPECT_TRUE(caja.contains(QStringLiteral("bloqueada"))) << caja.toStdString();
        EXPECT_TRUE(filas().isEmpty());
        EXPECT_EQ(valor(asientos), QStringLiteral("0"));
    }
    // Once the lock is gone the same object posts whole, with its entry.
    a = {};
    a.fecha = QStringLiteral("05/03/2024");
    postear(QStringLiteral("AJP"));
    ASSERT_FALSE(a.HayError) << cajas();
    EXPECT_TRUE(objeto->asientosXStock());
    EXPECT_EQ(filas().size(), 1);
    EXPECT_EQ(valor(asientos), QStringLiteral("2"));
}

// A deposit typed as a number is the deposit stored under that number wherever
// the posting takes one: the caller's deposit, each line's own, the default of
// the settings, a transfer's destination, and the production inputs' rows.
TEST_F(ActualizaStockTest, ADepositTypedAsANumberIsTheStoredDepositEverywhere)
{
    insumo("P1", "C1", "UN", 2);
    for (const char *codigo : {"01", "1", " 1"}) {
        SCOPED_TRACE(codigo);
        const QString d = QString::fromLatin1(codigo);
        const auto deposito = [&](const QString &donde) {
            return valor(QStringLiteral("SELECT group_concat(DISTINCT '[' || IdDeposito || ']') FROM V_MV_STOCK WHERE ")
                         + donde);
        };
        grid.setRows(1);
        linea(1, {{0, "P1"}, {5, "UN"}, {8, "1"}, {44, "UN"}});
        linea(2, {{0, "C1"}, {5, "UN"}, {8, "1"}, {44, "UN"}, {6, codigo}});

        // The caller's deposit; the settings' default where it gives none.
        for (bool porDefecto : {false, true}) {
            sql(QStringLiteral("DELETE FROM V_MV_STOCK"));
            setting(QStringLiteral("DepositoDefault"), porDefecto ? d : QStringLiteral("7"));
            a = {};
            a.IdDeposito = porDefecto ? QString() : d;
            postear(QStringLiteral("RM"));
            ASSERT_FALSE(a.HayError) << cajas();
            EXPECT_EQ(deposito(QStringLiteral("1 = 1")), QStringLiteral("[   1]"));
            EXPECT_EQ(a.IdDeposito, QStringLiteral("'   1'"));
        }
        // Each line's own deposit, the default where a line has none.
        sql(QStringLiteral("DELETE FROM V_MV_STOCK"));
        setting(QStringLiteral("DepositoDefault"), d);
        a = {};
        a.IdDeposito = QStringLiteral("ELDELGRID");
        postear(QStringLiteral("RM"));
        ASSERT_FALSE(a.HayError) << cajas();
        EXPECT_EQ(deposito(QStringLiteral("1 = 1")), QStringLiteral("[   1]"));
        // A transfer into it.
        sql(QStringLiteral("DELETE FROM V_MV_STOCK"));
        a = {};
        a.EsTransferencia = true;
        a.IdDeposito = QStringLiteral("9");
        a.IdDepositoDestino = d;
        grid.setRows(2);
        postear(QStringLiteral("TR"));
        ASSERT_FALSE(a.HayError) << cajas();
        EXPECT_EQ(deposito(QStringLiteral("Cantidad > 0")), QStringLiteral("[   1]"));
        EXPECT_EQ(valor(QStringLiteral("SELECT group_concat(DISTINCT IDDEPOSITO_DESTINO) FROM V_MV_STOCK WHERE "
                                       "TC = 'TR' AND Cantidad < 0")),
                  QStringLiteral("   1"));
    }
}

TEST_F(ActualizaStockTest, TransferGoesOutThenInAndItsInputsTwice)
{
    insumo("P1", "C1", "UN", 2);
    linea(1, {{0, "P1"}, {1, "Mesa"}, {5, "UN"}, {8, "3"}, {44, "UN"}, {6, "2"}});
    a.EsTransferencia = true;
    a.IdDeposito = QStringLiteral("1");
    a.IdDepositoDestino = QStringLiteral("9");
    postear(QStringLiteral("TR"));
    ASSERT_FALSE(a.HayError) << cajas();
    const QStringList f = filas();
    ASSERT_EQ(f.size(), 4) << f.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(f[0], QStringLiteral("TR|P1|~|~|-3|1|   2"));
    EXPECT_EQ(f[1], QStringLiteral("TR|P1|~|~|3|2|   9"));
    EXPECT_EQ(f[2], QStringLiteral("PE|C1|~|~|-6|3|   2"));
    EXPECT_EQ(f[3], QStringLiteral("PE|C1|~|~|6|4|   9"));
    // Two runs, each with a "PE" number of its own.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(DISTINCT IDCOMPROBANTE) FROM V_MV_STOCK WHERE TC = 'PE'")),
              QStringLiteral("2"));
    EXPECT_EQ(a.IdDeposito, QStringLiteral("'   1'"));
    EXPECT_EQ(a.IdDepositoDestino, QStringLiteral("'   9'"));
}

// The number of a transfer's inputs is taken under a lock, at the removal of a
// control row left for the proposed number, at its reservation's first write or at
// a later one, in both modes: the clerk answers "Reintentar" once the other
// workstation lets go. The posting goes on as if nothing had failed: one box in
// all, no HayError, every row posted and both numbers kept (the step that failed
// is the one retried: no number is used up without a voucher).
TEST_F(ActualizaStockTest, ANumberTakeRetriedWithSuccessLetsThePostingGoOn)
{
    insumo("P1", "C1", "UN", 2);
    linea(1, {{0, "P1"}, {1, "Mesa"}, {5, "UN"}, {8, "3"}, {44, "UN"}, {6, "2"}});
    data::DB_Dll &db = data::gDB();
    for (const char *marca : {"DELETE V_MV_CTROL_CPTE", "INSERT INTO TA_NUMERACION_SIN_TALONARIO",
                              "UPDATE TA_NUMERACION_SIN_TALONARIO SET"}) {
        for (const bool texto : {true, false}) {
            SCOPED_TRACE(std::string(marca) + (texto ? ", sql text" : ", execute"));
            sql(QStringLiteral("DELETE FROM V_MV_STOCK"));
            sql(QStringLiteral("DELETE FROM TA_NUMERACION_SIN_TALONARIO"));
            Operador operador;
            ui::ScopedServices servicios(operador);
            testsupport::BloqueoEnSentencia bloqueo(db.gDBName, QString::fromLatin1(marca));
            ASSERT_NO_FATAL_FAILURE(testsupport::reabrirSobreElBloqueo(db));
            operador.bloqueo = &bloqueo;
            operador.respuesta = ui::vbRetry;
            a = {};
            a.EsTransferencia = true;
            a.IdDeposito = QStringLiteral("1");
            a.IdDepositoDestino = QStringLiteral("9");
            a.GeneraSentenciaSQL = texto;
            {
                // The caller's own write, whose batch the posting joins, goes on too.
                const data::EscrituraEnCurso llamador(db);
                postear(QStringLiteral("TR"));
                EXPECT_FALSE(llamador.fallida());
            }
            bloqueo.soltar();
            EXPECT_TRUE(bloqueo.alcanzado());
            ASSERT_NO_FATAL_FAILURE(soloLaCajaDelBloqueo(operador));
            ASSERT_FALSE(a.HayError);
            if (texto)
                db.EjecutaConsultaSQL(QStringLiteral("BEGIN TRANSACTION") + a.SqlTemp + QStringLiteral("\rCOMMIT TRANSACTION"));
            EXPECT_EQ(filas(), (QStringList{"TR|P1|~|~|-3|1|   2", "TR|P1|~|~|3|2|   9", "PE|C1|~|~|-6|3|   2",
                                            "PE|C1|~|~|6|4|   9"}));
            EXPECT_EQ(valor(QStringLiteral("SELECT group_concat(DISTINCT IDCOMPROBANTE) FROM V_MV_STOCK WHERE TC = 'PE'")),
                      QStringLiteral("000100000001X,000100000002X"));
            EXPECT_EQ(valor(QStringLiteral("SELECT ULTIMO_NRO FROM TA_NUMERACION_SIN_TALONARIO")), QStringLiteral("2"));
        }
    }
}

TEST_F(ActualizaStockTest, SequenceNumbersOfAProductionOrderAndAFixedBase)
{
    sql(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, Secuencia) VALUES ('OP', '000100000012X', 7)"));
    linea(1, {{0, "P1"}, {5, "UN"}, {8, "1"}, {44, "UN"}, {31, "-1"}});
    linea(2, {{0, "C1"}, {5, "UN"}, {8, "2"}, {44, "UN"}});
    postear(QStringLiteral("OP"));
    ASSERT_FALSE(a.HayError) << cajas();
    // The product comes in, the component goes out; both into the order's deposit.
    EXPECT_EQ(filas(QStringLiteral("Secuencia > 7")),
              (QStringList{QStringLiteral("OP|P1|~|~|1|9|   1"), QStringLiteral("OP|C1|~|~|-2|10|   1")}));

    sql(QStringLiteral("DELETE FROM V_MV_STOCK"));
    a = {};
    a.SecuenciaFija = 10;
    linea(3, {{0, ""}, {8, "5"}});   // no article: no row, no number
    postear(QStringLiteral("AJP"));
    EXPECT_EQ(filas(), (QStringList{QStringLiteral("AJP|P1|~|~|1|11|   1"), QStringLiteral("AJP|C1|~|~|2|12|   1")}));
}

TEST_F(ActualizaStockTest, AutomaticLotComesBackAndTakesTheLinesWithoutLot)
{
    setting(QStringLiteral("AsignacionAutomaticaDeLoteING"), QStringLiteral("SI"));
    sql(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, NroLote) VALUES "
                       "('AJP', '000100000001X', '                        9')"));
    linea(1, {{0, "P1"}, {5, "UN"}, {8, "2"}, {44, "UN"}});
    linea(2, {{0, "C1"}, {5, "UN"}, {8, "1"}, {44, "UN"}, {24, "|L7|"}, {23, "1"}});
    postear(QStringLiteral("AJP"));
    ASSERT_FALSE(a.HayError) << cajas();
    EXPECT_EQ(a.LoteFijo, QStringLiteral("10"));
    EXPECT_EQ(filas(QStringLiteral("IDCOMPROBANTE = '000100000012X'")),
              (QStringList{QStringLiteral("AJP|P1|10|~|2|1|   1"), QStringLiteral("AJP|C1|L7|~|1|2|   1")}));
}

TEST_F(ActualizaStockTest, SignThatIsNeitherInNorOutIsRefused)
{
    linea(1, {{0, "P1"}, {5, "UN"}, {8, "2"}, {44, "UN"}});
    a.SqlTemp = QStringLiteral("previo");
    a.SignoRemota = 2;
    postear(QStringLiteral("AJP"));
    EXPECT_TRUE(a.HayError);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].text.contains(QStringLiteral("signo de stock 2"))) << boxes()[0].text.toStdString();

    a = {};
    a.SqlTemp = QStringLiteral("previo");
    a.GeneraSentenciaSQL = true;
    postear(QStringLiteral("ZZ"));
    EXPECT_TRUE(a.HayError);
    EXPECT_EQ(a.SqlTemp, QStringLiteral("previo"));
    EXPECT_EQ(boxes().last().text,
              QStringLiteral("El Tipo de Comprobante informado no existe en la tabla de comprobantes"));
    EXPECT_TRUE(filas().isEmpty());
}

// Production inputs: the components of every posted article that is not made
// here, as rows of their own "PE" voucher.
TEST_F(ActualizaStockTest, InputsOfTheComponents)
{
    insumo("P1", "C1", "UN", 3);
    insumo("P1", "*Tornillería", "UN", 1);
    insumo("P1", "*", "UN", 1);
    insumo("                      101", "C1", "UN", 1);   // made here: no inputs
    linea(1, {{0, "P1"}, {1, "Mesa"}, {5, "UN"}, {8, "10"}, {44, "UN"}});
    linea(2, {{0, "101"}, {1, "Silla"}, {5, "UN"}, {8, "4"}, {44, "UN"}});
    postear(QStringLiteral("RM"));
    ASSERT_FALSE(a.HayError) << cajas();
    EXPECT_EQ(filas(QStringLiteral("TC = 'PE'")),
              (QStringList{QStringLiteral("PE|C1|~|~|-30|1|   1"), QStringLiteral("PE|*|~|~|-10|2|   1"),
                           QStringLiteral("PE|*|~|~|-10|3|   1")}));
    EXPECT_EQ(valor(QStringLiteral("SELECT group_concat(coalesce(Descripcion, '~'), '/') FROM V_MV_STOCK WHERE TC = "
                                   "'PE'")),
              QStringLiteral("Tabla/Tornillería/"));
    const QString id = valor(QStringLiteral("SELECT DISTINCT IDCOMPROBANTE FROM V_MV_STOCK WHERE TC = 'PE'"));
    EXPECT_TRUE(id.startsWith(QStringLiteral("0001")) && id.endsWith(QLatin1Char('X')) && id.size() == 13) << id.toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT Tc_Origen || '|' || IdComprobante_Origen || '|' || ControladoPor FROM "
                                   "V_MV_STOCK WHERE TC = 'PE' LIMIT 1")),
              QStringLiteral("RM|000100000012X|P1"));

    // Incoming, the same component comes in.
    sql(QStringLiteral("DELETE FROM V_MV_STOCK"));
    a = {};
    postear(QStringLiteral("IR"));
    EXPECT_EQ(filas(QStringLiteral("TC = 'PE' AND idarticulo = 'C1'")), QStringList{QStringLiteral("PE|C1|~|~|30|1|   1")});
}

// A line's quantity reaches its inputs, its rows and its entry with every
// digit typed, in both modes: 1.23456 units are not 1.2346, and a line of
// 0.00004 units has its row and its inputs.
TEST_F(ActualizaStockTest, DecimalQuantitiesReachTheInputsAndTheEntryWhole)
{
    conAsientos();
    insumo("P1", "C1", "UN", 2);
    const QString asiento = QStringLiteral("SELECT coalesce(group_concat(Cuenta || ' ' || [DEBE-HABER] || ' ' || "
                                           "printf('%.6g', Importe), ', '), '~') FROM MV_ASIENTOS");
    struct Caso {
        const char *tc, *articulo, *cantidad;
        QStringList filas;
        const char *asiento;
    };
    const Caso casos[] = {
        {"RM", "P1", "1,23456", {"RM|P1|~|~|-1.23456|1|   1", "PE|C1|~|~|-2.46912|1|   1"}, nullptr},
        {"RM", "P1", "0,00004", {"RM|P1|~|~|-4e-05|1|   1", "PE|C1|~|~|-8e-05|1|   1"}, nullptr},
        {"AJN", "C1", "1,23456", {"AJN|C1|~|~|-1.23456|1|   1"}, "5.1.03 D 12.3456, 1.3.01 H 12.3456"},
        {"AJN", "C1", "0,00004", {"AJN|C1|~|~|-4e-05|1|   1"}, "5.1.03 D 0.0004, 1.3.01 H 0.0004"},
    };
    for (const Caso &c : casos) {
        for (const bool texto : {false, true}) {
            SCOPED_TRACE(std::string(c.tc) + " " + c.cantidad + (texto ? ", sql text" : ", execute"));
            sql(QStringLiteral("DELETE FROM MV_ASIENTOS"));
            sql(QStringLiteral("DELETE FROM V_MV_STOCK"));
            objeto = std::make_unique<voucher::ClsCmnCptes>();
            grid.setRows(1);
            linea(1, {{0, c.articulo}, {1, "Mesa"}, {5, "UN"}, {8, c.cantidad}, {44, "UN"}, {41, "10"}});
            a = {};
            a.fecha = QStringLiteral("05/03/2024");
            ASSERT_NO_FATAL_FAILURE(postearYGrabar(QString::fromLatin1(c.tc), texto));
            EXPECT_EQ(filas(), c.filas);
            if (c.asiento) {
                EXPECT_EQ(valor(asiento), QString::fromLatin1(c.asiento));
            }
        }
    }
}

TEST_F(ActualizaStockTest, InputsAsPercentagesWithTheirOwnRow)
{
    insumo("P1", "C1", "UN", 25);
    linea(1, {{0, "P1"}, {1, "Mesa"}, {5, "UN"}, {8, "10"}, {44, "UN"}, {71, "1"}});
    postear(QStringLiteral("RM"));
    EXPECT_EQ(filas(QStringLiteral("TC = 'PE'")),
              (QStringList{QStringLiteral("PE|P1|~|~|-10|1|   1"), QStringLiteral("PE|C1|~|~|-2.5|2|   1")}));
    // The base-unit quantity of the line counts instead (an incoming line keeps it).
    sql(QStringLiteral("DELETE FROM V_MV_STOCK"));
    a = {};
    linea(1, {{77, "40"}});
    postear(QStringLiteral("IR"));
    EXPECT_EQ(filas(QStringLiteral("TC = 'PE'")),
              (QStringList{QStringLiteral("PE|P1|~|~|40|1|   1"), QStringLiteral("PE|C1|~|~|10|2|   1")}));
}

TEST_F(ActualizaStockTest, InputsInAnotherUnitAndSplitOverTheirLots)
{
    // 1 KG of the article is 1000 GR: a component counted in GR on a line in KG.
    insumo("P1", "C2", "GR", 500);
    insumo("P1", "                      202", "UN", 6);
    sql(QStringLiteral("INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES "
                       "('C2', 'KG', 'GR', 1000)"));
    sql(QStringLiteral("INSERT INTO STK_SERIES_Y_LOTES (IdArticulo, IDDEPOSITO, NroLote, Cantidad) VALUES "
                       "('                      202', '   1', 'A', 5), ('                      202', '   1', 'B', 5)"));
    linea(1, {{0, "P1"}, {5, "KG"}, {8, "2"}, {44, "KG"}});
    postear(QStringLiteral("RM"));
    ASSERT_FALSE(a.HayError) << cajas();
    EXPECT_EQ(valor(QStringLiteral("SELECT printf('%g|%g|%g|', Cantidad, CantidadUD, EQUIV_UDBASE) || IdUnidadBase "
                                   "FROM V_MV_STOCK WHERE TC = 'PE' AND idarticulo = 'C2'")),
              QStringLiteral("-1000|-1|1000|KG"));
    // 12 of the nail: both lots whole, the shortfall with a blank lot; nothing of 0.
    EXPECT_EQ(filas(QStringLiteral("TC = 'PE' AND trim(idarticulo) = '202'")),
              (QStringList{QStringLiteral("PE|202|A|~|-5|2|   1"), QStringLiteral("PE|202|B|~|-5|3|   1"),
                           QStringLiteral("PE|202||~|-2|4|   1")}));

    // A coefficient of 0 is no equivalence: the quantity stays unconverted.
    sql(QStringLiteral("DELETE FROM V_MV_STOCK"));
    sql(QStringLiteral("UPDATE S_TA_EQUIV SET Coeficiente = 0"));
    a = {};
    postear(QStringLiteral("RM"));
    ASSERT_FALSE(a.HayError) << cajas();
    EXPECT_EQ(valor(QStringLiteral("SELECT printf('%g|%g|%g', Cantidad, CantidadUD, EQUIV_UDBASE) FROM V_MV_STOCK "
                                   "WHERE TC = 'PE' AND idarticulo = 'C2'")),
              QStringLiteral("-1000|-1000|0"));
}

TEST_F(ActualizaStockTest, TypesAndSettingsThatPostNoInputs)
{
    insumo("P1", "C1", "UN", 3);
    linea(1, {{0, "P1"}, {5, "UN"}, {8, "10"}, {44, "UN"}, {31, "-1"}});
    for (const char *tc : {"OP", "SPL", "AJP", "AJN"}) {
        SCOPED_TRACE(tc);
        a = {};
        postear(QString::fromLatin1(tc));
        EXPECT_FALSE(a.HayError);
        EXPECT_TRUE(filas(QStringLiteral("TC = 'PE'")).isEmpty());
    }
    setting(QStringLiteral("DescargaInsumosProduccion"), QStringLiteral("si"));
    a = {};
    postear(QStringLiteral("RM"));
    EXPECT_FALSE(filas(QStringLiteral("TC = 'RM'")).isEmpty());
    EXPECT_TRUE(filas(QStringLiteral("TC = 'PE'")).isEmpty());
}

TEST_F(ActualizaStockTest, SqlTextModeAppendsEverythingInItsOrder)
{
    setting(QStringLiteral("AsientosXStock"), QStringLiteral("SI"));
    setting(QStringLiteral("MotivoStockComodato"), QStringLiteral("8"));
    setting(QStringLiteral("CuentaCtroDist"), QStringLiteral("2110"));
    objeto = std::make_unique<voucher::ClsCmnCptes>();
    sql(QStringLiteral("UPDATE V_MA_ARTICULOS SET cuentacontableC = '1.3.01', CuentaProveedor = '2110' WHERE "
                       "IDARTICULO IN ('P1', 'C1')"));
    sql(QStringLiteral("INSERT INTO V_TA_MOTIVOSTOCK (IDMOTIVOSTOCK, DESCRIPCION, CUENTACONTABLE) VALUES "
                       "('   8', 'Comodato', '5.1.08'), ('   3', 'Ajuste', '5.1.03')"));
    insumo("P1", "C1", "UN", 3);
    linea(1, {{0, "P1"}, {5, "UN"}, {8, "2"}, {44, "UN"}, {41, "5"}, {91, "1"}});
    linea(2, {{0, "C1"}, {5, "UN"}, {8, "1"}, {44, "UN"}, {41, "4"}});
    a.GeneraSentenciaSQL = true;
    a.SqlTemp = QStringLiteral("previo");
    a.fecha = QStringLiteral("05/03/2024");
    postear(QStringLiteral("RM"));
    ASSERT_FALSE(a.HayError) << cajas();
    EXPECT_TRUE(filas().isEmpty());
    // CR and each row, CR and each inputs row, CR and the "PE" numbering (empty:
    // the type has no book, its number came from its reservation), CR and the
    // entry of the whole grid, whose goods on loan make it the loan kind.
    const QStringList s = a.SqlTemp.split(QChar(13));
    ASSERT_EQ(s.size(), 8) << a.SqlTemp.toStdString();
    EXPECT_EQ(s[0], QStringLiteral("previo"));
    EXPECT_TRUE(s[1].startsWith(QStringLiteral("INSERT INTO V_MV_STOCK(TC,")) && s[1].contains(QStringLiteral("'P1'")));
    EXPECT_TRUE(s[2].contains(QStringLiteral("'C1'")) && s[2].contains(QStringLiteral("'RM'")));
    EXPECT_TRUE(s[3].contains(QStringLiteral("'PE'")) && s[3].contains(QStringLiteral(",-6,")));
    EXPECT_EQ(s[4], QString());
    // The entry's statements each follow CR LF.
    EXPECT_EQ(s[5], QString());
    EXPECT_TRUE(s[6].startsWith(QStringLiteral("\nINSERT INTO MV_ASIENTOS"))) << s[6].toStdString();
    EXPECT_TRUE(s[6].contains(QStringLiteral("'5.1.08'"))) << s[6].toStdString();
    EXPECT_TRUE(boxes().isEmpty()) << cajas();

    // The caller's batch stores it all.
    data::gDB().EjecutaConsultaSQL(QStringLiteral("BEGIN TRANSACTION\r") + a.SqlTemp.mid(6) +
                                   QStringLiteral("\rCOMMIT TRANSACTION"));
    EXPECT_EQ(filas().size(), 3);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS")), QStringLiteral("2"));
}

TEST_F(ActualizaStockTest, ReceptionDateOfThePurchaseOrderGoesWithThePosting)
{
    sql(QStringLiteral("INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, CUENTA) VALUES ('OC', '0001000000O''1', '1')"));
    linea(1, {{0, "P1"}, {5, "UN"}, {8, "2"}, {44, "UN"}});
    a.fecha = QStringLiteral("05/03/2024");
    a.TcOrigen = QStringLiteral("OC");
    a.ComprobanteOrigen = QStringLiteral("0001000000O'1");
    a.GeneraSentenciaSQL = true;
    postear(QStringLiteral("FCC"));
    ASSERT_FALSE(a.HayError) << cajas();
    // SQL-text mode: first in the caller's text, nothing run.
    const QStringList s = sentencias(a.SqlTemp);
    ASSERT_FALSE(s.isEmpty());
    EXPECT_EQ(s[0], QStringLiteral("UPDATE c_mv_cpte SET FechaRecepcion = '05/03/2024' WHERE TC = 'OC' AND "
                                   "IDCOMPROBANTE = '0001000000O''1' AND (SELECT COUNT(*) FROM c_mv_cpte WHERE TC = "
                                   "'OC' AND IDCOMPROBANTE = '0001000000O''1') = 1 AND FechaRecepcion IS NULL"));
    EXPECT_EQ(valor(QStringLiteral("SELECT coalesce(FechaRecepcion, '~') FROM C_MV_CPTE WHERE "
                                   "IDCOMPROBANTE = '0001000000O''1'")), QStringLiteral("~"));

    // Execute mode: written with the rows.
    a = {};
    a.fecha = QStringLiteral("05/03/2024");
    a.TcOrigen = QStringLiteral("OC");
    a.ComprobanteOrigen = QStringLiteral("0001000000O'1");
    postear(QStringLiteral("FCC"));
    ASSERT_FALSE(a.HayError) << cajas();
    EXPECT_EQ(valor(QStringLiteral("SELECT strftime('%Y-%m-%d', FechaRecepcion) FROM C_MV_CPTE "
                                   "WHERE IDCOMPROBANTE = '0001000000O''1'")),
              QStringLiteral("2024-03-05"));
    EXPECT_EQ(filas().size(), 1);
}

// Two suppliers' orders may share an id (orders are keyed by account too): the
// reception date goes on the purchase's own supplier's order, an account
// "NULL" names the order without one, and a purchase that names no account
// stamps the id only where it names one order. Both modes.
TEST_F(ActualizaStockTest, TheReceptionDateGoesOnTheSuppliersOwnOrder)
{
    struct Caso {
        const char *nombre, *cuenta;
        QStringList ordenes;    // the orders of id 0001000000071 (account, "~" for Null)
        QStringList fechadas;   // the accounts whose order is stamped
    };
    const QList<Caso> casos = {
        {"the supplier's account", "P2", {"P1", "P2", "~"}, {"P2"}},
        {"no account at all", "NULL", {"P1", "~"}, {"~"}},
        {"an account of the article, two orders", "PorDefault", {"P1", "P2"}, {}},
        {"an account of the article, one order", "PorDefault", {"P1"}, {"P1"}},
        {"a blank account, one order", "", {"~"}, {"~"}},
    };
    for (const Caso &c : casos) {
        for (const bool texto : {false, true}) {
            SCOPED_TRACE(std::string(c.nombre) + (texto ? ", sql text" : ", execute"));
            sql(QStringLiteral("DELETE FROM C_MV_CPTE"));
            sql(QStringLiteral("DELETE FROM V_MV_STOCK"));
            for (const QString &cuenta : c.ordenes)
                sql(QStringLiteral("INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, CUENTA) VALUES ('OC', '0001000000071', %1)")
                        .arg(cuenta == QStringLiteral("~") ? QStringLiteral("NULL") : lit(cuenta)));
            grid.setRows(1);
            linea(1, {{0, "P1"}, {5, "UN"}, {8, "2"}, {44, "UN"}});
            a = {};
            a.fecha = QStringLiteral("05/03/2024");
            a.TcOrigen = QStringLiteral("OC");
            a.ComprobanteOrigen = QStringLiteral("0001000000071");
            a.Cuenta = QString::fromLatin1(c.cuenta);
            ASSERT_NO_FATAL_FAILURE(postearYGrabar(QStringLiteral("FCC"), texto));
            EXPECT_EQ(valor(QStringLiteral("SELECT coalesce(group_concat(coalesce(CUENTA, '~'), ','), '') FROM "
                                           "(SELECT CUENTA FROM C_MV_CPTE WHERE FechaRecepcion IS NOT NULL ORDER BY "
                                           "CUENTA)")),
                      c.fechadas.join(QLatin1Char(',')));
        }
    }
}

// A row the database refuses at line 500: the provider's text under "Aviso al
// operador", and nothing of the voucher stored: no row, no input, no entry.
TEST_F(ActualizaStockTest, ARefusedRowLeavesNothingOfTheVoucher)
{
    conAsientos();
    insumo("P1", "C1", "UN", 1);
    sqliteExec(QStringLiteral("CREATE TRIGGER rechazo BEFORE INSERT ON V_MV_STOCK WHEN NEW.Secuencia = 500 "
                                       "BEGIN SELECT RAISE(ABORT, 'Fila 500 rechazada por el control de stock'); END"));
    for (int r = 1; r <= 600; ++r)
        linea(r, {{0, "P1"}, {5, "UN"}, {8, "1"}, {44, "UN"}, {41, "2"}});
    for (bool texto : {false, true}) {
        SCOPED_TRACE(texto ? "sql text" : "execute");
        scripted.clearRecords();
        a = {};
        a.SqlTemp = QStringLiteral("previo");
        a.fecha = QStringLiteral("05/03/2024");
        a.MuestraCartel = true;
        a.GeneraSentenciaSQL = texto;
        if (texto) {
            // The stand-in caller: its own transaction around the text.
            data::gDB().EjecutaConsultaSQL(QStringLiteral("BEGIN TRANSACTION"));
        }
        postear(QStringLiteral("AJN"));
        if (texto) {
            ASSERT_FALSE(a.HayError) << cajas();
            data::gDB().cnn()->errors().Clear();
            data::gDB().EjecutaConsultaSQL(a.SqlTemp.mid(6));
            const bool fallo = data::gDB().cnn()->errors().Count() > 0;
            EXPECT_TRUE(fallo);
            data::gDB().EjecutaConsultaSQL(fallo ? QStringLiteral("ROLLBACK TRANSACTION")
                                                 : QStringLiteral("COMMIT TRANSACTION"));
        } else {
            EXPECT_TRUE(a.HayError);
            EXPECT_EQ(a.SqlTemp, QStringLiteral("previo"));
            ASSERT_EQ(boxes().size(), 1);
            EXPECT_EQ(boxes()[0].title, QStringLiteral("Aviso al operador"));
            EXPECT_TRUE(boxes()[0].text.contains(QStringLiteral("Fila 500 rechazada por el control de stock")))
                << boxes()[0].text.toStdString();
            EXPECT_FALSE(dorvzel2::gSplash().Visible());
        }
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK")), QStringLiteral("0"));
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS")), QStringLiteral("0"));
    }
}

// A truncation inside the posting is its failure: the data layer neither
// clears it nor tells the user on its own; the posting rolls back and says so once.
TEST_F(ActualizaStockTest, ATruncationRollsThePostingBack)
{
    sqliteExec(QStringLiteral("CREATE TRIGGER corte BEFORE INSERT ON V_MV_STOCK WHEN NEW.Secuencia = 2 BEGIN "
                              "SELECT RAISE(ABORT, 'String or binary data would be truncated.'); END"));
    linea(1, {{0, "P1"}, {5, "UN"}, {8, "1"}, {44, "UN"}});
    linea(2, {{0, "C1"}, {5, "UN"}, {8, "1"}, {44, "UN"}});
    postear(QStringLiteral("AJP"));
    EXPECT_TRUE(a.HayError);
    EXPECT_TRUE(filas().isEmpty());
    ASSERT_EQ(boxes().size(), 1) << cajas();
    EXPECT_EQ(boxes()[0].title, QStringLiteral("Aviso al operador"));
}

// A run-time failure (a lot too long to store) goes to the error dialog; an
// abort there leaves nothing stored and the caller's text as it came.
TEST_F(ActualizaStockTest, AnAbortInTheErrorDialogLeavesNothing)
{
    linea(1, {{0, "P1"}, {5, "UN"}, {8, "1"}, {44, "UN"}});
    linea(2, {{0, "C1"}, {5, "UN"}, {8, "1"}, {44, "UN"}, {23, "1"}, {24, "|L123456789012345678901234567890|"}});
    a.SqlTemp = QStringLiteral("previo");
    a.LoteFijo = QStringLiteral("F");
    scripted.pushMsgBoxAnswer(ui::vbAbort);
    postear(QStringLiteral("AJP"));
    EXPECT_TRUE(a.HayError);
    EXPECT_EQ(a.SqlTemp, QStringLiteral("previo"));
    EXPECT_EQ(a.LoteFijo, QStringLiteral("F"));
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].title.contains(QStringLiteral("ActualizaStock"))) << boxes()[0].title.toStdString();
    EXPECT_TRUE(filas().isEmpty());
}

// The link to the database lost in the middle of a posting: the data layer
// does not run the failed row again on the new link, outside the transaction
// the lost link ended, so nothing of the voucher is stored.
TEST_F(ActualizaStockTest, ALostLinkMidwayStoresNothing)
{
    testsupport::LostLinkBackends enlaces;
    data::DB_Dll &db = data::gDB();
    db.gCnn->Close();
    db.OpenServerADODB(false, 3, QString(), false, false);
    ASSERT_TRUE(db.gOpenFlag);
    data::dataSettings().reconnectSleepMs = 1;
    for (int r = 1; r <= 5; ++r)
        linea(r, {{0, "P1"}, {5, "UN"}, {8, "1"}, {44, "UN"}});
    int filasEnviadas = 0;
    ado::setStatementTrace([&](const QString &st) {
        if (st.startsWith(QStringLiteral("INSERT INTO V_MV_STOCK")) && ++filasEnviadas == 3)
            testsupport::cutLink(*data::gDB().cnn());
    });
    postear(QStringLiteral("AJP"));
    ado::setStatementTrace({});
    EXPECT_TRUE(a.HayError);
    db.gCnn->Close();
    db.OpenServerADODB(false, 3, QString(), false, false);
    ASSERT_TRUE(db.gOpenFlag);
    EXPECT_TRUE(filas().isEmpty()) << filas().join(QLatin1Char('\n')).toStdString();
}

TEST_F(ActualizaStockTest, HostileTextStaysInItsLiterals)
{
    linea(1, {{0, "C1"}, {1, "Tabla'; DROP TABLE V_MV_STOCK; --"}, {5, "UN"}, {8, "2"}, {44, "UN"}, {23, "1"},
              {24, "|L'1;--|/*x]|"}, {25, "|1|1|"}});
    const QString id = QStringLiteral("0001'0000012");
    a.IdMotivoStock = QStringLiteral("order by 1");
    postear(QStringLiteral("AJN"), id);
    ASSERT_FALSE(a.HayError) << cajas();
    EXPECT_EQ(filas(), (QStringList{QStringLiteral("AJN|C1|L'1;--|~|-1|1|   1"),
                                    QStringLiteral("AJN|C1|/*x]|~|-1|2|   1")}));
    EXPECT_EQ(valor(QStringLiteral("SELECT DISTINCT IDCOMPROBANTE FROM V_MV_STOCK")), id);

    // The production order reads its sequence with the id as one literal.
    postear(QStringLiteral("OP"), id);
    EXPECT_FALSE(a.HayError);
}

// Over ODBC too: a posting is stored whole, and a refused row leaves nothing.
TEST_F(ActualizaStockTest, WholeOrNothingOverOdbc)
{
    if (!testsupport::odbcDriverInstalled(QStringLiteral("SQLite3")))
        GTEST_SKIP() << "no SQLite3 ODBC driver";
    ASSERT_NO_FATAL_FAILURE(reabrirPorOdbc());
    insumo("P1", "C1", "UN", 2);
    for (int r = 1; r <= 4; ++r)
        linea(r, {{0, "P1"}, {5, "UN"}, {8, "2"}, {44, "UN"}, {23, "1"}, {24, "|L1|L2|"}, {25, "|1|1|"}});
    postear(QStringLiteral("RM"));
    ASSERT_FALSE(a.HayError) << cajas();
    EXPECT_EQ(filas(QStringLiteral("TC = 'RM'")).size(), 8);
    EXPECT_EQ(filas(QStringLiteral("TC = 'PE'")).size(), 4);

    sqliteExec(QStringLiteral("CREATE TRIGGER rechazo BEFORE INSERT ON V_MV_STOCK WHEN NEW.Secuencia = 3 "
                              "BEGIN SELECT RAISE(ABORT, 'Fila rechazada'); END"));
    sql(QStringLiteral("DELETE FROM V_MV_STOCK"));
    a = {};
    postear(QStringLiteral("RM"));
    EXPECT_TRUE(a.HayError);
    EXPECT_TRUE(filas().isEmpty()) << filas().join(QLatin1Char('\n')).toStdString();
}

// The engine ends the posting's transaction by itself at one of its statements (a
// trigger's ROLLBACK, an I/O error on a read, the tolerated one included, or on a write,
// a full file), in both modes, on the embedded engine and through the SQLite ODBC
// driver: the database holds the posting whole or nothing of it, and a failure is told
// (once, HayError set) exactly when nothing is stored. In SQL-text mode the caller runs
// the text in its own transaction, whose batch stops at the statement that ended it.
TEST_F(ActualizaStockTest, APostingTheEngineEndsIsStoredWholeOrNotAtAll)
{
    using testsupport::FinDeTransaccion;
    conAsientos();
    linea(1, {{0, "P1"}, {5, "UN"}, {8, "1"}, {44, "UN"}});
    linea(2, {{0, "C1"}, {5, "UN"}, {8, "3"}, {44, "UN"}, {23, "1"}, {24, "|L1\u00ff|L2\u00ff|"}, {25, "|1|2|"}});
    for (int r = 3; r <= 40; ++r)
        linea(r, {{0, "P1"}, {1, "Mesa de una descripcion larga que llena las paginas"}, {5, "UN"}, {8, "1"}, {44, "UN"}});
    sql(QStringLiteral("DELETE FROM stk_despachos"));
    sql(QStringLiteral("INSERT INTO stk_despachos (NroLote) VALUES ('D1')"));
    data::DB_Dll &db = data::gDB();
    const QString archivo = db.gDBName;
    const auto contar = [this] {
        return valor(QStringLiteral("SELECT (SELECT COUNT(*) FROM V_MV_STOCK) || ' ' || (SELECT COUNT(*) FROM MV_ASIENTOS)"));
    };
    const auto limpiar = [this] {
        sql(QStringLiteral("DELETE FROM V_MV_STOCK"));
        sql(QStringLiteral("DELETE FROM MV_ASIENTOS"));
    };
    for (const bool texto : {false, true}) {
        ASSERT_NO_FATAL_FAILURE(reabrir(false));
        a = {};
        a.fecha = QStringLiteral("05/03/2024");
        a.GeneraSentenciaSQL = texto;
        postear(QStringLiteral("AJN"));
        ASSERT_FALSE(a.HayError) << cajas();
        if (texto)
            db.EjecutaConsultaSQL(QStringLiteral("BEGIN TRANSACTION") + a.SqlTemp + QStringLiteral("\rCOMMIT TRANSACTION"));
        const QString todo = contar();
        ASSERT_NE(todo, QStringLiteral("0 0")) << cajas();
        limpiar();
        // Where each way meets the posting: the tolerated read of the dispatches, the first row.
        const auto marca = [](FinDeTransaccion como) {
            return como == FinDeTransaccion::LecturaFallida ? QStringLiteral("FROM stk_despachos")
                                                            : QStringLiteral("INSERT INTO V_MV_STOCK");
        };
        for (const testsupport::CasoDeFin &c : testsupport::casosDeFin()) {
            SCOPED_TRACE(c.nombre() + (texto ? ", sql text" : ", execute"));
            testsupport::FinEnSentencia fin(c.como, archivo, marca(c.como), QStringLiteral("INSERT ON V_MV_STOCK"),
                                            [] { return data::gDB().gCnn; });
            ASSERT_NO_FATAL_FAILURE(reabrir(c.odbc));
            scripted.clearRecords();
            a = {};
            a.fecha = QStringLiteral("05/03/2024");
            a.GeneraSentenciaSQL = texto;
            a.SqlTemp = QStringLiteral("previo");
            postear(QStringLiteral("AJN"));
            bool fallo = a.HayError;
            if (texto && !fallo) {
                db.cnn()->errors().Clear();
                db.EjecutaConsultaSQL(QStringLiteral("BEGIN TRANSACTION") + a.SqlTemp.mid(6)
                                      + QStringLiteral("\rCOMMIT TRANSACTION"));
                fallo = db.cnn()->errors().Count() > 0;
                if (fallo)
                    db.EjecutaConsultaSQL(QStringLiteral("ROLLBACK TRANSACTION"));
            } else if (!texto) {
                EXPECT_EQ(boxes().size(), fallo ? 1 : 0) << cajas();
            }
            EXPECT_TRUE(fin.alcanzado());
            EXPECT_EQ(contar(), fallo ? QStringLiteral("0 0") : todo) << cajas();
            // Execute mode: the tolerated read that ended the transaction is the posting's failure.
            if (!texto)
                EXPECT_TRUE(fallo);
            limpiar();
        }
    }
}

// The caller of the SQL-text mode runs the text in a transaction of its own, its BEGIN
// and COMMIT in one batch. Where the engine ends that transaction at a statement (each
// way it does), the batch stops there and the caller sends no ROLLBACK: on the server,
// as on the embedded engine, none is left open. Through the SQLite ODBC driver too the
// connection is then in autocommit: the next audit row is stored at once, another
// connection sees it, and the next posting, whose transaction goes back, leaves it stored.
TEST_F(ActualizaStockTest, AfterATextBatchTheEngineEndedTheNextWritesAreStored)
{
    linea(1, {{0, "P1"}, {5, "UN"}, {8, "1"}, {44, "UN"}});
    linea(2, {{0, "C1"}, {5, "UN"}, {8, "2"}, {44, "UN"}});
    data::DB_Dll &db = data::gDB();
    const QString archivo = db.gDBName;
    const auto acciones = [&](const ado::ConnectionPtr &cn) {
        return cn->Execute(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTEACCIONES WHERE SYSTEMUSER = 'Auditoria'"))
            ->fields()
            .Item(0)
            .Value()
            .toLong();
    };
    for (const testsupport::CasoDeFin &c : testsupport::casosDeFin()) {
        SCOPED_TRACE(c.nombre());
        ASSERT_NO_FATAL_FAILURE(reabrir(false));
        sql(QStringLiteral("DELETE FROM V_MV_STOCK"));
        sql(QStringLiteral("DELETE FROM V_MV_CPTEACCIONES"));
        a = {};
        a.fecha = QStringLiteral("05/03/2024");
        a.GeneraSentenciaSQL = true;
        postear(QStringLiteral("AJN"));
        ASSERT_FALSE(a.HayError) << cajas();
        {
            testsupport::FinEnSentencia fin(c.como, archivo, QStringLiteral("INSERT INTO V_MV_STOCK"),
                                            QStringLiteral("INSERT ON V_MV_STOCK"), [] { return data::gDB().gCnn; });
            ASSERT_NO_FATAL_FAILURE(reabrir(c.odbc));
            db.EjecutaConsultaSQL(QStringLiteral("BEGIN TRANSACTION") + a.SqlTemp + QStringLiteral("\rCOMMIT TRANSACTION"));
            EXPECT_TRUE(fin.alcanzado());
        }
        const QStringList guardadas = filas();
        EXPECT_TRUE(guardadas.isEmpty() || guardadas.size() == 2) << guardadas.join('\n').toStdString();

        QString complemento = QStringLiteral("0");
        session::RegistrarAccion(QStringLiteral("AJN"), QStringLiteral("000100000012X"), complemento, true, false,
                                 QStringLiteral("Auditoria"), QString(), false);
        ado::ConnectionPtr otra = ado::Connection::create();
        otra->setCommandTimeout(1);
        otra->Open(QStringLiteral("Provider=SQLite;Data Source=") + archivo + QLatin1Char(';'));
        EXPECT_EQ(acciones(otra), 1);
        otra->Close();

        // The next posting meets a refusal of its own and its transaction goes back.
        sqliteExec(QStringLiteral("CREATE TRIGGER rechazo BEFORE INSERT ON V_MV_STOCK BEGIN SELECT RAISE(ABORT, 'Fila "
                                  "rechazada'); END"));
        a = {};
        a.fecha = QStringLiteral("05/03/2024");
        postear(QStringLiteral("AJN"));
        sqliteExec(QStringLiteral("DROP TRIGGER rechazo"));
        EXPECT_TRUE(a.HayError);
        EXPECT_EQ(filas(), guardadas);
        ASSERT_NO_FATAL_FAILURE(reabrir(false));
        EXPECT_EQ(acciones(db.gCnn), 1);
    }
}

// A setting the posting reads before its first write fails, on the embedded engine and
// through the SQLite ODBC driver alike. Held by a lock another workstation holds: one box
// naming the file in the clerk's language, whose "Anular" leaves the posting there,
// whatever the other workstation does next: nothing is stored. An I/O error of the file:
// no box, the connection opened again and the read run once more, and the posting
// stored whole.
TEST_F(ActualizaStockTest, ASettingsReadThatFailsIsAnsweredAlikeOnBothWaysIn)
{
    linea(1, {{0, "P1"}, {5, "UN"}, {8, "1"}, {44, "UN"}});
    data::DB_Dll &db = data::gDB();
    const QString marca = QStringLiteral("'IR_Oblig'");
    for (const bool bloqueada : {true, false}) {
        for (const bool odbc : {false, true}) {
            SCOPED_TRACE(std::string(bloqueada ? "lock, " : "I/O error, ") + (odbc ? "odbc" : "embedded"));
            // The clerk answers "Anular" at the first box; the other workstation lets go
            // of the file meanwhile, so that what follows could write.
            testsupport::OperadorDelBloqueo operador;
            operador.respuestas = {ui::vbAbort};
            operador.sueltaSiempre = true;
            const ui::ScopedServices servicios(operador);
            std::optional<testsupport::BloqueoEnSentencia> bloqueo;
            std::optional<testsupport::FinEnSentencia> lectura;
            if (bloqueada) {
                bloqueo.emplace(db.gDBName, marca);
                operador.bloqueo = &*bloqueo;
            } else {
                lectura.emplace(testsupport::FinDeTransaccion::LecturaFallida, db.gDBName, marca, QString(),
                                [&db] { return db.gCnn; });
            }
            ASSERT_NO_FATAL_FAILURE(testsupport::reabrirSobreElBloqueo(db, odbc));
            a = {};
            a.fecha = QStringLiteral("05/03/2024");
            postear(QStringLiteral("AJP"));
            EXPECT_TRUE(bloqueada ? bloqueo->alcanzado() : lectura->alcanzado());
            QStringList cajas;
            for (const auto &b : operador.recordsOf(ui::ScriptedUi::Kind::MsgBox))
                cajas << b.text;
            if (bloqueada) {
                ASSERT_EQ(cajas.size(), 1) << cajas.join('\n').toStdString();
                EXPECT_TRUE(cajas[0].contains(QStringLiteral("está bloqueada")) && cajas[0].contains(db.gDBName))
                    << cajas[0].toStdString();
                EXPECT_TRUE(a.HayError);
                EXPECT_TRUE(filas().isEmpty()) << filas().join('\n').toStdString();
            } else {
                EXPECT_TRUE(cajas.isEmpty()) << cajas.join('\n').toStdString();
                EXPECT_FALSE(a.HayError);
                EXPECT_EQ(filas().size(), 1);
            }
            sql(QStringLiteral("DELETE FROM V_MV_STOCK"));
        }
    }
}

// The posting's transaction begins as the embedded engine begins one, holding the file
// for its write from its BEGIN: in a WAL file, another workstation that writes once the
// posting has read (at its first row) waits for the posting and gives up, and the posting,
// which read what it writes from, is stored whole, never refused at its first row for a
// snapshot another writer made old; through the SQLite ODBC driver as on the embedded
// engine.
TEST_F(ActualizaStockTest, AnotherWriterWaitsForThePostingsTransaction)
{
    linea(1, {{0, "P1"}, {5, "UN"}, {8, "1"}, {44, "UN"}});
    linea(2, {{0, "C1"}, {5, "UN"}, {8, "2"}, {44, "UN"}});
    data::DB_Dll &db = data::gDB();
    const QString archivo = db.gDBName;
    sqliteExec(QStringLiteral("PRAGMA journal_mode = WAL"));
    for (const bool odbc : {false, true}) {
        SCOPED_TRACE(odbc ? "odbc" : "embedded");
        // Each way waits a second for a lock: the embedded engine its command time-out,
        // the driver (which waits up to twice its own) half a second.
        if (odbc) {
            db.gCnn->Close();
            db.OpenServerADODB(false, 3, QStringLiteral("Driver=SQLite3;Database=") + archivo + QStringLiteral(";Timeout=500;"),
                               false, false);
            ASSERT_TRUE(db.gOpenFlag);
        } else {
            ASSERT_NO_FATAL_FAILURE(reabrir(false));
            db.cnn()->setCommandTimeout(1);
        }
        sql(QStringLiteral("DELETE FROM V_MV_STOCK"));
        scripted.clearRecords();
        std::optional<int> otro;
        ado::setStatementTrace([&](const QString &s) {
            trace << s;
            if (otro || !s.contains(QLatin1String("WHERE idarticulo ="), Qt::CaseInsensitive))
                return;
            sqlite3 *otra = nullptr;
            sqlite3_open_v2(archivo.toUtf8().constData(), &otra, SQLITE_OPEN_READWRITE, nullptr);
            ado::tsql::registerSqliteExtensions(otra);   // the key's collation
            sqlite3_busy_timeout(otra, 300);
            otro = sqlite3_exec(otra, "UPDATE TA_CONFIGURACION SET Valor = Valor WHERE Clave = 'PIVA'", nullptr, nullptr,
                                nullptr);
            sqlite3_close(otra);
        });
        a = {};
        a.fecha = QStringLiteral("05/03/2024");
        postear(QStringLiteral("AJP"));
        ado::setStatementTrace([this](const QString &s) { trace << s; });
        ASSERT_TRUE(otro.has_value());
        EXPECT_EQ(*otro, SQLITE_BUSY);
        EXPECT_FALSE(a.HayError) << cajas();
        EXPECT_TRUE(boxes().isEmpty()) << cajas();
        EXPECT_EQ(filas().size(), 2);
    }
}

TEST_F(ActualizaStockTest, OnePostingOnTheFlexGrid)
{
    VoucherWindow w(GridKind::Flex);
    ui::GridControl &g = *w.grids[1];
    g.setCols(120);
    g.setRows(3);
    const auto poner = [&](int r, Celdas celdas) {
        for (const auto &[col, texto] : celdas)
            g.setTextMatrix(r, col, QString::fromUtf8(texto));
    };
    poner(1, {{0, "P1"}, {1, "Mesa"}, {5, "UN"}, {8, "2"}, {44, "UN"}});
    poner(2, {{0, "C1"}, {1, "Tabla"}, {5, "UN"}, {8, "3"}, {44, "UN"}, {24, "|L1|L2|"}, {25, "|1|2|"}, {23, "1"}});
    a.MuestraCartel = true;
    objeto->ActualizaStock(&g, QStringLiteral("AJN"), QStringLiteral("000100000012X"), QStringLiteral("0"), a);
    ASSERT_FALSE(a.HayError) << cajas();
    EXPECT_EQ(filas(), (QStringList{QStringLiteral("AJN|P1|~|~|-2|1|   1"), QStringLiteral("AJN|C1|L1|~|-1|2|   1"),
                                    QStringLiteral("AJN|C1|L2|~|-2|3|   1")}));
    EXPECT_EQ(g.TextMatrix(1, 64), QStringLiteral("0"));
    EXPECT_FALSE(dorvzel2::gSplash().Visible());
}

} // namespace

