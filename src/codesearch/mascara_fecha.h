#pragma once
// The date mask of the code-search control's date mode: a field of exactly ten
// characters "dd/mm/yyyy" whose slashes stay in place and whose other places hold
// a digit or a blank. A key overwrites or blanks a place, never shifts the others,
// so a clerk's corrections (Backspace, Delete, select-all and type, paste) leave the
// digits in the order typed.
#include <QDate>
#include <QString>

namespace codesearch {

// A field's text with its caret, and where a selection begins and ends (equal when
// nothing is selected).
struct CampoFecha {
    QString texto;
    int cursor = 0;
};

inline constexpr QChar kTeclaBorrarAtras = QChar(8);    // Backspace
inline constexpr QChar kTeclaSuprimir = QChar(127);     // Delete

// The field after one key: a digit goes into the place at the caret (past a slash),
// or at the start of the selection after the selection is blanked, and the caret
// moves to the place the next digit takes; a digit with the caret at the end is
// dropped (the field is full). Backspace blanks the place before the caret and
// Delete the one after it (the selection when there is one). Any other key changes
// nothing but the field's shape.
CampoFecha teclaEnFecha(const QString &texto, int desde, int hasta, QChar tecla);

// Several digits at once (a paste): the digits of `pegado` in order, from the start
// of the selection; anything else in it is dropped.
CampoFecha pegarEnFecha(const QString &texto, int desde, int hasta, const QString &pegado);

// A text that is no longer in the mask's shape (an edit the mask did not make:
// the context menu, a drop, an undo) laid out again: its digits in order.
QString fechaDesdeDigitos(const QString &texto);

// True when the field holds no digit at all (blanks and slashes).
bool fechaVacia(const QString &texto);

// The date a text day first ("dd/mm/yyyy", "d/m/yy") stands for, a year of two
// digits read as every date is (00-29 the 2000s, 30-99 the 1900s); an invalid date
// when it names none (31/02, month 13, a year before 100).
QDate fechaDelCampo(const QString &texto);

// True when the text is a date that exists, written day first with a year of two
// or four digits.
bool fechaCompleta(const QString &texto);

} // namespace codesearch
