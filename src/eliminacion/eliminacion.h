#pragma once
// The physical deletion of one stored voucher: the statements that remove every
// row it left, the audit row, the log lines, the deletion password and the right.
// Pure pieces here; the window (form1.h) runs them.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace voucherpicker {

// The voucher to delete as the user typed it, in its stored form.
struct ComprobanteAEliminar {
    QString tipo;          // 4-character stored code, in capitals
    QString sucursal;      // 4 digits
    QString numero;        // 8 digits
    QString letra;         // one letter or digit, in capitals
    qint64 complemento = 0;
    QString id() const { return sucursal + numero + letra; }
};

// The voucher the fields name. Branch and number are whole numbers written in
// digits only (blanks around them aside), padded with zeros: any other text
// ("1.9", "1,9", "1e1", "+1", letters, nothing) names no voucher and is refused,
// never read as another voucher's number. Type and letter are plain letters A to
// Z and digits (blanks around them aside), kept in capitals: an accented letter
// ("Fç", "óC", "á"), Ç or Ñ is refused, so no server collation can read it as a
// code the family checks did not see. A text longer than its field (AnchoCampo)
// is refused too, never cut to another voucher. `campoRechazado` is then the
// label of the first field refused ("TC", "SUC", "NRO", "LETRA", "COMPLEMENTO")
// and the voucher is not to be used.
struct LecturaComprobante {
    ComprobanteAEliminar comprobante;
    QString campoRechazado;
    bool aceptada() const { return campoRechazado.isEmpty(); }
};
LecturaComprobante LeerComprobante(const QString &tc, const QString &suc, const QString &nro, const QString &letra,
                                   const QString &complemento);
// The message that refuses a field's text, and the field's width (0 for an
// unknown label).
QString MensajeCampoRechazado(const QString &campo);
int AnchoCampo(const QString &campo);

// Which check the voucher's type asks for before the deletion (the type compared
// as the database compares it, without the blanks around it).
enum class Familia { Ventas, Compras, Otra };
Familia FamiliaDe(const QString &tipo);

// The statements that delete or empty the voucher's rows, in order, each typed
// value a literal: every table it touches but the audit table.
QStringList SentenciasEliminacion(const ComprobanteAEliminar &c);

// The audit INSERT with its action value (column Tipo_accion) made 'E'; every
// other value (a user, computer or account named A included) as it was.
QString AccionEliminada(const QString &insert);

// The two lines of VMELI.LOG, without their line end.
QString LineaLogInicio(const QString &pc, const QString &usuario, const QString &fecha, const ComprobanteAEliminar &c);
QString LineaLogFin(long registros, const QString &usuarioSistema);

// The deletion password as the configuration stores it: "sha256:<rounds>:<salt hex>:<hash hex>",
// compared ignoring case. An empty salt draws a random one.
QString HashClaveEliminacion(const QString &clave, QByteArray sal = {});
// Whether `tecleada` is the password that `guardada` stores; false for an empty or
// malformed stored value.
bool ClaveEliminacionCoincide(const QString &tecleada, const QString &guardada);

// The configuration keys (group DATOS) that only administrators write.
inline constexpr const char *kClaveEliminacion = "CLAVEELIMINACION";
inline constexpr const char *kTareaEliminacion = "TAREAELIMINACION";

// Whether the program user may delete vouchers: a TA_TAREAS row for the user and
// the configured task or, with no task configured, the administrator flag.
bool PuedeEliminarComprobantes();

} // namespace voucherpicker
