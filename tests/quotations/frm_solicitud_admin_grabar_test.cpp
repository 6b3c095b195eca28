// Saving a request for quotation (the statements under the number the save
// takes, a failing line, retry), annulling it, loading a pending one and handing
// it to the purchase-voucher program.
#include "quotations/quotations_fixture.h"

#include "session/cadena_sesion.h"
#include "support/bloqueo.h"
#include "support/operador_bloqueo.h"

#include <QTimer>

class GrabacionTest : public QuotationsTest {
protected:
    // Ticks every upper row in the article view and names the provider.
    void prepararPorArticulo(const QString &cuenta)
    {
        ASSERT_NO_FATAL_FAILURE(abrir());
        for (int i = 0; i < w().LvwCab()->count(); ++i)
            tildar(w().LvwCab(), i);
        w().SSTab1()->setCurrentIndex(1);
        escribir(w().Campo(QStringLiteral("cuenta")), cuenta);
    }
    QStringList despuesDe(const QString &inicio) const
    {
        const qsizetype i = trace.lastIndexOf(inicio);
        return i < 0 ? QStringList() : trace.mid(i);
    }

    // "code|description" -> quantity.
    using Cantidades = QMap<QString, double>;
    Cantidades leer(const QString &consulta)
    {
        Cantidades out;
        ado::RecordsetPtr rs = data::gDB().cnn()->Execute(consulta);
        for (; !rs->EOF(); rs->MoveNext())
            out[rs->fields().Item(0).Value().toString().trimmed() + QLatin1Char('|') + rs->fields().Item(1).Value().toString()] +=
                rs->fields().Item(2).Value().toDouble();
        return out;
    }
    // The request's lines as the editor shows them.
    Cantidades enLaSolicitud()
    {
        Cantidades out;
        for (int i = 0; i < w().LvwArt()->count(); ++i)
            out[w().LvwArt()->text(i, 1) + QLatin1Char('|') + w().LvwArt()->text(i, 2)] +=
                QString(w().LvwArt()->text(i, 5)).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
        return out;
    }
    // The open requisition lines of the rows ticked now, summed per article.
    Cantidades tildadasAhora()
    {
        ui::ListView *cab = w().LvwCab();
        Cantidades out;
        for (int i = 0; i < cab->count(); ++i) {
            if (!cab->isChecked(i))
                continue;
            const QString condicion =
                w().optArticulos()->isChecked()
                    ? QStringLiteral("IdArticulo = %1 AND Descripcion = %2 AND IFNULL(UniMed, '') = %3")
                          .arg(lit(guardado(cab->text(i, 1))), lit(cab->text(i, 2)), lit(cab->text(i, 6)))
                    : QStringLiteral("NroSolicitud = %1").arg(lit(cab->text(i, 6)));
            const Cantidades f = leer(QStringLiteral("SELECT IdArticulo, Descripcion, Cantidad FROM SolicitudCpraDet "
                                                     "WHERE Estado = 1 AND ") + condicion);
            for (auto it = f.begin(); it != f.end(); ++it)
                out[it.key()] += it.value();
        }
        return out;
    }
    // Every pending request asks exactly what the requisition lines it took hold.
    void cadaSolicitudCuadra()
    {
        for (const QString &id :
             columna(QStringLiteral("SELECT IDCOMPROBANTE FROM C_MV_CPTE WHERE TC = 'SCOT' AND ANULADA = 0"))) {
            SCOPED_TRACE(id.toStdString());
            EXPECT_EQ(leer(QStringLiteral("SELECT IDARTICULO, DESCRIPCION, CANTIDAD FROM C_MV_CPTEINSUMOS WHERE TC = "
                                          "'SCOT' AND IDCOMPROBANTE = %1").arg(lit(id))),
                      leer(QStringLiteral("SELECT IdArticulo, Descripcion, Cantidad FROM SolicitudCpraDet WHERE Estado = 0 "
                                          "AND SCOT = %1").arg(lit(id))));
        }
    }
    // Two requisitions asking for Tornillo: JUAN's 4 and ANA's 5.
    void juanYAnaPidenTornillos()
    {
        solicitud(QStringLiteral("000100000001X"), QStringLiteral("JUAN"));
        solicitud(QStringLiteral("000100000002X"), QStringLiteral("ANA"));
        linea(QStringLiteral("000100000001X"), QStringLiteral("A1"), QStringLiteral("Tornillo"), 4);
        linea(QStringLiteral("000100000002X"), QStringLiteral("A1"), QStringLiteral("Tornillo"), 5);
    }
    // The user ticks every row of the upper list that is not ticked.
    void tildarLasQueQuedan()
    {
        for (int i = 0; i < w().LvwCab()->count(); ++i)
            if (!w().LvwCab()->isChecked(i))
                tildar(w().LvwCab(), i);
    }
    void guardarPara(const QString &cuenta)
    {
        w().SSTab1()->setCurrentIndex(1);
        escribir(w().Campo(QStringLiteral("cuenta")), cuenta);
        scripted.clearRecords();
        clic(w().cmdGuardar());
        ASSERT_TRUE(textos().isEmpty()) << textos().join(QLatin1Char('\n')).toStdString();
        w().SSTab1()->setCurrentIndex(0);
    }
};

