#include "numbering/avance.h"

#include "data/db_dll.h"
#include "data/literal_sql.h"
#include "data/transaccion.h"
#include "dorvzel2/clsutil.h"
#include "numbering/identidad.h"
#include "numbering/nro_comprobante.h"
#include "numbering/numbering_internal.h"
#include "numbering/talonarios.h"
#include "platform/runtime/datetime.h"
#include "platform/runtime/errcontract.h"
#include "platform/runtime/format.h"
#include "platform/runtime/collation.h"
#include "platform/runtime/text.h"
#include "platform/ui/ui_services.h"
#include "session/ayudas.h"
#include "session/cargar_configuracion.h"
#include "session/sentencias.h"

#include <QRandomGenerator>
#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

namespace numbering {

using namespace detail;

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kRutinaAvance = QStringLiteral("ConsultaComprobante");

// A number as the messages write it: no leading zeros, no decimals when whole.
QString comoTexto(double n) { return QString::number(n, 'g', 15); }

// The advance of the book of type `libros` (already redirected): the book
// `elegido` when one is given, else the book the number check finds. Returns
// the rows the direct write changed; -1 when nothing was written or tried (a
// book of another branch, no book, text mode) and -2 when the user left after
// a failure. `escritura` is the write it belongs to, begun before the type's
// books were named: a book is advanced, and a statement handed back, only from
// reads that succeeded ("Omitir" on the read of one book never goes on to
// advance another; a redirection or an external flag that could not be read
// never moves the type's own books).
long avanzar(const data::EscrituraEnCurso &escritura, const QString &libros, const QString &Sistema,
             const QString &Sucursal, const QString &Numero, QString &Letra, bool GeneraSentencia, QString &Sentencia,
             bool ForzarControl, bool SinActualizarTalonario, std::optional<int> elegido = std::nullopt)
{
    data::DB_Dll &db = data::gDB();
    Rutina r(kRutinaAvance);
    if (!vb::Trim(Letra).isEmpty() && !EsLetraValida(Letra)) {
        // The letter would become part of column names: nothing is written.
        r([] { throw vb::VbError(vb::ErrInvalidProcedureCall, MensajeLetraInvalida(),
                                 QStringLiteral("ValidaNumeracionComprobante")); });
        return -2;
    }
    const qint64 n = qint64(vb::Fix(vb::Val(Numero)));
    const QString code = codigo4(libros);
    if (!elegido) {
        QString mensaje;
        r([&] { ValidaNumeracionComprobante(libros, Sucursal, Numero, Letra, mensaje, QString()); });
        if (r.abandonada())
            return -2;
    }
    if (vb::Trim(Letra).isEmpty())
        Letra = kLetraSinLetra;
    const QString L = vb::Trim(Letra);
    const QString ultimo = L + QStringLiteral("_ULTIMO_NRO");
    const int talonario = elegido.value_or(TalonarioActual());
    ado::RecordsetPtr rs = ado::Recordset::create();
    long filas = -1;

    const auto hayFila = [&] {
        bool fila = false;
        r([&] { fila = !rs->EOF(); });
        return fila;
    };
    const auto mismaSucursal = [&] {
        bool misma = false;
        r([&] {
            const dorvzel2::ClsUtil u;
            misma = u.ValorDoble(texto(rs, L + QStringLiteral("_SUC_DEFAULT"))) == u.ValorDoble(Sucursal);
        });
        return misma;
    };
    const auto agregarControl = [&](const QString &sistemaLibro, QString &sentencia) {
        if (vb::igualEnBase(vb::Trim(sistemaLibro), QStringLiteral("Contable")) || ForzarControl
            || vb::igualEnBase(vb::Trim(libros), QStringLiteral("OC")))
            sentencia += kCrLf + SentenciaControlNumero(code, Sucursal, n, L) + kCrLf;
    };
    // Whether every read of the write so far succeeded; else its failure, shown
    // already, leaves the routine without a second box.
    const auto leidoSinFallas = [&] {
        if (escritura.fallida())
            r([&] { throw vb::VbError(escritura.falla().error); });
        return !r.abandonada();
    };
    const auto escribir = [&](const QString &sql) {
        if (leidoSinFallas())
            r([&] { filas = escribirFilas(sql); });
    };
    const auto fechaHora = [] { return vb::Format(vb::Now(), session::FormatoFechaHora()); };
    const auto cerrar = [&](long resultado) {
        db.CierraRecordset(rs);
        return r.abandonada() ? -2 : resultado;
    };
    // The statements for the caller's batch, handed back only when whole.
    const auto entregar = [&](const QString &sentencia) {
        if (leidoSinFallas())
            Sentencia = sentencia;
    };

    r([&] { db.AbrirRecordset(QStringLiteral("SELECT * FROM V_TA_CPTE  with(nolock)  WHERE CODIGO = ") + data::LiteralSQL(code)
                                  + QStringLiteral(" AND TALONARIO =") + QString::number(talonario),
                              rs, db.cnn()); });
    if (hayFila()) {
        if (!mismaSucursal())
            return cerrar(-1);
        if (!GeneraSentencia) {
            // The write itself tests that the book stands before the number: a
            // book another workstation moved meanwhile is left alone (no row).
            escribir(SentenciaAvanceTalonario(QStringLiteral("V_TA_CPTE"), L, n, code, {}, talonario, fechaHora()));
            return cerrar(filas);
        }
        bool adelante = true;
        QString sistemaLibro;
        r([&] {
            adelante = esNulo(rs, ultimo) || numero(rs, ultimo) + 1 <= double(n);
            sistemaLibro = texto(rs, QStringLiteral("Sistema"));
        });
        if (r.abandonada())
            return cerrar(-2);
        QString sentencia = Sentencia;
        if (adelante && !SinActualizarTalonario)
            sentencia = SentenciaAvanceTalonario(QStringLiteral("V_TA_CPTE"), L, n, code, {}, talonario);
        agregarControl(sistemaLibro, sentencia);
        entregar(sentencia);
        return cerrar(filas);
    }

    r([&] { db.AbrirRecordset(QStringLiteral("SELECT * FROM TA_Comprobantes WHERE CODIGO = ") + data::LiteralSQL(code)
                                  + QStringLiteral(" AND SISTEMA = ") + data::LiteralSQL(vb::Trim(Sistema))
                                  + QStringLiteral(" AND TALONARIO = ") + QString::number(talonario),
                              rs, db.cnn()); });
    if (hayFila()) {
        if (!mismaSucursal())
            return cerrar(-1);
        QString sistemaLibro;
        r([&] { sistemaLibro = texto(rs, QStringLiteral("Sistema")); });
        if (GeneraSentencia) {
            QString sentencia = SentenciaAvanceTalonario(QStringLiteral("TA_Comprobantes"), L, n, code,
                                                         vb::Trim(Sistema), talonario);
            agregarControl(sistemaLibro, sentencia);
            entregar(sentencia);
        } else {
            escribir(SentenciaAvanceTalonario(QStringLiteral("TA_Comprobantes"), L, n, code, vb::Trim(Sistema),
                                              talonario, fechaHora()));
        }
        return cerrar(filas);
    }

    r([&] { db.AbrirRecordset(QStringLiteral("SELECT * FROM V_TA_CPTE  with(nolock)  WHERE CODIGO = ") + data::LiteralSQL(code), rs,
                              db.cnn()); });
    bool externo = false;
    r([&] {
        if (rs->EOF()) {
            db.AvisoDeFalla(QStringLiteral("Error en grabacion del Comprobante, no se ha encontrado el "
                                           "comprobante configurado"),
                            ui::vbCritical, QStringLiteral("ATENCION"));
            return;
        }
        QString flag = texto(rs, QStringLiteral("Externo"));
        externo = session::TextoABoolean(flag, true);
    });
    if (externo)
        entregar(QString());
    return cerrar(-1);
}

// The reservation row of a type without a book: the last number handed out for
// a save of the type, branch and letter.
const QString kReservas = QStringLiteral("TA_NUMERACION_SIN_TALONARIO");

struct Reserva {
    bool existe = false;
    qint64 ultimo = 0;
};

QString condicionReserva(const QString &code, const QString &Sucursal, const QString &Letra)
{
    return QStringLiteral(" WHERE CODIGO = ") + data::LiteralSQL(code) + QStringLiteral(" AND SUCURSAL = ")
           + data::LiteralSQL(Sucursal) + QStringLiteral(" AND LETRA = ") + data::LiteralSQL(Letra);
}

Reserva leerReserva(Rutina &r, const QString &code, const QString &Sucursal, const QString &Letra)
{
    data::DB_Dll &db = data::gDB();
    ado::RecordsetPtr rs = ado::Recordset::create();
    Reserva leida;
    r([&] { db.AbrirRecordset(QStringLiteral("SELECT ULTIMO_NRO FROM ") + kReservas + condicionReserva(code, Sucursal, Letra),
                              rs, db.cnn()); });
    r([&] {
        leida.existe = !rs->EOF();
        leida.ultimo = leida.existe ? qint64(numero(rs, QStringLiteral("ULTIMO_NRO"))) : 0;
    });
    db.CierraRecordset(rs);
    return leida;
}

// Moves the reservation row from the value read to Numero (or writes the first
// row of the series). One row changed: the number is this workstation's; none:
// another workstation moved the row meanwhile. -2 when the user left after a
// failure.
long moverReserva(Rutina &r, const QString &code, const QString &Sucursal, const QString &Letra,
                  const Reserva &leida, qint64 Numero)
{
    const QString donde = condicionReserva(code, Sucursal, Letra);
    const QString n = QString::number(Numero);
    const QString sql =
        leida.existe
            ? QStringLiteral("UPDATE ") + kReservas + QStringLiteral(" SET ULTIMO_NRO = ") + n + donde
                  + QStringLiteral(" AND ULTIMO_NRO = ") + QString::number(leida.ultimo)
            : QStringLiteral("INSERT INTO ") + kReservas + QStringLiteral(" (CODIGO, SUCURSAL, LETRA, ULTIMO_NRO) SELECT ")
                  + data::LiteralSQL(code) + QLatin1Char(',') + data::LiteralSQL(Sucursal) + QLatin1Char(',')
                  + data::LiteralSQL(Letra) + QLatin1Char(',') + n + QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM ")
                  + kReservas + donde + QLatin1Char(')');
    long filas = 0;
    r([&] { filas = escribirFilas(sql); });
    return r.abandonada() ? -2 : filas;
}

// Whether the type's books can be read now. A database another workstation
// holds locked is told once, by the data layer's box, where "Reintentar" waits
// again; any other answer ends the take here, before the settings and the books
// are read, with nothing written.
bool baseLegible(const QString &TC)
{
    data::DB_Dll &db = data::gDB();
    Rutina r(QStringLiteral("TomarNroComprobante"));
    ado::RecordsetPtr rs = ado::Recordset::create();
    r([&] { db.AbrirRecordset(QStringLiteral("SELECT COUNT(*) AS N FROM V_TA_CPTE WHERE CODIGO = ")
                                  + data::LiteralSQL(codigo4(TC)), rs, db.cnn()); });
    r([&] { (void)rs->EOF(); });
    db.CierraRecordset(rs);
    return !r.abandonada();
}

// Another workstation took the number: a short wait of random length before the
// next proposal, growing with the tries, so that two workstations that keep
// meeting soon part.
void esperarAntesDeProponer(int intento)
{
    const int tope = 1 << std::min(intento + 1, 6);   // 2, 4 ... 64 ms
    std::this_thread::sleep_for(std::chrono::milliseconds(QRandomGenerator::global()->bounded(tope + 1)));
}

} // namespace

