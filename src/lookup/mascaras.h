#pragma once
// The query-definition file ("consultas.vml"): fixed records of 1202 bytes, one
// per lookup table, that say which columns a lookup shows and which extra
// condition it applies; the column-width file ("CONSULTASLEN.VML") writer; and
// the shared file test ExisteArchivo.
#include <QByteArray>
#include <QString>
#include <optional>

namespace lookup {

// One record of the query-definition file, as text. On disk each field is
// single-byte ANSI text, left-aligned and blank-padded to its width.
struct RegMascara {
    static constexpr int kTitulo = 100;
    static constexpr int kTabla = 100;
    static constexpr int kCampos = 500;
    static constexpr int kExtra = 500;
    static constexpr int kSize = kTitulo + kTabla + kCampos + kExtra + 2; // 1202

    QString Titulo;
    QString Tabla;
    QString Campos;
    QString Extra;

    // The 1202 bytes of the record (texts padded or cut, CR LF at the end).
    QByteArray toBytes() const;
    // A record from its bytes (a short tail reads as zero bytes).
    static RegMascara fromBytes(const QByteArray &bytes);
};

// A fixed-width field without the padding bytes 0 and 255, trimmed of blanks.
QString limpiarCampoFijo(const QString &field);

// The records start at the first byte, or after a UTF-8 byte-order mark that
// a text editor put in front of them. An incomplete last record (a cut file)
// is not read as a record.
//
// Appends `reg` (title, columns and condition trimmed) after the last record;
// the file is created when missing. An incomplete last record is dropped. The
// file is written whole to a work file that is renamed over it, so a program
// killed meanwhile never leaves a short file. Failures throw vb::VbError (75,
// with a text naming the file).
void agregarMascara(const QString &ruta, const RegMascara &reg);

// Why a definition's column list (`Campos`, its fields between "|") cannot go into a
// statement: its first field that is not one expression (a ";", a comment, a clause
// word such as FROM outside brackets, brackets or literals left open, a NUL outside a
// literal, as a list padded with NULs has), named, and why; empty when each field is
// one expression.
QString columnaRechazada(const QString &campos);

// A column as a message names it: without its outer blanks and without NULs, which a
// box would not show.
QString columnaComoSeMuestra(const QString &columna);

// The query-definition file's bytes as they stand at this use: nothing when there is
// no file at `ruta`. Anything else there (a folder, a pipe, a device, a link to one),
// a file that cannot be read, one far beyond what a definitions file holds, or one
// that does not hold one whole record (cut to nothing or to part of its first record,
// which the start-up sets aside and rebuilds) throws vb::VbError naming it: it is
// never taken for no file or for a file without definitions, which would drop the
// definitions' conditions. Every reader reads the file through this at each use: it
// can be replaced or cut while the program runs.
std::optional<QByteArray> leerDefiniciones(const QString &ruta);

// The first record of the bytes `definiciones` whose table (cleaned) equals `tabla`
// trimmed, ignoring case; nothing when it holds no such record.
std::optional<RegMascara> mascaraEn(const QByteArray &definiciones, const QString &tabla);

// The same from the file `ruta`: nothing when the file is missing or holds no such
// record; a refusal throws as leerDefiniciones does.
std::optional<RegMascara> buscarMascara(const QString &ruta, const QString &tabla);

// Appends the eleven default query definitions to the file named by
// gConsulta().gRutaMascaraConsultas (written as agregarMascara writes).
// Failures reach the caller (vb::VbError naming the file).
void CrearMascaraConsultas();

// Readies the query-definition file `ruta` for the start-up: a missing file is
// created with the default definitions; a file that does not hold one whole record
// (leerDefiniciones refuses it) is copied beside it (ruta + ".danado", numbered when
// that exists) and replaced by the defaults, and the returned text says so (empty
// when the file was sound or new); whole records and a stray tail serve as they are.
// A sound file is only read, through a link in its place too (a central copy); one
// that must be written is never written through a link. Failures throw vb::VbError
// naming the file.
QString PrepararMascaraConsultas(const QString &ruta);

// True when the file at `ruta` (double quotes removed) opens for reading.
bool ExisteArchivo(const QString &ruta);

// The column list of `Tabla` from the query-definition file: the listed
// columns joined by "," ("*" when none), and the first of them in `Columna`.
// A list with a field that is not one expression throws vb::VbError 5 naming
// the definition (see columnaRechazada).
// The two article tables get their columns prefixed with the table name; for
// STK_MA_ARTICULOS a V_MA_ARTICULOS record also serves, with the stock
// columns appended. A single listed column is its own search column.
void CamposConsulta(const QString &Tabla, QString &Campos, QString &Columna);

// Appends the built-in definition of V_MV_TROPA or V_MV_TROPA_STOCK and saves
// its column widths; any other name does nothing. Failures end it silently.
void MascaraTropa(const QString &Tabla);

// Replaces the line of `Tabla` in the column-width file of the program folder
// by `Tabla` and `Anchos`. Failing steps are skipped.
void GrabarLargos(const QString &Tabla, const QString &Anchos);

// The program folder that GrabarLargos writes in (the folder of the
// query-definition file when set, else the program folder).
QString carpetaConsultas();

} // namespace lookup
