/*
 * Dates are carried as day-count serials. Each calculation passes through toDaySeconds, which
 * splits a serial into a day number and whole seconds of the day, and fromDaySeconds, which
 * rebuilds one. Arithmetic in seconds uses absoluteSeconds and floor division, so days before the
 * epoch behave like later ones. Calendar work goes to QDate through Julian day numbers. Reading a
 * text takes off an AM/PM mark, then a trailing time, then splits the rest into numbers and month
 * names that resolveDate orders by the regional settings. The clock is a replaceable function
 * behind a mutex, read by Now, Date, Time, Timer and the parser's default year.
 */
#include "platform/runtime/datetime.h"

#include "platform/runtime/celltext.h"

#include <QRegularExpression>
#include <cmath>
#include <mutex>

namespace vb {

namespace {

constexpr qint64 kSecondsPerDay = 86400;
const qint64 kEpochJulian = QDate(1899, 12, 30).toJulianDay();
constexpr double kMinSerial = -657434.0;        // 0100-01-01
constexpr double kMaxSerial = 2958465.999988426; // 9999-12-31 23:59:59

// Rounds towards negative infinity rather than zero, so floorDiv(-1, 86400) is -1 and floorMod(-1,
// 86400) is 86399: one second before the epoch is day -1 at 23:59:59.
qint64 floorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
qint64 floorMod(qint64 a, qint64 b) { return a - floorDiv(a, b) * b; }

// A serial made of a day number and a time of day in seconds.
DateValue fromDaySeconds(qint64 days, qint64 seconds)
{
    const double frac = double(seconds) / double(kSecondsPerDay);
    // For negative days the fraction is subtracted, because the time counts forwards from
    // midnight. Day -1 with 21600 seconds gives -1 - 0.25 = -1.25.
    return DateValue{days >= 0 ? double(days) + frac : double(days) - frac};
}

// Day number and seconds of the day, rounded to the second.
void toDaySeconds(DateValue d, qint64 &days, qint64 &seconds)
{
    const double whole = std::trunc(d.serial);
    days = qint64(whole);
    // The magnitude of the fraction is used since trunc goes towards zero; for -1.25 the whole
    // part is -1 and the seconds are 21600.
    seconds = qint64(std::llround(std::fabs(d.serial - whole) * double(kSecondsPerDay)));
    // Rounding can reach a full day, as with 0.9999999, and is then carried into the next day
    // number. The same holds for negative serials: -1.9999999 becomes day 0 at midnight.
    if (seconds >= kSecondsPerDay) { seconds -= kSecondsPerDay; ++days; }
}

qint64 absoluteSeconds(DateValue d)
{
    qint64 days, secs;
    toDaySeconds(d, days, secs);
    // This gives a single increasing count of seconds. -1.25 becomes -86400 + 21600 = -64800, and
    // fromAbsoluteSeconds(-64800) splits it back by floor into day -1 and 21600 seconds.
    return days * kSecondsPerDay + secs;
}

DateValue fromAbsoluteSeconds(qint64 abs)
{
    return fromDaySeconds(floorDiv(abs, kSecondsPerDay), floorMod(abs, kSecondsPerDay));
}

void checkRange(DateValue d)
{
    // Written as a negated range test so that a NaN serial, for which every comparison is false,
    // is also rejected.
    if (!(d.serial >= kMinSerial && d.serial <= kMaxSerial)) raise(ErrInvalidProcedureCall);
}

qint64 dayNumber(int y, int m, int d) { return QDate(y, m, d).toJulianDay() - kEpochJulian; }

int daysInMonth(int y, int m) { return QDate(y, m, 1).daysInMonth(); }

DateValue addMonths(DateValue d, long long months)
{
    const DateParts p = splitDate(d);
    long long total = (long long)p.year * 12 + (p.month - 1) + months;
    // Floor division lets negative month counts borrow a year. January 2020 minus one month is
    // total 2020*12 - 1, giving year 2019 and month 12.
    const long long y = floorDiv(total, 12);
    const int m = int(floorMod(total, 12)) + 1;
    // The year is checked before QDate is asked about the month.
    if (y < 100 || y > 9999) raise(ErrInvalidProcedureCall);
    // The day is clamped to the target month: January 31 2021 plus one month gives February 28.
    const int day = std::min(p.day, daysInMonth(int(y), m));
    return fromDaySeconds(dayNumber(int(y), m, day), p.hour * 3600 + p.minute * 60 + p.second);
}

std::mutex &clockLock()
{
    // Function-local statics are initialised on first use. The mutex serialises clock() and
    // setClock on the shared slot.
    static std::mutex m;
    return m;
}

std::function<QDateTime()> &clockSlot()
{
    static std::function<QDateTime()> c;
    return c;
}

int expandYear(int year, int digits)
{
    // Only years written with one or two digits are expanded. "0030" has four digits and stays 30,
    // which later fails the 100-9999 range check.
    return digits <= 2 && year >= 0 && year < 100 ? ExpandTwoDigitYear(year) : year;
}

} // namespace

// 29 gives 2029 and 30 gives 1930.
int ExpandTwoDigitYear(int year) { return year < 30 ? 2000 + year : 1900 + year; }

DateParts splitDate(DateValue d)
{
    qint64 days, secs;
    toDaySeconds(d, days, secs);
    DateParts p;
    QDate::fromJulianDay(days + kEpochJulian).getDate(&p.year, &p.month, &p.day);
    // secs is always 0-86399 after toDaySeconds, so hour stays within 0-23.
    p.hour = int(secs / 3600);
    p.minute = int(secs / 60 % 60);
    p.second = int(secs % 60);
    return p;
}

DateValue makeDate(int year, int month, int day, int hour, int minute, int second)
{
    // The short-circuit ensures daysInMonth is only reached with a year and month already in
    // range.
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)
        || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        raise(ErrInvalidProcedureCall);
    return fromDaySeconds(dayNumber(year, month, day), hour * 3600 + minute * 60 + second);
}

