#pragma once
// The system's ANSI code page (Windows-1252) for files written and read as
// single-byte text. Characters without a code become "?".
#include <QByteArray>
#include <QChar>
#include <QString>

namespace vb {

QByteArray toAnsi(const QString &text);
QString fromAnsi(const QByteArray &bytes);

// One character: the Unicode character of an ANSI code, and back (63 "?" when none).
QChar ansiToUnicode(unsigned char code);
int unicodeToAnsi(QChar ch);

} // namespace vb
