#pragma once
// Format and the number functions of the runtime.
//
// Format(value, pattern) follows the runtime's rules:
//  - numbers: 0 (digit or zero), # (digit or nothing), . (regional decimal separator,
//    always written when it is in the pattern), , between digit placeholders (regional
//    thousands grouping) or just left of the decimal point (divide by 1000), % (times
//    100), E+ / E- (scientific), "literal", \c, other characters as they stand; up to
//    four sections "positive;negative;zero;null". Halves round away from zero on the
//    number's decimal digits (15 significant for a Double, exact for Currency).
//  - dates: d dd ddd dddd ddddd dddddd, m mm mmm mmmm (minutes after h/hh or before s),
//    yy yyyy y, h hh n nn s ss, w ww q, c, ttttt, AM/PM am/pm A/P a/p AMPM;
//    "/" and ":" become the regional separators; names come from the regional settings.
//  - texts: @ (character or blank), & (character or nothing), < lower case, > upper
//    case, ! fill from the left.
//  - named formats: General Date, Long Date, Medium Date, Short Date, Long Time,
//    Medium Time, Short Time, General Number, Currency, Fixed, Standard, Percent,
//    Scientific, Yes/No, True/False, On/Off.
// A text that does not read as a number (or date) is returned unchanged by a number
// (date) pattern; Null and Empty give "" (Null takes the fourth section when there is one).
#include "platform/runtime/variant.h"

#include <QString>

namespace vb {

QString Format(const Variant &value, const QString &pattern = {});

enum Tristate : int { TristateUseDefault = -2, TristateTrue = -1, TristateFalse = 0 };

// decimals -1: the regional default (2 for numbers, currency digits for money).
QString FormatNumber(const Variant &value, int decimals = -1, int includeLeadingDigit = TristateUseDefault,
                     int useParensForNegative = TristateUseDefault, int groupDigits = TristateUseDefault);
QString FormatCurrency(const Variant &value, int decimals = -1, int includeLeadingDigit = TristateUseDefault,
                       int useParensForNegative = TristateUseDefault, int groupDigits = TristateUseDefault);
QString FormatPercent(const Variant &value, int decimals = -1, int includeLeadingDigit = TristateUseDefault,
                      int useParensForNegative = TristateUseDefault, int groupDigits = TristateUseDefault);

// Round to `decimals` places, a half to the even digit (on the decimal digits of the
// value); decimals < 0 -> error 5. The Variant form keeps Null, Currency and integers.
double Round(double value, int decimals = 0);
Currency Round(Currency value, int decimals = 0);
Variant Round(const Variant &value, int decimals = 0);

double Int(double value);     // the whole number at or below
double Fix(double value);     // the whole number towards zero
double Abs(double value);
int Sgn(double value);
// Variant forms: Null gives Null, Empty gives 0, texts are read as numbers (error 13).
Variant Int(const Variant &value);
Variant Fix(const Variant &value);
Variant Abs(const Variant &value);
int Sgn(const Variant &value);

// Upper-case hexadecimal; negative values in two's complement of 16 bits for an
// Integer and 32 bits otherwise (the value is rounded to a Long first).
QString Hex(const Variant &value);
QString Hex(long long value);

} // namespace vb
