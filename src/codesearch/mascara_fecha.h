#pragma once
// The date mask of the code-search control's date mode: a field of exactly ten
// characters "dd/mm/yyyy" whose slashes stay in place and whose other places hold
// a digit or a blank. A key overwrites or blanks a place, never shifts the others,
// so a clerk's corrections (Backspace, Delete, select-all and type, paste) leave the
// digits in the order typed.
#include <QDate>
#include <QString>

namespace codesearch {

// A field's text with its caret.
struct CampoFecha {
    QString texto;
    int cursor = 0;
};

inline constexpr QChar kTeclaBorrarAtras = QChar(8);    // Backspace
inline constexpr QChar kTeclaSuprimir = QChar(127);     // Delete

// A text the field receives from anything but the mask (a day click, a paste, a
// stored value, a host's text, an edit of the box's own) in the mask's shape, with
// the caret's place in it. A text already in the shape (no digit where a slash
// goes, no date separator where a digit goes) keeps each character in its place,
// other characters blanked; a date written day first with a one- or two-digit day
// and month ("20/3/2024", "5.3.24", "20/03/2024 00:00:00") or year first with
// dashes ("2024-03-20") takes its places right-aligned (the time dropped); any
// other text keeps its digits in order. An empty text stays empty. The caret
// stays at the start of the part it was at the start of, and otherwise keeps the
// digit before it.
CampoFecha fechaEnForma(const QString &texto, int cursor);

// The field after one key: the text is first put in the mask's shape (fechaEnForma,
// the caret and the selection with it); then a digit goes into the place at the
// caret (past a slash), or at the start of the selection after the selection is blanked, and the caret
// moves to the place the next digit takes; a digit with the caret at the end is
// dropped (the field is full). Backspace blanks the place before the caret and
// Delete the one after it (the selection when there is one). Any other key changes
// nothing but the field's shape.
CampoFecha teclaEnFecha(const QString &texto, int desde, int hasta, QChar tecla);

// Several digits at once (a paste): the digits of `pegado` in order, from the start
// of the selection; anything else in it is dropped. A whole date pasted with its
// separators ("1/2/2023") gives its parts in the mask's places ("01022023").
CampoFecha pegarEnFecha(const QString &texto, int desde, int hasta, const QString &pegado);

// True when the field holds no digit at all (blanks and slashes).
bool fechaVacia(const QString &texto);

// The date a text day first ("dd/mm/yyyy", "d/m/yy") stands for, a year of two
// digits read as every date is (00-29 the 2000s, 30-99 the 1900s); an invalid date
// when it names none (31/02, month 13) or one no statement may name (a year before
// 1753, which SQL Server's datetime cannot hold).
QDate fechaDelCampo(const QString &texto);

// True when the text is such a date written day first with a year of two or four
// digits.
bool fechaCompleta(const QString &texto);

// The date the field hands over, as the field shows it then: "dd/mm/yyyy" of the
// date fechaCompleta reads (a two-digit year written whole), or an empty text
// when it reads none.
QString fechaEntregada(const QString &texto);

// True when every place of the field holds a digit ("15/03/2024", or "15/03/24"
// with the last two blank): a date still being typed ("15/3 /2024") is not
// written again under the clerk's caret.
bool fechaTecleada(const QString &texto);

} // namespace codesearch
