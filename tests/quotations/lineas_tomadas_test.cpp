// The requisition lines a request is made of, decided as the database compares
// texts: lines that differ only in the case of their unit or a trailing blank of
// their description are one row and are ticked and unticked as one; an accent
// makes another row. A request asks the exact sum of the lines it takes (never a
// rounded cell), takes exactly the lines it was made of with the quantities it
// read or is refused, takes lines whose description is NULL, and the detail's
// caption names nothing once the lists are read again. Driven with real clicks
// and keys; another workstation is a connection of its own to the file.
#include "quotations/quotations_fixture.h"

#include "quotations/grabacion.h"
#include "support/side_connection.h"

#include <optional>

namespace {

const QString kR1 = QStringLiteral("000100000001X");
const QString kR2 = QStringLiteral("000100000002X");
const QString kR3 = QStringLiteral("000100000003X");

} // namespace

class LineasTomadasTest : public QuotationsTest {
protected:
    void SetUp() override
    {
        QuotationsTest::SetUp();
        // The demo's article 0002, bought from PROV1 here.
        sql(QStringLiteral("DELETE FROM V_MA_ARTICULOS WHERE IDARTICULO = %1").arg(lit(guardado(QStringLiteral("0002")))));
        articulo(QStringLiteral("0002"), QStringLiteral("PROV1"), QStringLiteral("   1"));
        solicitud(kR1, QStringLiteral("JUAN"));
        solicitud(kR2, QStringLiteral("ANA"));
        solicitud(kR3, QStringLiteral("LUIS"));
    }
    // A requisition line with any unit and description (nothing: NULL).
    void lineaCon(const QString &nro, const QString &codigo, const std::optional<QString> &descripcion,
                  const QString &cantidad, const QString &unidad = QStringLiteral("UN"))
    {
        sql(QStringLiteral("INSERT INTO SolicitudCpraDet (NroSolicitud, IdArticulo, Descripcion, Cantidad, UniMed, Estado) "
                           "VALUES (%1, %2, %3, %4, %5, 1)")
                .arg(lit(nro), lit(guardado(codigo)), descripcion ? lit(*descripcion) : QStringLiteral("NULL"), cantidad,
                     lit(unidad)));
    }
    // The request's lines in the editor: "code|quantity shown", in list order.
    QStringList enElEditor()
    {
        QStringList out;
        for (int i = 0; i < w().LvwArt()->count(); ++i)
            out << w().LvwArt()->text(i, 1) + QLatin1Char('|') + w().LvwArt()->text(i, 5);
        return out;
    }
    int filaCab(const QString &codigo, const QString &descripcion)
    {
        for (int i = 0; i < w().LvwCab()->count(); ++i)
            if (w().LvwCab()->text(i, 1) == codigo && w().LvwCab()->text(i, 2).trimmed().toUpper() == descripcion)
                return i;
        return -1;
    }
    // Names the provider and presses "&Guardar"; the boxes it showed.
    QStringList guardarPara(const QString &cuenta)
    {
        w().SSTab1()->setCurrentIndex(1);
        escribir(w().Campo(QStringLiteral("cuenta")), cuenta);
        scripted.clearRecords();
        clic(w().cmdGuardar());
        const QStringList cajas = textos();
        w().SSTab1()->setCurrentIndex(0);
        return cajas;
    }
    // A stored request's lines: "code|description|quantity", the description in
    // capitals without its blanks around (the spelling of any of the lines it
    // stands for), the quantity as the database holds it (in the regional form).
    QStringList pedidas(const QString &id)
    {
        return testsupport::rowsOf(data::gDB().gDBName,
                                   QStringLiteral("SELECT TRIM(IDARTICULO), UPPER(TRIM(IFNULL(DESCRIPCION, '<null>'))), "
                                                  "CANTIDAD FROM C_MV_CPTEINSUMOS WHERE TC = 'SCOT' "
                                                  "AND IDCOMPROBANTE = %1 ORDER BY 1, 2")
                                       .arg(lit(id)));
    }
    // The requisition lines a request took: "requisition|code|quantity".
    QStringList tomadasPor(const QString &id)
    {
        return testsupport::rowsOf(data::gDB().gDBName,
                                   QStringLiteral("SELECT NroSolicitud, TRIM(IdArticulo), Cantidad FROM "
                                                  "SolicitudCpraDet WHERE Estado = 0 AND SCOT = %1 ORDER BY 1, 2, 3")
                                       .arg(lit(id)));
    }
    QStringList abiertas()
    {
        return testsupport::rowsOf(data::gDB().gDBName,
                                   QStringLiteral("SELECT NroSolicitud, TRIM(IdArticulo), Cantidad FROM "
                                                  "SolicitudCpraDet WHERE Estado = 1 ORDER BY 1, 2, 3"));
    }
};

