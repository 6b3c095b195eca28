/*
 * Works out the action bar's context (workstation user, database name, program and module folders,
 * command line) and searches the INI file for the colour style that context wears. The module
 * folder, the command line and the two library services live in function-local statics that a host
 * or test can override; a null text or an empty function falls back to the real source. The style
 * search runs in EstiloParaContexto. It fills in a missing user or database, asks SeccionStyles
 * for a section (CandidatasStyles in order, each checked through estiloDeSeccionChecked and
 * LeerValorIni, then PrimeraSeccionStyles), then falls back to the library's per-user section,
 * then the UtilZelBar_ section, then "4", and maps the number with MapearEstilo. The file is read
 * again on every call.
 */
#include "actionbar/modutilzelbar.h"

#include "dorvzel2/archivo_programa.h"
#include "dorvzel2/clsini.h"
#include "dorvzel2/clssistema.h"
#include "dorvzel2/settings.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/variant.h"

#include <QCoreApplication>
#include <cmath>
#include <optional>

namespace actionbar {

namespace {

StyleLibrary &library()
{
    // A function-local static is built on its first use, so setStyleLibrary and the readers always
    // reach the same object, whichever one runs first.
    static StyleLibrary lib;
    return lib;
}

QString &moduleFolderOverride()
{
    // Only a null text means "not set": setModuleFolder(QString("")) makes moduleFolder return an
    // empty folder, while setModuleFolder(QString()) restores the executable's.
    static QString folder;  // null: the executable's folder
    return folder;
}

QString &commandLineOverride()
{
    static QString line;  // null: the real command line
    return line;
}

QString envTrimmed(const char *name)
{
    // An unset variable and a blank one both come back empty, so callers treat them alike.
    return qEnvironmentVariable(name).trimmed();
}

// The lines of a text file; nothing when it cannot be read. UTF-8 when the
// bytes are valid UTF-8, else the ANSI code page (files written by older tools).
std::optional<QStringList> readLines(const QString &path)
{
    const std::optional<QByteArray> leido = dorvzel2::leerArchivoProgramaAvisando(path, dorvzel2::ClaseArchivo::Ajustes);
    if (!leido)
        return std::nullopt;
    const QByteArray &bytes = *leido;
    // Invalid UTF-8 sequences decode to U+FFFD, and that character is what sends the bytes to the
    // ANSI decoder; a valid UTF-8 file that itself contains U+FFFD is decoded as ANSI too.
    QString text = QString::fromUtf8(bytes);
    if (text.contains(QChar::ReplacementCharacter))
        text = vb::fromAnsi(bytes);
    // CRLF is replaced first so it counts as one break, not two; then any lone CR also ends a
    // line. "a\r\nb\rc" gives ["a","b","c"], and a trailing break leaves a final empty line.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.split(QLatin1Char('\n'));
}

bool isSectionLine(const QString &line)
{
    // "[]" counts as a section line here; PrimeraSeccionStyles also requires a size of at least 3,
    // so an empty name never matches there.
    return line.size() >= 2 && line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'));
}

// The leading number of a text rounded to a 16-bit whole number, halves to even;
// nothing when it does not fit.
std::optional<int> wholeNumber(const QString &text)
{
    // std::nearbyint uses the current rounding mode, which by default sends halves to even: "2.5"
    // gives 2 and "3.5" gives 4. The negated range test also rejects NaN.
    const double r = std::nearbyint(vb::Val(text));
    if (!(r >= -32768.0 && r <= 32767.0))
        return std::nullopt;
    return int(r);
}

QString computerName()
{
    const QString name = envTrimmed("COMPUTERNAME");
    // COMPUTERNAME comes first; ClsSistema's name is asked only when the variable is unset or
    // blank.
    return name.isEmpty() ? dorvzel2::ClsSistema().NombrePC().trimmed() : name;
}

QString libraryUserName()
{
    // An empty std::function means the host installed none, so the component library's own service
    // answers.
    if (library().nombreUsuario)
        return library().nombreUsuario();
    return dorvzel2::ClsSistema().NombreUsuario();
}

QString libraryLeerIni(const QString &file, const QString &section, const QString &key,
                       const QString &defaultValue)
{
    if (library().leerIni)
        return library().leerIni(file, section, key, defaultValue);
    return dorvzel2::ClsIni().LeerIni(file, section, key, defaultValue);
}

} // namespace

void setStyleLibrary(StyleLibrary lib)
{
    library() = std::move(lib);
}

QString programFolder()
{
    return dorvzel2::programFolder();
}

QString moduleFolder()
{
    if (!moduleFolderOverride().isNull())
        return moduleFolderOverride();
    return QCoreApplication::applicationDirPath();
}

void setModuleFolder(const QString &folder)
{
    moduleFolderOverride() = folder;
}

QString commandLine()
{
    if (!commandLineOverride().isNull())
        return commandLineOverride();
    // Argument 0 (the program) is dropped and the rest are joined with single blanks, unquoted:
    // the arguments "a b" and "a","b" give the same line.
    QStringList args = QCoreApplication::arguments();
    if (!args.isEmpty())
        args.removeFirst();
    return args.join(QLatin1Char(' '));
}

void setCommandLine(const QString &line)
{
    commandLineOverride() = line;
}

QString NormalizarCarpeta(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.endsWith(QLatin1Char('/')) || t.endsWith(QLatin1Char('\\')))
        return t;
    return t + QLatin1Char('/');
}

