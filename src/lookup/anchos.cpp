#include "lookup/anchos.h"

#include "dorvzel2/archivo_programa.h"

#include "platform/runtime/codepage.h"
#include "platform/runtime/text.h"
#include "platform/runtime/vberror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>

namespace lookup {

namespace {

const QString kArchivo = QStringLiteral("CONSULTASLEN.VML");
const QString kAuxiliar = QStringLiteral("CONSULTASLEN.AUX");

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

// One line of the file as its two values; false for a line that is not one.
bool leerLinea(QString line, QString &tabla, QString &anchos)
{
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    const qsizetype sep = line.indexOf(QStringLiteral("\",\""));
    if (!line.startsWith(QLatin1Char('"')) || sep < 0)
        return false;
    tabla = line.mid(1, sep - 1);
    anchos = line.mid(sep + 3);
    if (anchos.endsWith(QLatin1Char('"')))
        anchos.chop(1);
    return true;
}

struct Linea {
    QString tabla;
    QString anchos;
};

QList<Linea> lineasDe(const QString &ruta)
{
    QList<Linea> out;
    const std::optional<QByteArray> leido = dorvzel2::leerArchivoProgramaAvisando(ruta);
    if (!leido)
        return out;
    for (const QByteArray &raw : leido->split('\n')) {
        Linea l;
        if (leerLinea(vb::fromAnsi(raw), l.tabla, l.anchos))
            out << l;
    }
    return out;
}

[[noreturn]] void fallo(const QString &ruta)
{
    throw vb::VbError(75, vb::errorDescription(75) + QStringLiteral(": ") + ruta, QStringLiteral("CONSULTASLEN"));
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

QStringList anchosGuardados(const QString &carpeta, const QString &tabla)
{
    QStringList out;
    for (const Linea &l : lineasDe(enCarpeta(carpeta, kArchivo)))
        if (mismaTabla(l.tabla, tabla))
            out << l.anchos;
    return out;
}

QList<double> leerAnchos(const QString &anchos, int columnas, bool &completo)
{
    QList<double> out;
    QString resto = anchos;
    completo = true;
    for (int i = 0; i < columnas; ++i) {
        const qsizetype p = resto.indexOf(QLatin1Char('|'));
        const std::optional<double> w = p < 0 ? std::nullopt : anchoDeTexto(resto.left(p));
        if (!w) {
            completo = false;
            break;
        }
        out << *w;
        resto = resto.mid(p + 1);
    }
    return out;
}

QString textoAnchos(const QList<int> &twips)
{
    QString out;
    for (int w : twips)
        out += QString::number(w) + QLatin1Char('|');
    return out;
}

void reescribirAnchos(const QString &carpeta, const QString &tabla, const QString &anchos)
{
    const QString archivo = enCarpeta(carpeta, kArchivo);
    // A link, a pipe or a folder in the file's place: refused before it is read.
    if (const QString rechazo = dorvzel2::rechazoDeEscritura(archivo); !rechazo.isEmpty())
        throw vb::VbError(75, rechazo, QStringLiteral("CONSULTASLEN"));
    QByteArray contenido;
    for (const Linea &l : lineasDe(archivo))
        if (!mismaTabla(l.tabla, tabla))
            contenido += vb::toAnsi(quoted(l.tabla) + QLatin1Char(',') + quoted(l.anchos)) + "\r\n";
    contenido += vb::toAnsi(quoted(tabla) + QLatin1Char(',') + quoted(anchos)) + "\r\n";
    // Through the work file, which takes the name once whole; never through a link.
    try {
        dorvzel2::escribirArchivoPrograma(archivo, contenido, {std::nullopt, kAuxiliar});
    } catch (const vb::VbError &) {
        fallo(archivo);
    }
}

} // namespace lookup

namespace lookup {
bool existeArchivoAnchos(const QString &carpeta) { return QFileInfo(enCarpeta(carpeta, kArchivo)).isFile(); }
} // namespace lookup
