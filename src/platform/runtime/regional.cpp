/*
 * Builds RegionalSettings from a Qt locale or from two fixed presets. Qt time patterns are
 * converted to the runtime's notation, and the short date is normalized. One process-wide value
 * lives in a function-local optional guarded by a mutex: regional() fills it from the system
 * locale on first use, setRegional replaces it, and RegionalGuard passes its saved_ back to
 * setRegional when destroyed.
 */
#include "platform/runtime/regional.h"

#include <mutex>
#include <optional>

namespace vb {

namespace {

// Quoted letters are literal in Qt patterns, so only an unquoted A or a counts as the AM/PM
// marker.
bool hasAmPmMarker(const QString &qtPattern)
{
    bool quoted = false;
    for (QChar c : qtPattern) {
        if (c == u'\'') quoted = !quoted;
        else if (!quoted && (c == u'A' || c == u'a')) return true;
    }
    return false;
}

// Qt time notation -> ours: 'h' is 24-hour in Qt unless an AM/PM marker is present,
// AP/ap become tt, the time-zone letter is dropped (with the brackets around it).
QString fromQtTimePattern(const QString &qt)
{
    const bool twelve = hasAmPmMarker(qt);
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < qt.size(); ++i) {
        const QChar c = qt[i];
        if (c == u'\'') { quoted = !quoted; out += c; continue; }
        if (quoted) { out += c; continue; }
        // Qt's h means 12-hour only beside a marker, so it stays h then and becomes H otherwise.
        // Qt's H passes unchanged.
        if (c == u'h') out += twelve ? u'h' : u'H';
        else if (c == u'A' || c == u'a') {
            out += QStringLiteral("tt");
            // Qt's AP or ap is a single marker, so its P is skipped to give one tt.
            if (i + 1 < qt.size() && (qt[i + 1] == u'P' || qt[i + 1] == u'p')) ++i;
        } else if (c == u't') {
            // The zone goes with the brackets some locales put around it ("H:mm:ss (t)"
            // in es-ES): an empty "()" would be written into every general date and
            // keep it from reading back as a date.
            while (out.endsWith(u' ')) out.chop(1);
            // Example: when the t of "H:mm:ss (t)" is reached, "H:mm:ss (" has been written. The (
            // and the following ) are dropped, along with the blanks before them, leaving
            // "H:mm:ss".
            const QChar cierre = out.endsWith(u'(') ? u')' : out.endsWith(u'[') ? u']' : QChar();
            if (!cierre.isNull() && i + 1 < qt.size() && qt[i + 1] == cierre) {
                out.chop(1);
                ++i;
                while (out.endsWith(u' ')) out.chop(1);
            }
        } else if (c == u'z') {
            // milliseconds are not shown by the runtime
            while (i + 1 < qt.size() && qt[i + 1] == u'z') ++i;
            // The separator before the milliseconds is dropped too, so "HH:mm:ss.zzz" becomes
            // "HH:mm:ss".
            if (out.endsWith(u'.') || out.endsWith(u',')) out.chop(1);
        } else out += c;
    }
    return out.trimmed();
}

// For example, "dd/MM/yyyy" gives /. A pattern with only letters and blanks outside quotes gives
// the fallback.
QChar firstSeparator(const QString &pattern, QChar fallback)
{
    bool quoted = false;
    for (QChar c : pattern) {
        if (c == u'\'') { quoted = !quoted; continue; }
        if (!quoted && !c.isLetter() && c != u' ') return c;
    }
    return fallback;
}

DateOrder orderOf(const QString &pattern)
{
    // Year first needs y before both d and M, ignoring a missing one. Otherwise the day is first
    // when d precedes M, and the month is first in every other case. Examples: "yyyy-MM-dd" is YMD
    // and "d/M/yy" is DMY.
    const qsizetype d = pattern.indexOf(u'd'), m = pattern.indexOf(u'M'), y = pattern.indexOf(u'y');
    if (y >= 0 && (d < 0 || y < d) && (m < 0 || y < m)) return DateOrder::YMD;
    if (d >= 0 && m >= 0 && d < m) return DateOrder::DMY;
    return DateOrder::MDY;
}

QStringList names(const QLocale &l, bool months, QLocale::FormatType type)
{
    QStringList out;
    if (months) {
        for (int i = 1; i <= 12; ++i) out << l.monthName(i, type);
    } else {
        // Qt numbers the days 1 for Monday through 7 for Sunday, so Sunday is taken alone and
        // lands at index 0.
        out << l.dayName(7, type); // Sunday first
        for (int i = 1; i <= 6; ++i) out << l.dayName(i, type);
    }
    return out;
}

QStringList split(const char *list) { return QString::fromUtf8(list).split(u','); }

std::mutex &lock()
{
    static std::mutex m;
    return m;
}

std::optional<RegionalSettings> &current()
{
    static std::optional<RegionalSettings> c;
    return c;
}

} // namespace

