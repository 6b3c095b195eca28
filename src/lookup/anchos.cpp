#include "lookup/anchos.h"

#include "dorvzel2/archivo_programa.h"

#include "platform/runtime/codepage.h"
#include "platform/runtime/text.h"
#include "platform/runtime/vberror.h"

#include <QDir>
#include <QFile>

namespace lookup {

namespace {

const QString kArchivo = QStringLiteral("CONSULTASLEN.VML");

// The file `nombre` of the folder, found without regard to letter case; the
// name as spelled when there is none.
QString enCarpeta(const QString &carpeta, const QString &nombre)
{
    const QDir dir(carpeta);
    if (!dir.exists(nombre))
        for (const QString &e : dir.entryList(QDir::Files | QDir::Hidden))
            if (e.compare(nombre, Qt::CaseInsensitive) == 0)
                return carpeta + e;
    return carpeta + nombre;
}

bool mismaTabla(const QString &a, const QString &b) { return vb::sameText(vb::Trim(a), vb::Trim(b)); }

QString quoted(const QString &s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

// The two fields of one line (the table and its widths) as the sequential input the
// file was written for reads them: separated by a comma, each quoted or not, the blanks
// around each skipped; a quoted field keeps the blanks, commas and quotes inside its
// quotes up to the quote that closes it (one followed by a comma or the line's end). A
// name that holds quotes of its own (a quoted identifier, "TT" or dbo."My T", or [A",B]
// inside brackets) is written between quotes as it stands: where a quote inside it is
// followed by a comma the field could close there or at a later quote, and the first
// closing that leaves one field after the comma is taken, so that the writer's own line
// is read back whole. Nothing for a line that no reading takes as two fields (a quote
// left open, more or fewer fields).
//
// Whether the rest of the line after a comma is one field is known at once (a quoted
// field runs to the line's last character that is no blank, a quote; a bare one holds
// no comma), so each closing quote of the first field costs no more than the blanks
// after it: a line of thousands of quotes is read in one pass.
std::optional<QStringList> dosCampos(const QString &linea)
{
    const qsizetype n = linea.size();
    const auto blanco = [&](qsizetype k) { return linea[k] == QLatin1Char(' ') || linea[k] == QLatin1Char('\t'); };
    const auto saltarBlancos = [&](qsizetype k) {
        while (k < n && blanco(k))
            ++k;
        return k;
    };
    // The bare field from `i` up to `fin`, without the blanks at its end.
    const auto desnudo = [&](qsizetype i, qsizetype fin) {
        while (fin > i && blanco(fin - 1))
            --fin;
        return linea.mid(i, fin - i);
    };
    qsizetype finTexto = n;   // one past the last character that is no blank
    while (finTexto > 0 && blanco(finTexto - 1))
        --finTexto;
    const qsizetype ultimaComa = linea.lastIndexOf(QLatin1Char(','));
    // The second field, when the line from `s` (after the comma) is exactly one field.
    const auto segundo = [&](qsizetype s) -> std::optional<QString> {
        const qsizetype i = saltarBlancos(s);
        if (i < n && linea[i] == QLatin1Char('"')) {
            const qsizetype cierre = finTexto - 1;
            if (cierre > i && linea[cierre] == QLatin1Char('"'))
                return linea.mid(i + 1, cierre - i - 1);
            return std::nullopt;
        }
        if (ultimaComa >= i)
            return std::nullopt;
        return desnudo(i, n);
    };
    const qsizetype i = saltarBlancos(0);
    if (i < n && linea[i] == QLatin1Char('"')) {
        for (qsizetype q = linea.indexOf(QLatin1Char('"'), i + 1); q >= 0; q = linea.indexOf(QLatin1Char('"'), q + 1)) {
            const qsizetype k = saltarBlancos(q + 1);
            if (k >= n || linea[k] != QLatin1Char(','))
                continue;
            if (const std::optional<QString> resto = segundo(k + 1))
                return QStringList{linea.mid(i + 1, q - i - 1), *resto};
        }
        return std::nullopt;
    }
    const qsizetype coma = linea.indexOf(QLatin1Char(','), i);
    if (coma < 0)
        return std::nullopt;
    const std::optional<QString> resto = segundo(coma + 1);
    if (!resto)
        return std::nullopt;
    return QStringList{desnudo(i, coma), *resto};
}

struct Linea {
    QString tabla;
    QString anchos;
};

// The table and widths of one line of the file; nothing for a line that does not
// hold exactly those two fields.
std::optional<Linea> leerLinea(const QByteArray &linea)
{
    const std::optional<QStringList> campos = dosCampos(vb::fromAnsi(linea));
    if (!campos)
        return std::nullopt;
    return Linea{campos->at(0), campos->at(1)};
}

// One line of the file as its bytes stand, and the line end that followed it (CR LF,
// LF or CR; none for a last line without one).
struct LineaDelArchivo {
    QByteArray texto;
    QByteArray fin;
};

QList<LineaDelArchivo> lineasDelArchivo(const QByteArray &bytes)
{
    QList<LineaDelArchivo> out;
    qsizetype i = 0;
    while (i < bytes.size()) {
        qsizetype j = i;
        while (j < bytes.size() && bytes[j] != '\r' && bytes[j] != '\n')
            ++j;
        LineaDelArchivo l{bytes.mid(i, j - i), {}};
        if (j < bytes.size()) {
            const qsizetype largo = bytes[j] == '\r' && j + 1 < bytes.size() && bytes[j + 1] == '\n' ? 2 : 1;
            l.fin = bytes.mid(j, largo);
            j += largo;
        }
        out << l;
        i = j;
    }
    return out;
}

// The lines the reader takes, in file order; nothing when there is no file. A file
// that cannot be read counts as absent for the reader, its refusal shown once in the run.
std::optional<QList<Linea>> lineasDe(const QString &ruta)
{
    const std::optional<QByteArray> leido = dorvzel2::leerArchivoProgramaAvisando(ruta, dorvzel2::ClaseArchivo::Ajustes);
    if (!leido)
        return std::nullopt;
    QList<Linea> out;
    for (const LineaDelArchivo &l : lineasDelArchivo(*leido))
        if (const std::optional<Linea> linea = leerLinea(l.texto))
            out << *linea;
    return out;
}

} // namespace

std::optional<double> anchoDeTexto(const QString &texto)
{
    QString t = vb::Trim(texto);
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

std::optional<QStringList> anchosGuardados(const QString &carpeta, const QString &tabla)
{
    const std::optional<QList<Linea>> lineas = lineasDe(enCarpeta(carpeta, kArchivo));
    if (!lineas)
        return std::nullopt;
    QStringList out;
    for (const Linea &l : *lineas)
        if (mismaTabla(l.tabla, tabla))
            out << l.anchos;
    return out;
}

QList<AnchoLeido> anchosLeidos(const QString &anchos, int columnas, bool &completo)
{
    QList<AnchoLeido> out;
    QString resto = anchos;
    completo = true;
    for (int i = 0; i < columnas; ++i) {
        const qsizetype p = resto.indexOf(QLatin1Char('|'));
        const std::optional<double> w = p < 0 ? std::nullopt : anchoDeTexto(resto.left(p));
        if (!w) {
            completo = false;
            break;
        }
        out << AnchoLeido{*w, resto.left(p)};
        resto = resto.mid(p + 1);
    }
    return out;
}

QString textoAnchos(const QStringList &textos)
{
    QString out;
    for (const QString &t : textos)
        out += t + QLatin1Char('|');
    return out;
}

void reescribirAnchos(const QString &carpeta, const QString &tabla, const QString &anchos)
{
    const QString archivo = enCarpeta(carpeta, kArchivo);
    // A link, a pipe or a folder in the file's place: refused before it is read.
    if (const QString rechazo = dorvzel2::rechazoDeEscritura(archivo); !rechazo.isEmpty())
        throw vb::VbError(75, rechazo, QStringLiteral("CONSULTASLEN"));
    // Read and replaced while no other process rewrites the file: every other table's
    // line, another clerk's save of a moment ago included, is in the new file. A file
    // that is there and cannot be read is never taken for an absent one: the new file
    // would hold this table alone, every other table's widths lost.
    dorvzel2::LecturaParaReescribir leido;
    try {
        leido = dorvzel2::leerParaReescribir(archivo, dorvzel2::ClaseArchivo::Ajustes);
    } catch (const vb::VbError &e) {
        throw vb::VbError(e.number(), QStringLiteral("No se guardan los anchos de las columnas: ") + e.description(),
                          QStringLiteral("CONSULTASLEN"));
    }
    // Every line but the saved table's stays as its bytes stand, the lines no reader
    // takes included; a last line without its end gets one before the new line.
    QByteArray contenido;
    for (const LineaDelArchivo &l : lineasDelArchivo(leido.bytes.value_or(QByteArray()))) {
        const std::optional<Linea> linea = leerLinea(l.texto);
        if (linea && mismaTabla(linea->tabla, tabla))
            continue;
        contenido += l.texto + (l.fin.isEmpty() ? QByteArray("\r\n") : l.fin);
    }
    contenido += vb::toAnsi(quoted(tabla) + QLatin1Char(',') + quoted(anchos)) + "\r\n";
    // Through a work file of its own, which takes the name once whole; never through a
    // link. A refusal says why, naming the file.
    try {
        dorvzel2::escribirArchivoPrograma(archivo, contenido);
    } catch (const vb::VbError &e) {
        // Its number as the writer gave it: the same refusal is the same error from every writer.
        throw vb::VbError(e.number(), QStringLiteral("No se guardan los anchos de las columnas: ") + e.description(),
                          QStringLiteral("CONSULTASLEN"));
    }
}

} // namespace lookup
