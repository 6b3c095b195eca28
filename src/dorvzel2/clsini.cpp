#include "dorvzel2/clsini.h"

#include "dorvzel2/archivo_programa.h"
#include "dorvzel2/settings.h"
#include "platform/runtime/text.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringList>

namespace dorvzel2 {

namespace {

// Windows-1252 code points of the bytes 0x80..0x9F (undefined bytes map to
// the C1 control of the same value).
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString fromCp1252(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        out.append(b >= 0x80 && b < 0xA0 ? QChar(kCp1252High[b - 0x80]) : QChar(b));
    }
    return out;
}

// Nothing when a character has no Windows-1252 byte.
std::optional<QByteArray> toCp1252(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(static_cast<char>(u));
            continue;
        }
        int found = -1;
        for (int i = 0; i < 32; ++i)
            if (kCp1252High[i] == u)
                found = i;
        if (found < 0)
            return std::nullopt;
        out.append(static_cast<char>(0x80 + found));
    }
    return out;
}

struct IniText {
    QStringList lines;
    QStringList ends;       // each line's own line end; empty: none (the last line) or a new line
    bool bom = false;
    bool utf8 = false;      // read as UTF-8
    bool writeUtf8 = false; // UTF-8 beyond ASCII or behind a BOM: written back as UTF-8, else ANSI
    bool crlf = true;       // the line end of new lines
    bool exists = false;
};

// The text of the file's bytes; no file when there are none.
IniText iniDe(const std::optional<QByteArray> &leido)
{
    IniText ini;
    if (!leido)
        return ini;
    ini.exists = true;
    QByteArray bytes = *leido;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        ini.bom = true;
        bytes.remove(0, 3);
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    ini.utf8 = !utf8.hasError();
    if (!ini.utf8)
        text = fromCp1252(bytes);
    bool highBytes = false;
    for (char ch : bytes)
        highBytes = highBytes || static_cast<unsigned char>(ch) >= 0x80;
    ini.writeUtf8 = ini.utf8 && (ini.bom || highBytes);
    ini.crlf = bytes.isEmpty() || bytes.contains("\r\n");
    ini.lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < ini.lines.size(); ++i) {
        QString &line = ini.lines[i];
        const bool cr = line.endsWith(QLatin1Char('\r'));
        if (cr)
            line.chop(1);
        const bool last = i + 1 == ini.lines.size();
        ini.ends << (last ? QString() : cr ? QStringLiteral("\r\n") : QStringLiteral("\n"));
    }
    if (!ini.lines.isEmpty() && ini.lines.last().isEmpty()) {
        ini.lines.removeLast();
        ini.ends.removeLast();
    }
    return ini;
}

// A reader goes on without a file it may not read: its refusal is shown once in the
// run and the file reads as absent.
IniText readIni(const QString &path) { return iniDe(leerArchivoProgramaAvisando(path, ClaseArchivo::Ajustes)); }

// The section named by a line "[name]", or nothing.
std::optional<QString> sectionOf(const QString &line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype end = t.lastIndexOf(QLatin1Char(']'));
    if (end < 1)
        return std::nullopt;
    return t.mid(1, end - 1).trimmed();
}

bool isComment(const QString &line)
{
    const QString t = line.trimmed();
    return t.isEmpty() || t.startsWith(QLatin1Char(';'));
}

// The key of a "key=value" line, or nothing.
std::optional<QString> keyOf(const QString &line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0 || isComment(line))
        return std::nullopt;
    return line.left(eq).trimmed();
}

QString valueOf(const QString &line)
{
    QString v = line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
    if (v.size() >= 2 && v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')))
        v = v.mid(1, v.size() - 2);
    return v;
}

} // namespace

QString ClsIni::LeerIni(const QString &file, const QString &section, const QString &key,
                        const QString &defaultValue) const
{
    const IniText ini = readIni(resolveProgramFile(file));
    bool inSection = false;
    for (const QString &line : ini.lines) {
        if (const auto s = sectionOf(line)) {
            if (inSection)
                break; // the first occurrence of the section has ended
            inSection = vb::sameText(s->trimmed(), section.trimmed());
            continue;
        }
        if (!inSection)
            continue;
        const auto k = keyOf(line);
        if (k && vb::sameText(k->trimmed(), key.trimmed()))
            return valueOf(line);
    }
    return defaultValue;
}

bool ClsIni::EscribirIni(const QString &file, const QString &section, const QString &key,
                         const QString &value) const
{
    const QString path = resolveProgramFile(file);
    // Read and replaced while no other process rewrites the file: another program's
    // setting written a moment ago stays. A file that is there and cannot be read is
    // never taken for an absent one: the new file would hold this key alone, every
    // other setting lost.
    LecturaParaReescribir leido;
    IniText ini;
    try {
        leido = leerParaReescribir(path, ClaseArchivo::Ajustes);
        ini = iniDe(leido.bytes);
    } catch (const vb::VbError &e) {
        avisarRechazo(path, e.description());
        return false;
    }
    QString cleanValue = value;
    cleanValue.replace(QLatin1String("\r\n"), QLatin1String(" "));
    cleanValue.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));

    qsizetype sectionLine = -1, insertAt = -1, keyLine = -1;
    for (qsizetype i = 0; i < ini.lines.size(); ++i) {
        const QString &line = ini.lines[i];
        if (const auto s = sectionOf(line)) {
            if (sectionLine >= 0)
                break;
            if (vb::sameText(s->trimmed(), section.trimmed())) {
                sectionLine = i;
                insertAt = i + 1;
            }
            continue;
        }
        if (sectionLine < 0)
            continue;
        if (!line.trimmed().isEmpty())
            insertAt = i + 1;
        const auto k = keyOf(line);
        if (k && vb::sameText(k->trimmed(), key.trimmed())) {
            keyLine = i;
            break;
        }
    }
    if (keyLine >= 0) {
        ini.lines[keyLine] = ini.lines[keyLine].left(ini.lines[keyLine].indexOf(QLatin1Char('=')) + 1)
                             + cleanValue;
    } else if (sectionLine >= 0) {
        ini.lines.insert(insertAt, key.trimmed() + QLatin1Char('=') + cleanValue);
        ini.ends.insert(insertAt, QString());
    } else {
        ini.lines << QLatin1Char('[') + section.trimmed() + QLatin1Char(']')
                  << key.trimmed() + QLatin1Char('=') + cleanValue;
        ini.ends << QString() << QString();
    }

    // Every line keeps its own line end; new lines and an unended last line
    // get the file's.
    const QString eol = ini.crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString text;
    for (qsizetype i = 0; i < ini.lines.size(); ++i)
        text += ini.lines[i] + (ini.ends[i].isEmpty() ? eol : ini.ends[i]);
    std::optional<QByteArray> bytes;
    if (!ini.writeUtf8)
        bytes = toCp1252(text);
    if (!bytes)
        bytes = text.toUtf8();
    if (ini.bom)
        bytes->prepend("\xEF\xBB\xBF");
    // A write refused (a file this user may not write, a full disk) is told naming the
    // file, once in the run, as a refused read is; the file stays as it was.
    try {
        escribirArchivoPrograma(path, *bytes);
        return true;
    } catch (const vb::VbError &e) {
        avisarRechazo(path, e.description());
        return false;
    }
}

} // namespace dorvzel2
