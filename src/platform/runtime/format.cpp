/*
 * Formats runtime values with text patterns. A pattern is split into semicolon sections, its first
 * section is classed as number, date, text or literal, and the value is converted by numberOf or
 * dateOf and written by the matching renderer using the regional settings. Number sections are
 * tokenised into a NumPattern that records placeholders, grouping, scaling commas, percents and
 * exponent; renderNumber shifts the decimal point and rounds through toFixed. Named formats and
 * FormatNumber, FormatCurrency and FormatPercent build patterns that go through the same number
 * path. The same file also holds Round, Int, Fix, Abs, Sgn and Hex for doubles, Currency and
 * Variant.
 */
#include "platform/runtime/format.h"

#include "platform/runtime/datetime.h"
#include "platform/runtime/numtext.h"
#include "platform/runtime/regional.h"

#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace vb {

namespace {

// ------------------------------------------------------------------ sections

QStringList splitSections(const QString &pattern)
{
    QStringList out;
    QString cur;
    bool quoted = false;
    // Splits on semicolons outside double quotes, and a backslash keeps the next character with
    // it, so \; stays inside its section. For 0;(0);"zero;" this gives three sections, and the
    // last one keeps its quotes. There is always at least one section, an empty one for an empty
    // pattern.
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'"') quoted = !quoted;
        if (!quoted && c == u'\\' && i + 1 < pattern.size()) { cur += c; cur += pattern[++i]; continue; }
        if (!quoted && c == u';') { out << cur; cur.clear(); continue; }
        cur += c;
    }
    out << cur;
    return out;
}

enum class PatternKind { Number, Date, Text, Literal };

bool isDateLetter(QChar c)
{
    return QStringLiteral("dmyhnswqct").contains(c.toLower());
}

PatternKind classify(const QString &section)
{
    bool digit = false, text = false, date = false, caseMark = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        // Quoted runs and escaped characters are skipped, so their letters never count; an
        // unclosed quote runs to the end of the section.
        if (c == u'"') { const qsizetype e = section.indexOf(u'"', i + 1); i = e < 0 ? section.size() : e; continue; }
        if (c == u'\\') { ++i; continue; }
        if (c == u'0' || c == u'#') digit = true;
        else if (c == u'@' || c == u'&') text = true;
        else if (c == u'<' || c == u'>' || c == u'!') caseMark = true;
        else if (isDateLetter(c) || section.mid(i, 5).compare(u"AM/PM", Qt::CaseInsensitive) == 0
                 || section.mid(i, 3).compare(u"A/P", Qt::CaseInsensitive) == 0)
            date = true;
    }
    // Priority: any 0 or # makes the section Number even when date letters appear, as in "0 d".
    // After that comes @ or &, then date letters, and then a case mark on its own makes it Text. A
    // section with none of these is Literal.
    if (digit) return PatternKind::Number;
    if (text) return PatternKind::Text;
    if (date) return PatternKind::Date;
    if (caseMark) return PatternKind::Text;
    return PatternKind::Literal;
}

// Literal text of a section: quotes and backslashes removed.
QString literalText(const QString &section)
{
    QString out;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == u'"') continue;
        // A lone backslash at the end is kept as itself.
        if (c == u'\\' && i + 1 < section.size()) { out += section[++i]; continue; }
        out += c;
    }
    return out;
}

// ------------------------------------------------------------------ numbers

struct NumToken {
    enum Kind { Digit, Point, Literal, Percent, Comma, Exponent } kind;
    QChar ch;          // '0' or '#' for digits, 'E'/'e' for exponent
    QString text;      // literal text; exponent sign ("+" or "-")
    int expDigits = 0; // '0' placeholders after E+
};

struct NumPattern {
    QList<NumToken> tokens;
    // Placeholders before the point, or all non-exponent ones when there is no point.
    int intPlaceholders = 0;
    int firstZero = -1;         // index among integer placeholders of the first '0'
    // Placeholders after the point and before any exponent.
    int fracPlaceholders = 0;
    bool hasPoint = false;
    bool grouping = false;
    int scale = 0;              // commas that divide by 1000
    int percents = 0;
    bool exponent = false;
};

