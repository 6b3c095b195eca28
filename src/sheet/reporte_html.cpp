#include "sheet/reporte_html.h"

#include "dorvzel2/dorvzel2.h"
#include "platform/runtime/celltext.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/text.h"
#include "platform/runtime/vberror.h"

#include <QDir>

namespace sheet {

namespace {

constexpr int kColumnas = 8;   // type to business unit; the user column stays out

// The dots that frame a header: wider columns for the deposit and the unit.
int puntosDe(int columna) { return columna == 6 ? 24 : (columna > 6 ? 8 : 0); }

// Lines go out in blocks of about a megabyte rather than one by one.
class Escritor {
public:
    explicit Escritor(QIODevice &destino) : destino_(destino) { bloque_.reserve(kBloque + 4096); }
    void linea(QStringView texto)
    {
        vb::appendAnsi(bloque_, texto);
        bloque_ += "\r\n";
        if (bloque_.size() >= kBloque)
            vaciar();
    }
    void vaciar()
    {
        if (!bloque_.isEmpty() && destino_.write(bloque_) != bloque_.size())
            throw vb::VbError(61, QStringLiteral("No se pudo escribir el reporte: %1").arg(vb::textoDeFallo(destino_.errorString())));
        bloque_.resize(0);
    }

private:
    static constexpr qsizetype kBloque = qsizetype(1) << 20;
    QIODevice &destino_;
    QByteArray bloque_;
};

// The entity of a character that HTML reads as markup; nullptr for any other.
const char *entidadHtml(char16_t c)
{
    switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    default: return nullptr;
    }
}

// Appends `texto` to `destino` with the characters HTML reads as markup escaped.
void anexarEscapado(QString &destino, QStringView texto)
{
    for (const QChar c : texto) {
        if (const char *e = entidadHtml(c.unicode()))
            destino += QLatin1String(e);
        else
            destino += c;
    }
}

// Makes the text from `desde` to the end of `fila` the cell as the report
// writes it: trimmed of blanks, escaped, or "&nbsp" when nothing is left.
void cerrarCelda(QString &fila, qsizetype desde)
{
    const char16_t *p = reinterpret_cast<const char16_t *>(fila.constData());
    qsizetype inicio = desde, fin = fila.size();
    while (inicio < fin && p[inicio] == u' ') ++inicio;
    while (fin > inicio && p[fin - 1] == u' ') --fin;
    if (inicio == fin) {
        fila.truncate(desde);
        fila += QLatin1String("&nbsp");
        return;
    }
    qsizetype marcas = 0;
    for (qsizetype i = inicio; i < fin; ++i)
        marcas += entidadHtml(p[i]) != nullptr;
    if (marcas == 0) {
        // The common case: the text moves left over the blanks, if any.
        if (inicio > desde || fin < fila.size()) {
            fila.remove(fin, fila.size() - fin);
            fila.remove(desde, inicio - desde);
        }
        return;
    }
    const QString celda = fila.sliced(inicio, fin - inicio);
    fila.truncate(desde);
    anexarEscapado(fila, celda);
}

} // namespace

QString EscaparHtml(const QString &texto)
{
    QString out;
    out.reserve(texto.size());
    anexarEscapado(out, texto);
    return out;
}

void EscribirReporteHtml(QIODevice &destino, const ui::GridDataSource &datos, const QString &titulo)
{
    const QString q = QStringLiteral("\"");
    const QString fondo = QDir::toNativeSeparators(QDir(dorvzel2::gSistema().CarpetaPrograma()).filePath(QStringLiteral("stone.jpg")));
    Escritor e(destino);
    e.linea(QStringLiteral("<html>"));
    e.linea(QString());
    e.linea(QStringLiteral("</head>"));
    e.linea(QString());
    e.linea(QStringLiteral("<body background=") + q + EscaparHtml(fondo) + q + QStringLiteral(" text=") + q
            + QStringLiteral("navy") + q + QStringLiteral(">"));
    e.linea(QStringLiteral("<br>"));
    e.linea(QStringLiteral("<H2 ALIGN = LEFT>") + EscaparHtml(titulo) + QStringLiteral("</H2>"));
    e.linea(QStringLiteral("<HR>"));
    e.linea(QStringLiteral("<br>"));
    e.linea(QStringLiteral("<br>"));
    e.linea(QStringLiteral("<TABLE Border=2 ALIGN = LEFT>"));
    e.linea(QStringLiteral("<font size= ") + q + QStringLiteral("1") + q + QStringLiteral(">"));
    e.linea(QStringLiteral("<TR>"));
    for (int c = 0; c < kColumnas; ++c) {
        const QString puntos(puntosDe(c), QLatin1Char('.'));
        e.linea(QStringLiteral("<TH bgcolor = ") + q + QStringLiteral("yellow") + q + QStringLiteral(">") + puntos
                + EscaparHtml(vb::Trim(datos.header(c))) + puntos);
    }
    // One row buffer for the whole table: each cell's text is written into it
    // by the grid, then trimmed and escaped where it stands.
    QString fila;
    fila.reserve(512);
    const long filas = datos.rowCount();
    for (long r = 0; r < filas; ++r) {
        fila.resize(0);
        fila += QLatin1String("<TR> ");
        for (int c = 0; c < kColumnas; ++c) {
            fila += QLatin1String("<TD>");
            const qsizetype desde = fila.size();
            datos.appendText(r, c, fila);
            cerrarCelda(fila, desde);
        }
        e.linea(fila);
    }
    e.linea(QStringLiteral("</FONT>"));
    e.linea(QStringLiteral("</TABLE>"));
    e.linea(QStringLiteral("</BODY>"));
    e.linea(QStringLiteral("</HTML>"));
    e.vaciar();
}

} // namespace sheet
