#pragma once
// frmAcceso, "Control de Acceso": the login and connection window. It gathers
// the program user and password, the database, the server and the platform;
// it opens no connection itself. Calling protocol: create it, set the boxes
// (or call cargar), show it modally through ui::services().ShowModal, read
// Aceptar and the boxes after it has hidden itself.
//
// "Conectar" sets the session's program user and password from the boxes
// (a hint shown in an empty box is never taken as its value) and Aceptar, and
// registers the connection when this computer has no registry yet;
// "Cancelar" and Esc clear Aceptar and leave everything else as it is.
//
// The list shows the connections of the registry BASES.TXT (registro_bases.h);
// picking one fills the database, server and port boxes and empties the user
// and password boxes. "Registrar" adds the connection of the boxes after a test
// open on a connection of its own (the shared connection is not touched).
// "Crear Acceso Directo" writes a desktop entry that starts this program with
// the connection of the boxes.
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

    // ---- connection registry ----------------------------------------------------
    // The registry's path, the record last looked up (its password decoded)
    // and the port value.
    QString rutaBases;
    struct RegistroBuscado {
        QString servidor;
        QString dbName;
        QString usuario;
        QString password;
    } buscado;
    QString puerto;

    // Registers the connection of the boxes when the registry file cannot be read.
    void RegistrarBases();
    // "Registrar": adds the connection of the boxes to the registry.
    void Registrar();
    // Fills the list from the registry (malformed lines are reported once) and
    // picks its first entry.
    void llenarlist();
    // Looks a registered name up (exact, blanks around ignored) into `buscado`;
    // nothing changes when it is not registered.
    void DatosBase(const QString &nombre);
    // Copies the list's selected entry into the boxes.
    void AsignarDatosBase();
    // A test open with the given data on a connection of its own.
    static bool ExisteBaseDeDatos(const QString &Servidor, const QString &Dbname, const QString &Usuario,
                                  const QString &PassWord, const QString &Proveedor,
                                  QString *motivo = nullptr);
    // Starts the command line and waits, yielding, until it has ended; false
    // (and ErrDevuelto) when it could not be started.
    bool EjecutarCmdRegDB(const QString &Archivo, QString &ErrDevuelto);

    // ---- desktop shortcut ---------------------------------------------------------
    // "Crear Acceso Directo": true when the shortcut file was written.
    bool CrearAccesoDirecto();
    // The shortcut file's path: the desktop folder and the program's title (its
    // file name when the title is blank) with ".desktop".
    static QString archivoAccesoDirecto();
    // The desktop entry's Exec value: the quoted target and the quoted session
    // string, escaped for the desktop-entry format.
    static QString lineaExec(const QString &programa, const QString &argumento);

private:
    void buildControls();
    void conectar();
    void iniciarAyudante(const QString &servidor, const QString &base);
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Shows the login window for the data layer's connection opening.
data::LoginWindowAnswer mostrarVentanaAcceso(const data::LoginWindowRequest &request);

// Installs the login window as the data layer's login-window hook.
void instalarVentanaAcceso();

} // namespace session