// Requester view: two requisitions that both ask for Tuerca, a request for one
// provider's articles, then the rest ticked again for the other's.
TEST_F(GrabacionTest, RequesterViewARequestAsksExactlyWhatItsTickedRequisitionsHold)
{
    libro(1);
    articulo(QStringLiteral("C4"), QStringLiteral("PROV2"), QStringLiteral("   2"));
    solicitud(QStringLiteral("000100000001X"), QStringLiteral("COMPRAS2"));
    solicitud(QStringLiteral("000100000002X"), QStringLiteral("SUPERVISOR"));
    linea(QStringLiteral("000100000001X"), QStringLiteral("B2"), QStringLiteral("Tuerca"), 7);
    linea(QStringLiteral("000100000001X"), QStringLiteral("C4"), QStringLiteral("Arandela"), 5);
    linea(QStringLiteral("000100000001X"), QStringLiteral("A1"), QStringLiteral("Tornillo"), 3);
    linea(QStringLiteral("000100000002X"), QStringLiteral("B2"), QStringLiteral("Tuerca"), 7);
    linea(QStringLiteral("000100000002X"), QStringLiteral("33"), QStringLiteral("Clavo"), 2);
    ASSERT_NO_FATAL_FAILURE(abrir());
    clic(w().optUsuarios());
    tildarLasQueQuedan();
    EXPECT_EQ(enLaSolicitud(), tildadasAhora());
    ASSERT_NO_FATAL_FAILURE(guardarPara(QStringLiteral("PROV1")));
    // Both requisitions still have open lines: the request is what they hold now.
    ASSERT_EQ(w().LvwCab()->count(), 2);
    EXPECT_EQ(enLaSolicitud(), (Cantidades{{"B2|Tuerca", 14}, {"C4|Arandela", 5}}));
    EXPECT_EQ(enLaSolicitud(), tildadasAhora());
    tildarLasQueQuedan();
    EXPECT_EQ(enLaSolicitud(), tildadasAhora());
    // Let go and ticked again, a requisition counts once.
    const int compras2 = filaDe(w().LvwCab(), 1, QStringLiteral("COMPRAS2"));
    tildar(w().LvwCab(), compras2);
    EXPECT_EQ(enLaSolicitud(), (Cantidades{{"B2|Tuerca", 7}}));
    tildar(w().LvwCab(), compras2);
    EXPECT_EQ(enLaSolicitud(), (Cantidades{{"B2|Tuerca", 14}, {"C4|Arandela", 5}}));
    ASSERT_NO_FATAL_FAILURE(guardarPara(QStringLiteral("PROV2")));
    EXPECT_EQ(w().LvwArt()->count(), 0);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM SolicitudCpraDet WHERE Estado = 1")), 0);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM C_MV_CPTE WHERE TC = 'SCOT'")), 2);
    cadaSolicitudCuadra();
}

// Article view: one article in two requisitions, a request for one provider,
// then the article left ticked again for the other.
TEST_F(GrabacionTest, ArticleViewARequestAsksExactlyWhatItsTickedRowsHold)
{
    libro(1);
    juanYAnaPidenTornillos();
    linea(QStringLiteral("000100000001X"), QStringLiteral("B2"), QStringLiteral("Tuerca"), 6);
    linea(QStringLiteral("000100000002X"), QStringLiteral("B2"), QStringLiteral("Tuerca"), 1);
    ASSERT_NO_FATAL_FAILURE(abrir());
    tildarLasQueQuedan();
    EXPECT_EQ(enLaSolicitud(), (Cantidades{{"A1|Tornillo", 9}, {"B2|Tuerca", 7}}));
    ASSERT_NO_FATAL_FAILURE(guardarPara(QStringLiteral("PROV1")));
    EXPECT_EQ(enLaSolicitud(), (Cantidades{{"B2|Tuerca", 7}}));
    tildarLasQueQuedan();
    EXPECT_EQ(enLaSolicitud(), tildadasAhora());
    ASSERT_NO_FATAL_FAILURE(guardarPara(QStringLiteral("PROV2")));
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM SolicitudCpraDet WHERE Estado = 1")), 0);
    cadaSolicitudCuadra();
}

// A load of a stored request ends the request being made; after its annul the
// editor asks for nothing until rows are ticked, and then for exactly them.
TEST_F(GrabacionTest, AfterALoadAndAnAnnulTheRequestIsMadeOfTheRowsTickedNow)
{
    libro(20);
    cotizacion(QStringLiteral("000100000007X"), QStringLiteral("PROV1"), {{"33", "Clavo", 2}});
    solicitud(QStringLiteral("000100000001X"), QStringLiteral("JUAN"));
    linea(QStringLiteral("000100000001X"), QStringLiteral("A1"), QStringLiteral("Tornillo"), 4);
    linea(QStringLiteral("000100000001X"), QStringLiteral("B2"), QStringLiteral("Tuerca"), 6);
    ASSERT_NO_FATAL_FAILURE(abrir());
    clic(w().optUsuarios());
    tildarLasQueQuedan();
    ASSERT_EQ(enLaSolicitud(), (Cantidades{{"A1|Tornillo", 4}, {"B2|Tuerca", 6}}));

    w().SSTab1()->setCurrentIndex(1);
    scripted.pushMsgBoxAnswer(ui::vbYes);
    tildar(w().LvwPen(), 0);
    EXPECT_FALSE(w().LvwCab()->isChecked(0));
    EXPECT_EQ(enLaSolicitud(), (Cantidades{{guardado("33") + "|Clavo", 2}}));
    scripted.pushMsgBoxAnswer(ui::vbYes);
    clic(w().cmdAnular());
    EXPECT_EQ(w().LvwArt()->count(), 0);
    EXPECT_EQ(enLaSolicitud(), tildadasAhora());
    EXPECT_TRUE(w().optArticulos()->isEnabled());

    w().SSTab1()->setCurrentIndex(0);
    tildar(w().LvwCab(), 0);
    EXPECT_EQ(enLaSolicitud(), (Cantidades{{"A1|Tornillo", 4}, {"B2|Tuerca", 6}}));
    ASSERT_NO_FATAL_FAILURE(guardarPara(QStringLiteral("PROV1")));
    EXPECT_EQ(enLaSolicitud(), tildadasAhora());
    cadaSolicitudCuadra();
}

