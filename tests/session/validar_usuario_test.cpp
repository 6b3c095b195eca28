// The program-user login check: stored-password marker, user table, retries
// through the login window, the audit rows of failed attempts.
#include "session/cadena_sesion.h"
#include "session/frm_acceso.h"
#include "session/validar_usuario.h"
#include "session_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Shorthand for the session state whose gUsuarioLogeado and gPassword each test sets before the
// login step and reads after it.
session::SessionState &ss() { return session::session(); }
} // namespace

class ValidarUsuarioTest : public SessionTest {};

TEST_F(ValidarUsuarioTest, ChecksUserAndPassword)
{
    // openDemo returns the database path, which the table also uses as a user name: that name with
    // the password in gUserPassWord is the database login, not a row of the user table.
    const QString db = openDemo();
    data::DB_Dll &g = data::gDB();
    // The case row "BASE" is accepted against this value, so the database login's password is also
    // compared without regard to case.
    g.gUserPassWord = QStringLiteral("base");
    struct Case {
        QString usuario;
        QString clave;
        bool aceptado;
        bool admin;
        QString logeado;   // gUsuarioLogeado afterwards
    };
    // Before each case the logged name is reset to "previo" and the admin flag to true, so
    // "previo" afterwards means a refusal left the name untouched, and admin false means the flag
    // was cleared.
    const std::vector<Case> cases = {
        {"DEMO", "DEMO", true, true, "DEMO"},                 // case of the password ignored
        {" COMPRAS1 ", "compras1", true, false, "COMPRAS1"},   // the name as the user table keeps it
        {"compras1", "COMPRAS1", true, false, "COMPRAS1"},
        {"SUPERVISOR", "mal", false, false, "previo"},        // a wrong password clears the flag
        {"NADIE", "x", false, false, "previo"},
        {"O'BRIEN", "obrien", true, false, "O'BRIEN"},
        {db, "BASE", true, true, db},                         // the database login: flag untouched
        {db, "otra", false, false, "previo"},
    };
    for (const Case &c : cases) {
        ss().gUsuarioLogeado = QStringLiteral("previo");
        g.gEsAdmin = true;
        EXPECT_EQ(session::ValidarUsuario(c.usuario, c.clave), c.aceptado) << c.usuario.toStdString();
        EXPECT_EQ(g.gEsAdmin, c.admin) << c.usuario.toStdString();
        EXPECT_EQ(ss().gUsuarioLogeado, c.logeado);
    }

    // A user of another product line is refused.
    testsupport::execOn(db, QStringLiteral("UPDATE TA_USUARIOS SET SISTEMA = 'OTRO' WHERE Nombre = 'COMPRAS2'"));
    // Same name and password that were accepted above; only the changed SISTEMA column makes
    // ValidarUsuario refuse it.
    EXPECT_FALSE(session::ValidarUsuario(QStringLiteral("COMPRAS2"), QStringLiteral("compras2")));
}

TEST_F(ValidarUsuarioTest, MarkerResolvesToTheStoredPassword)
{
    openDemo();
    ss().gUsuarioLogeado = QStringLiteral("COMPRAS2");
    // The marker is resolved to COMPRAS2's stored password from the user table, so the step
    // accepts without opening the window or showing any box.
    ss().gPassword = session::kMarcadorClave;
    QString db, srv;
    EXPECT_EQ(session::PasoDeIngreso(db, srv), session::ResultadoIngreso::Aceptado);
    EXPECT_EQ(ss().gPassword, QStringLiteral("compras2"));
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(ValidarUsuarioTest, ThreeFailedAttemptsEndTheProcess)
{
    const QString db = openDemo();
    testsupport::writeBytes(folder.file(QStringLiteral("BASES.TXT")), QByteArray());   // a registry exists
    // NADIE has no row, so the marker cannot resolve: the first box reports the database-level
    // failure, and then the window is shown.
    ss().gUsuarioLogeado = QStringLiteral("NADIE");
    ss().gPassword = session::kMarcadorClave;
    QStringList passwordsShown;
    // Runs each time frmAcceso is shown modally: it records the password field as opened, types
    // DEMO with a wrong password and presses Accept.
    scripted.setModalScript(QStringLiteral("frmAcceso"), [&](QWidget *w) {
        auto *f = static_cast<session::FrmAcceso *>(w);
        passwordsShown << f->TxtUserPassword->text();
        f->TxtUserId->setText(QStringLiteral("DEMO"));
        f->TxtUserPassword->setText(QStringLiteral("mal"));
        f->bcAceptar->click();
    });
    QString base, srv;
    EXPECT_THROW(session::PasoDeIngreso(base, srv), ui::ProcessEnded);
    // The first window opens with the marker's display text; each later window still holds the
    // "mal" typed into the previous one.
    EXPECT_EQ(passwordsShown, (QStringList{"* *", "mal", "mal"}));
    const auto b = boxes();
    // Five boxes in order: the initial failure, one refusal per window attempt (three), then the
    // too-many-attempts notice before the process ends.
    ASSERT_EQ(b.size(), 5);
    EXPECT_EQ(b[0].text, QStringLiteral("El usuario o clave en la base de datos es incorrecto!\r\nIntentelo nuevamente"));
    EXPECT_EQ(b[0].title, QStringLiteral("Atencion!"));
    EXPECT_EQ(b[0].style, ui::vbCritical);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(b[i].text, QStringLiteral("Usuario o Clave incorrecta"));
        EXPECT_EQ(b[i].title, QStringLiteral("Atencion"));
        EXPECT_EQ(b[i].style, ui::vbInformation);
    }
    EXPECT_EQ(b[4].text, QStringLiteral("Demasiados intentos para iniciar sesión!\r\nComuniquese con el administrador de sistemas"));
    EXPECT_EQ(b[4].title, QStringLiteral("Atencion!"));
    EXPECT_EQ(b[4].style, ui::vbCritical);
    EXPECT_FALSE(data::gDB().gEsAdmin);
    // Each refused window attempt writes one audit row under the name typed in the window (DEMO),
    // not the starting NADIE, giving three identical rows.
    EXPECT_EQ(rows(db, QStringLiteral("SELECT TC, IdComplemento, Tipo_accion, Usuario, SYSTEMUSER FROM V_MV_CPTEACCIONES")),
              QStringList(3, QStringLiteral("|0|A|DEMO|Intento de inicio de sesion fallido")));
    const auto ends = scripted.recordsOf(ui::ScriptedUi::Kind::EndProcess);
    ASSERT_EQ(ends.size(), 1);
    EXPECT_EQ(ends[0].style, 1);   // a start-up that did not complete
}

