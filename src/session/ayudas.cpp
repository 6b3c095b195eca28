/*
 * Shared helpers for the session code. FmtMoneda turns a decimals code into a count, using
 * gCantidadDecimales and the regional currency digits. It then builds a Format pattern, rounds and
 * formats the amount, and can right-align the result. Each of these stages is a separate step of
 * vb::runSteps, and a failing step goes to TratarError. The other helpers read only their
 * arguments, Cfg, the dorvzel2 utility object and the process-wide gTotalizador list.
 */
#include "session/ayudas.h"

#include "dorvzel2/dorvzel2.h"
#include "platform/runtime/datetime.h"
#include "platform/runtime/format.h"
#include "platform/runtime/regional.h"
#include "platform/runtime/text.h"
#include "session/configuracion.h"
#include "session/session_internal.h"
#include "state/session_state.h"
#include "session/tratar_error.h"

namespace session {

QString FormatoFechaHora() { return FormatoFecha() + QLatin1Char(' ') + FormatoHora(); }
QString FormatoFecha() { return QStringLiteral("dd/mm/yy"); }
QString FormatoHora() { return QStringLiteral("hh:mm"); }

// A function-local static: it is built on the first call and is then the same list for every
// caller in the process, which is the list BuscarEnLista searches.
ListaCampos &gTotalizador()
{
    static ListaCampos lista;
    return lista;
}

namespace {

// The decimals that the code of FmtMoneda stands for.
int decimalesDe(const vb::Variant &codigo)
{
    // The codes resolve in order: -1 takes the configured text first. So a configured "0", or none
    // (Val gives 0), falls through to the regional currency digits, and a configured "-2" ends as
    // 0 decimals.
    int d = int(vb::CLng(codigo));
    if (d == kDecimalesConfigurados)
        d = int(vb::Val(session().gCantidadDecimales));
    if (d == 0)
        d = vb::regional().currencyDigits;
    if (d == kDecimalesNinguno)
        d = 0;
    return d;
}

} // namespace

QString FmtMoneda(const QString &Valor, const vb::Variant &Decimales, bool SeparadorMiles, std::int16_t &Ancho)
{
    // Checked before any step runs, so the -3 code returns Valor without parsing it; a Null or
    // Empty code skips this test.
    if (!Decimales.isNull() && !Decimales.isEmpty() && vb::CLng(Decimales) == kDecimalesSinFormato)
        return Valor;
    int d = 0;
    QString patron;
    vb::Currency importe;
    QString texto;
    const std::vector<vb::Step> steps = {
        [&] { d = decimalesDe(Decimales); },
        [&] {
            // With d = 2 and grouping the pattern is "###,###,###,###0.00"; with d = 0 it ends in
            // a bare "." that a later step removes.
            patron = (SeparadorMiles ? QStringLiteral("###,###,###,###0.") : QStringLiteral("############0."))
                     + vb::String(d, QLatin1Char('0'));
        },
        [&] { importe = vb::Round(dorvzel2::gUtil().ValorMoneda(Valor), d); },
        [&] { texto = vb::Format(vb::Variant(importe), patron); },
        [&] {
            // Format writes the regional decimal separator, so the leftover may be '.' or ','.
            if (d == 0 && (texto.endsWith(QLatin1Char('.')) || texto.endsWith(QLatin1Char(','))))
                texto.chop(1);
        },
        [&] {
            // Ancho is the caller's variable, so the caller also sees the clamp to 25.
            if (Ancho > 0) {
                if (Ancho > 25)
                    Ancho = 25;
                texto = dorvzel2::gUtil().AlinearNumero(texto, Ancho);
            }
        },
    };
    const int answer = vb::runSteps(steps, [](const vb::VbError &e) {
        return TratarError(e.err(), std::nullopt, QStringLiteral("FmtMoneda"));
    });
    // Any nonzero result of runSteps gives an empty string, never the partial text.
    return answer == 0 ? texto : QString();
}

QString FmtMoneda(const QString &Valor, const vb::Variant &Decimales, bool SeparadorMiles)
{
    std::int16_t ancho = 0;
    return FmtMoneda(Valor, Decimales, SeparadorMiles, ancho);
}

namespace {

// "h:m" or "h" as minutes.
double partirHoras(const QString &texto)
{
    // Val reads the leading number: "1:30" gives 90, "2" gives 120 and "1.5" gives 90.
    const qsizetype p = texto.indexOf(QLatin1Char(':'));
    if (p < 0)
        return vb::Val(texto) * 60;
    return vb::Val(texto.left(p)) * 60 + vb::Val(texto.mid(p + 1));
}

} // namespace

double HorasANumero(const QString &Horas, const QString &HorasTexto, const QString &MinutosTexto, bool SoloTexto)
{
    if (SoloTexto)
        return partirHoras(Horas);
    // A time text gives hour * 60 + minute, with seconds dropped: "14:45" gives 885.
    if (vb::IsDate(vb::Variant(Horas))) {
        const vb::DateValue t = vb::CDate(vb::Variant(Horas));
        return vb::Hour(t) * 60 + vb::Minute(t);
    }
    if (!vb::Trim(Horas).isEmpty())
        return partirHoras(Horas);
    const double horas = vb::Val(HorasTexto);
    const double minutos = vb::Val(MinutosTexto);
    // Only a blank Horas reaches here: "2" and "15" give 135, and both zero or blank give 0.
    return horas > 0 || minutos > 0 ? horas * 60 + minutos : 0;
}

QString FormatoHoras(const vb::Variant &Minutos, long &HorasSalida, long &MinutosSalida, bool DosPuntos)
{
    QString separador = Cfg(QStringLiteral("SeparadorHora"));
    if (DosPuntos || vb::Trim(separador).isEmpty())
        separador = QStringLiteral(":");
    // Colon path: CLng rounds the minutes, then 150 splits into 2 and 30, is written "02:30" and
    // is returned through the out values.
    if (separador != QLatin1String(".")) {
        const long minutos = vb::CLng(Minutos);
        const long horas = minutos / 60;
        const long resto = minutos % 60;
        HorasSalida = horas;
        MinutosSalida = resto;
        return vb::Format(vb::Variant(horas), QStringLiteral("#####00")) + separador
               + vb::Format(vb::Variant(resto), QStringLiteral("#####00"));
    }
    // Decimal path: 30 minutes gives 0.5, formatted ".50" with the regional decimal mark, which
    // Reemplazar turns from ',' into '.'.
    const double horas = vb::CDbl(Minutos) / 60;
    return dorvzel2::gUtil().Reemplazar(vb::Format(vb::Variant(horas), QStringLiteral("#####.00")),
                                        QStringLiteral(","), QStringLiteral("."));
}

int BuscarEnLista(const QString &Texto)
{
    const QString buscado = vb::Trim(Texto);
    const ListaCampos &lista = gTotalizador();
    // A linear scan; when keys repeat, the first entry wins.
    for (qsizetype i = 0; i < lista.size(); ++i) {
        const QString clave =
            vb::Trim(dorvzel2::gUtil().QuitarCaracteres(lista[i].Campo, QString(QChar(255)), QString(QChar(0))));
        if (detail::sameText(clave, buscado))
            return int(i);
    }
    return -1;
}

int PosicionEnArray(const QStringList &Lista, const QString &Texto, int Desde)
{
    if (Desde < 0)
        vb::raise(vb::ErrSubscriptOutOfRange);
    // A Desde at or past the end skips the loop and gives -1.
    for (qsizetype i = Desde; i < Lista.size(); ++i)
        if (detail::sameText(Lista[i], Texto))
            return int(i);
    return -1;
}

QString LimpiarValor(const vb::Variant &Valor)
{
    return vb::Trim(dorvzel2::gUtil().QuitarCaracteres(vb::CStr(Valor), QString(QChar(0)), QString(QChar(255)),
                                                       QString(QChar(10))));
}

} // namespace session