NumPattern parseNumberPattern(const QString &s)
{
    NumPattern p;
    bool inFraction = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'"') {
            const qsizetype e = s.indexOf(u'"', i + 1);
            const QString lit = e < 0 ? s.mid(i + 1) : s.mid(i + 1, e - i - 1);
            p.tokens.append({NumToken::Literal, c, lit});
            i = e < 0 ? s.size() : e;
        } else if (c == u'\\' && i + 1 < s.size()) {
            p.tokens.append({NumToken::Literal, c, QString(s[++i])});
        } else if (c == u'0' || c == u'#') {
            // Once E+ or E- has been seen, a placeholder only widens the last token's expDigits:
            // each '0' adds one and '#' adds none, so "0.00E+00" gives 2.
            if (p.exponent) { p.tokens.last().expDigits += c == u'0' ? 1 : 0; continue; }
            p.tokens.append({NumToken::Digit, c, {}});
            if (inFraction) ++p.fracPlaceholders;
            else {
                // For "##00", firstZero is 2 of 4 placeholders, so at least 4 - 2 = 2 integer
                // digits are always shown.
                if (c == u'0' && p.firstZero < 0) p.firstZero = p.intPlaceholders;
                ++p.intPlaceholders;
            }
        } else if (c == u'.' && !inFraction && !p.exponent) {
            inFraction = true;
            p.hasPoint = true;
            p.tokens.append({NumToken::Point, c, {}});
        } else if (c == u',' && !inFraction && !p.exponent) {
            p.tokens.append({NumToken::Comma, c, {}});
        } else if (c == u'%') {
            ++p.percents;
            p.tokens.append({NumToken::Percent, c, QStringLiteral("%")});
        } else if ((c == u'E' || c == u'e') && i + 1 < s.size() && (s[i + 1] == u'+' || s[i + 1] == u'-') && !p.exponent) {
            p.exponent = true;
            p.tokens.append({NumToken::Exponent, c, QString(s[i + 1])});
            ++i;
        } else {
            p.tokens.append({NumToken::Literal, c, QString(c)});
        }
    }
    // A comma with a digit placeholder after it (before the point) groups thousands;
    // the others, at the end of the integer digits, divide by 1000.
    for (qsizetype i = 0; i < p.tokens.size(); ++i) {
        // In "#,##0,," the first comma has digits after it, so it sets grouping. The last two have
        // digits only before them, so scale becomes 2 and the value is later divided by 1000
        // twice. A comma with no digits on either side has no effect.
        if (p.tokens[i].kind != NumToken::Comma) continue;
        bool digitAfter = false;
        for (qsizetype j = i + 1; j < p.tokens.size() && p.tokens[j].kind != NumToken::Point
                                  && p.tokens[j].kind != NumToken::Exponent; ++j)
            digitAfter = digitAfter || p.tokens[j].kind == NumToken::Digit;
        bool digitBefore = false;
        for (qsizetype j = 0; j < i; ++j) digitBefore = digitBefore || p.tokens[j].kind == NumToken::Digit;
        if (digitAfter) p.grouping = true;
        else if (digitBefore) ++p.scale;
    }
    return p;
}

// The magnitude as digits, with the sign kept apart as -1, 0 or 1; numberOf clears dec.negative.
struct NumberValue {
    DecimalText dec;
    int sign = 0;
};

// A value as decimal digits; nullopt when it is not a number (a text that does not read).
std::optional<NumberValue> numberOf(const Variant &v)
{
    NumberValue n;
    switch (v.type()) {
    case VarType::Currency: n.dec = DecimalText::fromCurrency(v.rawCurrency()); break;
    case VarType::Single: n.dec = DecimalText::fromDouble(v.rawDouble(), 7); break;
    case VarType::String: {
        double d;
        // A string that does not read as a number under the regional settings gives nullopt, which
        // callers show as plain text.
        if (!parseNumberText(v.rawString(), regional(), d)) return std::nullopt;
        n.dec = DecimalText::fromDouble(d);
        break;
    }
    case VarType::Object: case VarType::Error: case VarType::Null: return std::nullopt;
    default: n.dec = DecimalText::fromDouble(v.toDouble()); break;
    }
    // sign is taken before negative is cleared, so any zero is sign 0.
    n.sign = n.dec.isZero() ? 0 : (n.dec.negative ? -1 : 1);
    n.dec.negative = false;
    return n;
}