// The short date the program writes: the locale's order and separator with two
// digits of day and month and four of year, whatever the locale's own pattern has
// ("d/M/yy" for es-AR, "M/d/yy" for en-US, "dd-MM-yy" for es-CL). A year of two
// digits reads back in another century once it passes 2029 (as every text date is
// read, and as the program reads it back).
QString shortDatePatternOf(DateOrder order, QChar separator)
{
    const QString s(separator);
    switch (order) {
    case DateOrder::YMD: return QStringLiteral("yyyy") + s + QStringLiteral("MM") + s + QStringLiteral("dd");
    case DateOrder::MDY: return QStringLiteral("MM") + s + QStringLiteral("dd") + s + QStringLiteral("yyyy");
    // DMY, and any value outside the three, falls through to a day-first pattern.
    case DateOrder::DMY: break;
    }
    return QStringLiteral("dd") + s + QStringLiteral("MM") + s + QStringLiteral("yyyy");
}

RegionalSettings RegionalSettings::fromLocale(const QLocale &locale)
{
    RegionalSettings r;
    const QString corta = locale.dateFormat(QLocale::ShortFormat);
    r.dateOrder = orderOf(corta);
    r.dateSeparator = firstSeparator(corta, u'/');
    r.shortDatePattern = shortDatePatternOf(r.dateOrder, r.dateSeparator);
    // The long date pattern stays in Qt's notation as the locale gives it; only the time patterns
    // go through fromQtTimePattern.
    r.longDatePattern = locale.dateFormat(QLocale::LongFormat);
    r.longTimePattern = fromQtTimePattern(locale.timeFormat(QLocale::LongFormat));
    r.shortTimePattern = fromQtTimePattern(locale.timeFormat(QLocale::ShortFormat));
    r.timeSeparator = firstSeparator(r.longTimePattern, u':');
    const QString dp = locale.decimalPoint();
    const QString gs = locale.groupSeparator();
    // Only the first character of each Qt separator is kept, with . and , used when Qt gives
    // nothing.
    r.decimalSeparator = dp.isEmpty() ? QChar(u'.') : dp[0];
    r.thousandsSeparator = gs.isEmpty() ? QChar(u',') : gs[0];
    r.currencySymbol = locale.currencySymbol();
    // The locale's text for 1.0 decides the currency layout. A leading symbol means symbol first,
    // and a space or no-break space anywhere in that text means a space.
    const QString sample = locale.toCurrencyString(1.0);
    r.currencySymbolFirst = !r.currencySymbol.isEmpty() && sample.startsWith(r.currencySymbol);
    r.currencySpace = sample.contains(QChar(u' ')) || sample.contains(QChar(0xA0));
    r.currencyDigits = 2;
    // Empty AM/PM texts leave the struct's own defaults in place.
    if (!locale.amText().isEmpty()) r.amDesignator = locale.amText();
    if (!locale.pmText().isEmpty()) r.pmDesignator = locale.pmText();
    r.monthNames = names(locale, true, QLocale::LongFormat);
    r.monthShortNames = names(locale, true, QLocale::ShortFormat);
    r.dayNames = names(locale, false, QLocale::LongFormat);
    r.dayShortNames = names(locale, false, QLocale::ShortFormat);
    // Any language but Spanish is recorded as English with territory UnitedStates, though the
    // names and patterns above still come from the locale.
    r.language = locale.language() == QLocale::Spanish ? QLocale::Spanish : QLocale::English;
    r.territory = r.language == QLocale::Spanish ? locale.territory() : QLocale::UnitedStates;
    return r;
}

