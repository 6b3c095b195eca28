#pragma once
// Number <-> text helpers shared by the conversions, Round and Format.
#include "platform/runtime/regional.h"
#include "platform/runtime/variant.h"

#include <QString>
#include <optional>
#include <vector>

namespace vb {

// A number as decimal digits: value = digits with the decimal point after `point`
// digits (point may be negative or beyond the digits). Digits carry no leading zeros.
struct DecimalText {
    bool negative = false;
    QString digits;   // empty for zero
    int point = 0;

    static DecimalText fromDouble(double v, int significant = 15);
    static DecimalText fromCurrency(Currency c);
    bool isZero() const { return digits.isEmpty(); }
};

enum class RoundMode { HalfEven, HalfAwayFromZero };

// Integer and fraction digits after rounding to `decimals` places (fraction padded to
// exactly `decimals` digits; integer part without leading zeros, empty for zero).
void toFixed(const DecimalText &d, int decimals, RoundMode mode, QString &intPart, QString &fracPart);

// Reads a number text the way the runtime's conversions do: blanks around, sign
// (leading, trailing or parentheses), the currency symbol, the regional thousands
// separator among the integer digits, the regional decimal separator, an exponent
// (E or D), or &H / &O integers. False when the text is not a number.
bool parseNumberText(const QString &text, const RegionalSettings &rs, double &out);

// A quantity as a clerk types it, under the regional settings: an optional
// sign, the digits, the thousands separator only between whole groups of three
// digits after a first group of one to three that does not start with 0, and
// the decimal separator at most once. Blanks around are dropped. Nothing for
// any other text: under a decimal comma "1.234" is 1234 and "2,5" is 2.5, while
// "0.5", "1.23" and "12.5" (their points are no thousands groups), letters,
// an exponent, a currency sign or a blank inside are no quantity.
std::optional<double> parseTypedQuantity(const QString &text, const RegionalSettings &rs = regional());

// The runtime's text form of a number: `significant` digits (15 for Double, 7 for
// Single), scientific notation outside 1E-5 .. 1E+15, the given decimal separator.
QString doubleToText(double v, int significant, QChar decimal);
QString currencyToText(Currency c, QChar decimal);

// The text form of a value as CStr writes it, but a number always with "." as the
// decimal separator whatever the regional settings: for SQL text, files and other
// places read by machines. Values that are no number give their CStr form.
QString invariantText(const Variant &v);

// Rounds to the nearest whole number, a half to the even neighbour.
double roundHalfEven(double v);

// The sum of floating values as their column holds it: the value nearest their
// exact sum, whatever their order (0.1 ten times gives 1, where adding them one
// by one gives 0.9999999999999999; 1.23456 and 3 give 4.23456). Values are finite.
double exactSum(const std::vector<double> &values);

} // namespace vb
