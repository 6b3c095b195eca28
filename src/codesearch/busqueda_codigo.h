#pragma once
// BusquedaCodigo: the search box with which a host window lets its user pick a code
// from one code table of the family's database. It works on a connection of its own,
// opened from the string the host hands it (never the program's shared connection),
// and reports its own failures through TratamientoErrores.
//
// Host protocol: set gConnString (and Usuario, idLista, Cuenta, Buscar as needed),
// then call BusquedaDisponible with the table name; the control raises
// CodigoObtenido when the user picks, and the host reads Codigo.
#include "codesearch/configuracion.h"
#include "codesearch/mascara_fecha.h"
#include "platform/ado/ado.h"
#include "platform/runtime/variant.h"
#include "platform/runtime/vberror.h"

#include <QString>
#include <QWidget>
#include <array>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QFrame;
class QComboBox;
class QPushButton;

namespace dorvzel2 {
class ClsUtil;
}

namespace codesearch {

// Message-box styles of the control's own error box: abort, retry and ignore with
// the critical icon.
inline constexpr int kBotonesError = 18;

class BusquedaCodigo : public QWidget {
    Q_OBJECT
public:
    explicit BusquedaCodigo(QWidget *parent = nullptr);
    ~BusquedaCodigo() override;

    // The connection string of the control's own connection; ConnString is a second
    // name for the same value.
    QString gConnString() const { return connString_; }
    void setGConnString(const QString &s) { connString_ = s; }
    QString ConnString() const { return connString_; }
    void setConnString(const QString &s) { connString_ = s; }
    // The table searched; setting it changes the table without touching the fields.
    QString Tabla() const { return config_.tabla; }
    void setTabla(const QString &t) { config_.tabla = t; }
    // Caret position of the text box in date mode.
    int SelStartInicial() const { return selStartInicial_; }
    void setSelStartInicial(int p) { selStartInicial_ = p; }

    // Fields the host sets and reads.
    QString Buscar;
    QString TextoIngresado;
    QString Codigo;
    QString CodigoNoConfirmado;
    QString CodigoAnt;
    QString idLista;
    QString Cuenta;
    QString Usuario;
    QString TablaEspecial, CampoEspecial, CodigoEspecial;
    bool DeshabilitarBCArticulos = false;
    bool DeshabilitarBCTodos = false;
    QString FechaCalendario;

    // Configures the control for a table name (which an alias may change for the
    // caller): its display and code fields, the table searched, its extra condition,
    // the quick-add image. True when the control now serves the name.
    bool BusquedaDisponible(QString &nombre);
    bool BusquedaDisponible(const QString &nombre)
    {
        QString n = nombre;
        return BusquedaDisponible(n);
    }
    // Whether quick add is offered for the table and user; sets the width of new codes.
    bool AltaDisponible();

    // Opens the control's connection from gConnString and reads the two disable
    // switches. A blank string leaves the control unconnected; a failure goes
    // through TratamientoErrores (retry repeats the step, ignore goes on).
    void AbrirConexion();
    // Searches the configured table for Buscar and fills the list with up to 100
    // lines; Buscar is emptied. Runs at once when the host calls it.
    void Busqueda();
    // The code in Codigo, from the text box (DesdeTxt) or from the list or the
    // calendar, then CodigoObtenido; raised also when the code is empty.
    void ObtieneCodigo(bool DesdeTxt);
    // The control's error box: "Ha ocurrido el Siguiente Error (" number ") "
    // description, titled by the error's source, " - " Rutina when given, and
    // " Aviso al operador!!! ". Error 0 shows nothing and gives 0. Writes no log.
    int TratamientoErrores(const vb::ErrObject &error, int Botones = kBotonesError, const QString &Rutina = {});
    // A setting through the stored procedure sp1_getCfg: its Valor (one blank when
    // the key is not there), its ValorAux in `valorAux`.
    QString sp_Cfg(const QString &clave, QString &valorAux);
    QString sp_Cfg(const QString &clave);

    // The date mode: a month calendar under the text box, opened on Buscar or today.
    void CargarCalendario();
    void CargarMesAño();
    // Lays one month out on the 42 day buttons, Sunday first.
    void ArmarAlmanaque(int Mes, int año);
    void Seleccionar(int DIA, bool Asignar);
    int IndCaption(const QString &Caption) const;
    static QString NombreMes(int Nromes);
    static int Nromes(const QString &NombreMes);
    static int CantidadDeDiasDelmes(int Mes, int año);
    // The date mask for one key on a text box tagged "FECHA": digits fill day, month
    // and year around the slashes, Backspace blanks, Enter empties a text that is no
    // date. KeyAscii becomes 0 when the mask took the key.
    void ClsDatosOk(QLineEdit *Textos, int &KeyAscii);

