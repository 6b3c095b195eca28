#pragma once
// Text functions of the runtime on QString (one UTF-16 unit = one character).
// Positions are 1-based; a negative length or a start below 1 -> error 5.
#include "platform/runtime/variant.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace vb {

qsizetype Len(const QString &s);
QString Left(const QString &s, qsizetype length);
QString Right(const QString &s, qsizetype length);
QString Mid(const QString &s, qsizetype start);
QString Mid(const QString &s, qsizetype start, qsizetype length);

// Blanks (spaces) only; tabs and other white space stay.
QString Trim(const QString &s);
QString LTrim(const QString &s);
QString RTrim(const QString &s);

// Position of `find` in `s` from `start`, 0 when absent; an empty `find` gives start
// (0 when start is past the end).
qsizetype InStr(const QString &s, const QString &find, CompareMethod method = CompareMethod::Binary);
qsizetype InStr(qsizetype start, const QString &s, const QString &find, CompareMethod method = CompareMethod::Binary);
// Last position of `find` that ends at or before `start` (-1: the end of the text).
qsizetype InStrRev(const QString &s, const QString &find, qsizetype start = -1,
                   CompareMethod method = CompareMethod::Binary);
// The text from `start` on with `count` (-1: all) occurrences of `find` replaced.
QString Replace(const QString &s, const QString &find, const QString &with, qsizetype start = 1,
                qsizetype count = -1, CompareMethod method = CompareMethod::Binary);

QString UCase(const QString &s);
QString LCase(const QString &s);

// Chr / Asc use the ANSI code page (Windows-1252): Chr(128) is the euro sign, Asc of a
// character without a code gives 63 ("?"). ChrW / AscW use the UTF-16 code (0-65535).
QString Chr(int code);            // 0-255, else error 5
QString ChrW(int code);           // -32768..65535, else error 5
int Asc(const QString &s);        // empty -> error 5
int AscW(const QString &s);       // empty -> error 5

QString String(qsizetype count, QChar ch);             // count < 0 -> error 5
QString String(qsizetype count, const QString &ch);    // first character; empty -> error 5
QString Space(qsizetype count);

// Str: a leading blank for a number that is not negative, "." as decimal separator.
QString Str(double value);
QString Str(const Variant &value);

int StrComp(const QString &a, const QString &b, CompareMethod method = CompareMethod::Binary);
// Texts equal without regard to letter case: the program's one case-blind comparison.
bool sameText(const QString &a, const QString &b);
// Every word with its first letter capital and the rest small (the runtime's
// proper case; words are cut at blanks and Chr(0)).
QString ProperCase(const QString &text);
// Whether `text`, without the blanks around it, begins with `prefix` (case-blind;
// no copy of the text: type-ahead runs it over every row).
bool startsTrimmed(QStringView text, const QString &prefix);
// A number that names a row, typed by the user: "00000019" from "19" or " 19 "
// (width 8), nothing from "1.9", "1,9", "1e1", "+1", "-1", "19a", an empty text
// or more digits than the width holds. Never rounded into another row's number.
std::optional<QString> numeroTipeado(const QString &texto, int ancho);
// A code that names rows, typed by the user (a voucher type, a letter): letters A
// to Z and digits 0 to 9 only, blanks around it aside, at most `ancho` of them,
// given in capitals as the books keep their codes; nothing for an empty text or
// any other character (an accented letter, Ç, Ñ, punctuation, a blank inside).
// Such a code is read alike by every collation a company's server may have
// (accent-insensitive ones included) and by the program's own checks.
std::optional<QString> codigoTipeado(const QString &texto, int ancho);

// Split of an empty text gives an empty list; an empty delimiter gives the whole text.
QStringList Split(const QString &s, const QString &delimiter = QStringLiteral(" "), int limit = -1,
                  CompareMethod method = CompareMethod::Binary);
QString Join(const QStringList &parts, const QString &delimiter = QStringLiteral(" "));
QString StrReverse(const QString &s);

// The runtime's Like: * any run, ? one character, # one digit, [abc] [a-z] one of,
// [!abc] none of. Binary compares case; Text ignores it.
bool Like(const QString &s, const QString &pattern, CompareMethod method = CompareMethod::Binary);

} // namespace vb
