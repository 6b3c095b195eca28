#include "sheet/reporte_html.h"

#include "dorvzel2/dorvzel2.h"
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
    void linea(const QString &texto)
    {
        bloque_ += vb::toAnsi(texto);
        bloque_ += "\r\n";
        if (bloque_.size() >= kBloque)
            vaciar();
    }
    void vaciar()
    {
        if (!bloque_.isEmpty() && destino_.write(bloque_) != bloque_.size())
            throw vb::VbError(61, QStringLiteral("No se pudo escribir el reporte: %1").arg(destino_.errorString()));
        bloque_.resize(0);
    }

private:
    static constexpr qsizetype kBloque = qsizetype(1) << 20;
    QIODevice &destino_;
    QByteArray bloque_;
};

} // namespace

QString EscaparHtml(const QString &texto)
{
    QString out;
    out.reserve(texto.size());
    for (const QChar c : texto) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        default: out += c;
        }
    }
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
    QString fila;
    for (long r = 0; r < datos.rowCount(); ++r) {
        fila = QStringLiteral("<TR> ");
        for (int c = 0; c < kColumnas; ++c) {
            const QString celda = vb::Trim(datos.text(r, c));
            fila += QLatin1String("<TD>");
            fila += celda.isEmpty() ? QStringLiteral("&nbsp") : EscaparHtml(celda);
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