QString MensajeLetraInvalida()
{
    return QStringLiteral(" La letra Informada no es Valida, la misma debe ser ") + kLetrasValidas;
}

QString SentenciaAvanceTalonario(const QString &Tabla, const QString &Letra, qint64 Numero, const QString &Codigo,
                                 const QString &Sistema, int Talonario, const QString &FechaHora)
{
    const QString columna = vb::Trim(Letra) + QStringLiteral("_ULTIMO_NRO");
    const QString n = QString::number(Numero);
    const bool porSistema = vb::sameText(Tabla, QStringLiteral("TA_Comprobantes"));
    return QStringLiteral(" UPDATE ") + Tabla + QStringLiteral(" SET ") + columna + QStringLiteral(" = ") + n
           + (FechaHora.isEmpty() ? QString() : QStringLiteral(", fechahora_modificacion = ") + data::LiteralSQL(FechaHora))
           + QStringLiteral(" WHERE CODIGO = ") + data::LiteralSQL(Codigo)
           + (porSistema ? QStringLiteral(" AND SISTEMA = ") + data::LiteralSQL(Sistema) + QStringLiteral(" AND TALONARIO =")
                         : QStringLiteral(" AND TALONARIO="))
           + QString::number(Talonario) + QStringLiteral(" AND (") + columna + QStringLiteral(" IS NULL OR ") + columna
           + QStringLiteral(" < ") + n + QStringLiteral(")");
}

