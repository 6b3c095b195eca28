// The INI file vq318kt.ini when it is damaged: cut inside a line, holding
// random bytes, behind a UTF-8 byte-order mark, with a 1 MB line, in
// Windows-1252. The start-up reads what it can (the login window asks for
// what it cannot), a lookup opens, the file keeps its bytes, and a written
// key changes that key only.
#include "lookup/lib_frmcons3.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/text.h"
#include "session/apariencia.h"
#include "session/frm_acceso.h"
#include "session_fixture.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <optional>
#include <random>

namespace {

// `n` random bytes (NUL, 0xFF, CR, LF, brackets and "=" included), always the same.
QByteArray junk(qsizetype n)
{
    std::mt19937 gen(11);
    std::uniform_int_distribution<int> byte(0, 255);
    QByteArray out;
    for (qsizetype i = 0; i < n; ++i)
        out.append(char(byte(gen)));
    out[0] = '\0';
    out[1] = '\xFF';
    return out;
}

} // namespace

class MalformedIniTest : public SessionTest {
protected:
    QString ini() const { return folder.file(QStringLiteral("vq318kt.ini")); }

    // The sections the start-up reads: the connection and the workstation's own.
    static QString seccionEquipo()
    {
        const dorvzel2::ClsSistema &s = dorvzel2::gSistema();
        return vb::UCase(s.NombrePC()) + QLatin1Char('|') + vb::UCase(s.NombreUsuario());
    }
    static QString seccionConexion() { return seccionEquipo() + QStringLiteral("BaseDeDatos"); }
    static QString seccionPropia() { return seccionEquipo().left(50); }

    // Runs the start-up from the INI file; a login window, when it is shown,
    // takes the demo database. False when the process ended.
    bool startFromIni(const QString &db)
    {
        scripted.setModalScript(QStringLiteral("frmAcceso"), [db](QWidget *w) {
            auto *f = static_cast<session::FrmAcceso *>(w);
            f->TxtDbName->setText(db);
            f->CboPlataformaDB->setCurrentIndex(session::FrmAcceso::PlataformaLocal);
            f->TxtUserId->setText(QStringLiteral("DEMO"));
            f->TxtUserPassword->setText(QStringLiteral("demo"));
            f->bcAceptar->click();
        });
        return startsUp(true);
    }

    QString leer(const QString &section, const QString &key)
    {
        return dorvzel2::ClsIni().LeerIni(QStringLiteral("vq318kt.ini"), section, key, QStringLiteral("<none>"));
    }
};

TEST_F(MalformedIniTest, StartUpReadsWhatItCanAndTheFileKeepsItsBytes)
{
    const QString db = makeDemo();
    const dorvzel2::ClsUtil util;
    const QByteArray conexion = "; Equipo de compras\r\n[" + seccionConexion().toUtf8() + "]\r\nServidor=sqlite\r\nDbName="
                                + db.toUtf8() + "\r\nUsuario=" + util.CodificarClave(QStringLiteral("DEMO")).toUtf8()
                                + "\r\nUserPassWord=" + util.CodificarClave(QStringLiteral("demo")).toUtf8() + "\r\n\r\n";
    const QByteArray propia = "[" + seccionPropia().toUtf8() + "]\r\nEmpresa=Compras del Sur\r\nFlatToolbars=0\r\n";
    const QByteArray good = conexion + propia;
    const QString empresa = QStringLiteral("Compras del Sur");
    const QByteArray ansi = conexion
                            + vb::toAnsi(QStringLiteral("; Configuración del año\r\n[") + seccionPropia()
                                         + QStringLiteral("]\r\nEmpresa=Compañía Ñandú\r\nFlatToolbars=0\r\n"));
    QByteArray largo = propia;
    largo.replace("FlatToolbars", "Notas=" + QByteArray(1 << 20, 'y') + "\r\nFlatToolbars");
    const QByteArray cortado = good.left(good.indexOf("FlatToolbars=0") + 8);

    struct Case {
        const char *name;
        QByteArray bytes;
        bool login;                       // the connection is asked in the login window
        int flat;                         // gFlatToolbars
        QString empresa;                  // the "Empresa" key
        std::optional<QByteArray> escrito;   // the file after FlatToolbars=2 is written (nothing: not compared)
    };
    const auto conDos = [](QByteArray b) { return b.replace("FlatToolbars=0", "FlatToolbars=2"); };
    const std::vector<Case> cases = {
        {"well formed", good, false, 0, empresa, conDos(good)},
        {"truncated mid-line", cortado, false, 1, empresa, cortado + "\r\nFlatToolbars=2\r\n"},
        {"binary junk between the sections", conexion + junk(4096) + "\r\n" + propia, false, 0, empresa,
         conDos(conexion + junk(4096) + "\r\n" + propia)},
        {"binary junk only", junk(4096), true, 1, QStringLiteral("<none>"), std::nullopt},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF" + good, false, 0, empresa, conDos("\xEF\xBB\xBF" + good)},
        {"byte-order mark over Windows-1252", "\xEF\xBB\xBF" + ansi, false, 0, QStringLiteral("Compañía Ñandú"),
         conDos("\xEF\xBB\xBF" + ansi)},
        {"1 MB line without a line break", conexion + largo, false, 0, empresa, conDos(conexion + largo)},
        {"Windows-1252 accented letters", ansi, false, 0, QStringLiteral("Compañía Ñandú"), conDos(ansi)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        resetGlobals();
        session::sessionSettings().registryHelperProgram.clear();
        scripted.clearRecords();
        QFile::remove(folder.file(QStringLiteral("BASES.TXT")));
        testsupport::writeBytes(ini(), c.bytes);

        ASSERT_TRUE(startFromIni(db));
        EXPECT_TRUE(data::gDB().gOpenFlag);
        EXPECT_EQ(data::gDB().gDBName, db);
        EXPECT_EQ(scripted.recordsOf(ui::ScriptedUi::Kind::Modal).size(), c.login ? 1 : 0);
        EXPECT_EQ(session::session().gFlatToolbars, c.flat);
        EXPECT_EQ(leer(seccionPropia(), QStringLiteral("Empresa")), c.empresa);
        EXPECT_TRUE(boxes().isEmpty()) << (boxes().isEmpty() ? std::string() : boxes()[0].text.toStdString());
        {
            QWidget w;
            session::AplicarEstilo(&w, true);
        }
        EXPECT_TRUE(lookupOpens());
        EXPECT_EQ(testsupport::readBytes(ini()), c.bytes);   // reading changes nothing

        ASSERT_TRUE(dorvzel2::ClsIni().EscribirIni(QStringLiteral("vq318kt.ini"), seccionPropia(),
                                                   QStringLiteral("FlatToolbars"), QStringLiteral("2")));
        const QByteArray after = testsupport::readBytes(ini());
        if (c.escrito)
            EXPECT_TRUE(after == *c.escrito) << "the other lines lost their bytes";
        else
            EXPECT_TRUE(after.startsWith(c.bytes));
        EXPECT_EQ(leer(seccionPropia(), QStringLiteral("FlatToolbars")), QStringLiteral("2"));
        EXPECT_EQ(leer(seccionPropia(), QStringLiteral("Empresa")), c.empresa);
    }
}
