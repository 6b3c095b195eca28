// The save, the annulment and the read of a request for quotation without the
// window: the statements under the number the save takes, a failing statement
// rolled back and the whole save retried, a stored request saved again under
// its own id, and what the pending and annulled lists and a load read.
#include "quotations/quotations_fixture.h"

#include "quotations/grabacion.h"
#include "support/bloqueo.h"
#include "support/fin_de_transaccion.h"
#include "support/operador_bloqueo.h"
#include "support/side_connection.h"
#include "voucher/cls_cmn_cptes.h"
#include "data/transaccion.h"

#include <utility>

class GrabarCotizacionTest : public QuotationsTest {
protected:
    void TearDown() override
    {
        // No window was made on the way.
        EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
        cmn_.reset();
        QuotationsTest::TearDown();
    }
    // A request for PROV1 with one line of A1, made of the open lines of that
    // description with unit UN as they are read now.
    quotations::Cotizacion pedido(const QString &descripcion, const QString &cantidad)
    {
        quotations::Cotizacion c;
        c.cuenta = QStringLiteral("PROV1");
        c.nombre = QStringLiteral("Proveedor Uno");
        c.fechaSQL = QStringLiteral("'2026-12-14'");
        c.ccosto = QStringLiteral("   1");
        c.lineas << quotations::LineaCotizacion{
            guardado(QStringLiteral("A1")), descripcion, cantidad,
            quotations::LineasAbiertasDeArticulo(guardado(QStringLiteral("A1")), descripcion, QStringLiteral("UN"))};
        return c;
    }
    static quotations::NumeroCotizacion numero(const char *nro)
    {
        return {QStringLiteral("0001"), QString::fromLatin1(nro), QStringLiteral("X")};
    }
    // The voucher object that writes the audit row, made once the database is open.
    voucher::ClsCmnCptes &cmn()
    {
        if (!cmn_)
            cmn_ = std::make_unique<voucher::ClsCmnCptes>();
        return *cmn_;
    }
    std::unique_ptr<voucher::ClsCmnCptes> cmn_;
};

TEST_F(GrabarCotizacionTest, ANewRequestTakesTheBooksNumberInsideItsTransaction)
{
    libro(7);
    solicitud(QStringLiteral("000100000001X"), QStringLiteral("JUAN"));
    linea(QStringLiteral("000100000001X"), QStringLiteral("A1"), QStringLiteral("Tornillo O'Neil"), 2);
    linea(QStringLiteral("000100000001X"), QStringLiteral("B2"), QStringLiteral("Tuerca"), 5);
    // The editor proposed 7; another workstation took it meanwhile.
    sql(QStringLiteral("UPDATE V_TA_CPTE SET X_ULTIMO_NRO = 8 WHERE CODIGO = 'SCOT'"));
    trace.clear();
    const quotations::ResultadoGrabacion r =
        quotations::GrabarCotizacion(pedido(QStringLiteral("Tornillo O'Neil"), QStringLiteral("2")), numero("00000007"),
                                     true, cmn());
    ASSERT_TRUE(r.grabada) << textos().join(QLatin1Char('\n')).toStdString();
    const QString id = QStringLiteral("000100000008X");
    EXPECT_EQ(r.id, id);
    EXPECT_TRUE(textos().isEmpty());
    // Everything between one BEGIN and its COMMIT, the audit row included.
    const qsizetype begin = trace.indexOf(QStringLiteral("BEGIN TRANSACTION"));
    const qsizetype commit = trace.indexOf(QStringLiteral("COMMIT TRANSACTION"));
    ASSERT_GE(begin, 0);
    ASSERT_GT(commit, begin);
    const auto dentro = [&](const QString &prefijo) {
        for (qsizetype i = begin; i < commit; ++i)
            if (trace[i].startsWith(prefijo))
                return true;
        return false;
    };
    EXPECT_TRUE(dentro(QStringLiteral("INSERT INTO C_MV_CPTE (TC,IDCOMPROBANTE,CUENTA,NOMBRE,FECHA,CCOSTO) VALUES ('SCOT','%1'").arg(id)));
    EXPECT_TRUE(dentro(QStringLiteral("UPDATE SOLICITUDCPRADET SET ESTADO = 0, SCOT = '%1'").arg(id)));
    EXPECT_TRUE(dentro(QStringLiteral(" INSERT INTO V_MV_CPTEACCIONES")) || dentro(QStringLiteral("INSERT INTO V_MV_CPTEACCIONES")));
    EXPECT_EQ(columna(QStringLiteral("SELECT IDCOMPROBANTE || ':' || CUENTA || ':' || NOMBRE FROM C_MV_CPTE WHERE TC = 'SCOT'")),
              QStringList{id + ":PROV1:Proveedor Uno"});
    EXPECT_EQ(columna(QStringLiteral("SELECT DESCRIPCION || ':' || CANTIDAD FROM C_MV_CPTEINSUMOS WHERE TC = 'SCOT'")),
              QStringList{"Tornillo O'Neil:2.0"});
    EXPECT_EQ(columna(QStringLiteral("SELECT Estado || ':' || IFNULL(SCOT, '') FROM SolicitudCpraDet ORDER BY Id")),
              (QStringList{"0:" + id, "1:"}));
    EXPECT_EQ(columna(QStringLiteral("SELECT Tipo_accion || IdComprobante FROM V_MV_CPTEACCIONES")), QStringList{"A" + id});
    EXPECT_EQ(cuenta(QStringLiteral("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'SCOT'")), 9);
}

