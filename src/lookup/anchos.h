#pragma once
// The column-width file "CONSULTASLEN.VML" of the program folder: one line per
// table, "table","w|w|...|" (Windows-1252, CR LF), the widths in twips. Table
// names are compared ignoring case. A line whose fields are unquoted or have blanks
// around them (table,w|w|) is read as the sequential input reads it; a line that is
// not two fields is no table's and is kept as it stands.
#include <QList>
#include <QString>
#include <optional>

namespace lookup {

// One width of a widths text, in twips. Either decimal separator is read
// ("1529.188" as written by the shared writer, "1439,811" by a decimal-comma
// workstation); nothing when the text is no number.
std::optional<double> anchoDeTexto(const QString &texto);

// The widths texts saved for `tabla`, in file order (the last one wins when
// they are applied); empty when the table has no line, nothing when there is no
// file. The file is read at this call: what stands there now is what is read (a
// file that cannot be read, or anything but a regular file, counts as absent, its
// refusal shown once in the run).
std::optional<QStringList> anchosGuardados(const QString &carpeta, const QString &tabla);

// The widths of `tabla` read from a widths text, up to `columnas` of them, each
// with its text as the file holds it: a width the clerk did not move is written
// back as it was read, never as the pixels it was shown in. `completo` is false
// when the text holds fewer widths than columns (or a width that is no number):
// the widths before that point are returned.
struct AnchoLeido {
    double twips;
    QString texto;
};
QList<AnchoLeido> anchosLeidos(const QString &anchos, int columnas, bool &completo);

// The widths text of widths written as text (a whole number of twips for a width
// the clerk moved): each followed by "|".
QString textoAnchos(const QStringList &textos);

// Replaces the line of `tabla` by `tabla` and `anchos`, keeping the other
// lines in their order, the saved table last. A line is read as the sequential
// input the file was written for reads it (fields separated by commas, quoted or
// not, the blanks around them skipped); every line but the saved table's stays as
// its bytes stand, with its own line end, a line no reader takes included. The
// file is read and rewritten under its lock (dorvzel2::CerrojoDeArchivo), so saves
// of several processes at once each keep the others' lines; the new file is written
// whole to a work file of its own and only then takes the width file's name, with
// the old file's permissions, so a failure leaves the old file as it was. A file that
// is there and cannot be read (or is refused, see archivo_programa.h) is not
// rewritten. Failures throw vb::VbError naming the file.
void reescribirAnchos(const QString &carpeta, const QString &tabla, const QString &anchos);

} // namespace lookup