TEST_F(ValidarUsuarioTest, RightPasswordOnTheSecondTryGoesOn)
{
    const QString db = openDemo();
    testsupport::writeBytes(folder.file(QStringLiteral("BASES.TXT")), QByteArray());
    ss().gUsuarioLogeado = QStringLiteral("COMPRAS1");
    ss().gPassword = QStringLiteral("mal");
    // The second try differs in case from the stored "compras1" and is accepted; gPassword keeps
    // the casing as typed.
    QStringList passwords = {QStringLiteral("otra"), QStringLiteral("Compras1")};
    scripted.setModalScript(QStringLiteral("frmAcceso"), [&](QWidget *w) {
        auto *f = static_cast<session::FrmAcceso *>(w);
        f->TxtUserPassword->setText(passwords.takeFirst());
        f->bcAceptar->click();
    });
    QString base, srv;
    EXPECT_EQ(session::PasoDeIngreso(base, srv), session::ResultadoIngreso::Aceptado);
    EXPECT_TRUE(passwords.isEmpty());
    EXPECT_EQ(ss().gUsuarioLogeado, QStringLiteral("COMPRAS1"));
    EXPECT_EQ(ss().gPassword, QStringLiteral("Compras1"));
    EXPECT_FALSE(data::gDB().gEsAdmin);
    const auto b = boxes();
    // One box for the refused starting password, one for the refused "otra" window try; only that
    // one try leaves an audit row.
    ASSERT_EQ(b.size(), 2);
    EXPECT_EQ(b[1].text, QStringLiteral("Usuario o Clave incorrecta"));
    EXPECT_EQ(rows(db, QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTEACCIONES")), QStringList{QStringLiteral("1")});
    EXPECT_TRUE(scripted.recordsOf(ui::ScriptedUi::Kind::EndProcess).isEmpty());
    // No password reached a box or the error log.
    for (const auto &r : scripted.records())
        EXPECT_FALSE(r.text.contains(QStringLiteral("Compras1")) || r.text.contains(QStringLiteral("otra")));
}

TEST_F(ValidarUsuarioTest, CancelInTheWindowEndsTheProcess)
{
    openDemo();
    ss().gUsuarioLogeado = QStringLiteral("DEMO");
    ss().gPassword = QStringLiteral("mal");
    scripted.setModalScript(QStringLiteral("frmAcceso"), [](QWidget *w) {
        // Cancelling the window ends the process at once, so the only box is the one from the
        // refused starting password.
        static_cast<session::FrmAcceso *>(w)->reject();
    });
    QString base, srv;
    EXPECT_THROW(session::PasoDeIngreso(base, srv), ui::ProcessEnded);
    EXPECT_EQ(boxes().size(), 1);
}

TEST_F(ValidarUsuarioTest, AnotherDatabaseSendsTheStartUpBack)
{
    openDemo();
    ss().gUsuarioLogeado = QStringLiteral("DEMO");
    ss().gPassword = QStringLiteral("mal");
    scripted.setModalScript(QStringLiteral("frmAcceso"), [](QWidget *w) {
        auto *f = static_cast<session::FrmAcceso *>(w);
        f->TxtUserPassword->setText(QStringLiteral("demo"));
        // A different database name in the window makes the step return OtraBase and hand the name
        // and the server kind back through its out parameters, so start-up can begin again on that
        // database.
        f->TxtDbName->setText(QStringLiteral("otra.db"));
        f->bcAceptar->click();
    });
    QString base, srv;
    EXPECT_EQ(session::PasoDeIngreso(base, srv), session::ResultadoIngreso::OtraBase);
    EXPECT_EQ(base, QStringLiteral("otra.db"));
    EXPECT_EQ(srv, QStringLiteral("sqlite"));
}