TEST_F(GrabarCotizacionTest, AFailingStatementIsRolledBackAndRetryRunsTheWholeSave)
{
    libro(3);
    solicitud(QStringLiteral("000100000001X"), QStringLiteral("JUAN"));
    linea(QStringLiteral("000100000001X"), QStringLiteral("A1"), QStringLiteral("Tornillo"), 2);
    sqlDirecto(QStringLiteral("CREATE TRIGGER falla BEFORE INSERT ON C_MV_CPTEINSUMOS BEGIN SELECT RAISE(ABORT, 'disco lleno'); END"));

    // Ignorar: nothing stays written, the number is given back, no transaction stays open.
    scripted.pushMsgBoxAnswer(ui::vbIgnore);
    trace.clear();
    EXPECT_FALSE(quotations::GrabarCotizacion(pedido(QStringLiteral("Tornillo"), QStringLiteral("2")), numero("00000003"),
                                              true, cmn())
                     .grabada);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().first().text.contains(QStringLiteral("disco lleno")));
    EXPECT_EQ(trace.count(QStringLiteral("ROLLBACK TRANSACTION")), 1);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM SolicitudCpraDet WHERE Estado = 1")), 1);
    nadaGuardado(3);

    // Reintentar: the cause is gone before the second round begins.
    sqlDirecto(QStringLiteral("DROP TRIGGER falla"));
    scripted.clearRecords();
    fallaHastaElReintento();
    const auto r = quotations::GrabarCotizacion(pedido(QStringLiteral("Tornillo"), QStringLiteral("2")),
                                                numero("00000003"), true, cmn());
    EXPECT_TRUE(r.grabada);
    EXPECT_EQ(r.id, QStringLiteral("000100000003X"));
    grabadaAlReintentar(r.id, 4);
}

// The engine ends the save's transaction by itself at one of its statements (a
// trigger's ROLLBACK on a line, an I/O error on a read or a write, a full file), on
// the embedded engine and through the SQLite ODBC driver: nothing of the save stays
// (the book's number included) and one box tells it; or the save goes whole.
TEST_F(GrabarCotizacionTest, ASaveTheEngineEndsIsWholeOrAbsent)
{
    const QString archivo = data::gDB().gDBName;
    const QString larga = QStringLiteral("Tornillo ") + QString(90, QLatin1Char('x'));
    for (const testsupport::CasoDeFin &c : testsupport::casosDeFin()) {
        SCOPED_TRACE(c.nombre());
        sql(QStringLiteral("DELETE FROM C_MV_CPTE"));
        sql(QStringLiteral("DELETE FROM C_MV_CPTEINSUMOS"));
        sql(QStringLiteral("DELETE FROM V_MV_CPTEACCIONES"));
        sql(QStringLiteral("DELETE FROM SolicitudCpraDet"));
        sql(QStringLiteral("DELETE FROM SolicitudCpra"));
        libro(3);
        solicitud(QStringLiteral("000100000001X"), QStringLiteral("JUAN"));
        for (int i = 0; i < 40; ++i)
            linea(QStringLiteral("000100000001X"), QStringLiteral("A1"), larga, 2);
        cmn_.reset();
        testsupport::FinEnSentencia fin(c.como, archivo, QStringLiteral("INSERT INTO C_MV_CPTEINSUMOS"),
                                        QStringLiteral("INSERT ON C_MV_CPTEINSUMOS"), [] { return data::gDB().gCnn; });
        ASSERT_NO_FATAL_FAILURE(reabrir(c.odbc));
        scripted.clearRecords();
        scripted.pushMsgBoxAnswer(ui::vbAbort);
        const quotations::ResultadoGrabacion r =
            quotations::GrabarCotizacion(pedido(larga, QStringLiteral("80")), numero("00000003"), true, cmn());
        EXPECT_TRUE(fin.alcanzado());
        if (r.grabada) {
            EXPECT_EQ(c.como, testsupport::FinDeTransaccion::ArchivoLleno);
            EXPECT_TRUE(boxes().isEmpty());
            EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM C_MV_CPTEINSUMOS WHERE TC = 'SCOT'")), 1);
            EXPECT_EQ(cuenta(QStringLiteral("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'SCOT'")), 4);
            continue;
        }
        EXPECT_EQ(boxes().size(), 1) << textos().join('\n').toStdString();
        nadaGuardado(3);
        EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM SolicitudCpraDet WHERE Estado = 1")), 40);
    }
}