// Another workstation takes one of the lines a request is made of before it is
// saved: nothing is written, the box names the line, and the lists and the
// request are read again; a second save takes what is left.
TEST_F(GrabacionTest, ASaveOverLinesAnotherWorkstationTookIsRefusedAndReadAgain)
{
    libro(5);
    juanYAnaPidenTornillos();
    ASSERT_NO_FATAL_FAILURE(abrir());
    tildarLasQueQuedan();
    w().SSTab1()->setCurrentIndex(1);
    escribir(w().Campo(QStringLiteral("cuenta")), QStringLiteral("PROV1"));
    ASSERT_EQ(enLaSolicitud(), (Cantidades{{"A1|Tornillo", 9}}));
    sql(QStringLiteral("UPDATE SolicitudCpraDet SET Estado = 0, SCOT = '000900000001X' WHERE NroSolicitud = '000100000002X'"));
    scripted.clearRecords();
    clic(w().cmdGuardar());
    ASSERT_EQ(textos().size(), 1);
    EXPECT_TRUE(textos().first().startsWith(QStringLiteral("No se guardó la solicitud de cotización")));
    EXPECT_TRUE(textos().first().contains(QStringLiteral("Solicitud 000100000002X, artículo A1, Tornillo: otra estación "
                                                         "tomó 1 de sus 1 líneas")))
        << textos().first().toStdString();
    nadaGuardado(5);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM SolicitudCpraDet WHERE Estado = 1")), 1);
    // Read again: the request holds the line left, still chosen, under the same header.
    EXPECT_EQ(enLaSolicitud(), (Cantidades{{"A1|Tornillo", 4}}));
    EXPECT_TRUE(w().LvwArt()->isChecked(0));
    EXPECT_EQ(w().Campo(QStringLiteral("cuenta"))->text(), QStringLiteral("PROV1"));
    scripted.clearRecords();
    clic(w().cmdGuardar());
    ASSERT_TRUE(textos().isEmpty()) << textos().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(columna(QStringLiteral("SELECT IDCOMPROBANTE FROM C_MV_CPTE WHERE TC = 'SCOT'")), QStringList{"000100000005X"});
    cadaSolicitudCuadra();
}