RegionalSettings RegionalSettings::ofWorkstation(const QLocale &system)
{
    // Without a configured locale: day-first with a decimal comma.
    return system.language() == QLocale::C ? spanishArgentina() : fromLocale(system);
}

RegionalSettings RegionalSettings::spanishArgentina()
{
    RegionalSettings r;
    r.shortDatePattern = shortDatePatternOf(DateOrder::DMY, u'/');
    r.longDatePattern = QStringLiteral("dddd, d' de 'MMMM' de 'yyyy");
    r.longTimePattern = QStringLiteral("HH:mm:ss");
    r.shortTimePattern = QStringLiteral("HH:mm");
    r.dateOrder = DateOrder::DMY;
    r.dateSeparator = u'/';
    r.timeSeparator = u':';
    r.decimalSeparator = u',';
    r.thousandsSeparator = u'.';
    r.currencyDigits = 2;
    r.currencySymbol = QStringLiteral("$");
    r.currencySymbolFirst = true;
    r.currencySpace = true;
    r.amDesignator = QStringLiteral("a.m.");
    r.pmDesignator = QStringLiteral("p.m.");
    r.monthNames = split("enero,febrero,marzo,abril,mayo,junio,julio,agosto,septiembre,octubre,noviembre,diciembre");
    r.monthShortNames = split("ene,feb,mar,abr,may,jun,jul,ago,sep,oct,nov,dic");
    r.dayNames = split("domingo,lunes,martes,miércoles,jueves,viernes,sábado");
    r.dayShortNames = split("dom,lun,mar,mié,jue,vie,sáb");
    r.language = QLocale::Spanish;
    r.territory = QLocale::Argentina;
    return r;
}

RegionalSettings RegionalSettings::englishUS()
{
    RegionalSettings r;
    // Only the date order, the patterns and the names are set here; separators, currency, AM/PM
    // texts, language and territory keep the member defaults.
    r.shortDatePattern = shortDatePatternOf(DateOrder::MDY, u'/');
    r.longDatePattern = QStringLiteral("dddd, MMMM d, yyyy");
    r.longTimePattern = QStringLiteral("h:mm:ss tt");
    r.shortTimePattern = QStringLiteral("HH:mm");
    r.dateOrder = DateOrder::MDY;
    r.monthNames = split("January,February,March,April,May,June,July,August,September,October,November,December");
    r.monthShortNames = split("Jan,Feb,Mar,Apr,May,Jun,Jul,Aug,Sep,Oct,Nov,Dec");
    r.dayNames = split("Sunday,Monday,Tuesday,Wednesday,Thursday,Friday,Saturday");
    r.dayShortNames = split("Sun,Mon,Tue,Wed,Thu,Fri,Sat");
    return r;
}

// The value is filled from the system locale on the first call, under the lock. The returned
// reference points into the shared storage, so a later setRegional changes what it shows.
const RegionalSettings &regional()
{
    std::lock_guard<std::mutex> g(lock());
    auto &c = current();
    if (!c)
        c = RegionalSettings::ofWorkstation(QLocale::system());
    return *c;
}

void setRegional(const RegionalSettings &settings)
{
    std::lock_guard<std::mutex> g(lock());
    current() = settings;
}

RegionalGuard::RegionalGuard() : saved_(regional()) {}

// Reads regional() into saved_ first, then installs `settings`; the destructor passes saved_ back
// to setRegional.
RegionalGuard::RegionalGuard(const RegionalSettings &settings) : saved_(regional())
{
    setRegional(settings);
}

RegionalGuard::~RegionalGuard() { setRegional(saved_); }

} // namespace vb