// No box is shown while the save's transaction is open: the book picker's
// message and a read that fails under a lock are kept until the save has
// rolled back, then told once; "Reintentar" runs the whole save again.
TEST_F(GrabarCotizacionTest, ASaveTellsItsFailuresOnceItHasRolledBack)
{
    // The clerk, noting whether a transaction is held while a box waits.
    class Testigo : public ui::ScriptedUi {
    public:
        QList<bool> enTransaccion;
        testsupport::BloqueoEnSentencia *bloqueo = nullptr;
        int MsgBox(const QString &prompt, int buttons, const QString &title) override
        {
            enTransaccion << data::gDB().TransaccionAbierta();
            if (bloqueo)
                bloqueo->soltar();
            return ScriptedUi::MsgBox(prompt, buttons, title);
        }
    };
    solicitud(QStringLiteral("000100000001X"), QStringLiteral("JUAN"));
    linea(QStringLiteral("000100000001X"), QStringLiteral("A1"), QStringLiteral("Tornillo"), 2);

    // Every number of the book used up.
    libro(99999999);
    {
        Testigo testigo;
        ui::ScopedServices servicios(testigo);
        testigo.pushMsgBoxAnswer(ui::vbAbort);
        EXPECT_FALSE(quotations::GrabarCotizacion(pedido(QStringLiteral("Tornillo"), QStringLiteral("2")),
                                                  numero("00000003"), true, cmn())
                         .grabada);
        const auto cajas = testigo.recordsOf(ui::ScriptedUi::Kind::MsgBox);
        ASSERT_EQ(cajas.size(), 1);
        EXPECT_TRUE(cajas[0].text.contains(QStringLiteral("Todos los talonarios del comprobante SCOT")))
            << cajas[0].text.toStdString();
        EXPECT_EQ(testigo.enTransaccion, QList<bool>{false});
    }
    nadaGuardado(99999999);

    // A lock on the book's read inside the transaction; "Reintentar" once it is gone.
    libro(3);
    data::DB_Dll &db = data::gDB();
    testsupport::BloqueoEnSentencia bloqueo(db.gDBName, QStringLiteral("COUNT(*) AS N FROM V_TA_CPTE"));
    db.gCnn->Close();
    db.OpenServerADODB(false, 3, QString(), false, false);
    ASSERT_TRUE(db.gOpenFlag);
    Testigo testigo;
    ui::ScopedServices servicios(testigo);
    testigo.bloqueo = &bloqueo;
    testigo.pushMsgBoxAnswer(ui::vbRetry);
    // What called the save goes on too: the failed round no longer stands.
    const data::EscrituraEnCurso llamador(db);
    const auto r = quotations::GrabarCotizacion(pedido(QStringLiteral("Tornillo"), QStringLiteral("2")),
                                                numero("00000003"), true, cmn());
    EXPECT_FALSE(llamador.fallida());
    EXPECT_TRUE(bloqueo.alcanzado());
    EXPECT_TRUE(bloqueo.dentroDeTransaccion());
    const auto cajas = testigo.recordsOf(ui::ScriptedUi::Kind::MsgBox);
    ASSERT_EQ(cajas.size(), 1);
    EXPECT_TRUE(cajas[0].text.contains(QStringLiteral("bloqueada"))) << cajas[0].text.toStdString();
    EXPECT_EQ(testigo.enTransaccion, QList<bool>{false});
    EXPECT_TRUE(r.grabada);
    EXPECT_EQ(r.id, QStringLiteral("000100000003X"));
    EXPECT_EQ(cuenta(QStringLiteral("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'SCOT'")), 4);
}

