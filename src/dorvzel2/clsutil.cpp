/*
 * Provides the ClsUtil helpers: reading numbers from text, cutting and replacing text, formatting
 * codes, building dialect-specific date literals, mixing stored passwords with a key, and showing
 * error boxes and a date picker through the UI services. Dates go through FechaDeTexto, then
 * FechaAdmitidaSQL, then FechaHoraSQL, which throws error 13 for any day outside the statement
 * range. FechaSQL and ElegirFecha read through that same path. CodificarClave and DecodificarClave
 * apply the same per-byte XOR, so applying it twice restores the bytes.
 */
#include "dorvzel2/clsutil.h"

#include "dorvzel2/settings.h"
#include "platform/runtime/datetime.h"
#include "platform/runtime/regional.h"
#include "platform/ui/ui_services.h"

#include <QRegularExpression>
#include <cmath>
#include <QStringDecoder>
#include <QWidget>

namespace dorvzel2 {

namespace {

bool isDigits(const QString &t)
{
    // Only ASCII 0-9 count, unlike QChar::isDigit, and an empty text is no code, so FormatoCodigo
    // returns it as given.
    if (t.isEmpty())
        return false;
    for (QChar c : t)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Reads a number by the regional settings; nothing for blank or non-numeric text.
std::optional<vb::Variant> numberIn(const QString &t)
{
    // Plain digits (a sign before them at most) read the same under every
    // regional setting: most cells of a grid hold such numbers or nothing.
    if (t.size() <= 15) {
        // In the fast path, one leading '-' is skipped and the digits are accumulated; 15
        // characters hold at most 15 digits, which fit a long long. "-42" gives -42, while "-" and
        // "" fail the check below and fall through.
        qsizetype i = !t.isEmpty() && t[0] == QLatin1Char('-') ? 1 : 0;
        const qsizetype desde = i;
        long long valor = 0;
        while (i < t.size() && t[i].unicode() >= '0' && t[i].unicode() <= '9')
            valor = valor * 10 + (t[i++].unicode() - '0');
        if (i == t.size() && i > desde)
            return vb::Variant(desde ? -valor : valor);
    }
    // Whatever the fast path refuses, such as " 12" or a decimal, is read by the regional rules; a
    // blank text gives nothing.
    const QString trimmed = t.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const vb::Variant v(trimmed);
    if (!vb::IsNumeric(v))
        return std::nullopt;
    return v;
}

// The password key mixed into byte i.
char mixByte(const QByteArray &key, qsizetype i)
{
    const int k = static_cast<int>(key.size());
    // Byte i is mixed with the key byte at i modulo the key length and with (i*37 + k) & 0xFF; for
    // k = 5 and i = 2 that is key[2] ^ 79.
    return static_cast<char>(key[i % k] ^ static_cast<char>((i * 37 + k) & 0xFF));
}

QString twoDigits(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

// A text that is no date a statement may name: error 13, the text named.
[[noreturn]] void fechaRechazada(const QString &texto, const QString &origen)
{
    // The error is thrown, so no literal is ever built from a refused text.
    throw vb::VbError(vb::ErrTypeMismatch,
                      vb::errorDescription(vb::ErrTypeMismatch) + QStringLiteral(": \"") + texto
                          + QStringLiteral("\" no es una fecha que la base de datos acepte"),
                      origen);
}

} // namespace

bool FechaAdmitidaSQL(const QDate &d)
{
    return d.isValid() && d >= vb::firstStatementDay() && d <= vb::lastStatementDay();
}

bool FechaAdmitidaSQL(vb::DateValue d)
{
    // A serial far outside the calendar names no day at all.
    return std::isfinite(d.serial) && std::fabs(d.serial) < 1e7 && FechaAdmitidaSQL(vb::toQDate(d));
}

vb::Variant ClsUtil::ValorSinNulo(const vb::Variant &v) const
{
    return v.isNull() ? vb::Variant(QString()) : v;
}

vb::Currency ClsUtil::ValorMoneda(const QString &t) const
{
    const auto v = numberIn(t);
    return v ? vb::CCur(*v) : vb::Currency{};
}

double ClsUtil::ValorDoble(const QString &t) const
{
    const auto v = numberIn(t);
    return v ? vb::CDbl(*v) : 0.0;
}

long ClsUtil::ValorEntero(const QString &t) const
{
    const auto v = numberIn(t);
    return v ? vb::CLng(*v) : 0;
}

QString ClsUtil::QuitarCaracteres(const QString &t, const QString &c1, const QString &c2,
                                  const QString &c3) const
{
    QString out = t;
    // Removals run in the order c1, c2, c3, so removing c1 can join pieces into a new c2; empty
    // arguments are skipped.
    for (const QString *c : {&c1, &c2, &c3})
        if (!c->isEmpty())
            out.remove(*c, Qt::CaseSensitive);
    return out;
}

QString ClsUtil::Reemplazar(const QString &t, const QString &a, const QString &b) const
{
    // An empty search text returns the text as it is instead of being handed to replace.
    if (a.isEmpty())
        return t;
    QString out = t;
    return out.replace(a, b, Qt::CaseSensitive);
}

QString ClsUtil::ReemplazarTexto(const QString &t, const QString &a, const QString &b) const
{
    if (a.isEmpty())
        return t;
    QString out = t;
    return out.replace(a, b, Qt::CaseInsensitive);
}

QString ClsUtil::AjustarLargo(const QString &t, int n) const
{
    if (n <= 0)
        return {};
    // Longer text is cut to n and shorter text is padded, so "abc" with 5 gives "abc  ".
    return t.left(n).leftJustified(n, QLatin1Char(' '));
}

QString ClsUtil::AlinearNumero(const QString &t, int n) const
{
    // Passing false keeps a text longer than n whole; with n <= 0 the trimmed text comes back as
    // it is.
    return t.trimmed().rightJustified(n, QLatin1Char(' '), false);
}

int ClsUtil::CantidadPalabras(const QString &t) const
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Empty parts are skipped, so outer blanks add no word and a blank text counts 0.
    return static_cast<int>(t.split(blanks, Qt::SkipEmptyParts).size());
}

QString ClsUtil::TextoDeFijo(const QString &t) const
{
    QString out = t;
    // Every Chr(0) is removed wherever it is; after that only trailing spaces are cut, not tabs or
    // leading blanks.
    out.remove(QChar(0));
    while (out.endsWith(QLatin1Char(' ')))
        out.chop(1);
    return out;
}

bool ClsUtil::EstaEnArreglo(const QString &value, const QStringList &items) const
{
    const QString v = value.trimmed();
    for (const QString &item : items)
        if (item.trimmed().compare(v, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString ClsUtil::ConvertirTipo(const QString &t) const
{
    QString out = t;
    // Apostrophes are removed anywhere in the text, not only at its ends.
    out.remove(QLatin1Char('\''));
    return out.trimmed().toUpper();
}

QString ClsUtil::FormatoCodigo(const QString &t, int n) const
{
    if (n < 0)
        return t.trimmed();
    const QString code = t.trimmed();
    // A code that is not all digits, or is wider than n, comes back untrimmed; " 7 " with 3 gives
    // "  7".
    if (!isDigits(code) || code.size() > n)
        return t;
    return code.rightJustified(n, QLatin1Char(' '));
}

std::optional<vb::DateValue> ClsUtil::FechaDeTexto(const QString &t) const
{
    vb::DateValue d;
    // A blank text, one the regional rules cannot read, and a day outside the statement range all
    // give nothing.
    if (t.trimmed().isEmpty() || !vb::parseDateText(t.trimmed(), d, vb::regional()) || !FechaAdmitidaSQL(d))
        return std::nullopt;
    return d;
}

QString ClsUtil::FechaSQL(const QString &t) const
{
    const std::optional<vb::DateValue> d = FechaDeTexto(t);
    // The refused text is trimmed and cut to 40 characters for the message; fechaRechazada throws,
    // so *d is read only for a valid date.
    if (!d)
        fechaRechazada(t.trimmed().left(40), QStringLiteral("FechaSQL"));
    return FechaHoraSQL(*d);
}

QString ClsUtil::FechaHoraSQL(vb::DateValue d) const
{
    if (!FechaAdmitidaSQL(d))
        fechaRechazada(std::isfinite(d.serial) && std::fabs(d.serial) < 1e7 ? vb::toQDate(d).toString(Qt::ISODate)
                                                                           : QString::number(d.serial),
                       QStringLiteral("FechaHoraSQL"));
    const vb::DateParts p = vb::splitDate(d);
    // The year is padded to four digits and each other part to two, so month 3 gives "03".
    const QString text = QStringLiteral("%1-%2-%3 %4:%5:%6")
                             .arg(p.year, 4, 10, QLatin1Char('0'))
                             .arg(twoDigits(p.month), twoDigits(p.day), twoDigits(p.hour),
                                  twoDigits(p.minute), twoDigits(p.second));
    // Oracle gets TO_DATE; every other dialect gets CONVERT with style 120, which reads this
    // yyyy-mm-dd hh:mm:ss form.
    if (sqlDialect() == SqlDialect::Oracle)
        return QStringLiteral("TO_DATE('%1', 'YYYY-MM-DD HH24:MI:SS')").arg(text);
    return QStringLiteral("CONVERT(datetime, '%1', 120)").arg(text);
}

QString ClsUtil::AgregarBarra(const QString &folder) const
{
    // A folder already ending in either separator is left alone, so no second separator is added.
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder;
    return folder + QLatin1Char('/');
}

QString ClsUtil::CodificarClave(const QString &plain) const
{
    const QByteArray key = passwordKey();
    QByteArray bytes = plain.toUtf8();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ mixByte(key, i));
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString ClsUtil::DecodificarClave(const QString &stored) const
{
    // A character outside Latin-1 becomes '?', which the strict base64url decoding rejects, giving
    // "".
    const QByteArray encoded = stored.trimmed().toLatin1();
    const auto decoded = QByteArray::fromBase64Encoding(
        encoded, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return {};
    const QByteArray key = passwordKey();
    QByteArray bytes = *decoded;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ mixByte(key, i));
    // Bytes that are not valid UTF-8 after unmixing, as when the key differs, give "" rather than
    // garbled text.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    return utf8.hasError() ? QString() : text;
}

int ClsUtil::ManejarError(const vb::ErrObject &err, int buttons, const QString &routine) const
{
    Q_UNUSED(routine);
    if (err.Number == 0)
        return 0;
    const QString text = QStringLiteral("Ha ocurrido el Siguiente Error (") + QString::number(err.Number)
                         + QStringLiteral(") ") + err.Description;
    return ui::services().MsgBox(text, buttons, ui::appTitle());
}

int ClsUtil::ManejarError(const vb::VbError &err, int buttons, const QString &routine) const
{
    // Takes the ErrObject out of the thrown error, so both overloads show the same box.
    return ManejarError(err.err(), buttons, routine);
}

bool ClsUtil::ElegirFecha(QString &t, const QString &campo) const
{
    QDate date = QDate::currentDate();
    // A text that FechaDeTexto refuses leaves the picker on today's date.
    if (const std::optional<vb::DateValue> d = FechaDeTexto(t))
        date = vb::toQDate(*d);
    // A picker that hands back no day a statement may name has chosen nothing.
    if (!ui::services().PickDate(date, campo) || !FechaAdmitidaSQL(date))
        return false;
    // Only an accepted day in range reaches this line; on every refusal t is left untouched.
    t = vb::formatLocalePattern(vb::fromQDate(date), vb::regional().shortDatePattern, vb::regional());
    return true;
}

void ClsUtil::InicializarFormulario(QWidget *window, int mode) const
{
    Q_UNUSED(mode);
    // Only top-level windows without a title are changed; mode is ignored.
    if (window && window->isWindow() && window->windowTitle().isEmpty())
        window->setWindowTitle(ui::appTitle());
}

void ClsUtil::AlCargarFormulario(QWidget *window) const { Q_UNUSED(window); }

void ClsUtil::AlDescargarFormulario(QWidget *window, const QString &extra) const
{
    Q_UNUSED(window);
    Q_UNUSED(extra);
}

} // namespace dorvzel2