DateValue DateSerial(int year, int month, int day)
{
    // The two-digit year is expanded before months are normalised, so DateSerial(99, 13, 1)
    // becomes 1999 month 13, which is January 2000.
    long long y = (year >= 0 && year < 100) ? expandYear(year, 2) : year;
    long long total = y * 12 + (month - 1LL);
    y = floorDiv(total, 12);
    const int m = int(floorMod(total, 12)) + 1;
    if (y < 100 || y > 9999) raise(ErrInvalidProcedureCall);
    // The day is added as an offset from the first of the month, so day 0 is the day before it:
    // DateSerial(2024, 3, 0) is 2024-02-29.
    const DateValue r = fromDaySeconds(dayNumber(int(y), m, 1) + day - 1LL, 0);
    // A large or negative day can carry the result outside the range even when the year passed the
    // check above.
    checkRange(r);
    return r;
}

DateValue TimeSerial(int hour, int minute, int second)
{
    // The total can be negative or exceed a day, and floor division spreads it over days.
    // TimeSerial(-1, 0, 0) is -3600 seconds, which is day -1 at 23:00, serial -1.9583.
    return fromAbsoluteSeconds(hour * 3600LL + minute * 60LL + second);
}

int Year(DateValue d) { return splitDate(d).year; }
int Month(DateValue d) { return splitDate(d).month; }
int Day(DateValue d) { return splitDate(d).day; }
int Hour(DateValue d) { return splitDate(d).hour; }
int Minute(DateValue d) { return splitDate(d).minute; }
int Second(DateValue d) { return splitDate(d).second; }

int Weekday(DateValue d, int firstDayOfWeek)
{
    // A first day of 0 is taken the same as 1.
    if (firstDayOfWeek == 0) firstDayOfWeek = 1;
    if (firstDayOfWeek < 1 || firstDayOfWeek > 7) raise(ErrInvalidProcedureCall);
    qint64 days, secs;
    toDaySeconds(d, days, secs);
    // Day 1 gives floorMod(7, 7) + 1 = 1, Sunday; floorMod keeps negative day numbers within 1-7.
    const int sundayBased = int(floorMod(days + 6, 7)) + 1; // day 0 was a Saturday
    // The day is re-based on the chosen first day. With 2 (Monday), Sunday becomes (1 - 2 + 7) % 7
    // + 1 = 7.
    return (sundayBased - firstDayOfWeek + 7) % 7 + 1;
}