TEST_F(GrabacionTest, SaveWritesThePartsStatementsUnderTheTakenNumber)
{
    libro(7);
    const QString larga = QStringLiteral("Tornillo ") + QString(111, QLatin1Char('x'));   // 120 characters
    solicitud(QStringLiteral("000100000001X"), QStringLiteral("JUAN"));
    solicitud(QStringLiteral("000100000002X"), QStringLiteral("O'HARA"), QStringLiteral("2026-12-02 00:00:00"));
    linea(QStringLiteral("000100000001X"), QStringLiteral("A1"), larga, 2);
    linea(QStringLiteral("000100000002X"), QStringLiteral("A1"), larga, 1);   // an ordered requisition's line
    linea(QStringLiteral("000100000001X"), QStringLiteral("33"), QStringLiteral("Clavo O'Neil"), 3);
    linea(QStringLiteral("000100000001X"), QStringLiteral("B2"), QStringLiteral("Tuerca"), 5);
    linea(QStringLiteral("000100000001X"), QStringLiteral("B2"), QStringLiteral("Tuerca fina"), 4);
    ASSERT_NO_FATAL_FAILURE(prepararPorArticulo(QStringLiteral("PROV1")));
    QStringList sinTildar;
    for (int i = 0; i < w().LvwArt()->count(); ++i)
        if (!w().LvwArt()->isChecked(i))
            sinTildar << w().LvwArt()->text(i, 2);
    ASSERT_EQ(sinTildar.size(), 2);
    // PROV1 ticked A1 and 33; B2 stays unticked. Another workstation took 7 meanwhile.
    sql(QStringLiteral("UPDATE V_TA_CPTE SET X_ULTIMO_NRO = 8 WHERE CODIGO = 'SCOT'"));
    trace.clear();
    clic(w().cmdGuardar());
    ASSERT_TRUE(textos().isEmpty()) << textos().join(QLatin1Char('\n')).toStdString();

    const QString id = QStringLiteral("000100000008X");
    // Each requisition line is taken by its id and the quantity read.
    const auto leida = [&](const char *nro, const char *codigo, const char *cantidad) {
        return QStringLiteral("((ID = %1 AND CANTIDAD = %2))")
            .arg(cuenta(QStringLiteral("SELECT Id FROM SolicitudCpraDet WHERE NroSolicitud = '%1' AND IdArticulo = %2")
                            .arg(QLatin1String(nro), lit(guardado(QLatin1String(codigo))))))
            .arg(QLatin1String(cantidad));
    };
    const QStringList t = despuesDe(QStringLiteral("BEGIN TRANSACTION"));
    const auto en = [&](const QString &s) { return t.indexOf(s); };
    const QString a1 = lit(guardado(QStringLiteral("A1")));
    const QStringList esperadas = {
        QStringLiteral("DELETE C_MV_CPTEINSUMOS WHERE TC = 'SCOT' AND IDCOMPROBANTE = '%1'").arg(id),
        QStringLiteral("DELETE C_MV_CPTE WHERE TC = 'SCOT' AND IDCOMPROBANTE = '%1'").arg(id),
        QStringLiteral("INSERT INTO C_MV_CPTEINSUMOS (TC,IDCOMPROBANTE,CUENTA,IDARTICULO,DESCRIPCION,CANTIDAD) "
                       "VALUES('SCOT','%1','PROV1',%2,%3,3)")
            .arg(id, a1, lit(larga.left(99))),
        QStringLiteral("UPDATE SOLICITUDCPRADET SET ESTADO = 0, SCOT = '%1' WHERE NROSOLICITUD = '000100000001X' AND "
                       "IDARTICULO = %2 AND DESCRIPCION = %3 AND UNIMED = 'UN' AND ESTADO = 1 AND %4")
            .arg(id, a1, lit(larga), leida("000100000001X", "A1", "2")),
        QStringLiteral("DELETE V_MV_CPTEACCIONES WHERE TC = 'SCOT' AND IDCOMPROBANTE = '%1'").arg(id),
        QStringLiteral("COMMIT TRANSACTION"),
    };
    int previa = -1;
    for (const QString &s : esperadas) {
        const int i = en(s);
        EXPECT_GT(i, previa) << s.toStdString();
        previa = std::max(previa, i);
    }
    // The ordered requisition's line of the same article and the other
    // article's line are taken too, each group by itself, before the audit row.
    for (const QString &toma :
         {QStringLiteral("UPDATE SOLICITUDCPRADET SET ESTADO = 0, SCOT = '%1' WHERE NROSOLICITUD = '000100000002X' AND "
                         "IDARTICULO = %2 AND DESCRIPCION = %3 AND UNIMED = 'UN' AND ESTADO = 1 AND %4")
              .arg(id, a1, lit(larga), leida("000100000002X", "A1", "1")),
          QStringLiteral("UPDATE SOLICITUDCPRADET SET ESTADO = 0, SCOT = '%1' WHERE NROSOLICITUD = '000100000001X' AND "
                         "IDARTICULO = %2 AND DESCRIPCION = 'Clavo O''Neil' AND UNIMED = 'UN' AND ESTADO = 1 AND %3")
              .arg(id, lit(guardado(QStringLiteral("33"))), leida("000100000001X", "33", "3"))}) {
        const int i = en(toma);
        EXPECT_GT(i, 0) << toma.toStdString();
        EXPECT_LT(i, en(esperadas[4]));
    }
    EXPECT_TRUE(std::any_of(t.begin(), t.end(), [&](const QString &s) {
        return s.startsWith(QStringLiteral("INSERT INTO C_MV_CPTE (TC,IDCOMPROBANTE,CUENTA,NOMBRE,FECHA,CCOSTO) VALUES "
                                           "('SCOT','000100000008X','PROV1','Proveedor Uno',CONVERT(datetime, '"));
    }));

    EXPECT_EQ(columna(QStringLiteral("SELECT IDCOMPROBANTE FROM C_MV_CPTE WHERE TC = 'SCOT'")), QStringList{id});
    EXPECT_EQ(cuenta(QStringLiteral("SELECT LENGTH(DESCRIPCION) FROM C_MV_CPTEINSUMOS WHERE IDARTICULO = %1").arg(a1)), 99);
    // Every open line of the article and its whole description, the ordered
    // requisition's too; B2 stays open.
    EXPECT_EQ(columna(QStringLiteral("SELECT NroSolicitud || ':' || Estado || ':' || IFNULL(SCOT, '') FROM "
                                     "SolicitudCpraDet ORDER BY Id")),
              (QStringList{"000100000001X:0:" + id, "000100000002X:0:" + id, "000100000001X:0:" + id,
                           "000100000001X:1:", "000100000001X:1:"}));
    EXPECT_EQ(columna(QStringLiteral("SELECT Tipo_accion || IdComprobante FROM V_MV_CPTEACCIONES")), QStringList{"A" + id});
    EXPECT_EQ(cuenta(QStringLiteral("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'SCOT'")), 9);
    // The unticked row stays; the editor proposes the next number.
    EXPECT_EQ(filas(w().LvwArt(), {2}), sinTildar);
    EXPECT_EQ(w().TxtFields(1)->text(), QStringLiteral("00000009"));
    EXPECT_EQ(filas(w().LvwPen(), {2}), QStringList{id});
}

