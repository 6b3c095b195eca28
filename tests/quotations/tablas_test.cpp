// The requests program on a database that lacks a table or a column its statements
// read: the start-up ends with one message naming what is missing and a failure status,
// before the window opens and each of its statements reports its own failure. The
// check is built from the statements the program runs, so none can be left out.
#include "quotations/quotations_fixture.h"
#include "quotations/sentencias_programa.h"
#include "session/iniciar_sistema.h"

class TablasTest : public QuotationsTest {
protected:
    // The check on the database as it is: the exit status, or -1 when it went on.
    int verificar()
    {
        scripted.clearRecords();
        try {
            session::VerificarSentenciasPrograma(quotations::SentenciasDelPrograma());
        } catch (const ui::ProcessEnded &) {
        }
        const auto fin = scripted.recordsOf(ui::ScriptedUi::Kind::EndProcess);
        return fin.isEmpty() ? -1 : fin[0].style;
    }
};

TEST_F(TablasTest, ADatabaseWithoutTheWindowsTablesOrColumnsEndsTheStartWithOneMessage)
{
    // The demo database has everything the window reads: nothing is said.
    EXPECT_EQ(verificar(), -1);
    EXPECT_TRUE(boxes().isEmpty());

    struct Caso {
        const char *sentencias;
        QStringList nombrados;
    };
    const Caso casos[] = {
        // Read by the provider list and by the positions' finder, beside the window's own lists.
        {"DROP TABLE VT_PROVEEDORES", {QStringLiteral("VT_PROVEEDORES")}},
        {"DROP TABLE V_MA_POSIC", {QStringLiteral("V_MA_POSIC")}},
        {"ALTER TABLE SolicitudCpra DROP COLUMN ProveedorSug", {QStringLiteral("ProveedorSug")}},
        {"DROP TABLE SolicitudCpra", {QStringLiteral("SolicitudCpra")}},
        {"DROP TABLE V_TA_TipoArticulo; DROP TABLE V_TA_CPTE",
         {QStringLiteral("SolicitudCpra"), QStringLiteral("V_TA_TipoArticulo"), QStringLiteral("V_TA_CPTE")}},
        {"ALTER TABLE SolicitudCpraDet RENAME COLUMN UniMed TO Unidad",
         {QStringLiteral("UniMed"), QStringLiteral("V_TA_CPTE")}},
        // The save takes each line by its id.
        {"ALTER TABLE SolicitudCpraDet RENAME COLUMN Id TO Renglon", {QStringLiteral("no such column: Id")}},
    };
    for (const Caso &c : casos) {
        ASSERT_NO_FATAL_FAILURE(sqlDirecto(QString::fromLatin1(c.sentencias)));
        EXPECT_EQ(verificar(), 1) << c.sentencias;
        ASSERT_EQ(boxes().size(), 1) << c.sentencias << ": " << textos().join(QLatin1Char('|')).toStdString();
        const QString texto = boxes()[0].text;
        for (const QString &n : c.nombrados)
            EXPECT_TRUE(texto.contains(n, Qt::CaseInsensitive)) << c.sentencias << ": " << texto.toStdString();
        EXPECT_TRUE(texto.contains(data::gDB().gDBName)) << texto.toStdString();
        EXPECT_FALSE(texto.contains(QLatin1String("3704"))) << texto.toStdString();
    }
}
