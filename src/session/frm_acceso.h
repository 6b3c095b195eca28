#pragma once
// frmAcceso, "Control de Acceso": the login and connection window. It gathers
// the program user and password, the database, the server and the platform;
// it opens no connection itself. Calling protocol: create it, set the boxes
// (or call cargar), show it modally through ui::services().ShowModal, read
// Aceptar and the boxes after it has hidden itself.
//
// "Conectar" sets the session's program user and password from the boxes
// (a hint shown in an empty box is never taken as its value) and Aceptar;
// "Cancelar" and Esc clear Aceptar and leave everything else as it is.
#include "data/db_dll.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace session {

class FrmAcceso : public QDialog {
    Q_OBJECT
public:
    // Indices of the platform list.
    enum Plataforma { PlataformaSqlServer = 0, PlataformaOracle = 1, PlataformaLocal = 2 };

    explicit FrmAcceso(QWidget *parent = nullptr);

    bool Aceptar = false;

    QLabel *Label1[3] = {};
    QLabel *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr, *Label6 = nullptr;
    QLabel *Label7 = nullptr, *Label8 = nullptr;
    QFrame *framAcceso = nullptr;
    QLineEdit *TxtUserId = nullptr;
    QLineEdit *TxtUserPassword = nullptr;
    QLineEdit *TxtDbName = nullptr;
    QLineEdit *TxtServidor = nullptr;
    QComboBox *CboPlataformaDB = nullptr;
    QLineEdit *TxtPuerto = nullptr;
    QListWidget *lstBases = nullptr;
    QPushButton *CmdRegistrar = nullptr;
    QPushButton *CmdLineaComando = nullptr;
    QFrame *Line1 = nullptr;
    QPushButton *bcAceptar = nullptr;
    QPushButton *bcCancelar = nullptr;

    // The hint of a box (empty for other controls).
    static QString hint(const QLineEdit *box);
    // Shows the box's hint when it is empty, blank or holds the hint itself.
    void MensajeInicial(QLineEdit *ObjTxt);
    // The box's value: its text, empty while it shows its hint.
    static QString valor(const QLineEdit *box);

    // Fills the boxes as the callers do before showing the window: database,
    // server, program user and password; the platform follows the server
    // (the embedded database's server text selects the local platform).
    void cargar(const QString &dbName, const QString &servidor, const QString &usuario, const QString &password);
    // The server text that the window's answer stands for: the embedded
    // database's server text for the local platform, else the server box.
    QString servidorElegido() const;

    void reject() override;

private:
    void buildControls();
    void conectar();
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Shows the login window for the data layer's connection opening.
data::LoginWindowAnswer mostrarVentanaAcceso(const data::LoginWindowRequest &request);

// Installs the login window as the data layer's login-window hook.
void instalarVentanaAcceso();

} // namespace session
