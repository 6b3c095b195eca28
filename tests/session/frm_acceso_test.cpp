// The login window: its controls, hints and answers.
#include "session/frm_acceso.h"
#include "session_fixture.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>

using session::FrmAcceso;
namespace {
session::SessionState &ss() { return session::session(); }
} // namespace

class FrmAccesoTest : public SessionTest {};

TEST_F(FrmAccesoTest, ControlsAndCaptions)
{
    FrmAcceso w;
    EXPECT_EQ(w.objectName(), QStringLiteral("frmAcceso"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Control de Acceso"));
    EXPECT_EQ(w.size(), QSize(579, 313));
    EXPECT_EQ(w.bcAceptar->text(), QStringLiteral("Conectar"));
    EXPECT_EQ(w.bcCancelar->text(), QStringLiteral("Cancelar"));
    EXPECT_EQ(w.Label1[0]->text(), QStringLiteral("AUTENTICACION"));
    EXPECT_EQ(w.Label1[1]->text(), QStringLiteral("Conexiones registradas"));
    EXPECT_EQ(w.Label7->text(), QStringLiteral("DORV ZEL"));
    EXPECT_EQ(w.TxtUserPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(w.TxtPuerto->text(), QStringLiteral("1433"));
    EXPECT_EQ(w.TxtUserId->toolTip(), QStringLiteral("Ingrese el nombre de usuario"));
    ASSERT_EQ(w.CboPlataformaDB->count(), 3);
    EXPECT_EQ(w.CboPlataformaDB->itemText(0), QStringLiteral("SQL Server"));
    EXPECT_EQ(w.CboPlataformaDB->itemText(1), QStringLiteral("ORACLE"));
    // Not offered yet: hidden rather than doing nothing.
    EXPECT_TRUE(w.CmdRegistrar->isHidden());
    EXPECT_TRUE(w.CmdLineaComando->isHidden());
    EXPECT_TRUE(w.Label8->isHidden());   // no maker's address configured
}

TEST_F(FrmAccesoTest, HintsAreNeverValues)
{
    FrmAcceso w;
    EXPECT_EQ(w.TxtUserId->text(), QString());
    EXPECT_EQ(w.TxtUserId->placeholderText(), QStringLiteral("Ingrese el usuario"));
    EXPECT_EQ(w.TxtDbName->placeholderText(), QStringLiteral("ingrese el nombre de la base de datos"));
    w.TxtServidor->setText(QStringLiteral("ingrese el nombre del servidor e instancia"));
    EXPECT_EQ(w.TxtServidor->text(), QString());
    w.TxtUserId->setText(QStringLiteral("Ingrese el usuario"));
    ss().gUsuarioLogeado = QStringLiteral("antes");
    w.bcAceptar->click();
    EXPECT_TRUE(w.Aceptar);
    EXPECT_EQ(ss().gUsuarioLogeado, QString());
}

TEST_F(FrmAccesoTest, ConectarAndCancelar)
{
    FrmAcceso w;
    w.cargar(QStringLiteral("VENTAS"), QStringLiteral("SRV"), QStringLiteral(" Ana "), QStringLiteral("pw"));
    EXPECT_EQ(w.CboPlataformaDB->currentIndex(), 0);
    w.bcAceptar->click();
    EXPECT_TRUE(w.Aceptar);
    EXPECT_EQ(ss().gUsuarioLogeado, QStringLiteral(" Ana "));   // not trimmed
    EXPECT_EQ(ss().gPassword, QStringLiteral("pw"));
    EXPECT_EQ(w.servidorElegido(), QStringLiteral("SRV"));

    w.TxtUserId->setText(QStringLiteral("otro"));
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&w, &esc);
    EXPECT_FALSE(w.Aceptar);
    EXPECT_EQ(ss().gUsuarioLogeado, QStringLiteral(" Ana "));

    w.cargar(QStringLiteral("/datos/demo.db"), QStringLiteral("SQLite"), QString(), QString());
    EXPECT_EQ(w.CboPlataformaDB->currentIndex(), int(FrmAcceso::PlataformaLocal));
    EXPECT_EQ(w.servidorElegido(), QStringLiteral("sqlite"));
}

TEST_F(FrmAccesoTest, HookAnswersTheDataLayer)
{
    scripted.setModalScript(QStringLiteral("frmAcceso"), [](QWidget *win) {
        auto *f = static_cast<FrmAcceso *>(win);
        EXPECT_EQ(f->TxtDbName->text(), QStringLiteral("VENTAS"));
        f->CboPlataformaDB->setCurrentIndex(FrmAcceso::PlataformaOracle);
        f->TxtUserId->setText(QStringLiteral("JUAN"));
        f->bcAceptar->click();
    });
    data::LoginWindowRequest request;
    request.dbName = QStringLiteral("VENTAS");
    request.servidor = QStringLiteral("SRV");
    const data::LoginWindowAnswer a = session::mostrarVentanaAcceso(request);
    EXPECT_TRUE(a.aceptar);
    EXPECT_EQ(a.dbName, QStringLiteral("VENTAS"));
    EXPECT_EQ(a.servidor, QStringLiteral("SRV"));
    EXPECT_EQ(a.plataforma, 1);
    EXPECT_EQ(ss().gUsuarioLogeado, QStringLiteral("JUAN"));
}
