#include "session/registro_bases.h"

#include "dorvzel2/archivo_programa.h"
#include "dorvzel2/settings.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/text.h"
#include "platform/runtime/vberror.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace session {

namespace {

const QString kArchivo = QStringLiteral("BASES.TXT");

// Malformed lines reported one by one; the rest are counted in one message.
constexpr int kProblemasDetallados = 8;

// UTF-8 when the bytes are valid UTF-8, else the ANSI code page. A UTF-8
// byte-order mark in front is not part of the text.
QString decodificar(QByteArray bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    return utf8.hasError() ? vb::fromAnsi(bytes) : text;
}

// A file that holds characters beyond ASCII written as UTF-8 keeps UTF-8.
bool esUtf8(const QByteArray &bytes)
{
    bool ascii = true;
    for (const char c : bytes)
        ascii = ascii && (static_cast<unsigned char>(c) < 0x80);
    if (ascii)
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString texto = utf8.decode(bytes);
    Q_UNUSED(texto);
    return !utf8.hasError();
}

// The whole file as it stands now; false when there is none. A pipe or a folder in
// its place, a file that cannot be read or one far beyond a registry's size: refused,
// naming the file.
bool leerArchivo(const QString &ruta, QByteArray &bytes)
{
    const std::optional<QByteArray> leido = dorvzel2::leerArchivoPrograma(ruta, dorvzel2::ClaseArchivo::Ajustes);
    if (!leido)
        return false;
    bytes = *leido;
    return true;
}

// A value as the writer puts it: in quotes when it holds a comma, a quote or
// blanks at its ends.
QString valorEscrito(const QString &valor)
{
    const QString v = vb::Trim(valor);
    if (!v.contains(QLatin1Char(',')) && !v.contains(QLatin1Char('"')))
        return v;
    QString q = v;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

} // namespace

QString archivoBases() { return dorvzel2::resolveProgramFile(kArchivo); }

QString &gPuerto()
{
    static QString puerto;
    return puerto;
}

bool valoresDeLinea(const QString &linea, QStringList &valores)
{
    valores.clear();
    QString actual;
    bool entreComillas = false;
    bool citado = false;
    for (qsizetype i = 0; i < linea.size(); ++i) {
        const QChar c = linea[i];
        if (entreComillas) {
            if (c == QLatin1Char('"') && i + 1 < linea.size() && linea[i + 1] == QLatin1Char('"')) {
                actual += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                entreComillas = false;
            } else {
                actual += c;
            }
        } else if (c == QLatin1Char('"') && vb::Trim(actual).isEmpty()) {
            actual.clear();
            entreComillas = citado = true;
        } else if (c == QLatin1Char(',')) {
            valores << (citado ? actual : vb::Trim(actual));
            actual.clear();
            citado = false;
        } else if (!citado) {
            actual += c;
        }
    }
    valores << (citado ? actual : vb::Trim(actual));
    return !entreComillas;
}

LecturaBases LeerBasesTxt(const QString &ruta)
{
    LecturaBases lectura;
    QByteArray bytes;
    if (!leerArchivo(ruta, bytes))
        return lectura;
    lectura.existe = true;
    QString texto = decodificar(bytes);
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lineas = texto.split(QLatin1Char('\n'));
    qsizetype otros = 0, ultimo = 0;   // malformed lines beyond the detailed ones, and the last of them
    for (qsizetype i = 0; i < lineas.size(); ++i) {
        if (vb::Trim(lineas[i]).isEmpty())
            continue;
        QStringList v;
        const bool cerrado = valoresDeLinea(lineas[i], v);
        if (!cerrado || v.size() != 5) {
            if (lectura.problemas.size() < kProblemasDetallados) {
                lectura.problemas << QStringLiteral("El archivo \"%1\" tiene un registro mal formado en la linea %2 "
                                                    "(se esperan 5 valores separados por comas): se omite.")
                                         .arg(ruta)
                                         .arg(i + 1);
            } else {
                ++otros;
                ultimo = i + 1;
            }
            continue;
        }
        lectura.registros << RegistroBase{v[0], v[1], v[2], v[3], v[4], int(i + 1)};
    }
    if (otros > 0)
        lectura.problemas << QStringLiteral("El archivo \"%1\" tiene otros %2 registros mal formados, hasta la "
                                            "linea %3: se omiten.")
                                 .arg(ruta)
                                 .arg(otros)
                                 .arg(ultimo);
    return lectura;
}

void GrabaBaseEnBasesTxt(const QString &Nombre, const QString &Base, const QString &Usuario,
                         const QString &Servidor, const QString &SegundoServidor, bool EsOracle)
{
    QString sufijo;
    if (!SegundoServidor.isEmpty())
        sufijo = QLatin1Char('/') + SegundoServidor + QLatin1Char(':') + gPuerto();
    else if (!gPuerto().isEmpty())
        sufijo = QLatin1Char(':') + gPuerto();
    const QString servidor = (EsOracle ? QStringLiteral("#") : QString()) + vb::Trim(Servidor);

    const QString ruta = archivoBases();
    // Read and replaced while no other process rewrites the file: a connection another
    // clerk registered a moment ago stays. A pipe or a folder in its place, a file that
    // cannot be read or one far beyond a registry's size: refused, naming the file.
    const dorvzel2::LecturaParaReescribir leido = dorvzel2::leerParaReescribir(ruta, dorvzel2::ClaseArchivo::Ajustes);
    QByteArray contenido = leido.bytes.value_or(QByteArray());
    if (!contenido.isEmpty() && !contenido.endsWith('\n') && !contenido.endsWith('\r'))
        contenido += "\r\n";
    const QStringList valores = {valorEscrito(Nombre), valorEscrito(Base), valorEscrito(Usuario), QString(),
                                 valorEscrito(servidor + sufijo)};
    const QString registro = valores.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    contenido += esUtf8(contenido) ? registro.toUtf8() : vb::toAnsi(registro);

    try {
        dorvzel2::escribirArchivoPrograma(ruta, contenido);
    } catch (const vb::VbError &e) {
        throw vb::VbError(e.number(), QStringLiteral("No se pudo escribir el archivo de conexiones \"%1\": %2")
                                          .arg(ruta, e.description()));
    }
}

} // namespace session