// Article view. 0002 is asked by three requisitions in one unit and one
// description as the database reads them ('UN', 'un', 'UN  '; "TUERCA MODELO 2"
// with and without a trailing blank, in capitals or not), and once with an
// accent, which is another description. B2 is asked with fractions of three and
// four places.
TEST_F(LineasTomadasTest, ArticleViewTicksAndUnticksTheLinesTheDatabaseTakesForOneRow)
{
    libro(1);
    lineaCon(kR1, QStringLiteral("0002"), QStringLiteral("TUERCA MODELO 2"), QStringLiteral("12"));
    lineaCon(kR2, QStringLiteral("0002"), QStringLiteral("TUERCA MODELO 2 "), QStringLiteral("3"), QStringLiteral("un"));
    lineaCon(kR3, QStringLiteral("0002"), QStringLiteral("tuerca modelo 2"), QStringLiteral("12.125"), QStringLiteral("UN  "));
    lineaCon(kR3, QStringLiteral("0002"), QStringLiteral("TÚERCA MODELO 2"), QStringLiteral("5"));
    lineaCon(kR1, QStringLiteral("B2"), QStringLiteral("Tuerca"), QStringLiteral("1.005"));
    lineaCon(kR2, QStringLiteral("B2"), QStringLiteral("Tuerca"), QStringLiteral("2.3333"));
    ASSERT_NO_FATAL_FAILURE(abrir());
    const int tuerca = filaCab(QStringLiteral("0002"), QStringLiteral("TUERCA MODELO 2"));
    const int conAcento = filaCab(QStringLiteral("0002"), QStringLiteral("TÚERCA MODELO 2"));
    ASSERT_GE(tuerca, 0);
    ASSERT_GE(conAcento, 0);
    ASSERT_EQ(w().LvwCab()->count(), 3);
    EXPECT_EQ(w().LvwCab()->text(tuerca, 5), QStringLiteral("27,125"));

    // Ticked and unticked: nothing of it stays.
    tildar(w().LvwCab(), tuerca);
    EXPECT_EQ(enElEditor(), QStringList{"0002|27,12"});
    tildar(w().LvwCab(), tuerca);
    EXPECT_EQ(enElEditor(), QStringList());
    EXPECT_EQ(guardarPara(QStringLiteral("PROV1")).size(), 1);   // "no articles selected"
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM C_MV_CPTE WHERE TC = 'SCOT'")), 0);

    // All three rows ticked; B2's request asks the exact sum of its lines.
    tildar(w().LvwCab(), tuerca);
    tildar(w().LvwCab(), conAcento);
    tildar(w().LvwCab(), filaCab(QStringLiteral("B2"), QStringLiteral("TUERCA")));
    EXPECT_EQ(enElEditor(), (QStringList{"0002|27,12", "0002|5,00", "B2|3,34"}));
    EXPECT_TRUE(guardarPara(QStringLiteral("PROV2")).isEmpty());
    EXPECT_EQ(pedidas(QStringLiteral("000100000001X")), QStringList{"B2|TUERCA|3,3383"});
    EXPECT_EQ(tomadasPor(QStringLiteral("000100000001X")),
              (QStringList{kR1 + "|B2|1,005", kR2 + "|B2|2,3333"}));
    // Read again after the save, 0002 keeps one line per row, not split.
    EXPECT_EQ(enElEditor(), (QStringList{"0002|27,12", "0002|5,00"}));

    // The plain row unticked: the accented line alone goes to PROV1.
    tildar(w().LvwCab(), filaCab(QStringLiteral("0002"), QStringLiteral("TUERCA MODELO 2")));
    EXPECT_EQ(enElEditor(), QStringList{"0002|5,00"});
    EXPECT_TRUE(guardarPara(QStringLiteral("PROV1")).isEmpty());
    EXPECT_EQ(pedidas(QStringLiteral("000100000002X")), QStringList{"0002|TÚERCA MODELO 2|5"});
    EXPECT_EQ(tomadasPor(QStringLiteral("000100000002X")), QStringList{kR3 + "|0002|5"});
    EXPECT_EQ(abiertas(), (QStringList{kR1 + "|0002|12", kR2 + "|0002|3", kR3 + "|0002|12,125"}));

    // Ticked again, the three lines go whole, asked as their exact sum.
    tildar(w().LvwCab(), filaCab(QStringLiteral("0002"), QStringLiteral("TUERCA MODELO 2")));
    EXPECT_TRUE(guardarPara(QStringLiteral("PROV1")).isEmpty());
    ASSERT_EQ(pedidas(QStringLiteral("000100000003X")).size(), 1);
    EXPECT_TRUE(pedidas(QStringLiteral("000100000003X")).first().endsWith(QLatin1String("|27,125")));
    EXPECT_TRUE(abiertas().isEmpty());
}