QString SentenciaControlNumero(const QString &Codigo, const QString &Sucursal, qint64 Numero, const QString &Letra)
{
    return QStringLiteral(" INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) VALUES (") + data::LiteralSQL(Codigo)
           + QLatin1Char(',') + data::LiteralSQL(cuatroDigitos(dorvzel2::ClsUtil().ValorMoneda(Sucursal).toDouble())) + QLatin1Char(',')
           + data::LiteralSQL(ochoDigitos(double(Numero - 1))) + QLatin1Char(',') + data::LiteralSQL(Letra) + QLatin1Char(')');
}

bool ValidaNumeracionComprobante(const QString &TC, const QString &Sucursal, const QString &Numero, QString &Letra,
                                 QString &Mensaje, const QString &Fecha)
{
    data::DB_Dll &db = data::gDB();
    const double nro = vb::Val(Numero);
    bool valido = nro > 0;
    if (!vb::Trim(Letra).isEmpty() && !EsLetraValida(Letra)) {
        Mensaje = MensajeLetraInvalida();
        return false;
    }
    if (vb::Trim(Letra).isEmpty())
        Letra = kLetraSinLetra;
    const QString L = vb::Trim(Letra);
    const QString code = codigo4(TC);

    QString valorExterno = vb::Trim(db.DatosTabla(QStringLiteral("V_TA_CPTE"), TC, QStringLiteral("EXTERNO"),
                                                  QStringLiteral("CODIGO"), 8, {}, true, false)
                                        .toString());
    bool externo = !valorExterno.isEmpty() && session::TextoABoolean(valorExterno, true);
    if (externo) {
        const bool resultado = !enLista(L, {"R", "X"}) || !enLista(vb::Trim(TC), {"FCC", "NDC", "NCC"});
        if (resultado)
            Mensaje.clear();
        return resultado;
    }

    const auto libreNumeracion = [&](const ado::RecordsetPtr &rs) {
        QString flag = texto(rs, QStringLiteral("Modificanumeracion"));
        return session::TextoABoolean(flag, true) && numero(rs, L + QStringLiteral("_NRO_HASTA")) == 0
               && numero(rs, L + QStringLiteral("_NRO_DESDE")) == 0;
    };
    ado::RecordsetPtr rs = ado::Recordset::create();
    db.AbrirRecordset(QStringLiteral("Select * from v_ta_cpte  with(nolock)  where codigo = ") + data::LiteralSQL(code)
                          + QStringLiteral(" and ") + L + QStringLiteral("_SUC_DEFAULT = ")
                          + db.SQLValue(Sucursal, QStringLiteral("@")).toString(),
                      rs, db.cnn());
    // The book chosen last (the one the number was proposed from) keeps the
    // number when its range holds it: a book of other letters or of another
    // unit whose range holds the number too is not the voucher's book.
    const std::int16_t elegidoAntes = TalonarioActual();
    bool elegidoLoTiene = false;
    while (!rs->EOF()) {
        QString flag = texto(rs, QStringLiteral("Externo"));
        externo = !esNulo(rs, QStringLiteral("Externo")) && session::TextoABoolean(flag, true);
        if (externo || libreNumeracion(rs))
            break;
        if (numero(rs, L + QStringLiteral("_NRO_DESDE")) <= nro && nro <= numero(rs, L + QStringLiteral("_NRO_HASTA"))) {
            TalonarioActual() = vb::CInt(rs->fields().Item(QStringLiteral("Talonario")).Value());
            elegidoLoTiene = elegidoLoTiene || TalonarioActual() == elegidoAntes;
        }
        rs->MoveNext();
    }
    if (elegidoLoTiene)
        TalonarioActual() = elegidoAntes;
    db.AbrirRecordset(QStringLiteral("SELECT * FROM V_TA_CPTE  with(nolock)  WHERE CODIGO = ") + data::LiteralSQL(code)
                          + QStringLiteral(" and Talonario = ") + QString::number(TalonarioActual()),
                      rs, db.cnn());
    if (rs->EOF()) {
        Mensaje = QStringLiteral("Debe configurar la numeracioN de Comprobantes");
        db.CierraRecordset(rs);
        return false;
    }
    bool resultado = true;
    if (!externo && !libreNumeracion(rs)) {
        const QString talonario = QString::number(TalonarioActual());
        const QString vence = texto(rs, QStringLiteral("Vence") + L);
        if (!vb::Trim(Fecha).isEmpty() && !vb::Trim(vence).isEmpty()
            && vb::CDate(rs->fields().Item(QStringLiteral("Vence") + L).Value()).serial < vb::CDate(Fecha).serial) {
            valido = false;
            Mensaje = QStringLiteral("El rango de numeracion del comprobante ") + TC + QStringLiteral(" Control nro: ")
                      + talonario
                      + QStringLiteral(" se encuenta vencida...! Debe dar de alta un nuevo talonario para el comprobante ")
                      + TC;
        }
        const QString desde = texto(rs, L + QStringLiteral("_NRO_DESDE"));
        const QString hasta = texto(rs, L + QStringLiteral("_NRO_HASTA"));
        if (valido && nro < numero(rs, L + QStringLiteral("_NRO_DESDE"))) {
            Mensaje += QStringLiteral("\rEl Nomero de comprobante (") + comoTexto(nro)
                       + QStringLiteral(") no respeta el parametro NRO DESDE del comprobante (") + desde
                       + QStringLiteral(") , Nro de Control: ") + talonario;
            valido = false;
        }
        if (valido && nro > numero(rs, L + QStringLiteral("_NRO_HASTA"))) {
            Mensaje += QStringLiteral("\rEl Nomero de comprobante (") + comoTexto(nro)
                       + QStringLiteral(") no respeta el parametro NRO HASTA del comprobante (") + hasta
                       + QStringLiteral(") , Nro de Control: ") + talonario;
            valido = false;
        }
        Mensaje += QStringLiteral("\r\rVerifique los datos desde la TABLA DE COMPROBANTES y vuelta a Intentarlo");
        resultado = valido;
    }
    db.CierraRecordset(rs);
    if (resultado)
        Mensaje.clear();
    return resultado;
}