int Year(const Variant &v) { return Year(CDate(v)); }
int Month(const Variant &v) { return Month(CDate(v)); }
int Day(const Variant &v) { return Day(CDate(v)); }
int Hour(const Variant &v) { return Hour(CDate(v)); }
int Minute(const Variant &v) { return Minute(CDate(v)); }
int Second(const Variant &v) { return Second(CDate(v)); }
int Weekday(const Variant &v, int firstDayOfWeek) { return Weekday(CDate(v), firstDayOfWeek); }

DateValue DateAdd(const QString &interval, double number, DateValue d)
{
    const QString iv = interval.trimmed().toLower();
    // Bounding the count keeps n * 7 * 86400 and n * 12 far inside qint64.
    if (!std::isfinite(number) || std::fabs(number) > 1e9) raise(ErrInvalidProcedureCall);
    // The count is truncated towards zero: 1.9 adds one interval and -1.9 subtracts one.
    const long long n = (long long)std::trunc(number);
    DateValue r;
    if (iv == u"yyyy") r = addMonths(d, n * 12);
    else if (iv == u"q") r = addMonths(d, n * 3);
    else if (iv == u"m") r = addMonths(d, n);
    else if (iv == u"d" || iv == u"y" || iv == u"w") r = fromAbsoluteSeconds(absoluteSeconds(d) + n * kSecondsPerDay);
    else if (iv == u"ww") r = fromAbsoluteSeconds(absoluteSeconds(d) + n * 7 * kSecondsPerDay);
    else if (iv == u"h") r = fromAbsoluteSeconds(absoluteSeconds(d) + n * 3600);
    else if (iv == u"n") r = fromAbsoluteSeconds(absoluteSeconds(d) + n * 60);
    else if (iv == u"s") r = fromAbsoluteSeconds(absoluteSeconds(d) + n);
    else raise(ErrInvalidProcedureCall);
    // The range is checked on the result. addMonths has only checked the year.
    checkRange(r);
    return r;
}

long long DateDiff(const QString &interval, DateValue d1, DateValue d2, int firstDayOfWeek)
{
    const QString iv = interval.trimmed().toLower();
    const qint64 a1 = absoluteSeconds(d1), a2 = absoluteSeconds(d2);
    // Floor division gives the day of each moment, before the epoch included.
    const qint64 day1 = floorDiv(a1, kSecondsPerDay), day2 = floorDiv(a2, kSecondsPerDay);
    const DateParts p1 = splitDate(d1), p2 = splitDate(d2);
    // Calendar fields are compared directly, so December 31 to January 1 counts one year and one
    // month.
    if (iv == u"yyyy") return p2.year - p1.year;
    if (iv == u"q") return (p2.year * 4LL + (p2.month - 1) / 3) - (p1.year * 4LL + (p1.month - 1) / 3);
    if (iv == u"m") return (p2.year * 12LL + p2.month) - (p1.year * 12LL + p1.month);
    if (iv == u"d" || iv == u"y") return day2 - day1;
    // Whole 7-day spans, truncated towards zero by C++ division: 13 days forward is 1, and 13 days
    // back is -1.
    if (iv == u"w") return (day2 - day1) / 7;
    if (iv == u"ww") {
        // Each date is moved back to the first day of its week. Both starts fall on the same
        // weekday, so their difference divides by 7 exactly.
        const auto weekStart = [&](DateValue d, qint64 day) { return day - (Weekday(d, firstDayOfWeek) - 1); };
        return (weekStart(d2, day2) - weekStart(d1, day1)) / 7;
    }
    // Floor division counts hour and minute boundaries correctly on both sides of the epoch.
    if (iv == u"h") return floorDiv(a2, 3600) - floorDiv(a1, 3600);
    if (iv == u"n") return floorDiv(a2, 60) - floorDiv(a1, 60);
    if (iv == u"s") return a2 - a1;
    raise(ErrInvalidProcedureCall);
}