TEST_F(GrabarCotizacionTest, AStoredRequestIsWrittenAgainUnderItsIdAndTheBookNeverMovesBack)
{
    libro(20);
    cotizacion(QStringLiteral("000100000007X"), QStringLiteral("PROV1"), {{"A1", "Tornillo", 2}, {"B2", "Tuerca", 1}});
    struct Caso {
        const char *numero;
        long libro;   // the book's next number afterwards
    };
    for (const Caso &c : {Caso{"00000007", 20}, Caso{"00000025", 26}}) {
        SCOPED_TRACE(c.numero);
        const QString id = QStringLiteral("0001") + QString::fromLatin1(c.numero) + QStringLiteral("X");
        const auto r = quotations::GrabarCotizacion(pedido(QStringLiteral("Tornillo"), QStringLiteral("5")),
                                                    numero(c.numero), false, cmn());
        ASSERT_TRUE(r.grabada);
        EXPECT_EQ(r.id, id);
        EXPECT_EQ(columna(QStringLiteral("SELECT DESCRIPCION || ':' || CANTIDAD FROM C_MV_CPTEINSUMOS WHERE "
                                         "IDCOMPROBANTE = '%1'")
                              .arg(id)),
                  QStringList{"Tornillo:5.0"});
        EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTEACCIONES WHERE IdComprobante = '%1'").arg(id)), 1);
        EXPECT_EQ(cuenta(QStringLiteral("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'SCOT'")), c.libro);
    }
}

TEST_F(GrabarCotizacionTest, AnnulPendingAnnulledAndTheLinesALoadReads)
{
    cotizacion(QStringLiteral("000100000007X"), QStringLiteral("PROV1"),
               {{"A1", "Tornillo", 2}, {"A1", "Tornillo", 3}, {"B2", "Tuerca", 1}, {"ZZ9", "Sin maestro", 4}});
    cotizacion(QStringLiteral("000100000008X"), QStringLiteral("PROV1"), {}, 1, 1);   // annulled and finished
    cotizacion(QStringLiteral("000100000009X"), QStringLiteral("PROV1"), {}, 0, 1);   // finished: in no list
    const auto ids = [](const QList<quotations::CotizacionGuardada> &l) {
        QStringList out;
        for (const auto &c : l)
            out << c.id + QLatin1Char('|') + c.cuenta + QLatin1Char('|') + c.nombre + QLatin1Char('|') + c.ccosto;
        return out;
    };
    EXPECT_EQ(ids(quotations::CotizacionesPendientes()), QStringList{"000100000007X|PROV1|N|   1"});
    EXPECT_EQ(ids(quotations::CotizacionesAnuladas()), QStringList{"000100000008X|PROV1|N|   1"});

    QStringList lineas;
    for (const quotations::LineaGuardada &l : quotations::LeerCotizacion(QStringLiteral("000100000007X")))
        lineas << QStringList{l.idArticulo, l.descripcion, l.cantidad, l.marca, l.presentacion}.join(QLatin1Char('|'));
    lineas.sort();
    EXPECT_EQ(lineas, (QStringList{guardado("A1") + "|Tornillo|5,00|ACME|CAJA", guardado("B2") + "|Tuerca|1,00|DEL SUR|CAJA",
                                   guardado("ZZ9") + "|Sin maestro|4,00||"}));

    QString rechazo;
    EXPECT_TRUE(quotations::AnularCotizacion(QStringLiteral("000100000007X"), rechazo));
    EXPECT_TRUE(rechazo.isEmpty());
    EXPECT_TRUE(quotations::CotizacionesPendientes().isEmpty());
    EXPECT_EQ(ids(quotations::CotizacionesAnuladas()).size(), 2);
    // The annulled request keeps its lines.
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM C_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = '000100000007X'")), 4);
}