QString renderNumber(const NumPattern &p, DecimalText dec, const RegionalSettings &rs, bool &roundedZero)
{
    // Each % moves the point two places right and each scaling comma moves it three places left.
    // For example, 0.125 (digits 125, point 0) under "0%" gets point 2, that is 12.5, which rounds
    // to 13.
    dec.point += 2 * p.percents - 3 * p.scale;
    int exponent = 0;
    if (p.exponent && !dec.isZero()) {
        // The point is moved so that max(intPlaceholders, 1) digits stand before it. For example,
        // 12345 (point 5) under "0.00E+00" gets exponent 4 and point 1, so it is written as
        // 1.23E+04.
        exponent = dec.point - std::max(p.intPlaceholders, 1);
        dec.point -= exponent;
    }
    QString ip, fp;
    toFixed(dec, p.fracPlaceholders, RoundMode::HalfAwayFromZero, ip, fp);
    if (p.exponent && ip.size() > std::max(p.intPlaceholders, 1)) { // 9.99 -> 10.0: one more
        ++exponent;
        dec.point -= 1;
        toFixed(dec, p.fracPlaceholders, RoundMode::HalfAwayFromZero, ip, fp);
    }
    // True when ip is empty and every fraction digit is 0; formatNumberSections then drops the
    // minus, so a tiny negative that rounds away is not shown as -0.
    roundedZero = ip.isEmpty() && fp.count(u'0') == fp.size();
    // ip is padded with zeros up to the placeholders from the first '0' on: 5 under "000" becomes
    // 005.
    if (p.firstZero >= 0 && ip.size() < p.intPlaceholders - p.firstZero)
        ip.prepend(QString(p.intPlaceholders - p.firstZero - ip.size(), u'0'));
    // Trailing zeros shown by '#' placeholders of the fraction are dropped.
    int shownFrac = p.fracPlaceholders;
    {
        // kinds lists the fraction placeholders in order, so trailing '#' positions holding 0 are
        // cut: 1.5 under "0.##" shows 1.5, and under "0.00" shows 1.50.
        QList<QChar> kinds;
        bool after = false;
        for (const NumToken &t : p.tokens) {
            if (t.kind == NumToken::Point) after = true;
            else if (t.kind == NumToken::Exponent) break;
            else if (after && t.kind == NumToken::Digit) kinds << t.ch;
        }
        while (shownFrac > 0 && kinds[shownFrac - 1] == u'#' && fp[shownFrac - 1] == u'0') --shownFrac;
    }

    QString out;
    const int total = int(ip.size());
    int emitted = 0, placeholder = 0, fracIndex = 0;
    bool inFraction = false, inExponent = false, intDone = false;
    // A separator follows a digit when grouping is on and the count of integer digits still to
    // come is a positive multiple of 3. For 1234567 that happens after the 1 (6 left) and after
    // the 4 (3 left), giving 1,234,567.
    const auto emitDigits = [&](const QString &digits) {
        for (QChar d : digits) {
            out += d;
            ++emitted;
            const int left = total - emitted;
            if (p.grouping && left > 0 && left % 3 == 0) out += rs.thousandsSeparator;
        }
    };
    const auto flushInteger = [&] { // digits of a pattern without integer placeholders
        if (!intDone && p.intPlaceholders == 0) emitDigits(ip);
        intDone = true;
    };
    for (const NumToken &t : p.tokens) {
        switch (t.kind) {
        case NumToken::Digit:
            if (inExponent) break;
            if (!inFraction) {
                // j is the index in ip of this placeholder's digit, counted from the right, and
                // the first placeholder also takes every extra leading digit. For 12345 under
                // "#0", the first placeholder gets j = 3 and writes 1234, then the second gets j =
                // 4 and writes 5. A negative j means fewer digits than placeholders, so nothing is
                // written.
                const int j = total - (p.intPlaceholders - placeholder);
                if (placeholder == 0 && j > 0) emitDigits(ip.left(j + 1));
                else if (j >= 0) emitDigits(ip.mid(j, 1));
                ++placeholder;
            } else {
                // Fraction digits past shownFrac are not written, but fracIndex still advances so
                // later placeholders stay aligned.
                if (fracIndex < shownFrac) out += fp[fracIndex];
                ++fracIndex;
            }
            break;
        case NumToken::Point:
            flushInteger();
            inFraction = true;
            out += rs.decimalSeparator;
            break;
        case NumToken::Exponent: {
            flushInteger();
            inExponent = true;
            // Writes the pattern's own E or e, then a minus for a negative exponent or a plus only
            // under E+, then the exponent zero-padded to the count of '0's (at least one digit):
            // exponent 4 under E+00 gives E+04.
            out += t.ch;
            if (exponent < 0) out += u'-';
            else if (t.text == u"+") out += u'+';
            out += QStringLiteral("%1").arg(std::abs(exponent), std::max(t.expDigits, 1), 10, QChar(u'0'));
            break;
        }
        // Commas only set grouping or scale, and write nothing themselves.
        case NumToken::Comma: break;
        case NumToken::Literal: case NumToken::Percent: out += t.text; break;
        }
    }
    // A pattern without integer placeholders still writes its integer digits, at its point, its
    // exponent or its end, so 12.5 under ".0" gives 12.5.
    flushInteger();
    return out;
}

QString formatNumberSections(const QStringList &sections, const NumberValue &n, const RegionalSettings &rs)
{
    QString section = sections[0];
    bool minus = n.sign < 0;
    // A non-empty second section writes negatives without an added minus, since it carries its own
    // sign: -5 under "0;(0)" gives (5). A non-empty third section is used for sign 0, which is
    // read before rounding.
    if (n.sign < 0 && sections.size() > 1 && !sections[1].isEmpty()) { section = sections[1]; minus = false; }
    if (n.sign == 0 && sections.size() > 2 && !sections[2].isEmpty()) section = sections[2];
    // A section without placeholders is written as its literal text, unless it holds a %, which
    // still goes through renderNumber: 0.5 under "%" gives 50%.
    if (classify(section) == PatternKind::Literal && section.indexOf(u'%') < 0) return literalText(section);
    bool roundedZero = false;
    const QString body = renderNumber(parseNumberPattern(section), n.dec, rs, roundedZero);
    // The minus goes before the whole body, literal prefix included.
    return (minus && !roundedZero) ? u'-' + body : body;
}

// ------------------------------------------------------------------ dates

// A date pattern read into its parts: literal texts (a separator is its kind, the
// regional one put in when a date is written) and runs of the same letter.
struct DateTok {
    QChar kind;
    int count;
    QString text;
};
struct DatePattern {
    QList<DateTok> toks;
    bool twelveHour = false;
};

