#pragma once
// The statement that writes one edited cell of the sheet back, built apart from
// the window: the window checks, asks and shows; these only build text.
#include <QString>

namespace sheet {

// A value as a literal with its quote: quoted with inner apostrophes doubled, or,
// without quote, a number in SQL form. A text that does not read as a number is
// refused (error 13) so that it never enters the statement.
QString LiteralGrabacion(const QString &valor, const QString &comilla);

// The value the cell is set to: a blank text gives 0 in a number column and NULL
// in any other; any other text its literal (LiteralGrabacion).
QString ValorSQLGrabacion(const QString &valor, const QString &comilla, bool esNumero);

// "UPDATE tabla SET campo = valorSQL WHERE condicion".
QString SentenciaGrabacion(const QString &tabla, const QString &campo, const QString &valorSQL,
                           const QString &condicion);

} // namespace sheet
