#pragma once
// Texts appended to a buffer the caller reuses, without a string of their own:
// for code that makes many cells (a report, a grid) one after another. Each
// gives the same text as the function named beside it.
#include "platform/runtime/regional.h"
#include "platform/runtime/variant.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace vb {

// QString::number, the digits zero-padded to at least `width` (after the sign:
// -5 at width 3 is "-005").
void appendNumber(QString &out, qint64 v, int width = 1);
// CStr (Empty -> nothing; Null -> error 94).
void appendCStr(QString &out, const Variant &v);
// formatLocalePattern and generalDate.
void appendLocalePattern(QString &out, DateValue d, const QString &pattern, const RegionalSettings &rs);
void appendGeneralDate(QString &out, DateValue d, const RegionalSettings &rs);
// currencyToText.
void appendCurrencyText(QString &out, Currency c, QChar decimal);
// toAnsi: the text in the system's ANSI code page.
void appendAnsi(QByteArray &out, QStringView text);

} // namespace vb
