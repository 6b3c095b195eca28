/*
 * Supplies the descriptions and helpers behind VbError. A table maps runtime error numbers to
 * English and Spanish text, and the language is chosen on each call by the regional settings. A
 * process-wide source name fills a VbError's source when none is given; it is either set
 * explicitly or taken from the executable's name. fileError and textoDeFallo build messages that
 * name a file or put a system's English failure text into Spanish, and raise throws an error with
 * its standard description.
 */
#include "platform/runtime/vberror.h"

#include "platform/runtime/regional.h"
#include <QCoreApplication>
#include <QFileInfo>

namespace vb {

namespace {

// The lookup scans rows in order, so row order does not matter, but a repeated number would always
// resolve to its first row.
struct Descripcion {
    long number;
    const char *english;
    const char *spanish;
};

// The runtime's descriptions in the two languages of the workstations.
const Descripcion kDescripciones[] = {
    {3, "Return without GoSub", "Return sin GoSub"},
    {5, "Invalid procedure call or argument", "Llamada a procedimiento o argumento no válidos"},
    {6, "Overflow", "Desbordamiento"},
    {7, "Out of memory", "Memoria insuficiente"},
    {9, "Subscript out of range", "El subíndice está fuera del intervalo"},
    {11, "Division by zero", "División por cero"},
    {13, "Type mismatch", "No coinciden los tipos"},
    {52, "Bad file name or number", "Nombre o número de archivo incorrecto"},
    {53, "File not found", "No se ha encontrado el archivo"},
    {54, "Bad file mode", "Modo de archivo incorrecto"},
    {55, "File already open", "El archivo ya está abierto"},
    {57, "Device I/O error", "Error de E/S de dispositivo"},
    {58, "File already exists", "El archivo ya existe"},
    {61, "Disk full", "Disco lleno"},
    {62, "Input past end of file", "La entrada se ha pasado del final del archivo"},
    {70, "Permission denied", "Permiso denegado"},
    {75, "Path/File access error", "Error de acceso a ruta o archivo"},
    {76, "Path not found", "No se ha encontrado la ruta de acceso"},
    {91, "Object variable or With block variable not set",
     "Variable de tipo Object o la variable de bloque With no está establecida"},
    {93, "Invalid pattern string", "Cadena de modelo no válida"},
    {94, "Invalid use of Null", "Uso no válido de Null"},
    {424, "Object required", "Se requiere un objeto"},
    {438, "Object doesn't support this property or method", "El objeto no admite esta propiedad o método"},
    {440, "Automation error", "Error de automatización"},
    {3265, "Item cannot be found in the collection corresponding to the requested name or ordinal.",
     "No se encontró el elemento en la colección que corresponde al nombre o número de referencia solicitado."},
};

// A function-local static is built on first use, so an error raised during startup still finds a
// constructed string.
QString &errorSourceStore()
{
    static QString name;
    return name;
}
} // namespace


// An explicit name wins; otherwise completeBaseName drops only the last suffix ("tool.exe" gives
// "tool", "a.b.exe" gives "a.b").
QString programErrorSource()
{
    if (!errorSourceStore().isEmpty())
        return errorSourceStore();
    // applicationFilePath needs an application instance; before one exists the source stays empty.
    if (QCoreApplication::instance())
        return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return {};
}

void setProgramErrorSource(const QString &name) { errorSourceStore() = name; }

QString errorDescription(long number)
{
    // Number 0 means no error, so the description is empty rather than the generic text.
    if (number == 0)
        return {};
    // The language is read on every call, so later errors follow a change of the regional
    // settings.
    const bool spanish = regional().spanish();
    for (const Descripcion &d : kDescripciones)
        if (d.number == number)
            return QString::fromUtf8(spanish ? d.spanish : d.english);
    // Any number missing from the table, such as 1000, falls through to this generic text.
    return spanish ? QStringLiteral("Error definido por la aplicación o por el objeto")
                   : QStringLiteral("Application-defined or object-defined error");
}

VbError fileError(long number, const QString &path, const QString &reason)
{
    // For example, fileError(70, "/x/a.txt", "Permission denied") gives 'Permiso denegado:
    // "/x/a.txt" (Permission denied)' in Spanish, but only 'Permission denied: "/x/a.txt"' in
    // English, because there the reason repeats the description.
    QString text = errorDescription(number) + QStringLiteral(": \"") + path + QLatin1Char('"');
    if (!reason.trimmed().isEmpty() && reason.trimmed() != errorDescription(number))
        text += QStringLiteral(" (") + reason.trimmed() + QLatin1Char(')');
    // The path becomes the error's source; an empty path falls back to programErrorSource in the
    // constructor.
    return VbError(number, text, path);
}

QString textoDeFallo(const QString &sistema)
{
    struct Regla {
        const char *ingles;     // part of the system's or the engine's text, any case
        const char *espanol;
    };
    static const Regla kReglas[] = {
        {"permission denied", "No tiene permiso para esta operación sobre el archivo"},
        {"operation not permitted", "No tiene permiso para esta operación sobre el archivo"},
        {"access denied", "No tiene permiso para esta operación sobre el archivo"},
        {"no space left on device", "No queda espacio en el disco"},
        {"disk quota exceeded", "No queda espacio en el disco (cuota agotada)"},
        {"database or disk is full", "No queda espacio en el disco para la base de datos"},
        {"database is locked", "La base de datos está bloqueada por otro usuario"},
        {"database table is locked", "La base de datos está bloqueada por otro usuario"},
        {"no such table", "No existe la tabla o vista"},
        {"no such column", "No existe la columna"},
        {"no such file or directory", "No existe el archivo o la carpeta"},
        {"unable to open database file", "No se pudo abrir el archivo de la base de datos"},
        {"read-only file system", "El disco es de solo lectura"},
        {"attempt to write a readonly database", "La base de datos es de solo lectura para este usuario"},
        {"disk i/o error", "Error de lectura o escritura en el disco"},
        {"input/output error", "Error de lectura o escritura en el disco"},
    };
    // The first rule whose English text is contained in the message wins, compared without regard
    // to case, so rule order decides overlaps.
    for (const Regla &r : kReglas) {
        // For example, "  database is locked " gives "La base de datos está bloqueada por otro
        // usuario (database is locked)", with the original text trimmed.
        if (sistema.contains(QLatin1String(r.ingles), Qt::CaseInsensitive))
            return QString::fromUtf8(r.espanol) + QStringLiteral(" (") + sistema.trimmed() + QLatin1Char(')');
    }
    // Unmatched text is returned untrimmed.
    return sistema;
}

void raise(long number, const QString &source)
{
    // An empty source is replaced by programErrorSource inside VbError's constructor.
    throw VbError(number, errorDescription(number), source);
}

} // namespace vb
