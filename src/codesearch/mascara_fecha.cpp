#include "codesearch/mascara_fecha.h"
#include "platform/runtime/datetime.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace codesearch {

namespace {

constexpr int kLargo = 10;

bool esBarra(int i) { return i == 2 || i == 5; }

// Exactly ten places: the slashes in place, a digit or a blank elsewhere.
QString forma(const QString &texto)
{
    QString s = texto.left(kLargo).leftJustified(kLargo, QLatin1Char(' '));
    for (int i = 0; i < kLargo; ++i)
        if (esBarra(i))
            s[i] = QLatin1Char('/');
        else if (!s[i].isDigit() || s[i].unicode() > 127)
            s[i] = QLatin1Char(' ');
    return s;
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

} // namespace

CampoFecha teclaEnFecha(const QString &texto, int desde, int hasta, QChar tecla)
{
    QString s = forma(texto);
    desde = std::clamp(desde, 0, kLargo);
    hasta = std::clamp(hasta, desde, kLargo);
    const bool seleccion = hasta > desde;
    int c = desde;
    if (tecla.isDigit() && tecla.unicode() <= 127) {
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
    // A whole date pasted with its separators ("1/2/2023", "1.2.2023", "01-02-23")
    // keeps its day, month and year apart.
    static const QRegularExpression kFecha(QStringLiteral("^\\s*(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{4}|\\d{2})\\s*$"));
    const QRegularExpressionMatch m = kFecha.match(pegado);
    QString digitos = pegado;
    if (m.hasMatch() && std::all_of(pegado.begin(), pegado.end(), [](QChar ch) { return ch.unicode() <= 127; }))
        digitos = m.captured(1).rightJustified(2, QLatin1Char('0')) + m.captured(2).rightJustified(2, QLatin1Char('0'))
            + m.captured(3);
    CampoFecha campo{forma(texto), std::clamp(desde, 0, kLargo)};
    bool primero = true;
    for (QChar ch : digitos) {
        if (!ch.isDigit() || ch.unicode() > 127)
            continue;
        // The first digit replaces the selection; the rest follow it.
        campo = primero ? teclaEnFecha(campo.texto, desde, hasta, ch) : teclaEnFecha(campo.texto, campo.cursor, campo.cursor, ch);
        primero = false;
    }
    return campo;
}

QString fechaDesdeDigitos(const QString &texto)
{
    QString s = forma(QString());
    int c = 0;
    for (QChar ch : texto)
        if (ch.isDigit() && ch.unicode() <= 127 && c < kLargo)
            c = ponerDigito(s, c, ch);
    return s;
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
    return y >= 100 ? QDate(y, m, d) : QDate();
}

bool fechaCompleta(const QString &texto)
{
    const qsizetype cifrasAnio = texto.trimmed().section(QLatin1Char('/'), 2).trimmed().size();
    return (cifrasAnio == 2 || cifrasAnio == 4) && fechaDelCampo(texto).isValid();
}

} // namespace codesearch
