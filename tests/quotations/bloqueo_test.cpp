// The requests window checks a header field while another process holds the whole
// database: the lock is reported once, the field keeps the focus, and no second box
// (neither a cryptic one nor "no existe") follows the answer to the first.
#include "quotations/quotations_fixture.h"

class BloqueoTest : public QuotationsTest {};

TEST_F(BloqueoTest, AFieldCheckedUnderALockGivesOneBox)
{
    ASSERT_NO_FATAL_FAILURE(abrir());
    data::gDB().cnn()->setCommandTimeout(1);
    sqlite3 *otro = demodb::openDatabase(data::gDB().gDBName);
    ASSERT_NE(otro, nullptr);
    ASSERT_EQ(sqlite3_exec(otro, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    scripted.busyAnswer = [](qint64) { return false; };   // Cancelar in the wait window
    struct Caso {
        const char *campo, *valor;
    };
    for (const Caso &c : {Caso{"cuenta", "PROV1"}, Caso{"CCOSTO", "1"}}) {
        for (const int respuesta : {ui::vbAbort, ui::vbIgnore}) {
            scripted.clearRecords();
            scripted.pushMsgBoxAnswer(respuesta);   // Anular or Omitir in the lock box
            QLineEdit *campo = w().Campo(QLatin1String(c.campo));
            escribir(campo, QLatin1String(c.valor));
            ASSERT_EQ(textos().size(), 1) << c.campo << " " << respuesta << ": " << textos().join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(textos()[0].contains(QLatin1String("bloqueada"))) << textos()[0].toStdString();
            EXPECT_EQ(foco(), campo) << c.campo;
        }
    }
    sqlite3_exec(otro, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(otro);
    // With the database free again the same field is checked as ever.
    scripted.clearRecords();
    escribir(w().Campo(QStringLiteral("cuenta")), QStringLiteral("PROV1"));
    EXPECT_TRUE(textos().isEmpty()) << textos().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(w().lblProv()->text(), QStringLiteral("Proveedor Uno"));
}