DatePattern readDatePattern(const QString &s)
{
    DatePattern pattern;
    QList<DateTok> &toks = pattern.toks;
    for (qsizetype i = 0; i < s.size();) {
        const QChar c = s[i];
        const QChar lc = c.toLower();
        if (c == u'"') {
            const qsizetype e = s.indexOf(u'"', i + 1);
            // Quoted text and escaped characters become literal 'L' tokens.
            toks.append({u'L', 0, e < 0 ? s.mid(i + 1) : s.mid(i + 1, e - i - 1)});
            i = e < 0 ? s.size() : e + 1;
            continue;
        }
        if (c == u'\\' && i + 1 < s.size()) { toks.append({u'L', 0, QString(s[i + 1])}); i += 2; continue; }
        // AM/PM keeps case by its first letter: am/pm marks the token "lower". Any of the AM/PM,
        // A/P and AMPM forms sets twelveHour, which changes every hour token in the pattern.
        if (QStringView(s).mid(i, 5).compare(u"AM/PM", Qt::CaseInsensitive) == 0) {
            const bool upper = c == u'A';
            toks.append({u'P', 5, upper ? QString() : QStringLiteral("lower")});
            pattern.twelveHour = true;
            i += 5;
            continue;
        }
        if (QStringView(s).mid(i, 3).compare(u"A/P", Qt::CaseInsensitive) == 0) {
            toks.append({u'p', 3, c == u'A' ? QStringLiteral("AP") : QStringLiteral("ap")});
            pattern.twelveHour = true;
            i += 3;
            continue;
        }
        // AMPM (count 4) writes the regional designators, while AM/PM (count 5) writes a fixed AM
        // or PM.
        if (QStringView(s).mid(i, 4).compare(u"AMPM", Qt::CaseInsensitive) == 0) {
            toks.append({u'P', 4, QString()});
            pattern.twelveHour = true;
            i += 4;
            continue;
        }
        // A run of one date letter, in any case, becomes a single token with its length: dd gives
        // ('d', 2) and MMM gives ('m', 3).
        if (QStringView(u"dmyhnswqct").contains(lc)) {
            qsizetype n = 1;
            while (i + n < s.size() && s[i + n].toLower() == lc) ++n;
            toks.append({lc, int(n), {}});
            i += n;
            continue;
        }
        // A / or : becomes a separator token, replaced by the regional date or time separator when
        // written; any other character is literal.
        if (c == u'/') toks.append({u'D', 0, {}});
        else if (c == u':') toks.append({u'T', 0, {}});
        else toks.append({u'L', 0, QString(c)});
        ++i;
    }
    return pattern;
}

QString renderDate(const DatePattern &read, DateValue d, const RegionalSettings &rs)
{
    const DateParts p = splitDate(d);
    // Two digits written in place (every value written so is below 100).
    const auto two = [](int v) {
        const QChar digits[2] = {QChar(u'0' + v / 10 % 10), QChar(u'0' + v % 10)};
        return QString(digits, 2);
    };
    const QList<DateTok> &toks = read.toks;
    const bool twelveHour = read.twelveHour;
    const auto isText = [](QChar kind) { return kind == u'L' || kind == u'D' || kind == u'T'; };
    // The kind of the nearest non-text token before (step -1) or after (step +1) index from; a
    // null QChar when there is none.
    const auto neighbour = [&](qsizetype from, int step) -> QChar {
        for (qsizetype j = from + step; j >= 0 && j < toks.size(); j += step)
            if (!isText(toks[j].kind)) return toks[j].kind;
        return QChar();
    };
    QString out;
    for (qsizetype i = 0; i < toks.size(); ++i) {
        const DateTok &t = toks[i];
        const int n = t.count;
        switch (t.kind.unicode()) {
        case 'L': out += t.text; break;
        case 'D': out += rs.dateSeparator; break;
        case 'T': out += rs.timeSeparator; break;
        // d and dd give the day; ddd and dddd give names indexed by Weekday(d) - 1; ddddd gives
        // the regional short date; six or more d's give the long date.
        case 'd':
            if (n == 1) out += QString::number(p.day);
            else if (n == 2) out += two(p.day);
            else if (n == 3) out += rs.dayShortNames.value(Weekday(d) - 1);
            else if (n == 4) out += rs.dayNames.value(Weekday(d) - 1);
            else if (n == 5) out += formatLocalePattern(d, rs.shortDatePattern, rs);
            else out += formatLocalePattern(d, rs.longDatePattern, rs);
            break;
        case 'm':
            // m or mm means minutes when the nearest token before it is an hour or the one after
            // it is a second, so hh:mm gives minutes and mm/dd gives the month. Three or more m's
            // are always month names.
            if (n <= 2 && (neighbour(i, -1) == u'h' || neighbour(i, 1) == u's'))
                out += n == 1 ? QString::number(p.minute) : two(p.minute);
            else if (n == 1) out += QString::number(p.month);
            else if (n == 2) out += two(p.month);
            else if (n == 3) out += rs.monthShortNames.value(p.month - 1);
            else out += rs.monthNames.value(p.month - 1);
            break;
        case 'y':
            // y gives the day of the year, yy the year modulo 100, and three or more y's the year
            // padded to four digits.
            if (n == 1) out += QString::number(QDate(p.year, p.month, p.day).dayOfYear());
            else if (n == 2) out += two(p.year % 100);
            else out += QStringLiteral("%1").arg(p.year, 4, 10, QChar(u'0'));
            break;
        case 'h': {
            // In twelve-hour patterns, hours 0 and 12 both show as 12, and 13 shows as 1.
            const int h = twelveHour ? (p.hour % 12 == 0 ? 12 : p.hour % 12) : p.hour;
            out += n == 1 ? QString::number(h) : two(h);
            break;
        }
        case 'n': out += n == 1 ? QString::number(p.minute) : two(p.minute); break;
        case 's': out += n == 1 ? QString::number(p.second) : two(p.second); break;
        case 'w':
            if (n == 1) out += QString::number(Weekday(d));
            else out += QString::number(DateDiff(QStringLiteral("ww"), DateSerial(p.year, 1, 1), d) + 1);
            break;
        // Quarter from month: May is (5 - 1) / 3 + 1 = 2.
        case 'q': out += QString::number((p.month - 1) / 3 + 1); break;
        case 'c': out += generalDate(d, rs); break;
        case 't':
            // Only ttttt is a pattern (the long time); other runs are written back as that many
            // t's.
            if (n == 5) out += formatLocalePattern(d, rs.longTimePattern, rs);
            else out += QString(n, QChar(u't'));
            break;
        case 'P': {
            QString m = p.hour < 12 ? rs.amDesignator : rs.pmDesignator;
            if (n == 5) m = p.hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
            out += t.text == u"lower" ? m.toLower() : m;
            break;
        }
        case 'p': {
            const QString m = p.hour < 12 ? QStringLiteral("A") : QStringLiteral("P");
            out += t.text == u"ap" ? m.toLower() : m;
            break;
        }
        default: break;
        }
    }
    return out;
}