DateValue datePart(DateValue d)
{
    qint64 days, secs;
    toDaySeconds(d, days, secs);
    // Only the day number is kept: -1.25 becomes -1, midnight of that same day.
    return DateValue{double(days)};
}

DateValue timePart(DateValue d)
{
    qint64 days, secs;
    toDaySeconds(d, days, secs);
    return fromDaySeconds(0, secs);
}

DateValue DateValueOf(const Variant &v) { return datePart(CDate(v)); }
DateValue TimeValueOf(const Variant &v) { return timePart(CDate(v)); }

QDateTime toQDateTime(DateValue d)
{
    const DateParts p = splitDate(d);
    return QDateTime(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute, p.second));
}

DateValue fromQDateTime(const QDateTime &dt)
{
    if (!dt.isValid()) raise(ErrInvalidProcedureCall);
    const QDate date = dt.date();
    const QTime t = dt.time();
    // Milliseconds are dropped by integer division.
    const DateValue r = fromDaySeconds(date.toJulianDay() - kEpochJulian, t.msecsSinceStartOfDay() / 1000);
    checkRange(r);
    return r;
}

QDate firstStatementDay() { return QDate(1753, 1, 1); }
QDate lastStatementDay() { return QDate(9999, 12, 31); }

QDate toQDate(DateValue d) { return toQDateTime(d).date(); }

DateValue fromQDate(const QDate &date) { return fromQDateTime(QDateTime(date, QTime(0, 0))); }

// ---------------------------------------------------------------- parsing

