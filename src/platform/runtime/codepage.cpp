/*
 * Converts between Unicode text and single-byte codes. Codes 0x80-0x9F go through a 32-entry
 * table, and every other code below 0x100 maps to the character of the same number. toAnsi and
 * fromAnsi build whole strings from the per-character helpers; toAnsi reuses appendAnsi's buffer
 * loop.
 */
#include "platform/runtime/codepage.h"

#include "platform/runtime/celltext.h"

namespace vb {

namespace {

// Codes 0x80-0x9F of Windows-1252; the five unassigned codes keep their C1 value,
// as the system's conversion does.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

QChar ansiToUnicode(unsigned char code)
{
    if (code >= 0x80 && code <= 0x9F) return QChar(kHigh[code - 0x80]);
    return QChar(char16_t(code));
}

int unicodeToAnsi(QChar ch)
{
    const char16_t u = ch.unicode();
    // Codes below 0x80 and 0xA0-0xFF are their own characters. Anything else is searched for
    // linearly in the table, and a character not found becomes '?'.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return u;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == u) return 0x80 + i;
    return '?';
}

QByteArray toAnsi(const QString &text)
{
    QByteArray out;
    appendAnsi(out, text);
    return out;
}

void appendAnsi(QByteArray &out, QStringView text)
{
    const qsizetype start = out.size();
    // The buffer is grown to one byte per UTF-16 unit, the most the loop can write, and truncated
    // afterwards. A surrogate pair takes two units but writes one byte: "a" plus a pair is 3 units
    // and 2 bytes.
    out.resize(start + text.size());
    char *p = out.data() + start;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80) {
            *p++ = char(u);
            continue;
        }
        // A character outside the basic plane is one character: one "?".
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
        *p++ = char(unicodeToAnsi(QChar(u)));
    }
    out.truncate(p - out.constData());
}

QString fromAnsi(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    // The byte is cast to unsigned char so that bytes of 0x80 and above reach ansiToUnicode as
    // 128-255, not as negative values.
    for (char b : bytes) out.append(ansiToUnicode(static_cast<unsigned char>(b)));
    return out;
}

} // namespace vb