QString renderDate(const QString &s, DateValue d, const RegionalSettings &rs)
{
    return renderDate(readDatePattern(s), d, rs);
}

std::optional<DateValue> dateOf(const Variant &v)
{
    switch (v.type()) {
    case VarType::Date: return v.rawDate();
    case VarType::String: {
        DateValue d;
        // A string is tried as a date first, then as a number taken as a date serial; one that
        // reads as neither gives nullopt.
        if (parseDateText(v.rawString(), d, regional())) return d;
        double x;
        if (parseNumberText(v.rawString(), regional(), x)) return DateValue{x};
        return std::nullopt;
    }
    case VarType::Object: case VarType::Error: case VarType::Null: return std::nullopt;
    default:
        // Other types go through toDate, and a VbError it raises becomes nullopt instead of
        // propagating.
        try {
            return v.toDate();
        } catch (const VbError &) {
            return std::nullopt;
        }
    }
}

// ------------------------------------------------------------------ texts

QString renderText(const QString &section, const QString &value)
{
    QList<QPair<QChar, QString>> toks; // '@', '&' placeholders or 'L' literal
    bool lower = false, upper = false, leftToRight = false;
    // @ and & become placeholder tokens and other characters become literals; <, > and ! only set
    // lower case, upper case and left-to-right filling.
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == u'"') {
            const qsizetype e = section.indexOf(u'"', i + 1);
            toks.append({u'L', e < 0 ? section.mid(i + 1) : section.mid(i + 1, e - i - 1)});
            i = e < 0 ? section.size() : e;
        } else if (c == u'\\' && i + 1 < section.size()) toks.append({u'L', QString(section[++i])});
        else if (c == u'@' || c == u'&') toks.append({c, {}});
        else if (c == u'<') lower = true;
        else if (c == u'>') upper = true;
        else if (c == u'!') leftToRight = true;
        else toks.append({u'L', QString(c)});
    }
    QString text = value;
    if (lower) text = text.toLower();
    // When both < and > appear, upper case wins because it is applied last.
    if (upper) text = text.toUpper();
    int placeholders = 0;
    for (const auto &t : toks) placeholders += t.first != u'L';
    // With no placeholders, the section's literal text, with case marks removed, is followed by
    // the whole text.
    if (placeholders == 0) return literalText(section).remove(u'<').remove(u'>').remove(u'!') + text;
    // Characters beyond the placeholder count; they are placed next to the outermost placeholder,
    // never dropped.
    const int extra = std::max<int>(0, int(text.size()) - placeholders);
    // Right to left: the text's last character goes to the last placeholder.
    QString out;
    int slot = 0;
    qsizetype pos = leftToRight ? 0 : qsizetype(text.size()) - placeholders; // text index of the first slot
    for (const auto &t : toks) {
        if (t.first == u'L') { out += t.second; continue; }
        // A short text leaves positions with no character: '@' writes a space there and '&' writes
        // nothing. Right to left, pos starts negative, so the blanks come first: "@@@@" with ab
        // gives two spaces then ab. Left to right, "!@@@@" gives ab and then two spaces.
        if (leftToRight) {
            if (pos < text.size()) out += text[pos];
            else if (t.first == u'@') out += u' ';
            if (slot == placeholders - 1 && extra > 0) out += text.mid(pos + 1);
        } else {
            if (slot == 0 && extra > 0) out += text.left(extra);
            if (pos >= 0) out += text[pos];
            else if (t.first == u'@') out += u' ';
        }
        ++pos;
        ++slot;
    }
    return out;
}

