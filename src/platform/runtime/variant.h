#pragma once
// Variant: the runtime's dynamic value. Conversions follow the runtime's rules
// (banker's rounding to integers, regional settings for text <-> number/date),
// failures throw vb::VbError with the runtime's error numbers (6 overflow,
// 13 type mismatch, 94 invalid use of Null).
#include "platform/runtime/vberror.h"

#include <QString>
#include <cstdint>
#include <memory>

namespace vb {

enum class VarType : int {
    Empty = 0, Null = 1, Integer = 2, Long = 3, Single = 4, Double = 5,
    Currency = 6, Date = 7, String = 8, Object = 9, Error = 10, Boolean = 11,
    Byte = 17,
};

// Exact fixed-point money: value * 10000 held in 64 bits.
struct Currency {
    std::int64_t scaled = 0;
    static Currency fromDouble(double d);           // rounds half to even at 4 decimals; overflow -> error 6
    static Currency fromScaled(std::int64_t s) { Currency c; c.scaled = s; return c; }
    double toDouble() const { return double(scaled) / 10000.0; }
    friend bool operator==(Currency a, Currency b) { return a.scaled == b.scaled; }
    friend auto operator<=>(Currency a, Currency b) { return a.scaled <=> b.scaled; }
};
Currency operator+(Currency a, Currency b);   // overflow -> error 6
Currency operator-(Currency a, Currency b);
Currency operator*(Currency a, Currency b);   // exact, rounded half to even at 4 decimals
Currency operator/(Currency a, Currency b);   // division by zero -> error 11

// A date-time: days since 1899-12-30, the fraction is the time of day.
struct DateValue {
    double serial = 0.0;
    friend bool operator==(DateValue a, DateValue b) { return a.serial == b.serial; }
};

// Base of objects a Variant can refer to (recordsets, windows, collections...).
class Object {
public:
    virtual ~Object() = default;
    virtual QString typeName() const = 0;
};
using ObjectRef = std::shared_ptr<Object>;

class Variant {
public:
    Variant() = default;                     // Empty
    Variant(bool b);
    Variant(int v);                          // Long (32-bit)
    Variant(long v);                         // Long; overflow -> error 6
    Variant(long long v);                    // Long when it fits, Double otherwise
    Variant(double v);                       // Double
    Variant(Currency c);
    Variant(DateValue d);
    Variant(const QString &s);
    Variant(const char *s);                  // UTF-8
    Variant(ObjectRef o);                    // Object (a null ref is "Nothing")

    static Variant null();
    static Variant integer(std::int16_t v);  // Integer (16-bit)
    static Variant single(float v);
    static Variant byte(std::uint8_t v);
    static Variant error(long number);

    VarType type() const { return type_; }
    bool isEmpty() const { return type_ == VarType::Empty; }
    bool isNull() const { return type_ == VarType::Null; }
    bool isNumericType() const;              // Integer..Currency, Byte, Boolean
    bool isString() const { return type_ == VarType::String; }
    bool isObject() const { return type_ == VarType::Object; }

    // Raw access, no conversion (the caller knows the type; another type gives an
    // unspecified value).
    bool rawBool() const { return i_ != 0; }
    std::int32_t rawLong() const { return static_cast<std::int32_t>(i_); }
    double rawDouble() const { return d_; }
    Currency rawCurrency() const { return Currency::fromScaled(i_); }
    DateValue rawDate() const { return DateValue{d_}; }
    const QString &rawString() const { return s_; }
    const ObjectRef &rawObject() const { return o_; }

    // Conversions by the runtime's rules; see the free functions below.
    QString toString() const;                // CStr
    double toDouble() const;                 // CDbl
    std::int32_t toLong() const;             // CLng
    std::int16_t toInteger() const;          // CInt
    bool toBool() const;                     // CBool
    Currency toCurrency() const;             // CCur
    DateValue toDate() const;                // CDate

    // Comparison as the "=" operator with text compare (case ignored) when both are texts;
    // Null compares unequal to everything.
    bool equals(const Variant &other) const;

private:
    // Compact storage (values are kept in large collections): one 8-byte slot for
    // the scalar kinds.
    VarType type_ = VarType::Empty;
    union {
        std::int64_t i_ = 0; // Boolean (0 / 1), Integer, Long, Byte, Currency (scaled), Error number
        double d_;           // Single, Double, Date
    };
    QString s_;
    ObjectRef o_;
};

// Conversions (the runtime's CStr, CDbl ...). Texts are read with the regional settings.
QString CStr(const Variant &v);              // Null -> error 94; Empty -> ""
double CDbl(const Variant &v);               // "" / non-numeric text -> error 13
std::int32_t CLng(const Variant &v);         // half to even; out of range -> error 6
std::int16_t CInt(const Variant &v);         // half to even; out of range -> error 6
bool CBool(const Variant &v);                // "True"/"False", numbers; else error 13
Currency CCur(const Variant &v);
DateValue CDate(const Variant &v);           // text by the regional date order; else error 13
double Val(const QString &text);             // leading number, "." only, blanks skipped, &H/&O
bool IsNumeric(const Variant &v);
bool IsDate(const Variant &v);
inline bool IsNull(const Variant &v) { return v.isNull(); }
inline bool IsEmpty(const Variant &v) { return v.isEmpty(); }
QString TypeName(const Variant &v);
int VarTypeOf(const Variant &v);

// Text comparison of the runtime: Binary compares character codes, Text ignores
// letter case (accents still count; accented letters sort beside their base letter).
enum class CompareMethod : int { Binary = 0, Text = 1 };
int compareText(const QString &a, const QString &b);     // -1, 0, 1
int compareStrings(const QString &a, const QString &b, CompareMethod method);

// The relational operators on two values: numbers numerically (Currency exactly),
// texts by `method`, a text against a number or date by its reading as one (when it
// does not read, both compare as texts); Empty is 0 or "". Null -> error 94.
int compare(const Variant &a, const Variant &b, CompareMethod method = CompareMethod::Text);

// Rounds a Currency to `decimals` places (0-4), a half to the even digit.
Currency roundCurrency(Currency c, int decimals);

} // namespace vb