namespace {

// Month number (1-12) of a name or abbreviation, regional or English; 0 when none.
int monthOfWord(const QString &word, const RegionalSettings &rs)
{
    // Built once. A three-letter word matches an English name by prefix, so "sep" is September.
    static const QStringList english = QStringLiteral(
        "january,february,march,april,may,june,july,august,september,october,november,december").split(u',');
    const QString w = word.toLower();
    for (int i = 0; i < 12; ++i) {
        if (i < rs.monthNames.size() && rs.monthNames[i].toLower() == w) return i + 1;
        // Points are removed from regional short names because the tokenizer consumes the point
        // after a word before calling this.
        if (i < rs.monthShortNames.size() && rs.monthShortNames[i].toLower().remove(u'.') == w) return i + 1;
        if (english[i] == w || (w.size() == 3 && english[i].startsWith(w))) return i + 1;
    }
    return 0;
}

bool isIgnorableWord(const QString &word, const RegionalSettings &rs)
{
    const QString w = word.toLower();
    // Connecting words and weekday names are skipped, so "Monday, March 5 2024" reads as a date.
    if (w == u"de" || w == u"del" || w == u"of") return true;
    static const QStringList english = QStringLiteral(
        "sunday,monday,tuesday,wednesday,thursday,friday,saturday,sun,mon,tue,wed,thu,fri,sat").split(u',');
    if (english.contains(w)) return true;
    for (const QString &n : rs.dayNames) if (n.toLower() == w) return true;
    for (const QString &n : rs.dayShortNames) if (n.toLower().remove(u'.') == w) return true;
    return false;
}

// Takes an AM/PM designator off the end of the text: 0 none, 1 AM, 2 PM.
int takeMeridiem(QString &s, const RegionalSettings &rs)
{
    const QString lower = s.toLower();
    // Regional designators are tried first. An empty designator is passed over.
    const QList<QPair<QString, int>> marks = {
        {rs.amDesignator.toLower(), 1}, {rs.pmDesignator.toLower(), 2},
        {QStringLiteral("a.m."), 1}, {QStringLiteral("p.m."), 2},
        {QStringLiteral("am"), 1}, {QStringLiteral("pm"), 2}};
    for (const auto &m : marks) {
        if (m.first.isEmpty() || !lower.endsWith(m.first)) continue;
        const qsizetype cut = s.size() - m.first.size();
        // A mark directly preceded by a letter is part of a word, not a designator.
        if (cut > 0 && s[cut - 1].isLetter()) continue;
        s = s.left(cut).trimmed();
        return m.second;
    }
    return 0;
}

struct DateToken {
    enum Kind { Number, Month } kind;
    int value;
    // The written length decides year expansion and year-likeness: "0030" is not "30".
    int digits;
};

// Splits a date text into numbers and month names. `weakGap` tells that two numbers
// stand apart with only blanks or commas between them ("1,5" is no date by itself).
bool tokenizeDate(const QString &s, const RegionalSettings &rs, QList<DateToken> &tokens, bool &dotted, bool &weakGap)
{
    dotted = false;
    weakGap = false;
    // Starts as true so that the first number never sets weakGap.
    bool strong = true;
    for (qsizetype i = 0; i < s.size();) {
        const QChar c = s[i];
        if (c.isDigit()) {
            qsizetype j = i;
            while (j < s.size() && s[j].isDigit()) ++j;
            if (j - i > 4) return false;
            // A number following another number with only blanks or commas between them marks the
            // gap as weak.
            if (!tokens.isEmpty() && tokens.last().kind == DateToken::Number && !strong) weakGap = true;
            tokens.append({DateToken::Number, s.mid(i, j - i).toInt(), int(j - i)});
            strong = false;
            i = j;
        } else if (c.isLetter()) {
            qsizetype j = i;
            while (j < s.size() && s[j].isLetter()) ++j;
            const QString word = s.mid(i, j - i);
            // The point after a word is consumed here, so it does not set dotted.
            if (j < s.size() && s[j] == u'.') ++j; // abbreviation point
            if (const int m = monthOfWord(word, rs)) tokens.append({DateToken::Month, m, 0});
            else if (!isIgnorableWord(word, rs)) return false;
            strong = true;
            i = j;
        } else if (c == u'/' || c == u'-' || c == rs.dateSeparator) {
            strong = true;
            ++i;
        } else if (c == u',' || c == u' ') {
            ++i;
        } else if (c == u'.') {
            // A point separator, as in "5.3.2024", requires exactly three numbers in resolveDate.
            dotted = true;
            strong = true;
            ++i;
        } else {
            return false;
        }
    }
    return true;
}

bool resolveDate(const QList<DateToken> &tokens, bool dotted, bool weakGap, const RegionalSettings &rs,
                 int &y, int &m, int &d)
{
    QList<DateToken> nums;
    int month = 0;
    for (const DateToken &t : tokens) {
        if (t.kind == DateToken::Month) {
            // Two month names make the text no date.
            if (month) return false;
            month = t.value;
        } else nums.append(t);
    }
    // A number of three or more digits, or above 31, can only be a year.
    const auto isYear = [](const DateToken &t) { return t.digits >= 3 || t.value > 31; };
    // The current year comes from the clock, so a pinned clock decides the year of "5/3".
    const int thisYear = Year(Date());
    if (month) {
        m = month;
        if (nums.size() == 2) {
            // With a month name, the order of the numbers comes from which one looks like a year,
            // not from the regional order. "2024 March 5" and "5 March 24" both give the fifth of
            // March 2024.
            const bool yearFirst = isYear(nums[0]);
            const DateToken &yt = yearFirst ? nums[0] : nums[1];
            d = (yearFirst ? nums[1] : nums[0]).value;
            y = expandYear(yt.value, yt.digits);
        } else if (nums.size() == 1) {
            // A single year gives the first of that month ("March 2024"); a single day falls in
            // the current year.
            if (isYear(nums[0])) { y = expandYear(nums[0].value, nums[0].digits); d = 1; }
            else { d = nums[0].value; y = thisYear; }
        } else return false;
        return true;
    }
    // Without a month name, "1 5" or "1,5" is rejected, as is a dotted text without three numbers.
    if (weakGap || (dotted && nums.size() != 3)) return false;
    if (nums.size() == 3) {
        const DateToken &a = nums[0], &b = nums[1], &c = nums[2];
        // A year-like first number forces year-month-day whatever the regional order, so
        // "2024-03-05" reads the same everywhere.
        if (isYear(a) || rs.dateOrder == DateOrder::YMD) {
            y = expandYear(a.value, a.digits); m = b.value; d = c.value;
        } else if (rs.dateOrder == DateOrder::DMY) {
            d = a.value; m = b.value; y = expandYear(c.value, c.digits);
        } else {
            m = a.value; d = b.value; y = expandYear(c.value, c.digits);
        }
        return true;
    }
    if (nums.size() == 2) {
        const DateToken &a = nums[0], &b = nums[1];
        // "3/2024" gives 2024-03-01. Two small numbers are day and month in the current year,
        // ordered by the regional settings.
        if (isYear(a)) { y = expandYear(a.value, a.digits); m = b.value; d = 1; }
        else if (isYear(b)) { m = a.value; y = expandYear(b.value, b.digits); d = 1; }
        else if (rs.dateOrder == DateOrder::MDY) { m = a.value; d = b.value; y = thisYear; }
        else { d = a.value; m = b.value; y = thisYear; }
        return true;
    }
    return false;
}

bool validDate(int y, int m, int d)
{
    // Checked before dayNumber, since QDate cannot represent an impossible date.
    return y >= 100 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= daysInMonth(y, m);
}

} // namespace