void ActualizaNumeracionComprobante(const QString &TC, const QString &Sistema, const QString &Sucursal,
                                    const QString &Numero, QString &Letra, bool GeneraSentencia, QString &Sentencia,
                                    bool ForzarControl, bool SinActualizarTalonario)
{
    const data::EscrituraEnCurso escritura(data::gDB());
    const QString libros = ObtieneTCNumeracion(TC);
    avanzar(escritura, libros, Sistema, Sucursal, Numero, Letra, GeneraSentencia, Sentencia, ForzarControl,
            SinActualizarTalonario);
}

Toma TomarNroComprobante(const QString &TC, QString &Sucursal, QString &Numero, QString &Letra,
                         bool &Modificanumeracion, bool ControlaDuplicados, const QString &UNegocio, bool TCDirecto,
                         const std::function<void(QString &, QString &, QString &)> &Chequeo)
{
    if (TC.isEmpty())
        return Toma::NoTomada;
    const TomaEnCurso enCurso;
    const data::EscrituraEnCurso escritura(data::gDB());
    if (!baseLegible(TC))
        return Toma::NoTomada;
    const QString sucursalPedida = Sucursal;
    const QString letraPedida = Letra;
    const QString libros = TCDirecto ? TC : ObtieneTCNumeracion(TC);
    const int intentos = std::max(1, numeracionSettings().intentosToma);
    // Asks the user after a round that took nothing; true: another round.
    const auto otraRonda = [&](const QString &motivo) {
        const vb::VbError falla(vb::ErrInvalidProcedureCall, motivo, QStringLiteral("TomarNroComprobante"));
        return data::gDB().TratamientoErrores(falla, {}, QStringLiteral("TomarNroComprobante")) == vb::AnswerRetry;
    };
    for (;;) {
        std::optional<Eleccion> sinLibroLibre;
        for (int intento = 0; intento < intentos; ++intento) {
            Sucursal = sucursalPedida;
            Letra = letraPedida;
            Numero.clear();
            const Propuesta p =
                proponerNumero(TC, Sucursal, Numero, Letra, Modificanumeracion, ControlaDuplicados, UNegocio, TCDirecto);
            if (!p.completa)
                return Toma::NoTomada;
            if (p.eleccion.resultado == Eleccion::SinLibros) {
                // No book: the series' reservation row makes the number this
                // workstation's, past every number handed out before.
                Rutina r(QStringLiteral("TomarNroComprobante"));
                const QString code = codigo4(TC);
                const Reserva leida = leerReserva(r, code, Sucursal, Letra);
                if (r.abandonada())
                    return Toma::NoTomada;
                if (leida.existe && leida.ultimo >= qint64(vb::Val(Numero)))
                    Numero = ochoDigitos(double(leida.ultimo + 1));
                if (Chequeo)
                    Chequeo(Sucursal, Numero, Letra);
                // A read of the take that failed (shown already) reserves nothing.
                if (escritura.fallida())
                    return Toma::NoTomada;
                // The row only moves forward: a check that moved the number back
                // onto one handed out before makes a new proposal.
                const qint64 n = qint64(vb::Fix(vb::Val(Numero)));
                const long filas = leida.existe && n <= leida.ultimo ? 0 : moverReserva(r, code, Sucursal, Letra, leida, n);
                if (filas == 1)
                    return Toma::Tomada;
                if (filas == -2)
                    return Toma::NoTomada;
                esperarAntesDeProponer(intento);
                continue;
            }
            if (p.eleccion.resultado == Eleccion::NingunoLibre) {
                // The user was already told when every book is used up.
                if (p.eleccion.avisado)
                    return Toma::SinLibroLibre;
                sinLibroLibre = p.eleccion;
                break;
            }
            if (Chequeo)
                Chequeo(Sucursal, Numero, Letra);
            QString sinTexto;
            QString letra = Letra;
            // The book the proposal came from moves, never another one the
            // number falls in the range of.
            const long filas = avanzar(escritura, libros, QString(), Sucursal,
                                       QString::number(qint64(vb::Fix(vb::Val(Numero))) + 1), letra, false, sinTexto,
                                       false, false, p.eleccion.talonario);
            if (filas == 1)
                return Toma::Tomada;
            if (filas == -2)
                return Toma::NoTomada;
            if (filas == -1)
                break;   // no book of this branch to take against: no new proposal will find one
            esperarAntesDeProponer(intento);
        }
        if (sinLibroLibre) {
            const QString motivo =
                sinLibroLibre->agotado
                    ? MensajeTalonariosAgotados(TC)
                    : QStringLiteral("Ningún talonario del comprobante ") + TC + QStringLiteral(" sirve para la sucursal ")
                          + vb::Trim(sucursalPedida) + QStringLiteral(" y la letra ") + vb::Trim(letraPedida);
            if (!otraRonda(motivo))
                return Toma::SinLibroLibre;
            continue;
        }
        if (!otraRonda(QStringLiteral("No se pudo reservar un número libre del talonario del comprobante ") + TC
                       + QStringLiteral(", sucursal ") + Sucursal + QStringLiteral(", letra ") + Letra))
            return Toma::NoTomada;
    }
}

} // namespace numbering