// The lines a request was made of change before it is saved: another
// workstation took one, or a new line of the same requisition, article,
// description and unit came. The save takes nothing: no number, no audit row,
// no line; it names each group that changed.
TEST_F(GrabarCotizacionTest, ASaveWhoseRequisitionLinesChangedIsRolledBackWhole)
{
    libro(3);
    solicitud(QStringLiteral("000100000001X"), QStringLiteral("JUAN"));
    solicitud(QStringLiteral("000100000002X"), QStringLiteral("ANA"));
    linea(QStringLiteral("000100000001X"), QStringLiteral("A1"), QStringLiteral("Tornillo"), 2);
    linea(QStringLiteral("000100000001X"), QStringLiteral("A1"), QStringLiteral("Tornillo"), 3);
    linea(QStringLiteral("000100000002X"), QStringLiteral("A1"), QStringLiteral("Tornillo"), 4);
    struct Caso {
        const char *nombre;
        const char *cambio;     // what another workstation does meanwhile
        const char *grupo;      // the group named
    };
    const Caso casos[] = {
        {"one line taken",
         "UPDATE SolicitudCpraDet SET Estado = 0, SCOT = '000900000001X' WHERE Id = (SELECT MIN(Id) FROM SolicitudCpraDet)",
         "Solicitud 000100000001X, artículo A1, Tornillo: otra estación tomó 1 de sus 2 líneas"},
        {"a requisition taken whole",
         "UPDATE SolicitudCpraDet SET Estado = 0, SCOT = '000900000001X' WHERE NroSolicitud = '000100000002X'",
         "Solicitud 000100000002X, artículo A1, Tornillo: otra estación tomó 1 de sus 1 líneas"},
        {"a line more",
         "INSERT INTO SolicitudCpraDet (NroSolicitud, IdArticulo, Descripcion, Cantidad, UniMed, Estado) "
         "SELECT NroSolicitud, IdArticulo, Descripcion, 9, UniMed, 1 FROM SolicitudCpraDet WHERE NroSolicitud = '000100000002X'",
         "Solicitud 000100000002X, artículo A1, Tornillo: tiene 1 líneas nuevas"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        sql(QStringLiteral("UPDATE SolicitudCpraDet SET Estado = 1, SCOT = NULL"));
        sql(QStringLiteral("DELETE FROM SolicitudCpraDet WHERE Cantidad = 9"));
        const quotations::Cotizacion pedida = pedido(QStringLiteral("Tornillo"), QStringLiteral("9"));
        ASSERT_EQ(pedida.lineas.first().fuentes.size(), 2);
        sql(QString::fromUtf8(c.cambio));
        const QStringList antes =
            columna(QStringLiteral("SELECT Id || ':' || Estado || ':' || IFNULL(SCOT, '') FROM SolicitudCpraDet ORDER BY Id"));
        trace.clear();
        const auto r = quotations::GrabarCotizacion(pedida, numero("00000003"), true, cmn());
        EXPECT_FALSE(r.grabada);
        ASSERT_EQ(r.cambiados.size(), 1);
        EXPECT_TRUE(quotations::MensajeLineasCambiadas(r.cambiados).contains(QString::fromUtf8(c.grupo)))
            << quotations::MensajeLineasCambiadas(r.cambiados).toStdString();
        EXPECT_EQ(trace.last(), QStringLiteral("ROLLBACK TRANSACTION"));
        nadaGuardado(3);
        EXPECT_EQ(columna(QStringLiteral("SELECT Id || ':' || Estado || ':' || IFNULL(SCOT, '') FROM SolicitudCpraDet "
                                         "ORDER BY Id")),
                  antes);
    }
    EXPECT_TRUE(textos().isEmpty());
}

// The audit row cannot be written: its insert is refused (a denied permission),
// or the audit table is an older one without the columns the row names. The
// audit's step is passed over: the request is saved whole, new or stored, without
// its audit row, with no box and the book moved as ever.
TEST_F(GrabarCotizacionTest, ARequestIsSavedWithoutTheAuditRowItCannotWrite)
{
    struct Caso {
        const char *que;
        const char *preparar;
    };
    const Caso casos[] = {
        {"an insert refused",
         "CREATE TRIGGER sin_auditoria BEFORE INSERT ON V_MV_CPTEACCIONES BEGIN "
         "SELECT RAISE(ABORT, 'permiso denegado para INSERT en V_MV_CPTEACCIONES'); END"},
        {"an older audit table",
         "DROP TABLE V_MV_CPTEACCIONES; CREATE TABLE V_MV_CPTEACCIONES (Id INTEGER PRIMARY KEY AUTOINCREMENT, "
         "TC varchar(4), IdComprobante varchar(13), IdComplemento int, Tipo_accion varchar(2), FECHAHORA datetime, "
         "Usuario varchar(30), PC varchar(50), SYSTEMUSER varchar(255), Proceso varchar(255))"},
    };
    solicitud(QStringLiteral("000100000001X"), QStringLiteral("JUAN"));
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.que);
        sql(QStringLiteral("DELETE FROM C_MV_CPTE"));
        sql(QStringLiteral("DELETE FROM C_MV_CPTEINSUMOS"));
        sql(QStringLiteral("DELETE FROM SolicitudCpraDet"));
        linea(QStringLiteral("000100000001X"), QStringLiteral("A1"), QStringLiteral("Tornillo"), 2);
        libro(3);
        sqlDirecto(QString::fromLatin1(c.preparar));
        scripted.clearRecords();
        const auto nueva = quotations::GrabarCotizacion(pedido(QStringLiteral("Tornillo"), QStringLiteral("2")),
                                                        numero("00000003"), true, cmn());
        EXPECT_TRUE(nueva.grabada) << textos().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(nueva.id, QStringLiteral("000100000003X"));
        const auto guardada = quotations::GrabarCotizacion(pedido(QStringLiteral("Tornillo"), QStringLiteral("2")),
                                                           numero("00000003"), false, cmn());
        EXPECT_TRUE(guardada.grabada) << textos().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(textos().isEmpty()) << textos().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(columna(QStringLiteral("SELECT IDCOMPROBANTE || ':' || CUENTA FROM C_MV_CPTE WHERE TC = 'SCOT'")),
                  QStringList{"000100000003X:PROV1"});
        EXPECT_EQ(columna(QStringLiteral("SELECT DESCRIPCION || ':' || CANTIDAD FROM C_MV_CPTEINSUMOS WHERE TC = 'SCOT'")),
                  QStringList{"Tornillo:2.0"});
        EXPECT_EQ(columna(QStringLiteral("SELECT Estado || ':' || IFNULL(SCOT, '') FROM SolicitudCpraDet")),
                  QStringList{"0:000100000003X"});
        EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTEACCIONES")), 0);
        EXPECT_EQ(cuenta(QStringLiteral("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'SCOT'")), 4);
        EXPECT_FALSE(data::gDB().TransaccionAbierta());
    }
}