// ------------------------------------------------------------------ named formats

QString groupedPattern(int decimals, bool group, bool leadingDigit)
{
    // With group and a leading digit, 2 decimals give #,##0.00. Without a leading digit the
    // pattern is #,###.00, so 0.5 shows .50.
    QString p = group ? QStringLiteral("#,##") : QStringLiteral("##");
    p += leadingDigit ? u'0' : u'#';
    if (decimals > 0) p += u'.' + QString(decimals, u'0');
    return p;
}

// Quotes inside are removed, so the text stays one literal in the pattern.
QString quoted(const QString &s) { return u'"' + QString(s).remove(u'"') + u'"'; }

const QStringList &namedNumeric()
{
    static const QStringList numeric = {QStringLiteral("general number"), QStringLiteral("currency"),
                                        QStringLiteral("fixed"), QStringLiteral("standard"), QStringLiteral("percent"),
                                        QStringLiteral("scientific"), QStringLiteral("yes/no"),
                                        QStringLiteral("true/false"), QStringLiteral("on/off")};
    return numeric;
}

const QStringList &namedDates()
{
    static const QStringList dates = {QStringLiteral("general date"), QStringLiteral("long date"),
                                      QStringLiteral("medium date"), QStringLiteral("short date"),
                                      QStringLiteral("long time"), QStringLiteral("medium time"),
                                      QStringLiteral("short time")};
    return dates;
}

bool isNamedFormat(const QString &name)
{
    // Names match regardless of case and surrounding spaces.
    const QString n = name.trimmed().toLower();
    return namedNumeric().contains(n) || namedDates().contains(n);
}

std::optional<QString> formatNamed(const Variant &v, const QString &name, const RegionalSettings &rs)
{
    const QString n = name.trimmed().toLower();
    const QStringList &numeric = namedNumeric();
    const QStringList &dates = namedDates();
    if (numeric.contains(n)) {
        const auto num = numberOf(v);
        // A value that does not read as a number gives its own text if it is a string, otherwise
        // an empty string; dates below follow the same rule.
        if (!num) return v.isString() ? v.rawString() : QString();
        // Any nonzero sign counts as yes, true or on.
        if (n == u"yes/no") return num->sign ? QStringLiteral("Yes") : QStringLiteral("No");
        if (n == u"true/false") return num->sign ? QStringLiteral("True") : QStringLiteral("False");
        if (n == u"on/off") return num->sign ? QStringLiteral("On") : QStringLiteral("Off");
        if (n == u"general number") {
            DecimalText d = num->dec;
            d.negative = num->sign < 0;
            QString s = d.isZero() ? QStringLiteral("0") : QString();
            if (!d.isZero()) {
                // Rebuilds the double as 0.<digits>e<point>: digits 125 with point 1 read as
                // 0.125e1, that is 1.25. The result is written with doubleToText using the
                // regional decimal separator.
                const double x = (d.negative ? -1 : 1) * (QStringLiteral("0.") + d.digits + QStringLiteral("e") + QString::number(d.point)).toDouble();
                s = doubleToText(x, 15, rs.decimalSeparator);
            }
            return s;
        }
        if (n == u"currency") return FormatCurrency(v);
        if (n == u"fixed") return formatNumberSections({QStringLiteral("0.00")}, *num, rs);
        if (n == u"standard") return formatNumberSections({QStringLiteral("#,##0.00")}, *num, rs);
        if (n == u"percent") return formatNumberSections({QStringLiteral("0.00%")}, *num, rs);
        // Scientific is the only numeric name left at this point.
        return formatNumberSections({QStringLiteral("0.00E+00")}, *num, rs);
    }
    if (dates.contains(n)) {
        const auto d = dateOf(v);
        if (!d) return v.isString() ? v.rawString() : QString();
        if (n == u"general date") return generalDate(*d, rs);
        if (n == u"long date") return formatLocalePattern(*d, rs.longDatePattern, rs);
        if (n == u"medium date") return renderDate(QStringLiteral("dd-mmm-yy"), *d, rs);
        if (n == u"short date") return formatLocalePattern(*d, rs.shortDatePattern, rs);
        if (n == u"long time") return formatLocalePattern(*d, rs.longTimePattern, rs);
        // AMPM makes hh twelve-hour and writes the regional designators; the colon becomes the
        // regional time separator.
        if (n == u"medium time") return renderDate(QStringLiteral("hh:mm AMPM"), *d, rs);
        return renderDate(QStringLiteral("hh:mm"), *d, rs);
    }
    return std::nullopt;
}

QString plainText(const Variant &v)
{
    // Null and Empty both give an empty string.
    if (v.isNull() || v.isEmpty()) return {};
    return v.toString();
}

