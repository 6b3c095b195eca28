#pragma once
// Regional settings: the workstation's date, time and number conventions that the
// runtime's conversions and Format read. One current object for the process; tests
// pin it with RegionalGuard.
#include <QChar>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace vb {

enum class DateOrder { MDY, DMY, YMD };

struct RegionalSettings {
    // Patterns in locale notation: d dd ddd dddd, M MM MMM MMMM, yy yyyy,
    // h hh (12-hour), H HH (24-hour), m mm, s ss, tt (AM/PM designator), 'literal'.
    // The short date the program writes (a date handed to a box, a general date,
    // Format's "Short Date"): the locale's order and separator, always "dd", "MM"
    // and "yyyy", so that what the program writes reads back as the same date.
    QString shortDatePattern = QStringLiteral("MM/dd/yyyy");
    QString longDatePattern = QStringLiteral("dddd, MMMM d, yyyy");
    QString longTimePattern = QStringLiteral("h:mm:ss tt");
    QString shortTimePattern = QStringLiteral("HH:mm");
    DateOrder dateOrder = DateOrder::MDY;
    QChar dateSeparator = u'/';
    QChar timeSeparator = u':';
    QChar decimalSeparator = u'.';
    QChar thousandsSeparator = u',';
    int currencyDigits = 2;
    QString currencySymbol = QStringLiteral("$");
    bool currencySymbolFirst = true;     // "$1.00" rather than "1.00 $"
    bool currencySpace = false;          // a blank between symbol and amount
    QString amDesignator = QStringLiteral("AM");
    QString pmDesignator = QStringLiteral("PM");
    QStringList monthNames;              // 12 full names, January first
    QStringList monthShortNames;         // 12 abbreviations
    QStringList dayNames;                // 7 full names, Sunday first
    QStringList dayShortNames;           // 7 abbreviations, Sunday first
    // The language of the runtime's own texts (error descriptions, message-box
    // buttons, the date picker): Spanish or English.
    QLocale::Language language = QLocale::English;
    QLocale::Territory territory = QLocale::UnitedStates;

    bool spanish() const { return language == QLocale::Spanish; }
    // A Boolean as the family shows it in a list: "Verdadero"/"Falso" in Spanish.
    QString booleanText(bool value) const
    {
        if (spanish())
            return value ? QStringLiteral("Verdadero") : QStringLiteral("Falso");
        return value ? QStringLiteral("True") : QStringLiteral("False");
    }
    // The Qt locale of the runtime's texts (names of months and days).
    QLocale locale() const { return QLocale(language, territory); }

    // Settings read from a Qt locale (separators, patterns, names).
    static RegionalSettings fromLocale(const QLocale &locale);
    // The settings of a workstation whose locale is `system`: read from it, except
    // that a workstation without a configured locale (C/POSIX) gets the program's
    // home settings (spanishArgentina) rather than the C locale's textual dates.
    static RegionalSettings ofWorkstation(const QLocale &system);
    // Day-first, comma decimal, point thousands, Spanish names (like es-AR).
    static RegionalSettings spanishArgentina();
    // Month-first, point decimal, comma thousands, English names (en-US).
    static RegionalSettings englishUS();
};

// The short date pattern the program writes for a date order and separator:
// "dd", "MM" and "yyyy" in that order, joined by the separator.
QString shortDatePatternOf(DateOrder order, QChar separator);

// The current settings (first use: taken from QLocale::system()).
const RegionalSettings &regional();
void setRegional(const RegionalSettings &settings);

// Sets settings for a scope and restores the previous ones on exit.
class RegionalGuard {
public:
    RegionalGuard();                                  // only restores
    explicit RegionalGuard(const RegionalSettings &settings);
    ~RegionalGuard();
    RegionalGuard(const RegionalGuard &) = delete;
    RegionalGuard &operator=(const RegionalGuard &) = delete;
private:
    RegionalSettings saved_;
};

} // namespace vb