// Requester view: the detail rows of a requisition meet its lines as the
// database compares unit and description; unticking a requisition takes back
// exactly its lines, and the save takes only the ticked requisitions' lines. The
// detail's caption names nothing once the lists are read again.
TEST_F(LineasTomadasTest, RequesterViewTicksAndUnticksEachRequisitionsOwnLines)
{
    libro(1);
    lineaCon(kR1, QStringLiteral("0002"), QStringLiteral("TUERCA MODELO 2"), QStringLiteral("0.125"));
    lineaCon(kR2, QStringLiteral("0002"), QStringLiteral("tuerca modelo 2 "), QStringLiteral("3"), QStringLiteral("un"));
    ASSERT_NO_FATAL_FAILURE(abrir());
    clic(w().optUsuarios());
    const int juan = filaDe(w().LvwCab(), 1, QStringLiteral("JUAN"));
    const int ana = filaDe(w().LvwCab(), 1, QStringLiteral("ANA"));
    ASSERT_GE(juan, 0);
    ASSERT_GE(ana, 0);
    tildar(w().LvwCab(), ana);
    EXPECT_EQ(enElEditor(), QStringList{"0002|3,00"});
    tildar(w().LvwCab(), ana);
    EXPECT_EQ(enElEditor(), QStringList());
    tildar(w().LvwCab(), juan);
    tildar(w().LvwCab(), ana);
    EXPECT_EQ(enElEditor(), QStringList{"0002|3,12"});
    tildar(w().LvwCab(), ana);
    EXPECT_EQ(enElEditor(), QStringList{"0002|0,12"});
    EXPECT_TRUE(w().lblDet()->text().contains(QLatin1String("ANA")) || w().lblDet()->text().contains(QLatin1String("JUAN")));
    EXPECT_TRUE(guardarPara(QStringLiteral("PROV1")).isEmpty());
    EXPECT_EQ(pedidas(QStringLiteral("000100000001X")), QStringList{"0002|TUERCA MODELO 2|0,125"});
    EXPECT_EQ(tomadasPor(QStringLiteral("000100000001X")), QStringList{kR1 + "|0002|0,125"});
    EXPECT_EQ(abiertas(), QStringList{kR2 + "|0002|3"});
    EXPECT_EQ(w().lblDet()->text(), QStringLiteral("Detalle de Solicitud de Compra"));
}

// A stored request loaded and saved again asks what it asked: the exact
// quantities stored, never the rounded cells.
TEST_F(LineasTomadasTest, ALoadedRequestSavedAgainKeepsItsExactQuantities)
{
    libro(20);
    cotizacion(QStringLiteral("000100000007X"), QStringLiteral("PROV1"), {{"A1", "Tornillo", 0.125}, {"B2", "Tuerca", 3.3383}});
    ASSERT_NO_FATAL_FAILURE(abrir());
    w().SSTab1()->setCurrentIndex(1);
    scripted.pushMsgBoxAnswer(ui::vbYes);
    tildar(w().LvwPen(), 0);
    EXPECT_EQ(enElEditor(), (QStringList{guardado("A1") + "|0,12", guardado("B2") + "|3,34"}));
    scripted.clearRecords();
    clic(w().cmdGuardar());
    EXPECT_TRUE(textos().isEmpty()) << textos().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(pedidas(QStringLiteral("000100000007X")),
              (QStringList{"A1|TORNILLO|0,125", "B2|TUERCA|3,3383"}));
}