TEST_F(GrabacionTest, NothingTickedOrAFailingLineWritesNothing)
{
    libro(1);
    solicitud(QStringLiteral("000100000001X"), QStringLiteral("JUAN"));
    linea(QStringLiteral("000100000001X"), QStringLiteral("A1"), QStringLiteral("Tornillo"), 2);
    ASSERT_NO_FATAL_FAILURE(abrir());
    clic(w().cmdGuardar());
    EXPECT_EQ(textos(), QStringList{"Acción cancelada!!!\r\nNo se encontraron artículos seleccionados para la "
                                    "solicitud de cotización."});
    tildar(w().LvwCab(), 0);
    w().SSTab1()->setCurrentIndex(1);
    escribir(w().Campo(QStringLiteral("cuenta")), QStringLiteral("PROV1"));

    sqlDirecto(QStringLiteral("CREATE TRIGGER falla BEFORE INSERT ON C_MV_CPTEINSUMOS BEGIN SELECT RAISE(ABORT, 'disco lleno'); END"));
    scripted.clearRecords();
    trace.clear();
    // Ignorar leaves nothing written either; the rollback came before the box.
    scripted.pushMsgBoxAnswer(ui::vbIgnore);
    clic(w().cmdGuardar());
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().first().text.contains(QStringLiteral("disco lleno")));
    EXPECT_EQ(trace.last(), QStringLiteral("ROLLBACK TRANSACTION"));
    EXPECT_EQ(trace.count(QStringLiteral("ROLLBACK TRANSACTION")), 1);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM SolicitudCpraDet WHERE Estado = 1")), 1);
    nadaGuardado(1);
    EXPECT_EQ(w().LvwArt()->count(), 1);

}

// The voucher object's settings (PIVA, PIVARec ...), read when the first save makes it,
// meet a lock another workstation holds: its one box, answered "Anular", leaves the
// save there, whatever the other workstation does next: nothing is written and the
// book does not move. On the embedded engine and through the SQLite ODBC driver.
TEST_F(GrabacionTest, AnularAtAFailedSettingsReadStopsTheSave)
{
    libro(3);
    solicitud(QStringLiteral("000100000001X"), QStringLiteral("JUAN"));
    linea(QStringLiteral("000100000001X"), QStringLiteral("A1"), QStringLiteral("Tornillo"), 2);
    data::DB_Dll &db = data::gDB();
    for (const bool odbc : {false, true}) {
        SCOPED_TRACE(odbc ? "odbc" : "embedded");
        ventana.reset();
        testsupport::OperadorDelBloqueo operador;
        const ui::ScopedServices servicios(operador);
        testsupport::BloqueoEnSentencia bloqueo(db.gDBName, QStringLiteral("'PIVA'"));
        ASSERT_NO_FATAL_FAILURE(testsupport::reabrirSobreElBloqueo(db, odbc));
        ASSERT_NO_FATAL_FAILURE(prepararPorArticulo(QStringLiteral("PROV1")));
        // The clerk answers "Anular" at the save's first box; the other workstation lets
        // go of the file meanwhile, so that what follows could write.
        operador.clearRecords();
        operador.respuestas = {ui::vbAbort};
        operador.sueltaSiempre = true;
        operador.bloqueo = &bloqueo;
        clic(w().cmdGuardar());
        EXPECT_TRUE(bloqueo.alcanzado());
        QStringList cajas;
        for (const auto &b : operador.recordsOf(ui::ScriptedUi::Kind::MsgBox))
            cajas << b.text;
        EXPECT_EQ(cajas.size(), 1) << cajas.join('\n').toStdString();
        nadaGuardado(3);
        EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM SolicitudCpraDet WHERE Estado = 1")), 1);
        // What a save that went on wrote, undone for the other way in.
        for (const char *t : {"C_MV_CPTE", "C_MV_CPTEINSUMOS"})
            sql(QStringLiteral("DELETE FROM %1 WHERE TC = 'SCOT'").arg(QLatin1String(t)));
        sql(QStringLiteral("DELETE FROM V_MV_CPTEACCIONES"));
        sql(QStringLiteral("UPDATE SolicitudCpraDet SET Estado = 1"));
        libro(3);
    }
}

TEST_F(GrabacionTest, AFailureRetriedRunsTheWholeSaveAgain)
{
    libro(3);
    solicitud(QStringLiteral("000100000001X"), QStringLiteral("JUAN"));
    linea(QStringLiteral("000100000001X"), QStringLiteral("A1"), QStringLiteral("Tornillo"), 2);
    ASSERT_NO_FATAL_FAILURE(prepararPorArticulo(QStringLiteral("PROV1")));
    fallaHastaElReintento();
    clic(w().cmdGuardar());
    grabadaAlReintentar(QStringLiteral("000100000003X"), 4);
}

TEST_F(GrabacionTest, RequesterViewTakesOnlyTheTickedRequisitionsLines)
{
    libro(1);
    solicitud(QStringLiteral("000100000001X"), QStringLiteral("JUAN"));
    solicitud(QStringLiteral("000100000002X"), QStringLiteral("JUAN"));
    linea(QStringLiteral("000100000001X"), QStringLiteral("A1"), QStringLiteral("Tornillo"), 2);
    linea(QStringLiteral("000100000002X"), QStringLiteral("A1"), QStringLiteral("Tornillo"), 7);
    ASSERT_NO_FATAL_FAILURE(abrir());
    clic(w().optUsuarios());
    tildar(w().LvwCab(), filaDe(w().LvwCab(), 6, QStringLiteral("000100000001X")));
    w().SSTab1()->setCurrentIndex(1);
    escribir(w().Campo(QStringLiteral("cuenta")), QStringLiteral("PROV1"));
    clic(w().cmdGuardar());
    ASSERT_TRUE(textos().isEmpty());
    // The user's unticked requisition keeps its open line.
    EXPECT_EQ(columna(QStringLiteral("SELECT NroSolicitud || ':' || Estado FROM SolicitudCpraDet ORDER BY Id")),
              (QStringList{"000100000001X:0", "000100000002X:1"}));
    EXPECT_EQ(cuenta(QStringLiteral("SELECT CANTIDAD FROM C_MV_CPTEINSUMOS WHERE TC = 'SCOT'")), 2);
}

