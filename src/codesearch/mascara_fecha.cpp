#include "codesearch/mascara_fecha.h"
#include "dorvzel2/clsutil.h"
#include "platform/runtime/datetime.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <optional>

namespace codesearch {

namespace {

constexpr int kLargo = 10;

bool esBarra(int i) { return i == 2 || i == 5; }
bool cifra(QChar c) { return c >= u'0' && c <= u'9'; }
bool separador(QChar c) { return c == u'/' || c == u'-' || c == u'.'; }

// Exactly ten places: the slashes in place, a digit or a blank elsewhere.
QString forma(const QString &texto)
{
    QString s = texto.left(kLargo).leftJustified(kLargo, QLatin1Char(' '));
    for (int i = 0; i < kLargo; ++i)
        if (esBarra(i))
            s[i] = QLatin1Char('/');
        else if (!cifra(s[i]))
            s[i] = QLatin1Char(' ');
    return s;
}

// True when `forma` loses and shifts no digit of the text: no digit where a slash
// goes or past the ten places, no date separator where a digit goes.
bool enForma(const QString &texto)
{
    for (int i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if ((i >= kLargo || esBarra(i)) ? cifra(c) : separador(c))
            return false;
    }
    return true;
}

void blanquear(QString &s, int desde, int hasta)
{
    for (int i = std::max(desde, 0); i < std::min(hasta, kLargo); ++i)
        if (!esBarra(i))
            s[i] = QLatin1Char(' ');
}

// The digit at place c (past a slash); the caret after it, past the next slash.
int ponerDigito(QString &s, int c, QChar digito)
{
    if (esBarra(c))
        ++c;
    if (c >= kLargo)
        return kLargo;
    s[c] = digito;
    ++c;
    return esBarra(c) ? c + 1 : c;
}

// A date written with separators, day first or year first with dashes, a time
// after it at most.
const QRegularExpression &fechaEscrita(bool anioPrimero)
{
    static const QString kHora = QStringLiteral("(?:[ T]+[0-9]{1,2}:[0-9]{2}(?::[0-9]{2}(?:\\.[0-9]*)?)?)?\\s*$");
    static const QRegularExpression kDiaPrimero(
        QStringLiteral("^\\s*([0-9]{1,2})[/.-]([0-9]{1,2})[/.-]([0-9]{4}|[0-9]{2})") + kHora);
    static const QRegularExpression kAnioPrimero(QStringLiteral("^\\s*([0-9]{4})-([0-9]{1,2})-([0-9]{1,2})") + kHora);
    return anioPrimero ? kAnioPrimero : kDiaPrimero;
}

// The places of the three parts in the mask: day, month, year.
struct Parte { int desde, hasta; };

CampoFecha fechaPorPartes(int cursor, const QRegularExpressionMatch &m, bool anioPrimero)
{
    const int orden[3] = {anioPrimero ? 3 : 1, 2, anioPrimero ? 1 : 3};
    const QString anio = m.captured(orden[2]);
    const QString s = m.captured(orden[0]).rightJustified(2, QLatin1Char('0')) + QLatin1Char('/')
        + m.captured(orden[1]).rightJustified(2, QLatin1Char('0')) + QLatin1Char('/') + anio;
    const Parte nuevas[3] = {{0, 2}, {3, 5}, {6, 6 + int(anio.size())}};
    int c = nuevas[2].hasta;
    if (anioPrimero) {
        // The parts change their order: the caret keeps only the start and the end.
        c = cursor <= int(m.capturedStart(1)) ? 0 : c;
    } else {
        for (int k = 0; k < 3; ++k) {
            const int desde = int(m.capturedStart(orden[k])), hasta = int(m.capturedEnd(orden[k]));
            if (cursor > hasta)
                continue;
            c = cursor <= desde ? nuevas[k].desde
                                : std::max(nuevas[k].desde, nuevas[k].hasta - (hasta - cursor));
            break;
        }
    }
    return {forma(s), c};
}

// A whole date written with its separators, in the mask's places; nothing for
// any other text.
std::optional<CampoFecha> fechaEscritaEnForma(const QString &texto, int cursor)
{
    for (const bool anioPrimero : {false, true}) {
        const QRegularExpressionMatch m = fechaEscrita(anioPrimero).match(texto);
        if (m.hasMatch())
            return fechaPorPartes(cursor, m, anioPrimero);
    }
    return std::nullopt;
}

} // namespace

CampoFecha fechaEnForma(const QString &texto, int cursor)
{
    if (texto.isEmpty())
        return {QString(), 0};
    cursor = std::clamp(cursor, 0, int(texto.size()));
    if (enForma(texto))
        return {forma(texto), std::min(cursor, kLargo)};
    if (const std::optional<CampoFecha> escrita = fechaEscritaEnForma(texto, cursor))
        return *escrita;
    // Any other text: its digits in order; the caret after as many digits as before it.
    QString s = forma(QString());
    int c = 0, lugar = 0;
    for (int i = 0; i < texto.size(); ++i) {
        if (!cifra(texto[i]) || c >= kLargo)
            continue;
        c = ponerDigito(s, c, texto[i]);
        if (i < cursor)
            lugar = c;
    }
    return {s, lugar};
}

CampoFecha teclaEnFecha(const QString &texto, int desde, int hasta, QChar tecla)
{
    // The key applies to the text as the mask shapes it, the caret and the
    // selection moved with their digits.
    const CampoFecha inicio = fechaEnForma(texto, desde);
    QString s = forma(inicio.texto);
    hasta = std::clamp(fechaEnForma(texto, hasta).cursor, inicio.cursor, kLargo);
    desde = std::clamp(inicio.cursor, 0, kLargo);
    const bool seleccion = hasta > desde;
    int c = desde;
    if (cifra(tecla)) {
        if (seleccion)
            blanquear(s, desde, hasta);
        else if (c >= kLargo)
            return {s, kLargo};
        c = ponerDigito(s, c, tecla);
    } else if (tecla == kTeclaBorrarAtras || tecla == kTeclaSuprimir) {
        if (seleccion) {
            blanquear(s, desde, hasta);
        } else if (tecla == kTeclaBorrarAtras && c > 0) {
            --c;
            if (esBarra(c))
                --c;
            s[c] = QLatin1Char(' ');
        } else if (tecla == kTeclaSuprimir && c < kLargo) {
            const int lugar = esBarra(c) ? c + 1 : c;
            s[lugar] = QLatin1Char(' ');
        }
    }
    return {s, c};
}

CampoFecha pegarEnFecha(const QString &texto, int desde, int hasta, const QString &pegado)
{
    // A whole date pasted with its separators ("1/2/2023", " 1.2.2023", "01-02-23")
    // keeps its day, month and year apart; of any other text, its digits in order.
    const std::optional<CampoFecha> escrita = fechaEscritaEnForma(pegado, 0);
    const QString digitos = escrita ? escrita->texto : pegado;
    const CampoFecha inicio = fechaEnForma(texto, desde);
    CampoFecha campo{forma(inicio.texto), inicio.cursor};
    const int fin = fechaEnForma(texto, hasta).cursor;
    bool primero = true;
    for (QChar ch : digitos) {
        if (!cifra(ch))
            continue;
        // The first digit replaces the selection; the rest follow it.
        campo = primero ? teclaEnFecha(campo.texto, inicio.cursor, fin, ch)
                        : teclaEnFecha(campo.texto, campo.cursor, campo.cursor, ch);
        primero = false;
    }
    return campo;
}

bool fechaVacia(const QString &texto)
{
    return std::none_of(texto.begin(), texto.end(), [](QChar ch) { return ch.isDigit(); });
}

QDate fechaDelCampo(const QString &texto)
{
    const QStringList partes = texto.trimmed().split(QLatin1Char('/'));
    if (partes.size() != 3)
        return {};
    bool okD = false, okM = false, okA = false;
    const QString anio = partes[2].trimmed();
    const int d = partes[0].trimmed().toInt(&okD), m = partes[1].trimmed().toInt(&okM), a = anio.toInt(&okA);
    if (!okD || !okM || !okA)
        return {};
    const int y = anio.size() <= 2 ? vb::ExpandTwoDigitYear(a) : a;
    const QDate fecha(y, m, d);
    return dorvzel2::FechaAdmitidaSQL(fecha) ? fecha : QDate();
}

bool fechaCompleta(const QString &texto)
{
    const qsizetype cifrasAnio = texto.trimmed().section(QLatin1Char('/'), 2).trimmed().size();
    return (cifrasAnio == 2 || cifrasAnio == 4) && fechaDelCampo(texto).isValid();
}

QString fechaEntregada(const QString &texto)
{
    return fechaCompleta(texto) ? fechaDelCampo(texto).toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

bool fechaTecleada(const QString &texto)
{
    static const QRegularExpression kTecleada(QStringLiteral("^[0-9]{2}/[0-9]{2}/[0-9]{2}(?:[0-9]{2}|  )?$"));
    return kTecleada.match(texto).hasMatch();
}

} // namespace codesearch
