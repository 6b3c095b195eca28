/*
 * Recognises scale-printed barcodes typed as article entries and splits them into an article code,
 * a quantity and a price. LeerEtiquetaBalanza first drops entries that cannot be labels, strips a
 * leading minus into EstadoEtiqueta's signo and sets desplazamiento. It then picks the kMascaras
 * entry whose text equals the configured mask and reads its code and value fields through leer.
 * AjustarUnidadEtiqueta must run later with the same EstadoEtiqueta, once the article's base unit
 * is known, to rescale what the first call wrote.
 */
#include "lookup/etiquetas.h"

#include "platform/runtime/text.h"
#include "platform/runtime/variant.h"

#include <QRegularExpression>
#include <array>
#include <cmath>
#include <optional>

namespace lookup {

namespace {

// Mask and unit names match after trimming and without regard to case.
bool igual(const QString &a, const QString &b) { return vb::sameText(vb::Trim(a), vb::Trim(b)); }

// True only for an optional minus followed by at least one digit once trimmed; an empty or blank
// entry fails.
bool numerico(const QString &t)
{
    static const QRegularExpression re(QStringLiteral("^-?[0-9]+$"));
    return re.match(vb::Trim(t)).hasMatch();
}

// Where a field of the label stands: n characters from d + delta; a length of
// 12 or 13 may choose another start (deltas below -100 mean "not read").
struct Campo {
    int n = 0;
    int delta = 0;          // start = d + delta
    int fijo12 = 0;         // a fixed start for an entry of length 12 (0: use delta)
    int fijo13 = 0;         // a fixed start for an entry of length 13
    int n13 = 0;            // another length for an entry of length 13 (0: n)
    int delta13 = -1000;    // another delta for an entry of length 13
    bool solo12o13 = false; // read only for entries of length 12 or 13
};

// How the value field becomes the quantity: Signo writes plus or minus one, the Peso kinds divide
// by 1000, and the Cuenta kinds divide by the configured divisor. The Firmado kinds also multiply
// by the sign, and Nada leaves the quantity alone.
enum class Cantidad { Nada, Signo, Peso, PesoFirmado, Cuenta, CuentaFirmada };
// Valor divides by the divisor and rounds to four decimals; ValorFirmado also applies the sign.
enum class Precio { Nada, Valor, ValorFirmado };

struct Mascara {
    const char *mascara;
    Campo codigo;
    std::optional<Campo> valor;
    Cantidad cantidad;
    Precio precio;
};

// Positional initialisers follow Campo's field order. Campo{5, 6} reads five characters from d +
// 6. Campo{6, 5, 0, 0, 5, 6, true} reads six from d + 5, but five from d + 6 for a
// thirteen-character entry, and nothing for other lengths.
const std::array<Mascara, 18> kMascaras = {{
    {"2CCCCCTTTTTT0", {5, 0, 0, 0, 0, -1000, true}, Campo{6, 0, 6, 7, 0, -1000, true}, Cantidad::Signo, Precio::ValorFirmado},
    {"0CCCCCPPPPPP", {5, 0}, Campo{6, 5}, Cantidad::PesoFirmado, Precio::Nada},
    {"0CCCCCTTTTT", {5, 1, 0, 0, 0, -1000, true}, Campo{5, 6, 0, 0, 0, -1000, true}, Cantidad::Signo, Precio::ValorFirmado},
    {"CCCCCTTTTTT", {5, 0, 0, 0, 0, -1000, true}, Campo{6, 5, 0, 0, 5, 6, true}, Cantidad::Signo, Precio::ValorFirmado},
    {"CCCC0TTTTTT", {4, 0}, std::nullopt, Cantidad::Signo, Precio::Nada},
    {"CCCCCCTTTTT", {6, 0}, Campo{5, 6}, Cantidad::Signo, Precio::Valor},
    {"CCCCC0PPPPP", {4, 0}, std::nullopt, Cantidad::Nada, Precio::Nada},
    {"CCCCC0QQQQQ", {5, 0}, std::nullopt, Cantidad::Nada, Precio::Nada},
    {"CCCCCCPPPPP", {6, 0}, Campo{5, 6}, Cantidad::PesoFirmado, Precio::Nada},
    {"CCCCCTTTTT", {5, 1}, Campo{5, 6}, Cantidad::Signo, Precio::Valor},
    {"CCCCTTTTT", {4, 2}, Campo{5, 6}, Cantidad::Signo, Precio::Valor},
    // The code is text like its sister masks', and the count carries the sign.
    {"CCCCCCQQQQQ", {6, 0}, Campo{5, 6}, Cantidad::CuentaFirmada, Precio::Nada},
    {"00CCCCPPPPP", {4, 2}, Campo{5, 6}, Cantidad::PesoFirmado, Precio::Nada},
    {"00CCCCQQQQQ", {4, 2}, Campo{5, 6}, Cantidad::CuentaFirmada, Precio::Nada},
    {"0CCCCCPPPPP", {5, 1}, Campo{5, 6}, Cantidad::PesoFirmado, Precio::Nada},
    {"0CCCCCQQQQQ", {5, 1}, Campo{5, 6}, Cantidad::CuentaFirmada, Precio::Nada},
    {"7CCCPPPPPP", {3, 1}, Campo{5, 6}, Cantidad::PesoFirmado, Precio::Nada},
    {"CCCCCPPPPPP", {5, 1}, Campo{5, 6}, Cantidad::PesoFirmado, Precio::Nada},
}};

// The characters of a field, or nothing when the field is not read for this entry.
std::optional<QString> leer(const QString &entrada, const Campo &c, int d)
{
    const int largo = int(entrada.size());
    // Overrides apply in order, so a fixed start beats delta13 and delta. For mask 2CCCCCTTTTTT0
    // the value starts at 6 for twelve characters and at 7 for thirteen, whatever d is.
    if (c.solo12o13 && largo != 12 && largo != 13)
        return std::nullopt;
    int n = c.n;
    int inicio = d + c.delta;
    if (largo == 13 && c.n13)
        n = c.n13;
    if (largo == 13 && c.delta13 > -1000)
        inicio = d + c.delta13;
    if (largo == 12 && c.fijo12)
        inicio = c.fijo12;
    if (largo == 13 && c.fijo13)
        inicio = c.fijo13;
    return vb::Mid(entrada, inicio, n);
}

// Rounds at the fourth decimal, so 1.23456 becomes 12345.6, then 12346, then 1.2346.
double cuatroDecimales(double v) { return std::round(v * 10000.0) / 10000.0; }

} // namespace

void LeerEtiquetaBalanza(QString &codigo, double &cantidad, double &precio, EstadoEtiqueta &estado,
                         const AjustesBalanza &ajustes)
{
    // Once a call has found that the entry is no label, later calls with the same state do
    // nothing.
    if (!estado.etiqueta)
        return;
    // Entries that are never labels.
    if ((codigo.size() > 12 && codigo.startsWith(QLatin1String("77"))) || codigo.contains(QLatin1Char('.'))
        || codigo.contains(QLatin1Char('/')) || codigo.contains(QLatin1Char('$')) || codigo.contains(QLatin1Char('*'))
        || codigo.indexOf(QLatin1Char('-'), 1) >= 0) {
        estado.etiqueta = false;
        return;
    }
    const QString t = vb::Trim(codigo);
    const bool num = numerico(codigo);
    const qsizetype largo = codigo.size(), recortado = t.size();
    // These are labels: thirteen digits starting with 2, fourteen starting with -2, or a trimmed
    // entry of twelve or thirteen digits starting 0, -0 or 7. The last clause also accepts any
    // twelve trimmed characters, digits or not.
    const bool esEtiqueta = (largo == 13 && codigo.startsWith(QLatin1Char('2')) && num)
        || (largo == 14 && codigo.startsWith(QLatin1String("-2")) && num)
        || (recortado == 12 && t.startsWith(QLatin1Char('0')) && num)
        || (recortado == 13 && t.startsWith(QLatin1String("-0")) && num)
        || (recortado == 13 && t.startsWith(QLatin1Char('0')) && num)
        || (recortado == 13 && t.startsWith(QLatin1Char('7')) && num) || recortado == 12;
    if (!esEtiqueta) {
        estado.etiqueta = false;
        return;
    }
    // The sign and where the payload begins.
    estado.desplazamiento = 2;
    // Each test sees codigo as the previous one left it. -012345678901 loses its minus, becomes
    // twelve characters with d = 1 and signo -1, and so misses the thirteen-character test below.
    // A fourteen-character -2 entry becomes thirteen with d = 2. Otherwise signo keeps the value
    // it came with.
    if (vb::Trim(codigo).size() == 13 && codigo.startsWith(QLatin1Char('-'))) {
        codigo.remove(0, 1);
        estado.desplazamiento = 1;
        estado.signo = -1;
    }
    if (vb::Trim(codigo).size() == 13 && codigo.startsWith(QLatin1Char('0'))) {
        estado.desplazamiento = 2;
        estado.signo = 1;
    }
    if (vb::Trim(codigo).size() == 14 && codigo.startsWith(QLatin1Char('-'))) {
        codigo.remove(0, 1);
        estado.desplazamiento = 2;
        estado.signo = -1;
    }
    if (codigo.size() == 12)
        estado.desplazamiento = 1;

    // Decoding by the mask.
    if (vb::Trim(ajustes.mascara).isEmpty())
        return;
    const QString formato = vb::Trim(ajustes.formato);
    // formato 2 gives divisor 100, while 2.5, -1 or 5 return before any field is read.
    const double decimales = formato.isEmpty() ? 0 : vb::Val(formato);
    if (decimales < 0 || decimales > 4 || decimales != std::floor(decimales))
        return;   // no divisor: nothing is decoded
    const double divisor = std::pow(10.0, decimales);
    const Mascara *m = nullptr;
    // Each mask text is distinct, so at most one entry matches.
    for (const Mascara &k : kMascaras)
        if (igual(ajustes.mascara, QLatin1String(k.mascara)))
            m = &k;
    if (!m)
        return;
    // Fields are read from this copy because codigo is overwritten with the code before the value
    // is read.
    const QString entrada = codigo;
    const int d = estado.desplazamiento;
    const int s = estado.signo;
    // When the code field is not read for this length, codigo keeps the whole entry.
    if (const std::optional<QString> c = leer(entrada, m->codigo, d))
        codigo = *c;
    std::optional<double> v;
    if (m->valor)
        if (const std::optional<QString> texto = leer(entrada, *m->valor, d))
            v = vb::Val(*texto);
    // With mask 0CCCCCPPPPP, d = 1 and a value field of 01250, the quantity is 1250 / 1000 = 1.25,
    // times signo.
    switch (m->cantidad) {
    case Cantidad::Nada: break;
    case Cantidad::Signo: cantidad = s; break;
    case Cantidad::Peso: if (v) cantidad = *v / 1000.0; break;
    case Cantidad::PesoFirmado: if (v) cantidad = *v / 1000.0 * s; break;
    case Cantidad::Cuenta: if (v) cantidad = *v / divisor; break;
    case Cantidad::CuentaFirmada: if (v) cantidad = *v / divisor * s; break;
    }
    switch (m->precio) {
    case Precio::Nada: break;
    case Precio::Valor: if (v) precio = cuatroDecimales(*v / divisor); break;
    // With no value read, ValorFirmado still applies the sign to the price the caller passed in.
    case Precio::ValorFirmado: precio = v ? cuatroDecimales(*v / divisor) * s : precio * s; break;
    }
}

void AjustarUnidadEtiqueta(double &cantidad, const QString &udBase, const EstadoEtiqueta &estado,
                           const AjustesBalanza &ajustes)
{
    // Nothing changes for entries that were not labels or for articles whose base unit is the
    // kilogram unit.
    if (!estado.etiqueta || igual(udBase, ajustes.unidadKG))
        return;
    // Masks 0CCCCCPPPPPP and 0CCCCCPPPPP divided the value by 1000, so this restores it and 1.25
    // becomes 1250. 0CCCCCQQQQQ drops its count and keeps only the sign, plus or minus one.
    if (igual(ajustes.mascara, QStringLiteral("0CCCCCPPPPPP")) || igual(ajustes.mascara, QStringLiteral("0CCCCCPPPPP")))
        cantidad *= 1000;
    else if (igual(ajustes.mascara, QStringLiteral("0CCCCCQQQQQ")))
        cantidad = estado.signo;
}

} // namespace lookup