// The book of a stored request saved again is moved after the save, under a
// lock another workstation holds on the book; the clerk answers "Reintentar"
// once it lets go. The move goes on as if nothing had failed: one box in all,
// the request saved and the book at the saved number plus one.
TEST_F(GrabarCotizacionTest, TheBookMovedAfterAStoredRequestsSaveRetriedWithSuccessAsksOnce)
{
    struct Operador : testsupport::OperadorDelBloqueo {
        Operador() { respuestas = {ui::vbRetry, ui::vbAbort}; }
    };
    libro(20);
    cotizacion(QStringLiteral("000100000025X"), QStringLiteral("PROV1"), {{"A1", "Tornillo", 2}});
    data::DB_Dll &db = data::gDB();
    testsupport::BloqueoEnSentencia bloqueo(db.gDBName, QStringLiteral("UPDATE V_TA_CPTE SET"));
    ASSERT_NO_FATAL_FAILURE(testsupport::reabrirSobreElBloqueo(db));
    Operador operador;
    ui::ScopedServices servicios(operador);
    operador.bloqueo = &bloqueo;
    data::EscrituraEnCurso llamador(db);
    const auto r = quotations::GrabarCotizacion(pedido(QStringLiteral("Tornillo"), QStringLiteral("5")),
                                                numero("00000025"), false, cmn());
    EXPECT_TRUE(bloqueo.alcanzado());
    EXPECT_TRUE(r.grabada);
    const auto cajas = operador.recordsOf(ui::ScriptedUi::Kind::MsgBox);
    ASSERT_EQ(cajas.size(), 1);
    EXPECT_TRUE(cajas[0].text.contains(QStringLiteral("bloqueada"))) << cajas[0].text.toStdString();
    EXPECT_EQ(cuenta(QStringLiteral("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'SCOT'")), 26);
    // What called the save goes on too.
    EXPECT_FALSE(llamador.fallida());
}