TEST_F(GrabacionTest, RequesterViewSecondRequestFromTheRowsLeftTakesTheirLines)
{
    libro(1);
    solicitud(QStringLiteral("000100000001X"), QStringLiteral("JUAN"));
    linea(QStringLiteral("000100000001X"), QStringLiteral("A1"), QStringLiteral("Tornillo"), 2);
    linea(QStringLiteral("000100000001X"), QStringLiteral("B2"), QStringLiteral("Tuerca"), 3);
    ASSERT_NO_FATAL_FAILURE(abrir());
    clic(w().optUsuarios());
    tildar(w().LvwCab(), 0);
    w().SSTab1()->setCurrentIndex(1);
    escribir(w().Campo(QStringLiteral("cuenta")), QStringLiteral("PROV1"));
    clic(w().cmdGuardar());
    // The save read the lists again: the requisition, whose Tuerca line is still
    // open, stays ticked, and the Tuerca row left in the request is made of
    // that line and takes it.
    ASSERT_EQ(filas(w().LvwArt(), {1}), QStringList{"B2"});
    EXPECT_TRUE(w().LvwCab()->isChecked(0));
    escribir(w().Campo(QStringLiteral("cuenta")), QStringLiteral("PROV2"));
    clic(w().cmdGuardar());
    ASSERT_TRUE(textos().isEmpty()) << textos().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(columna(QStringLiteral("SELECT Estado || ':' || SCOT FROM SolicitudCpraDet ORDER BY Id")),
              (QStringList{"0:000100000001X", "0:000100000002X"}));
}

TEST_F(GrabacionTest, LoadAnnulAndListsOfStoredRequests)
{
    libro(20);
    cotizacion(QStringLiteral("000100000007X"), QStringLiteral("PROV1"),
               {{"A1", "Tornillo", 2}, {"A1", "Tornillo", 3}, {"B2", "Tuerca", 1}});
    cotizacion(QStringLiteral("000100000008X"), QStringLiteral("PROV1"), {}, 1, 1);   // annulled and finished
    cotizacion(QStringLiteral("000100000009X"), QStringLiteral("PROV1"), {}, 0, 1);   // finished: in no list
    ASSERT_NO_FATAL_FAILURE(abrir());
    EXPECT_EQ(filas(w().LvwPen(), {2, 3, 4}), QStringList{"000100000007X|PROV1   N|   1"});
    EXPECT_EQ(filas(w().LvwAnul(), {2}), QStringList{"000100000008X"});
    w().SSTab1()->setCurrentIndex(1);

    // No keeps the editor as it was and leaves no row ticked.
    scripted.pushMsgBoxAnswer(ui::vbNo);
    tildar(w().LvwPen(), 0);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().first().text,
              QStringLiteral("Al realizar esta acción se abortará la carga actual y se presentará la solicitud número: "
                             "000100000007X como la solicitud activa.\r\n¿Confirma?"));
    EXPECT_FALSE(w().LvwPen()->isChecked(0));
    EXPECT_EQ(w().TxtFields(1)->text(), QStringLiteral("00000020"));

    scripted.clearRecords();
    scripted.pushMsgBoxAnswer(ui::vbYes);
    tildar(w().LvwPen(), 0);
    EXPECT_EQ(w().TxtFields(0)->text() + w().TxtFields(1)->text() + w().TxtFields(2)->text(),
              QStringLiteral("000100000007X"));
    EXPECT_EQ(filas(w().LvwArt(), {1, 2, 3, 5}),
              (QStringList{guardado("A1") + "|Tornillo|ACME|5,00", guardado("B2") + "|Tuerca|DEL SUR|1,00"}));
    EXPECT_FALSE(w().LvwArt()->isEnabled());
    EXPECT_FALSE(w().SSTab1()->isTabEnabled(0));
    EXPECT_TRUE(w().cmdAnular()->isEnabled());
    EXPECT_TRUE(w().UtilZel1()->ReporteEnabled().toBool());
    EXPECT_EQ(w().lblProv()->text(), QStringLiteral("Proveedor Uno"));

    // A loaded request saved again keeps its id.
    scripted.clearRecords();
    clic(w().cmdGuardar());
    ASSERT_TRUE(textos().isEmpty()) << textos().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM C_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = '000100000007X'")), 2);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'SCOT'")), 20);

    // Annul: asks, then moves it to the annulled list.
    scripted.pushMsgBoxAnswer(ui::vbYes);
    tildar(w().LvwPen(), 0);
    scripted.clearRecords();
    scripted.pushMsgBoxAnswer(ui::vbYes);
    clic(w().cmdAnular());
    EXPECT_EQ(textos(),
              QStringList{"¿Confirma la anulación de la solicitud de cotización número: 000100000007X ?"});
    EXPECT_EQ(boxes().first().title, QStringLiteral("ATENCIÓN"));
    EXPECT_EQ(w().LvwPen()->count(), 0);
    EXPECT_EQ(filas(w().LvwAnul(), {2}), (QStringList{"000100000007X", "000100000008X"}));
    EXPECT_EQ(w().LvwArt()->count(), 0);
    EXPECT_FALSE(w().cmdAnular()->isEnabled());
}

