// The voucher-action audit row.
#include "session/acciones.h"
#include "session_fixture.h"

class AccionesTest : public SessionTest {};

TEST_F(AccionesTest, WritesOneRowPerAction)
{
    const QString db = openDemo();
    session::session().gParametroAdicional.clear();
    struct Case {
        QString tc;
        QString complemento;
        bool alta, modificacion, error;
        QString usuarioSistema;
        QString cuenta;
        QString esperado;   // TC (a letter code keeps its form)|IdComplemento|Tipo_accion|Usuario|length(SYSTEMUSER)|Cuenta|length(Proceso)
    };
    const std::vector<Case> cases = {
        {"OC", "", true, false, true, "x", "", "OC|0|ER|O'BRIEN|1||255"},
        {"FC", "3", true, true, false, QString(300, QLatin1Char('s')), QString(20, QLatin1Char('9')),
         "FC|3|A|O'BRIEN|255|999999999999999|255"},
        {"NC", "1", false, true, false, "m", " 1 ", "NC|1|M|O'BRIEN|1|1|255"},
        {"", "0", false, false, false, "Eliminado", "", "|0|B|O'BRIEN|9||255"},
    };
    session::session().gUsuarioLogeado = QStringLiteral("O'BRIEN");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tc.toStdString());
        rows(db, QStringLiteral("DELETE FROM V_MV_CPTEACCIONES"));
        QString complemento = c.complemento;
        session::RegistrarAccion(c.tc, QStringLiteral("0001000000012X"), complemento, c.alta, c.modificacion,
                                 c.usuarioSistema, c.cuenta, c.error);
        EXPECT_EQ(complemento, c.complemento.isEmpty() ? QStringLiteral("0") : c.complemento);
        EXPECT_EQ(rows(db, QStringLiteral("SELECT TC, IdComplemento, Tipo_accion, Usuario, length(SYSTEMUSER), Cuenta, "
                                          "length(Proceso) FROM V_MV_CPTEACCIONES")),
                  QStringList{c.esperado});
        EXPECT_TRUE(session::gListaCampos().isEmpty());
    }
    EXPECT_TRUE(rows(db, QStringLiteral("SELECT Proceso FROM V_MV_CPTEACCIONES"))[0].startsWith(
        QStringLiteral("ORBELIAOC ")));
}