// The statements of a save and an annulment reach every header and line of
// the request's id, whatever the account: they run only over the rows they may
// replace, read by that same key. A number the book hands out again, a request
// another workstation annulled or finished meanwhile, or an id stored for two
// providers keeps them from running: nothing is written, the stored rows stay
// as they were, and the text says why.
TEST_F(GrabarCotizacionTest, SavesAndAnnulmentsRunOnlyOverTheRowsTheirGuardRead)
{
    struct Caso {
        const char *nombre;
        std::function<void()> guardadas;   // what is stored under 000100000007X
        const char *uso;                   // "nueva", "guardada" or "anular"
        const char *rechazo;               // a part of the text; empty: it goes on
    };
    const QString id = QStringLiteral("000100000007X");
    const auto pendiente = [&] { cotizacion(id, QStringLiteral("PROV1"), {{"B2", "Tuerca", 4}}); };
    const auto anulada = [&] { cotizacion(id, QStringLiteral("PROV1"), {{"B2", "Tuerca", 4}}, 1, 0); };
    const auto finalizada = [&] { cotizacion(id, QStringLiteral("PROV1"), {{"B2", "Tuerca", 4}}, 0, 1); };
    const auto dosProveedores = [&] {
        cotizacion(id, QStringLiteral("PROV1"), {{"B2", "Tuerca", 4}});
        cotizacion(id, QStringLiteral("PROV2"), {{"33", "Clavo", 1}});
    };
    const auto soloLineas = [&] {
        sql(QStringLiteral("INSERT INTO C_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, CUENTA, IDARTICULO, DESCRIPCION, CANTIDAD) "
                           "VALUES ('SCOT', '000100000007X', 'PROV2', 'X', 'Suelta', 1)"));
    };
    const auto sinCuenta = [&] {
        pendiente();
        sql(QStringLiteral("UPDATE C_MV_CPTE SET CUENTA = NULL WHERE TC = 'SCOT'"));
    };
    const auto nada = [] {};
    const Caso casos[] = {
        {"new, the book's number free", nada, "nueva", ""},
        {"new, the number a pending request's", pendiente, "nueva", "ya es de otra solicitud de cotización guardada"},
        {"new, the number an annulled request's", anulada, "nueva", "ya es de otra solicitud de cotización guardada"},
        {"new, the number some lines'", soloLineas, "nueva", "ya es de otra solicitud de cotización guardada"},
        {"stored, still pending", pendiente, "guardada", ""},
        {"stored, annulled meanwhile", anulada, "guardada", "fue anulada en otra estación de trabajo: no se guardó"},
        {"stored, finished meanwhile", finalizada, "guardada", "ya fue finalizada en otra estación de trabajo"},
        {"stored for two providers", dosProveedores, "guardada", "está guardada para más de un proveedor"},
        {"annul, still pending", pendiente, "anular", ""},
        {"annul, pending without an account", sinCuenta, "anular", ""},
        {"annul, annulled meanwhile", anulada, "anular", "fue anulada en otra estación de trabajo: no se anuló"},
        {"annul, finished meanwhile", finalizada, "anular", "ya fue finalizada en otra estación de trabajo"},
        {"annul, stored for two providers", dosProveedores, "anular", "está guardada para más de un proveedor"},
        {"annul, nothing stored", nada, "anular", "no está guardada: no se anuló"},
    };
    const QString filas = QStringLiteral(
        "SELECT 'C:' || coalesce(CUENTA, '<null>') || ':' || ANULADA || ':' || FINALIZADO FROM C_MV_CPTE WHERE TC = 'SCOT' "
        "UNION ALL "
        "SELECT 'L:' || CUENTA || ':' || DESCRIPCION || ':' || CANTIDAD FROM C_MV_CPTEINSUMOS WHERE TC = 'SCOT' "
        "UNION ALL SELECT 'A:' || Tipo_accion FROM V_MV_CPTEACCIONES ORDER BY 1");
    solicitud(QStringLiteral("000100000001X"), QStringLiteral("JUAN"));
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        for (const char *t : {"C_MV_CPTE", "C_MV_CPTEINSUMOS", "V_MV_CPTEACCIONES", "SolicitudCpraDet"})
            sql(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        linea(QStringLiteral("000100000001X"), QStringLiteral("A1"), QStringLiteral("Tornillo"), 2);
        libro(7);
        c.guardadas();
        const QStringList antes = columna(filas);
        const QString uso = QString::fromLatin1(c.uso);
        QString rechazo;
        bool hecho = false;
        if (uso == QLatin1String("anular")) {
            hecho = quotations::AnularCotizacion(id, rechazo);
        } else {
            const auto r = quotations::GrabarCotizacion(pedido(QStringLiteral("Tornillo"), QStringLiteral("2")),
                                                        numero("00000007"), uso == QLatin1String("nueva"), cmn());
            hecho = r.grabada;
            rechazo = r.rechazo;
        }
        const QString esperado = QString::fromUtf8(c.rechazo);
        EXPECT_EQ(hecho, esperado.isEmpty()) << rechazo.toStdString();
        EXPECT_TRUE(esperado.isEmpty() ? rechazo.isEmpty() : rechazo.contains(esperado)) << rechazo.toStdString();
        if (!esperado.isEmpty()) {
            EXPECT_EQ(columna(filas), antes);
            EXPECT_EQ(cuenta(QStringLiteral("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'SCOT'")), 7);
            EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM SolicitudCpraDet WHERE Estado = 1")), 1);
        }
        EXPECT_FALSE(data::gDB().TransaccionAbierta());
    }
    EXPECT_TRUE(textos().isEmpty()) << textos().join(QLatin1Char('\n')).toStdString();
}

// Requisition lines whose quantities need 16 and 17 digits (0.1 + 0.2, 0.1 * 3,
// 1 / 3, 343.20184522633957), read and saved on the embedded engine and through
// the SQLite ODBC driver, which hands a float back with 15 digits: the request
// is saved taking every line, its quantity the lines' sum (to the digits the way
// in reads). A line another workstation changed between the read and the save
// refuses the save and takes nothing; a change past the digits the driver
// hands back is one it cannot tell, and the embedded engine still sees it.
class GrabarPorMotor : public GrabarCotizacionTest, public ::testing::WithParamInterface<bool> {};