TEST_F(GrabacionTest, HandOffPassesTheArticlesThroughTheEnvironment)
{
    libro(20);
    testsupport::writeBytes(folder.file(QStringLiteral("compras")), "#!/bin/sh\n");
    cotizacion(QStringLiteral("000100000007X"), QStringLiteral("PROV1"), {{"A1", "Tornillo", 2}, {"B2", "Tuerca", 3}});
    data::gDB().gUserPassWord = QStringLiteral("secreta");
    ASSERT_NO_FATAL_FAILURE(abrir());
    w().SSTab1()->setCurrentIndex(1);
    scripted.pushMsgBoxAnswer(ui::vbYes);
    tildar(w().LvwPen(), 0);
    // The purchase-voucher program runs for two polls; meanwhile the user tries
    // the hand-off again, a save and Esc: the window takes no command.
    struct UiConPrograma : ui::ScriptedUi {
        std::function<void()> mientras;
        ui::ProcessStart StartProcess(const QString &p, const QStringList &a, const QString &f,
                                      const QStringList &e) override
        {
            const ui::ProcessStart r = ui::ScriptedUi::StartProcess(p, a, f, e);
            if (mientras)
                QTimer::singleShot(0, std::exchange(mientras, {}));
            return r;
        }
    } programa;
    programa.pushProcess(2, 0);
    programa.pushProcess(0, 0);
    programa.mientras = [this] {
        clic(w().cmdOC());
        clic(w().cmdGuardar());
        tecla(Qt::Key_Escape);
    };
    {
        ui::ScopedServices durante(programa);
        clic(w().cmdOC());
    }
    EXPECT_TRUE(programa.recordsOf(ui::ScriptedUi::Kind::MsgBox).isEmpty());
    const auto inicios = programa.recordsOf(ui::ScriptedUi::Kind::StartProcess);
    ASSERT_EQ(inicios.size(), 1);
    EXPECT_FALSE(inicios.first().args.join(QLatin1Char(' ')).contains(QStringLiteral("secreta")));
    const QString entorno = inicios.first().environment.join(QLatin1Char('\n'));
    EXPECT_TRUE(entorno.contains(QStringLiteral(
        "@ParametroAdicional=SCOT000100000007X|PROV1|A1|Tornillo|2,00|B2|Tuerca|3,00|;")))
        << entorno.toStdString();
    EXPECT_GE(programa.recordsOf(ui::ScriptedUi::Kind::Pause).size(), 2);
    EXPECT_EQ(w().TxtFields(1)->text(), QStringLiteral("00000020"));
    EXPECT_EQ(w().LvwArt()->count(), 0);
    EXPECT_FALSE(w().cmdOC()->isEnabled());
}

TEST_F(GrabacionTest, HandOffRefusesSeparatorsAndKeepsTheRequestWhenTheProgramCannotStart)
{
    libro(20);
    cotizacion(QStringLiteral("000100000007X"), QStringLiteral("PROV1"),
               {{"A1", "Tornillo", 2}, {"B2", "Tuerca; o|no", 3}});
    ASSERT_NO_FATAL_FAILURE(abrir());
    w().SSTab1()->setCurrentIndex(1);
    scripted.pushMsgBoxAnswer(ui::vbYes);
    tildar(w().LvwPen(), 0);
    scripted.clearRecords();
    clic(w().cmdOC());
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().first().text.startsWith(QStringLiteral("La línea 2 (artículo B2)"))) << boxes().first().text.toStdString();
    EXPECT_TRUE(scripted.recordsOf(ui::ScriptedUi::Kind::StartProcess).isEmpty());

    // Without the program: the request stays loaded.
    w().LvwArt()->setChecked(1, false);
    scripted.clearRecords();
    clic(w().cmdOC());
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().first().text.contains(QStringLiteral("compras")));
    EXPECT_EQ(w().TxtFields(1)->text(), QStringLiteral("00000007"));
    EXPECT_TRUE(w().cmdOC()->isEnabled());
}

// A loaded request saved again while another workstation holds its book: the
// book's move after the save meets the lock, the clerk answers "Reintentar" once
// it is gone. One box in all: the request stands, the book is at its number
// plus one, and the window reads its lists and prepares the next request.
TEST_F(GrabacionTest, AStoredRequestSavedAgainUnderALockOnItsBookAsksOnce)
{
    struct Operador : testsupport::OperadorDelBloqueo {
        Operador()
        {
            caja = QStringLiteral("bloqueada");
            respuestas = {ui::vbRetry};
            otras = ui::vbYes;
        }
    };
    libro(20);
    cotizacion(QStringLiteral("000100000025X"), QStringLiteral("PROV1"), {{"A1", "Tornillo", 2}});
    ASSERT_NO_FATAL_FAILURE(abrir());
    Operador operador;
    ui::ScopedServices servicios(operador);
    w().SSTab1()->setCurrentIndex(1);
    tildar(w().LvwPen(), 0);
    ASSERT_EQ(w().TxtFields(1)->text(), QStringLiteral("00000025"));
    data::DB_Dll &db = data::gDB();
    testsupport::BloqueoEnSentencia bloqueo(db.gDBName, QStringLiteral("UPDATE V_TA_CPTE SET"));
    ASSERT_NO_FATAL_FAILURE(testsupport::reabrirSobreElBloqueo(db));
    operador.bloqueo = &bloqueo;
    operador.clearRecords();
    clic(w().cmdGuardar());
    EXPECT_TRUE(bloqueo.alcanzado());
    const auto cajas = operador.recordsOf(ui::ScriptedUi::Kind::MsgBox);
    ASSERT_EQ(cajas.size(), 1);
    EXPECT_TRUE(cajas[0].text.contains(QStringLiteral("bloqueada"))) << cajas[0].text.toStdString();
    EXPECT_EQ(cuenta(QStringLiteral("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'SCOT'")), 26);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM C_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = '000100000025X'")), 1);
    // The editor is ready for the next request: the book's next number.
    EXPECT_EQ(w().TxtFields(1)->text(), QStringLiteral("00000026"));
    EXPECT_EQ(filas(w().LvwPen(), {2}), QStringList{"000100000025X"});
}