// Another workstation changes the lines a request was made of between the
// list's read and "&Guardar": it raises a quantity, takes a line and adds a new
// one to the same group (the count stays), changes a description, or adds a
// line. The save is refused with its message and writes nothing.
TEST_F(LineasTomadasTest, LinesChangedTakenOrAddedByAnotherWorkstationRefuseTheSave)
{
    struct Caso {
        const char *nombre;
        QStringList cambio;   // run by the other workstation
        const char *grupo;    // what the message names
    };
    const QString otra = QStringLiteral("UPDATE SolicitudCpraDet SET Estado = 0, SCOT = '000900000001X' WHERE ");
    const QString nueva = QStringLiteral("INSERT INTO SolicitudCpraDet (NroSolicitud, IdArticulo, Descripcion, Cantidad, "
                                         "UniMed, Estado) VALUES ('%1', '%2', 'Tornillo', 50, 'UN', 1)")
                              .arg(kR1, guardado(QStringLiteral("A1")));
    const Caso casos[] = {
        {"a quantity raised",
         {QStringLiteral("UPDATE SolicitudCpraDet SET Cantidad = 30 WHERE NroSolicitud = '%1' AND IdArticulo = '%2'")
              .arg(kR2, guardado(QStringLiteral("33")))},
         "Solicitud 000100000002X, artículo 33, Clavo: otra estación tomó 1 de sus 1 líneas"},
        {"a line taken and another added",
         {otra + QStringLiteral("NroSolicitud = '%1' AND IdArticulo = '%2'").arg(kR1, guardado(QStringLiteral("A1"))), nueva},
         "Solicitud 000100000001X, artículo A1, Tornillo: otra estación tomó 1 de sus 1 líneas"},
        {"a description changed",
         {QStringLiteral("UPDATE SolicitudCpraDet SET Descripcion = 'Tornillo largo' WHERE NroSolicitud = '%1' AND "
                         "IdArticulo = '%2'")
              .arg(kR2, guardado(QStringLiteral("A1")))},
         "Solicitud 000100000002X, artículo A1, Tornillo: otra estación tomó 1 de sus 1 líneas"},
        {"a line added", {nueva}, "Solicitud 000100000001X, artículo A1, Tornillo: tiene 1 líneas nuevas"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        libro(5);
        sql(QStringLiteral("DELETE FROM SolicitudCpraDet"));
        lineaCon(kR1, QStringLiteral("A1"), QStringLiteral("Tornillo"), QStringLiteral("2"));
        lineaCon(kR2, QStringLiteral("A1"), QStringLiteral("Tornillo"), QStringLiteral("4"));
        lineaCon(kR2, QStringLiteral("33"), QStringLiteral("Clavo"), QStringLiteral("5"));
        ASSERT_NO_FATAL_FAILURE(abrir());
        for (int i = 0; i < w().LvwCab()->count(); ++i)
            tildar(w().LvwCab(), i);
        w().SSTab1()->setCurrentIndex(1);
        escribir(w().Campo(QStringLiteral("cuenta")), QStringLiteral("PROV1"));
        EXPECT_EQ(enElEditor(), (QStringList{"33|5,00", "A1|6,00"}));
        for (const QString &s : c.cambio)
            testsupport::execOn(data::gDB().gDBName, s);
        const QStringList antes = testsupport::rowsOf(
            data::gDB().gDBName, QStringLiteral("SELECT Id, Estado, IFNULL(SCOT, ''), Cantidad FROM SolicitudCpraDet ORDER BY Id"));
        scripted.clearRecords();
        clic(w().cmdGuardar());
        EXPECT_EQ(textos().size(), 1);
        const QString caja = textos().value(0);
        EXPECT_TRUE(caja.startsWith(QStringLiteral("No se guardó la solicitud de cotización")));
        EXPECT_TRUE(caja.contains(QString::fromUtf8(c.grupo))) << caja.toStdString();
        nadaGuardado(5);
        EXPECT_EQ(testsupport::rowsOf(data::gDB().gDBName, QStringLiteral("SELECT Id, Estado, IFNULL(SCOT, ''), Cantidad "
                                                                          "FROM SolicitudCpraDet ORDER BY Id")),
                  antes);
        ventana.reset();
    }
}

// A line whose description is NULL is ticked, saved and taken, in either view;
// nothing blames another workstation.
TEST_F(LineasTomadasTest, ALineWithANullDescriptionIsSaved)
{
    for (const bool porUsuario : {false, true}) {
        SCOPED_TRACE(porUsuario ? "requester view" : "article view");
        libro(1);
        sql(QStringLiteral("DELETE FROM SolicitudCpraDet"));
        sql(QStringLiteral("DELETE FROM C_MV_CPTE WHERE TC = 'SCOT'"));
        sql(QStringLiteral("DELETE FROM C_MV_CPTEINSUMOS WHERE TC = 'SCOT'"));
        lineaCon(kR1, QStringLiteral("A1"), std::nullopt, QStringLiteral("2"));
        lineaCon(kR1, QStringLiteral("33"), QStringLiteral("Clavo"), QStringLiteral("1"));
        ASSERT_NO_FATAL_FAILURE(abrir());
        if (porUsuario)
            clic(w().optUsuarios());
        for (int i = 0; i < w().LvwCab()->count(); ++i)
            tildar(w().LvwCab(), i);
        EXPECT_EQ(enElEditor(), (QStringList{"33|1,00", "A1|2,00"}));
        EXPECT_TRUE(guardarPara(QStringLiteral("PROV1")).isEmpty());
        EXPECT_EQ(pedidas(QStringLiteral("000100000001X")), (QStringList{"33|CLAVO|1", "A1||2"}));
        EXPECT_EQ(tomadasPor(QStringLiteral("000100000001X")), (QStringList{kR1 + "|33|1", kR1 + "|A1|2"}));
        EXPECT_TRUE(abiertas().isEmpty());
        ventana.reset();
    }
}