QString UsuarioWindows()
{
    QString user = envTrimmed("USERNAME");
    if (user.isEmpty())
        user = dorvzel2::ClsSistema().NombreUsuario().trimmed();
    // USERNAME wins over the login name; only when both are blank does "DEFAULT" come back.
    return user.isEmpty() ? QStringLiteral("DEFAULT") : user;
}

QString NombreBaseActual()
{
    QString v = ValorParametroLinea(QStringLiteral("@dbname"));
    if (v.isEmpty())
        v = ValorParametroLinea(QStringLiteral("@DbName"));
    if (!v.isEmpty())
        return v;
    // The variables are tried in this order, and the first one that is non-blank after trimming
    // wins.
    for (const char *name : {"KPL_DBNAME", "GDBNAME", "DBNAME"}) {
        const QString env = envTrimmed(name);
        if (!env.isEmpty())
            return env;
    }
    return QStringLiteral("DEFAULT");
}

QString ValorParametroLinea(const QString &key)
{
    return ValorParametroLinea(key, commandLine());
}

QString ValorParametroLinea(const QString &key, const QString &line)
{
    const QString cmd = line.trimmed();
    const QString k = key.trimmed().toUpper();
    if (cmd.isEmpty() || k.isEmpty())
        return {};
    // Only the first case-insensitive occurrence of the key is tried, even inside a longer word;
    // if the text after it does not start with "=", the result is empty even when a later
    // occurrence would match.
    const qsizetype p = cmd.indexOf(k, 0, Qt::CaseInsensitive);
    if (p < 0)
        return {};
    const QString rest = cmd.mid(p + k.size()).trimmed();
    if (!rest.startsWith(QLatin1Char('=')))
        return {};
    // With the key "@dbname" and the line `/x @dbname = "Ventas 1"; @u=a`, rest is `= "Ventas 1";
    // @u=a`, the cut at ";" leaves ` "Ventas 1"`, and trimming and unquoting give `Ventas 1`.
    QString v = rest.mid(1);
    const qsizetype semi = v.indexOf(QLatin1Char(';'));
    if (semi >= 0)
        v = v.left(semi);
    v = v.trimmed();
    if (v.size() >= 2 && v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')))
        v = v.mid(1, v.size() - 2);
    return v.trimmed();
}

QString RutaIni(const QString &file)
{
    const QString f = file.trimmed();
    // Any text holding a slash or a backslash is taken as a path and returned trimmed but
    // otherwise untouched; only a bare name is resolved in the program folder.
    if (f.isEmpty() || f.contains(QLatin1Char('/')) || f.contains(QLatin1Char('\\')))
        return f;
    return dorvzel2::resolveProgramFile(f);  // in the program folder, letter case aside
}

QString LeerValorIni(const QString &file, const QString &section, const QString &key,
                     const QString &defaultValue)
{
    const QString path = RutaIni(file);
    if (path.isEmpty())
        return defaultValue;
    // The read uses an empty default and is cut to 1023 characters, so a key that is present but
    // blank falls back to defaultValue just like a missing one.
    const QString value = dorvzel2::ClsIni().LeerIni(path, section, key, QString()).left(1023);
    return value.isEmpty() ? defaultValue : value;
}

namespace {

// The stored style of a section; nothing when the number is too large for a
// whole number (which ends the section search).
std::optional<int> estiloDeSeccionChecked(const QString &file, const QString &section)
{
    // A blank section name is answered with -1 without reading the file.
    if (section.trimmed().isEmpty())
        return -1;
    const QString value = LeerValorIni(file, section, QStringLiteral("Styles"), QString()).trimmed();
    if (value.isEmpty())
        return -1;
    const auto n = wholeNumber(value);
    if (!n)
        return std::nullopt;
    // "7" gives 7, "150" gives -1 (outside 0..99) and "40000" gives nothing, because it does not
    // fit 16 bits; only that last case stops SeccionStyles.
    return (*n >= 0 && *n <= 99) ? *n : -1;
}

} // namespace

int EstiloDeSeccion(const QString &file, const QString &section)
{
    // The overflow case folds into -1 here, so public callers cannot tell it apart from a missing
    // value.
    return estiloDeSeccionChecked(file, section).value_or(-1);
}

QString PrimeraSeccionStyles(const QString &file)
{
    const auto lines = readLines(RutaIni(file));
    if (!lines)
        return {};
    // Lines are read raw, so the search sees every bracketed line in file order, and the name is
    // returned without brackets but with its inner spaces kept: "[Ana Styles]" returns "Ana
    // Styles".
    for (const QString &raw : *lines) {
        const QString line = raw.trimmed();
        if (line.size() < 3 || !isSectionLine(line))
            continue;
        const QString name = line.mid(1, line.size() - 2);
        if (name.right(6).toUpper() == QLatin1String("STYLES"))
            return name;
    }
    return {};
}

QStringList CandidatasStyles(const QString &user, const QString &db)
{
    // With user "ana", database "ventas" and computer "PC1" the list is ANAStyles, PC1|ANAStyles,
    // ANA_VENTASStyles, PC1|ANA_VENTASStyles and VENTAS_VENTASStyles. A blank user leaves only the
    // database entry, and a blank database leaves the first two.
    const QString u = user.trimmed().toUpper();
    const QString d = db.trimmed().toUpper();
    const QString p = computerName().toUpper();
    const QString styles = QStringLiteral("Styles");
    QStringList names;
    if (!u.isEmpty()) {
        names << u + styles;
        if (!p.isEmpty())
            names << p + QLatin1Char('|') + u + styles;
    }
    if (!u.isEmpty() && !d.isEmpty()) {
        names << u + QLatin1Char('_') + d + styles;
        if (!p.isEmpty())
            names << p + QLatin1Char('|') + u + QLatin1Char('_') + d + styles;
    }
    if (!d.isEmpty())
        names << d + QLatin1Char('_') + d + styles;
    return names;
}

QString SeccionStyles(const QString &file, const QString &user, const QString &db)
{
    for (const QString &name : CandidatasStyles(user, db)) {
        const auto n = estiloDeSeccionChecked(file, name);
        // An out-of-range stored number ends the whole search with "", skipping the
        // PrimeraSeccionStyles fallback below.
        if (!n)
            return {};  // a stored number too large ends the search
        if (*n >= 0)
            return name;
    }
    return PrimeraSeccionStyles(file);
}

int MapearEstilo(int n)
{
    switch (n) {
    // Stored 1, negative values and anything above 4 all fall to the default, so both 1 and 2 map
    // to 2.
    case 0: return 1;
    case 2: return 3;
    case 3: return 4;
    case 4: return 5;
    default: return 2;
    }
}

namespace {

// Runs one step of the style search; a failing step leaves the value as it was.
template <typename Step>
void tryStep(QString &value, Step step)
{
    // Exceptions of any type are swallowed here, so one failing step only lets the next fallback
    // run.
    try {
        step(value);
    } catch (...) {
    }
}

} // namespace

int EstiloParaContexto(const QString &user, const QString &db)
{
    QString u = user.trimmed().toUpper();
    QString d = db.trimmed().toUpper();
    QString value;
    // If this step throws, u or d may stay empty, and the later steps then build their section
    // names from the empty text.
    tryStep(value, [&](QString &) {
        if (u.isEmpty())
            u = UsuarioWindows().toUpper();
        if (d.isEmpty())
            d = NombreBaseActual().toUpper();
    });
    tryStep(value, [&](QString &v) {
        // A section found only by PrimeraSeccionStyles may lack a Styles key; the value then stays
        // empty and the next fallback runs.
        const QString section = SeccionStyles(kIniFile, u, d);
        if (!section.isEmpty())
            v = LeerValorIni(kIniFile, section, QStringLiteral("Styles"), QString()).trimmed();
    });
    if (value.isEmpty())
        tryStep(value, [&](QString &v) {
            // The section name comes from the library's user name, not from u. Because "0" is
            // passed as the default, this step ends the search unless the reader returns empty
            // text or throws; "0" then maps to style 1.
            const QString n = libraryUserName().toUpper();
            v = libraryLeerIni(kIniFile, n + QStringLiteral("Styles"), QStringLiteral("Styles"),
                               QStringLiteral("0"));
        });
    if (value.isEmpty())
        tryStep(value, [&](QString &v) {
            // The section is "UtilZelBar_" followed by the upper-cased database, for example
            // UtilZelBar_VENTAS, and its key is Estilo rather than Styles.
            v = LeerValorIni(kIniFile, QStringLiteral("UtilZelBar_") + d, QStringLiteral("Estilo"),
                             QString()).trimmed();
        });
    // The last fallback "4" maps to style 5.
    if (value.isEmpty())
        value = QStringLiteral("4");
    int n = 0;
    try {
        // A value that does not fit 16 bits becomes 0: "70000" gives 0, and MapearEstilo turns
        // that into style 1.
        n = wholeNumber(value).value_or(0);
    } catch (...) {
    }
    return MapearEstilo(n);
}

} // namespace actionbar