// Requests made of lines with five and more decimals, saved through the window:
// each asks exactly its lines' sum as their float column holds it, written
// without losing a place (never an amount's four places, never 0 for a small
// line), and the lines it took hold that same sum.
TEST_F(GrabacionTest, ARequestAsksExactlyItsLinesSumWhateverTheirDecimals)
{
    struct Caso {
        const char *nombre;
        QList<double> lineas;
        double suma;
        const char *mostrada;   // in the list, with the configured decimals
        const char *guardada = nullptr;   // the line stored by this expression instead
    };
    const Caso casos[] = {
        {"1.23456 and 3", {1.23456, 3}, 4.23456, "4,23"},
        // Stored as a program that binds its double stores it: the shortest text of
        // this sum is read by the embedded engine a unit in the last place off.
        {"a line the engine misreads in its shortest text", {35157996443.0 / 1000000.0}, 35157996443.0 / 1000000.0,
         "35158,00", "35157996443.0 / 1000000.0"},
        {"a small line", {0.00004}, 0.00004, "0,00"},
        {"7.00005", {7.00005}, 7.00005, "7,00"},
        {"ten tenths", QList<double>(10, 0.1), 1.0, "1,00"},
        {"six decimals", {2.000001, 0.000002}, 2.000003, "2,00"},
    };
    long siguiente = 1;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        ventana.reset();
        sql(QStringLiteral("DELETE FROM SolicitudCpra"));
        sql(QStringLiteral("DELETE FROM SolicitudCpraDet"));
        libro(siguiente);
        solicitud(QStringLiteral("000100000001X"), QStringLiteral("JUAN"));
        for (double q : c.lineas)
            sql(QStringLiteral("INSERT INTO SolicitudCpraDet (NroSolicitud, IdArticulo, Descripcion, Cantidad, UniMed, "
                               "Estado) VALUES ('000100000001X', %1, 'Tornillo', %2, 'UN', 1)")
                    .arg(lit(guardado(QStringLiteral("A1"))),
                         c.guardada ? QString::fromLatin1(c.guardada) : quotations::NumeroLeidoSQL(q)));
        ASSERT_NO_FATAL_FAILURE(abrir());
        tildarLasQueQuedan();
        ASSERT_EQ(w().LvwArt()->count(), 1);
        EXPECT_EQ(w().LvwArt()->text(0, 5), QString::fromLatin1(c.mostrada));
        ASSERT_NO_FATAL_FAILURE(guardarPara(QStringLiteral("PROV1")));
        const QString id = QStringLiteral("0001%1X").arg(siguiente++, 8, 10, QLatin1Char('0'));
        ado::RecordsetPtr rs = data::gDB().cnn()->Execute(
            QStringLiteral("SELECT CANTIDAD FROM C_MV_CPTEINSUMOS WHERE TC = 'SCOT' AND IDCOMPROBANTE = %1").arg(lit(id)));
        ASSERT_FALSE(rs->EOF());
        EXPECT_EQ(rs->fields().Item(0).Value().toDouble(), c.suma);
        EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM SolicitudCpraDet WHERE Estado = 0 AND SCOT = %1").arg(lit(id))),
                  c.lineas.size());
    }
}

// A loaded request that another workstation finishes before the clerk annuls or
// saves it: one box says so, nothing is written, and the lists show the
// request as it is now (in neither list).
TEST_F(GrabacionTest, ALoadedRequestFinishedElsewhereIsNeitherAnnulledNorSavedAgain)
{
    libro(20);
    cotizacion(QStringLiteral("000100000007X"), QStringLiteral("PROV1"), {{"A1", "Tornillo", 2}});
    ASSERT_NO_FATAL_FAILURE(abrir());
    w().SSTab1()->setCurrentIndex(1);
    scripted.pushMsgBoxAnswer(ui::vbYes);
    tildar(w().LvwPen(), 0);
    ASSERT_EQ(w().TxtFields(1)->text(), QStringLiteral("00000007"));
    sql(QStringLiteral("UPDATE C_MV_CPTE SET FINALIZADO = 1 WHERE IDCOMPROBANTE = '000100000007X'"));
    const QString fila = QStringLiteral("SELECT ANULADA || ':' || FINALIZADO || ':' || FECHA FROM C_MV_CPTE");
    const QStringList antes = columna(fila);
    for (QPushButton *boton : {w().cmdAnular(), w().cmdGuardar()}) {
        SCOPED_TRACE(boton->objectName().toStdString());
        scripted.clearRecords();
        scripted.pushMsgBoxAnswer(ui::vbYes);
        clic(boton);
        const QStringList t = textos();
        ASSERT_FALSE(t.isEmpty());
        EXPECT_TRUE(t.last().contains(QStringLiteral("000100000007X ya fue finalizada en otra estación de trabajo")))
            << t.join(QStringLiteral(" // ")).toStdString();
        EXPECT_EQ(columna(fila), antes);
        EXPECT_EQ(w().LvwPen()->count(), 0);
        EXPECT_EQ(w().LvwAnul()->count(), 0);
    }
}