bool parseDateText(const QString &text, DateValue &out, const RegionalSettings &rs)
{
    QString s = text.trimmed();
    if (s.isEmpty()) return false;
    // The mark is taken off first so that the time pattern, anchored at the end, finds the digits.
    const int meridiem = takeMeridiem(s, rs);

    // Time part: h:mm[:ss] with ':' or the regional time separator, at the end.
    const QString sep = QRegularExpression::escape(QString(rs.timeSeparator));
    static thread_local QString lastSep;
    static thread_local QRegularExpression timeRe;
    // The compiled pattern is cached per thread and rebuilt only when the separator changes, so
    // threads need no lock.
    if (lastSep != sep) {
        lastSep = sep;
        timeRe = QRegularExpression(
            QStringLiteral("(\\d{1,2})\\s*(?::|%1)\\s*(\\d{1,2})(?:\\s*(?::|%1)\\s*(\\d{1,2}))?$").arg(sep));
    }
    bool hasTime = false;
    int hh = 0, mm = 0, ss = 0;
    const QRegularExpressionMatch tm = timeRe.match(s);
    // A time joined to other characters, as in "12/3:45", is not taken as a time; the text then
    // fails in tokenizeDate, which rejects ':'.
    if (tm.hasMatch() && (tm.capturedStart() == 0 || s[tm.capturedStart() - 1] == u' ')) {
        hasTime = true;
        hh = tm.captured(1).toInt();
        mm = tm.captured(2).toInt();
        ss = tm.captured(3).isEmpty() ? 0 : tm.captured(3).toInt();
        s = s.left(tm.capturedStart()).trimmed();
    }
    // A mark with no time, as in "5 pm", is no date.
    if (meridiem && !hasTime) return false;
    if (meridiem) {
        if (hh < 1 || hh > 12) return false;
        // 12 AM is 0, 12 PM is 12 and 1 PM is 13.
        hh = hh % 12 + (meridiem == 2 ? 12 : 0);
    }
    if (hh > 23 || mm > 59 || ss > 59) return false;

    qint64 days = 0;
    if (!s.isEmpty()) {
        QList<DateToken> tokens;
        bool dotted = false, weakGap = false;
        int y = 0, m = 0, d = 0;
        if (!tokenizeDate(s, rs, tokens, dotted, weakGap) || !resolveDate(tokens, dotted, weakGap, rs, y, m, d)
            || !validDate(y, m, d))
            return false;
        days = dayNumber(y, m, d);
    } else if (!hasTime) {
        return false;
    }
    out = fromDaySeconds(days, hh * 3600 + mm * 60 + ss);
    return true;
}

// ---------------------------------------------------------------- rendering