QString formatWith(const Variant &value, int decimals, int leading, int parens, int group, const QString &prefix,
                   const QString &suffix, bool percent)
{
    const RegionalSettings &rs = regional();
    auto num = numberOf(value);
    // A value that does not read as a number raises type mismatch.
    if (!num) raise(ErrTypeMismatch);
    if (decimals < -1) raise(ErrInvalidProcedureCall);
    // Only TristateFalse turns grouping or the leading digit off; every other value keeps them on.
    const bool useGroup = group != TristateFalse;
    const bool useLeading = leading != TristateFalse;
    QString body = groupedPattern(decimals, useGroup, useLeading);
    if (percent) body += u'%';
    const QString pos = quoted(prefix) + body + quoted(suffix);
    // Negatives always get a second section of their own, so formatNumberSections adds no minus of
    // its own. For example, prefix $, 2 decimals and parens on give ($1,234.50) for -1234.5.
    const QString neg = parens == TristateTrue ? QStringLiteral("(") + pos + QStringLiteral(")") : QStringLiteral("-") + pos;
    return formatNumberSections({pos, neg}, *num, rs);
}

// What a pattern says, read once for the pattern given last: a list or a grid
// formats every row's value with one pattern.
struct ReadPattern {
    QString pattern;
    bool named = false;
    QStringList sections;
    PatternKind kind = PatternKind::Literal;
    DatePattern date; // a date's pattern read into its parts
};

ReadPattern readPattern(const QString &pattern)
{
    // Each thread keeps the last pattern it read and re-reads only when a different pattern
    // arrives; the cached ReadPattern is returned as a copy.
    thread_local ReadPattern last;
    thread_local bool read = false;
    if (!read || last.pattern != pattern) {
        ReadPattern p;
        p.pattern = pattern;
        p.named = isNamedFormat(pattern);
        p.sections = splitSections(pattern);
        // Only the first section decides the kind, and only it is pre-read as a date pattern.
        p.kind = classify(p.sections[0]);
        if (p.kind == PatternKind::Date) p.date = readDatePattern(p.sections[0]);
        last = std::move(p);
        read = true;
    }
    return last;
}

} // namespace

QString Format(const Variant &value, const QString &pattern)
{
    const RegionalSettings &rs = regional();
    // An empty pattern gives the value's plain text.
    if (pattern.isEmpty()) return plainText(value);
    const ReadPattern read = readPattern(pattern);
    // Names take precedence over reading the same text as a pattern.
    if (read.named)
        if (const auto named = formatNamed(value, pattern, rs)) return *named;
    const QStringList &sections = read.sections;
    // Null uses the fourth section as literal text if there is one, otherwise empty text; Empty
    // gives empty text under any pattern.
    if (value.isNull()) return sections.size() >= 4 ? literalText(sections[3]) : QString();
    if (value.isEmpty()) return {};
    switch (read.kind) {
    case PatternKind::Text: {
        const QString text = plainText(value);
        // An empty text uses the second section when there is one.
        if (text.isEmpty() && sections.size() > 1) return renderText(sections[1], text);
        return renderText(sections[0], text);
    }
    case PatternKind::Date: {
        const auto d = dateOf(value);
        // A value that does not read as a date is shown as plain text, and a non-number under a
        // number pattern is treated the same way below.
        if (!d) return plainText(value);
        return renderDate(read.date, *d, rs);
    }
    case PatternKind::Number: case PatternKind::Literal: {
        // A date under a literal pattern shows just the first section's text; other values still
        // pick a section by their sign.
        if (value.type() == VarType::Date && read.kind == PatternKind::Literal) return literalText(sections[0]);
        const auto n = numberOf(value);
        if (!n) return plainText(value);
        return formatNumberSections(sections, *n, rs);
    }
    }
    return {};
}

QString FormatNumber(const Variant &value, int decimals, int includeLeadingDigit, int useParensForNegative,
                     int groupDigits)
{
    // Any negative decimals becomes 2; FormatPercent below does the same.
    return formatWith(value, decimals < 0 ? 2 : decimals, includeLeadingDigit, useParensForNegative, groupDigits,
                      {}, {}, false);
}

QString FormatCurrency(const Variant &value, int decimals, int includeLeadingDigit, int useParensForNegative,
                       int groupDigits)
{
    const RegionalSettings &rs = regional();
    // The symbol goes before or after the number according to the regional setting, with a space
    // when currencySpace is set; negative decimals take the regional currency digits.
    const QString gap = rs.currencySpace ? QStringLiteral(" ") : QString();
    const QString prefix = rs.currencySymbolFirst ? rs.currencySymbol + gap : QString();
    const QString suffix = rs.currencySymbolFirst ? QString() : gap + rs.currencySymbol;
    return formatWith(value, decimals < 0 ? rs.currencyDigits : decimals, includeLeadingDigit, useParensForNegative,
                      groupDigits, prefix, suffix, false);
}

QString FormatPercent(const Variant &value, int decimals, int includeLeadingDigit, int useParensForNegative,
                      int groupDigits)
{
    return formatWith(value, decimals < 0 ? 2 : decimals, includeLeadingDigit, useParensForNegative, groupDigits,
                      {}, {}, true);
}

// ------------------------------------------------------------------ numbers