    QComboBox *CmbMes() const { return cmbMes_; }
    QComboBox *CmbAnio() const { return cmbAnio_; }
    QPushButton *OptDia(int k) const { return optDia_[size_t(k)]; }
    bool AceptaClickDia() const { return aceptaClickDia_; }

    bool Conectado() const { return conectado_; }
    QString CampoDescripcion() const { return config_.campoDescripcion; }
    QString CampoCodigo() const { return config_.campoCodigo; }
    QString CampoId() const { return config_.campoId; }
    QString FiltroTabla() const { return config_.filtroTabla; }
    int LargoCodigo() const { return largoCodigo_; }
    ado::ConnectionPtr Conexion() const { return conexion_; }

    QLineEdit *TxtBusqueda() const { return txt_; }
    QListWidget *LstBusqueda() const { return lst_; }
    QLabel *IMGOK() const { return imgOk_; }
    QLabel *imgMas() const { return imgMas_; }
    QLabel *ImgX() const { return imgX_; }
    QFrame *Calendar() const { return calendar_; }

signals:
    void CodigoObtenido();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void aplicarApariencia();
    void acomodar();
    // The text box's text, set only when it differs: an equal text raises no change.
    void ponerTexto(const QString &texto);
    int errorDeConexion(const vb::VbError &e);
    void restringirVendedor();
    void textoCambiado(const QString &texto);
    bool enFecha() const;
    bool teclaDeEdicion(const QKeyEvent *k);
    static void ponerEnCampo(QLineEdit *Textos, const CampoFecha &campo);
    void enterEnTexto();
    void clickEnLinea(QListWidgetItem *linea);
    void clickEnAceptar();
    void clickEnBorrar();
    // Quick add of the typed text as a new record; nothing yet where it is not built.
    void altaRapida();
    enum class FinAlta { Hecha, Duplicada, SinFilas, Fallida };
    FinAlta grabarAlta(const QString &descripcion, QString &codigo, QString &insercion);

    QString connString_;
    Configuracion config_;
    int largoCodigo_ = 0;
    bool omitirBusqueda_ = false;
    // What the last search that ran could not do (told once); empty when it ran.
    QString busquedaFallida_;
    // Every change of the text counts; a change's search runs only when no later
    // change came before it ran, so typed keys waiting in the queue run no search.
    quint64 cambios_ = 0;
    int selStartInicial_ = 0;

    ado::ConnectionPtr conexion_;
    bool conectado_ = false;

    QLineEdit *txt_ = nullptr;
    QListWidget *lst_ = nullptr;
    QLabel *imgOk_ = nullptr;
    QLabel *imgMas_ = nullptr;
    QLabel *imgX_ = nullptr;
    QFrame *calendar_ = nullptr;
    QComboBox *cmbMes_ = nullptr;
    QComboBox *cmbAnio_ = nullptr;
    std::array<QPushButton *, 42> optDia_{};
    bool aceptaClickDia_ = false;
    // The month and year laid out on the day buttons (0 while none is): what a
    // day chosen there is a day of.
    int mesArmado_ = 0;
    int anioArmado_ = 0;
    void construirCalendario();
    void textoDelDia(int k);
    // A day chosen with a click, Space or an arrow key: its date written, its button pressed.
    void elegirDia(int k);
    // Left, Right, Up and Down on day button k: the day moved to is chosen; false
    // for any other key.
    bool flechaEntreDias(int k, int tecla);
    // The lists show the month and year laid out; a year outside the fixed list
    // is in it while it is shown.
    void mostrarMesAnio(int mes, int anio);
};

// The database name of a connection string: what follows "=" in its "database"
// item (letter case ignored), up to the next ";" or the end. A string without the
// item raises error 5.
QString NombreBaseDatos(const QString &connString);

// A code read as the table stores it: a numeric code trimmed and right-aligned in
// `Largo` characters (its own length with blanks when Largo is not above 0), cut
// to its leftmost characters when longer; any other code trimmed.
QString FmtLeerCodigo(const QString &codigo, int Largo = 0);

// A field's value as text; Null gives an empty text.
QString FieldVal(const vb::Variant &recFieldVal);

} // namespace codesearch