void appendLocalePattern(QString &out, DateValue d, const QString &pattern, const RegionalSettings &rs)
{
    const DateParts p = splitDate(d);
    // Weekday runs from 1 (Sunday) to 7; subtracting 1 gives the index into the day-name lists.
    const auto weekday = [&] { return Weekday(d) - 1; };
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        if (c == u'\'') {
            // A quoted run is copied as it stands. An unterminated quote copies the rest of the
            // pattern, and two quotes together give one quote.
            const qsizetype end = pattern.indexOf(u'\'', i + 1);
            if (end < 0) { out += QStringView(pattern).mid(i + 1); break; }
            if (end == i + 1) out += u'\'';
            else out += QStringView(pattern).mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        qsizetype n = 1;
        while (i + n < pattern.size() && pattern[i + n] == c) ++n;
        const auto num = [&](int v) { appendNumber(out, v, n >= 2 ? 2 : 1); };
        switch (c.unicode()) {
        case 'd':
            // QList::value returns an empty string when the regional list is shorter than the
            // index.
            if (n >= 4) out += rs.dayNames.value(weekday());
            else if (n == 3) out += rs.dayShortNames.value(weekday());
            else num(p.day);
            break;
        case 'M':
            if (n >= 4) out += rs.monthNames.value(p.month - 1);
            else if (n == 3) out += rs.monthShortNames.value(p.month - 1);
            else num(p.month);
            break;
        case 'y':
            // Three or more y's give the year padded to 4 digits. "yy" gives 2024 as "24", and a
            // single y gives 2005 as "5".
            if (n >= 3) appendNumber(out, p.year, 4);
            else num(p.year % 100);
            break;
        case 'H': num(p.hour); break;
        // 12-hour clock: hour 0 is 12 and hour 13 is 1.
        case 'h': num(p.hour % 12 == 0 ? 12 : p.hour % 12); break;
        case 'm': num(p.minute); break;
        case 's': num(p.second); break;
        // Any run of t's writes the whole designator once.
        case 't': out += p.hour < 12 ? rs.amDesignator : rs.pmDesignator; break;
        // Other characters are copied as often as they repeat.
        default: for (qsizetype k = 0; k < n; ++k) out += c; break;
        }
        i += n;
    }
}

QString formatLocalePattern(DateValue d, const QString &pattern, const RegionalSettings &rs)
{
    QString out;
    appendLocalePattern(out, d, pattern, rs);
    return out;
}

void appendGeneralDate(QString &out, DateValue d, const RegionalSettings &rs)
{
    qint64 days, secs;
    toDaySeconds(d, days, secs);
    // Day 0 shows the time alone, even at midnight. Serials between -1 and 0 also truncate to day
    // 0.
    if (days == 0) {
        appendLocalePattern(out, d, rs.longTimePattern, rs);
        return;
    }
    appendLocalePattern(out, d, rs.shortDatePattern, rs);
    // A date at midnight shows the date alone.
    if (secs != 0) {
        out += u' ';
        appendLocalePattern(out, d, rs.longTimePattern, rs);
    }
}

QString generalDate(DateValue d, const RegionalSettings &rs)
{
    QString out;
    appendGeneralDate(out, d, rs);
    return out;
}

// ---------------------------------------------------------------- clock

std::function<QDateTime()> clock()
{
    std::lock_guard<std::mutex> g(clockLock());
    // A copy is returned under the lock, so callers run the function without holding it.
    return clockSlot();
}

void setClock(std::function<QDateTime()> c)
{
    std::lock_guard<std::mutex> g(clockLock());
    clockSlot() = std::move(c);
}

namespace {
QDateTime readClock()
{
    const auto c = clock();
    // An empty function means the system clock.
    return c ? c() : QDateTime::currentDateTime();
}
} // namespace

// An invalid time from a pinned clock raises error 5 through fromQDateTime.
DateValue Now() { return fromQDateTime(readClock()); }
DateValue Date() { return datePart(Now()); }
DateValue Time() { return timePart(Now()); }

double Timer()
{
    const QDateTime now = readClock();
    // Timer keeps milliseconds, unlike Now, and also follows a pinned clock.
    return now.time().msecsSinceStartOfDay() / 1000.0;
}

// The previous clock is saved before it is replaced. The destructor puts it back, so nested guards
// restore in reverse order as their scopes end.
ClockGuard::ClockGuard(const QDateTime &fixed) : saved_(clock())
{
    setClock([fixed] { return fixed; });
}

ClockGuard::ClockGuard(std::function<QDateTime()> c) : saved_(clock()) { setClock(std::move(c)); }

ClockGuard::~ClockGuard() { setClock(std::move(saved_)); }

} // namespace vb