double Round(double value, int decimals)
{
    if (decimals < 0) raise(ErrInvalidProcedureCall);
    // Infinities, NaN and zero come back unchanged, so -0 keeps its sign.
    if (!std::isfinite(value) || value == 0.0) return value;
    const DecimalText d = DecimalText::fromDouble(value);
    QString ip, fp;
    // Rounds the decimal digits half to even: Round(2.5, 0) gives 2 and Round(3.5, 0) gives 4.
    toFixed(d, decimals, RoundMode::HalfEven, ip, fp);
    // An empty integer part reads as 0.
    const double mag = (ip.isEmpty() ? QStringLiteral("0") : ip).append(u'.').append(fp).toDouble();
    return d.negative ? -mag : mag;
}

Currency Round(Currency value, int decimals) { return roundCurrency(value, decimals); }

Variant Round(const Variant &value, int decimals)
{
    if (decimals < 0) raise(ErrInvalidProcedureCall);
    switch (value.type()) {
    case VarType::Null: return value;
    // Empty gives integer 0, Boolean gives -1 or 0, and whole-number types come back unchanged.
    case VarType::Empty: return Variant::integer(0);
    case VarType::Integer: case VarType::Long: case VarType::Byte: return value;
    case VarType::Boolean: return Variant::integer(value.rawBool() ? -1 : 0);
    case VarType::Currency: return Variant(roundCurrency(value.rawCurrency(), decimals));
    // A Single is rounded as a double and stored back as a Single.
    case VarType::Single: return Variant::single(float(Round(value.rawDouble(), decimals)));
    default: return Variant(Round(value.toDouble(), decimals));
    }
}

// Int floors (-2.5 gives -3) and Fix truncates toward zero (-2.5 gives -2).
double Int(double value) { return std::floor(value); }
double Fix(double value) { return std::trunc(value); }
double Abs(double value) { return std::fabs(value); }
int Sgn(double value) { return value > 0 ? 1 : (value < 0 ? -1 : 0); }

namespace {

Variant wholeOf(const Variant &value, bool towardsZero)
{
    switch (value.type()) {
    case VarType::Null: return value;
    case VarType::Empty: return Variant::integer(0);
    case VarType::Integer: case VarType::Long: case VarType::Byte: return value;
    case VarType::Boolean: return Variant::integer(value.rawBool() ? -1 : 0);
    case VarType::Currency: {
        // Currency is scaled by 10000 and integer division truncates toward zero, so Int moves a
        // negative value with a fraction down one more step: -2.5 (scaled -25000) gives w = -2,
        // then -3.
        const std::int64_t s = value.rawCurrency().scaled;
        std::int64_t w = s / 10000;
        if (!towardsZero && s < 0 && s % 10000 != 0) --w;
        return Variant(Currency::fromScaled(w * 10000));
    }
    case VarType::Date: {
        // A date keeps its Date type and loses its time of day.
        const double d = towardsZero ? std::trunc(value.rawDouble()) : std::floor(value.rawDouble());
        return Variant(DateValue{d});
    }
    default: {
        const double d = value.toDouble();
        return Variant(towardsZero ? std::trunc(d) : std::floor(d));
    }
    }
}

} // namespace

Variant Int(const Variant &value) { return wholeOf(value, false); }
Variant Fix(const Variant &value) { return wholeOf(value, true); }

Variant Abs(const Variant &value)
{
    switch (value.type()) {
    case VarType::Null: return value;
    case VarType::Empty: return Variant::integer(0);
    case VarType::Integer:
        // The smallest Integer or Long has no positive value in its own type, so it raises
        // overflow instead.
        if (value.rawLong() == std::numeric_limits<std::int16_t>::min()) raise(ErrOverflow);
        return Variant::integer(std::int16_t(std::abs(value.rawLong())));
    case VarType::Long:
        if (value.rawLong() == std::numeric_limits<std::int32_t>::min()) raise(ErrOverflow);
        return Variant(std::abs(value.rawLong()));
    case VarType::Byte: return value;
    case VarType::Currency: {
        const Currency c = value.rawCurrency();
        return Variant(c.scaled < 0 ? Currency() - c : c);
    }
    default: return Variant(std::fabs(value.toDouble()));
    }
}

int Sgn(const Variant &value)
{
    // Currency is compared on its scaled integer without going through a double.
    if (value.type() == VarType::Currency) return value.rawCurrency().scaled > 0 ? 1 : (value.rawCurrency().scaled < 0 ? -1 : 0);
    return Sgn(value.toDouble());
}

QString Hex(long long value)
{
    // Values from the Int32 minimum up to UINT32_MAX / 2 (the Int32 maximum) are accepted;
    // negatives print as their 32-bit two's complement, so -1 gives FFFFFFFF.
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::uint32_t>::max() / 2)
        raise(ErrOverflow);
    return QString::number(static_cast<std::uint32_t>(static_cast<std::int32_t>(value)), 16).toUpper();
}

QString Hex(const Variant &value)
{
    if (value.isNull()) return {};
    // An Integer is shown as 16 bits (-1 gives FFFF) and a Byte as its value; everything else goes
    // through toLong and the 32-bit form.
    if (value.type() == VarType::Integer)
        return QString::number(static_cast<std::uint16_t>(value.rawLong()), 16).toUpper();
    if (value.type() == VarType::Byte) return QString::number(value.rawLong(), 16).toUpper();
    return Hex(static_cast<long long>(value.toLong()));
}

} // namespace vb
