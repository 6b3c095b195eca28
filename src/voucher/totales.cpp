// The totals grid: one summary row per visible tab of the voucher window, with
// the articles optionally broken down by category or by type.
#include "data/db_dll.h"
#include "dorvzel2/clsutil.h"
#include "platform/runtime/errcontract.h"
#include "platform/runtime/text.h"
#include "platform/runtime/vberror.h"
#include "platform/ui/grid_control.h"
#include "platform/ui/tab_pages.h"
#include "session/ayudas.h"
#include "session/sentencias.h"
#include "voucher/cls_cmn_cptes.h"
#include "voucher/voucher_internal.h"

namespace voucher {

namespace {

// Row colours: one for each tab's summary row, one for the breakdown rows, and one for the empty
// last row.
constexpr long kColorPestana = 12648447;   // C0FFFF
constexpr long kColorDesglose = 12640511;  // C0E0FF
constexpr long kColorUltima = 16711680;    // FF0000

// Tab indices of SSTab1. Tasks come from MSFlexGrid1, articles from MSFlexGrid2 and the others
// from MSFlexGrid3; every summary row goes to MSFlexGrid4.
constexpr int kTareas = 0, kArticulos = 1, kOtros = 2;

// How the articles are broken down: the key column and where its description is.
struct Desglose {
    // columna is the MSFlexGrid2 column whose value groups the quantities. With kSinDesglose the
    // grouping still runs on column 0, but its null tabla skips the breakdown rows.
    int columna;
    const char *tabla;
    const char *campo;
};
constexpr Desglose kPorRubro{28, "V_ta_Rubros", "IdRubro"};
constexpr Desglose kPorTipo{27, "V_ta_TipoArticulo", "Tipo"};
constexpr Desglose kSinDesglose{0, nullptr, nullptr};

using detail::esLinea;
using detail::lineas;
using detail::objeto;

// Quantities are summed and shown as amounts of four decimals: exact, with no
// drift of binary fractions over many lines.
QString numeroTexto(vb::Currency n) { return vb::CStr(vb::Variant(n)); }

} // namespace

void ClsCmnCptes::TotalizadorControl(ui::GridControl *MSFlexGrid1, ui::GridControl *MSFlexGrid2,
                                     ui::GridControl *MSFlexGrid3, ui::GridControl *MSFlexGrid4, ui::TabPages *SSTab1,
                                     bool AbiertoPorRubro, bool AbiertoPorTipo)
{
    const dorvzel2::ClsUtil u;
    // Writes the grid's last row and leaves a new empty row after it.
    const auto escribir = [&](const QString &c0, const QString &c1, const QString &c2, long color) {
        ui::GridControl &g = objeto(MSFlexGrid4);
        // After the reset Rows() is 2, so the first call writes row 1 and leaves Rows() at 3. The
        // empty row that always stays last is the one the final step paints with kColorUltima.
        const int r = g.Rows() - 1;
        g.setTextMatrix(r, 0, c0);
        g.setTextMatrix(r, 1, c1);
        g.setTextMatrix(r, 2, c2);
        PintarFila(r, &g, color);
        g.setRows(r + 2);
    };
    // Category wins when both flags are set.
    const Desglose desglose = AbiertoPorRubro ? kPorRubro : AbiertoPorTipo ? kPorTipo : kSinDesglose;
    long lineasArticulos = 0;

    vb::StepRunner(detail::manejador(QStringLiteral("TotalizadorControl")))
        .step([&] {
            // The grid keeps the texts of its first rows when it shrinks: the empty
            // row is emptied, or an earlier call's row would stay under hidden tabs.
            ui::GridControl &g = objeto(MSFlexGrid4);
            g.setRows(2);
            for (int c = 0; c < 3; ++c)
                g.setTextMatrix(1, c, QString());
        })
        .step([&] {
            if (!objeto(SSTab1).TabVisible(kTareas))
                return;
            const ui::GridControl &g = objeto(MSFlexGrid1);
            long horas = 0, minutos = 0, cuenta = 0;
            for (int i = 1; i < g.Rows(); ++i) {
                if (!esLinea(g, i))
                    continue;
                // FormatoHoras splits each line's time into hours and minutes; the minutes are
                // summed separately and carried only at the end. Lines of 1 h 40 and 0 h 50 give 1
                // hour and 90 minutes, shown as "2:30". Minutes are not padded, so 2 h 5 shows as
                // "2:5".
                const double m = session::HorasANumero(g.TextMatrix(i, 2), QStringLiteral("HHHH"),
                                                       QStringLiteral("MM"), true);
                long h = 0, mi = 0;
                session::FormatoHoras(vb::Variant(m), h, mi, false);
                horas += h;
                minutos += mi;
                ++cuenta;
            }
            escribir(SSTab1->TabCaption(kTareas), QString::number(cuenta),
                     QString::number(horas + minutos / 60) + QLatin1Char(':') + QString::number(minutos % 60),
                     kColorPestana);
        })
        .step([&] {
            if (!objeto(SSTab1).TabVisible(kArticulos))
                return;
            // The shared list is reset to one empty entry before the lines are grouped, so the
            // breakdown step reads only this call's keys.
            session::ListaCampos &lista = session::gTotalizador();
            lista = {session::CampoValor{}};
            const ui::GridControl &g = objeto(MSFlexGrid2);
            vb::Currency total;
            for (int j = 1; j < g.Rows(); ++j) {
                if (!esLinea(g, j))
                    continue;
                const QString clave = vb::Trim(g.TextMatrix(j, desglose.columna));
                // Column 8 is read as the line's quantity. A key not yet in the list is appended;
                // a known key has its stored text parsed and summed again.
                const vb::Currency q = u.ValorMoneda(g.TextMatrix(j, 8));
                const int i = session::BuscarEnLista(clave);
                if (i < 0)
                    lista.append({clave, numeroTexto(q)});
                else
                    lista[i].Valor = numeroTexto(u.ValorMoneda(lista[i].Valor) + q);
                total = total + q;
                ++lineasArticulos;
            }
            escribir(SSTab1->TabCaption(kArticulos), QString::number(lineasArticulos), numeroTexto(total),
                     kColorPestana);
        })
        .step([&] {
            // Runs only with a breakdown, at least one article line and the articles tab visible;
            // lineasArticulos stays 0 when that tab was hidden.
            if (!desglose.tabla || lineasArticulos == 0 || !SSTab1->TabVisible(kArticulos))
                return;
            const QString cero(QChar(0)), ff(QChar(255));
            for (const session::CampoValor &e : std::as_const(session::gTotalizador())) {
                const QString descripcion =
                    data::gDB()
                        .DatosTabla(QLatin1String(desglose.tabla), vb::Trim(u.QuitarCaracteres(e.Campo, ff, cero)),
                                    QStringLiteral("Descripcion"), QLatin1String(desglose.campo), 8, QString(), true,
                                    false)
                        .toString();
                // A breakdown row holds the key and its description from the table, no count, and
                // the key's summed quantity.
                escribir(e.Campo + QLatin1Char('-') + descripcion, QString(), e.Valor, kColorDesglose);
            }
        })
        .step([&] {
            if (!objeto(SSTab1).TabVisible(kOtros))
                return;
            // The others tab gets only a line count, with no total column.
            escribir(SSTab1->TabCaption(kOtros), QString::number(lineas(objeto(MSFlexGrid3))), QString(),
                     kColorPestana);
        })
        .step([&] { PintarFila(objeto(MSFlexGrid4).Rows() - 1, MSFlexGrid4, kColorUltima); })
        .run();
}

} // namespace voucher