TEST_P(GrabarPorMotor, QuantitiesOfSixteenAndSeventeenDigitsAreTakenAsRead)
{
    const bool odbc = GetParam();
    const QString archivo = data::gDB().gDBName;
    const double cantidades[] = {0.1 + 0.2, 0.1 * 3, 1.0 / 3.0, 343.20184522633957};
    double suma = 0;
    for (const double q : cantidades)
        suma += q;
    struct Caso {
        const char *nombre;
        const char *cambio;   // what another workstation does between the read and the save
        bool vistoPorOdbc;    // the change shows through the driver's 15 digits
    };
    const Caso casos[] = {
        {"nothing changed", "", false},
        {"a quantity changed in its 13th digit", "UPDATE SolicitudCpraDet SET Cantidad = 343.2018452263 WHERE Cantidad > 300",
         true},
        {"a quantity changed to another", "UPDATE SolicitudCpraDet SET Cantidad = 0.4 WHERE Id = (SELECT MIN(Id) FROM "
                                          "SolicitudCpraDet)",
         true},
        {"a quantity changed past its 15th digit", "UPDATE SolicitudCpraDet SET Cantidad = 0.3 WHERE Id = (SELECT MIN(Id) "
                                                   "FROM SolicitudCpraDet)",
         false},
    };
    if (odbc) {
        ASSERT_NO_FATAL_FAILURE(reabrirPorOdbc());
    }
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        scripted.clearRecords();
        for (const char *t : {"C_MV_CPTE", "C_MV_CPTEINSUMOS", "V_MV_CPTEACCIONES", "SolicitudCpra", "SolicitudCpraDet"})
            sqlDirecto(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        libro(3);
        solicitud(QStringLiteral("000100000001X"), QStringLiteral("JUAN"));
        for (const char *q : {"0.1 + 0.2", "0.1 * 3", "1.0 / 3.0", "343.20184522633957"})
            sqlDirecto(QStringLiteral("INSERT INTO SolicitudCpraDet (NroSolicitud, IdArticulo, Descripcion, Cantidad, "
                                      "UniMed, Estado) VALUES ('000100000001X', %1, 'Tornillo', %2, 'UN', 1)")
                           .arg(lit(guardado(QStringLiteral("A1"))), QString::fromLatin1(q)));
        quotations::Cotizacion pedida = pedido(QStringLiteral("Tornillo"), QString());
        ASSERT_EQ(pedida.lineas.first().fuentes.size(), 1);
        ASSERT_EQ(pedida.lineas.first().fuentes.first().lineas.size(), 4);
        pedida.lineas.first().cantidadSQL =
            quotations::NumeroLeidoSQL(quotations::CantidadDe(pedida.lineas.first().fuentes));
        if (*c.cambio)
            sqlDirecto(QString::fromLatin1(c.cambio));
        const auto r = quotations::GrabarCotizacion(pedida, numero("00000003"), true, cmn());
        EXPECT_TRUE(textos().isEmpty()) << textos().join(QLatin1Char('\n')).toStdString();
        const bool refusal = *c.cambio && (!odbc || c.vistoPorOdbc);
        if (refusal) {
            EXPECT_FALSE(r.grabada);
            ASSERT_EQ(r.cambiados.size(), 1);
            EXPECT_TRUE(quotations::MensajeLineasCambiadas(r.cambiados).contains(QStringLiteral("de sus 4 líneas")));
            EXPECT_EQ(testsupport::valueOf(archivo, QStringLiteral("SELECT COUNT(*) FROM SolicitudCpraDet WHERE Estado = 1")),
                      QStringLiteral("4"));
            nadaGuardado(3);
            continue;
        }
        EXPECT_TRUE(r.grabada) << quotations::MensajeLineasCambiadas(r.cambiados).toStdString();
        EXPECT_EQ(testsupport::valueOf(archivo, QStringLiteral("SELECT COUNT(*) FROM SolicitudCpraDet WHERE Estado = 0 "
                                                               "AND SCOT = '000100000003X'")),
                  QStringLiteral("4"));
        // The request asks the sum of its lines, to every digit the way in read.
        const double guardada =
            testsupport::valueOf(archivo, QStringLiteral("SELECT printf('%.17g', CANTIDAD) FROM C_MV_CPTEINSUMOS WHERE "
                                                         "TC = 'SCOT' AND IDCOMPROBANTE = '000100000003X'"))
                .toDouble();
        const double lineas = testsupport::valueOf(archivo, QStringLiteral("SELECT printf('%.17g', SUM(Cantidad)) FROM "
                                                                           "SolicitudCpraDet"))
                                  .toDouble();
        if (odbc)
            EXPECT_EQ(QString::number(guardada, 'g', 15), QString::number(lineas, 'g', 15));
        else
            EXPECT_EQ(guardada, suma);
    }
}

INSTANTIATE_TEST_SUITE_P(Motores, GrabarPorMotor, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? std::string("Odbc") : std::string("Embebido"); });
