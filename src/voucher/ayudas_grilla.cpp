// Grid helpers of the voucher windows: line counts against the printed form,
// status-bar details, row and column colours, repeated codes.
#include "voucher/cls_cmn_cptes.h"

#include "data/db_dll.h"
#include "dorvzel2/dorvzel2.h"
#include "platform/ado/ado.h"
#include "platform/runtime/errcontract.h"
#include "platform/runtime/text.h"
#include "platform/ui/grid_control.h"
#include "platform/ui/status_panels.h"
#include "voucher/voucher_internal.h"

#include <cmath>
#include <limits>

namespace voucher {

namespace {

using detail::esLinea;
using detail::lineas;
using detail::manejador;
using detail::objeto;

// Clamps a count to the 16-bit range instead of letting it wrap: 40000 gives 32767, and -40000
// gives -32768.
std::int16_t aEntero16(long n)
{
    return std::int16_t(std::clamp<long>(n, std::numeric_limits<std::int16_t>::min(),
                                         std::numeric_limits<std::int16_t>::max()));
}

// Returns on the first row whose column 0, trimmed, matches the trimmed code under
// vb::igualEnBase, and writes that row's number when asked. Row 0 is never searched, so a
// FilaIgnorar of 0 or below leaves out no row.
bool codigoRepetido(ui::GridControl *g, const QString &codigo, long FilaIgnorar, long *FilaEncontrada)
{
    ui::GridControl &grid = objeto(g);
    const QString buscado = vb::Trim(codigo);
    for (int r = 1; r < grid.Rows(); ++r) {
        if (r == FilaIgnorar)
            continue;
        if (vb::igualEnBase(vb::Trim(grid.TextMatrix(r, 0)), buscado)) {
            if (FilaEncontrada)
                *FilaEncontrada = r;
            return true;
        }
    }
    return false;
}

} // namespace

// True when the grids' lines plus Agragarle fit the limit. For example, a limit of 20 with 18
// lines and Agragarle 3 gives 21 > 20, so false. An electronic voucher always passes and reports a
// limit of 0.
bool ClsCmnCptes::ValidaCantidadLineasCpte(const QString &TC, const QString &letra, ui::GridControl *MSFlexGrid1,
                                           ui::GridControl *MSFlexGrid2, ui::GridControl *MSFlexGrid3,
                                           std::int16_t *CantLineas, std::int16_t *CantLineasUsadas, long Agragarle,
                                           std::int16_t LineasAnteriores)
{
    // When no query runs, the caller's value is the limit.
    std::int16_t cantLineas = CantLineas ? *CantLineas : 0;
    if (esElectronica) {
        if (CantLineas)
            *CantLineas = 0;
        return true;
    }

    // The state lives outside the steps so that each step sees what earlier ones set. A step that
    // fails before the last one leaves resultado false.
    struct Estado {
        ado::RecordsetPtr rs;
        long usadas = 0;
        bool contando = false;   // a limit is configured: the lines are counted
        bool resultado = false;
    } e;
    // Only the value -1 matters here: it means use *CantLineas as given and don't read the
    // configured limit.
    const bool consultar = LineasAnteriores != -1;
    data::DB_Dll &db = data::gDB();
    const dorvzel2::ClsUtil &util = dorvzel2::gUtil();
    // Builds one step per grid. A null grid adds nothing.
    const auto contar = [&](ui::GridControl *g) {
        return [&, g] {
            if (e.contando && g)
                e.usadas += lineas(*g);
        };
    };

    vb::StepRunner(manejador(QStringLiteral("ValidaCantidadLineasCpte")))
        .step([&] {
            if (consultar)
                db.AbrirRecordset(detail::sentenciaCantLineas(TC, letra), e.rs);
        })
        .step([&] {
            if (consultar)
                cantLineas = e.rs->EOF() ? 0
                                         : vb::CInt(vb::Variant(util.ValorMoneda(
                                               util.ValorSinNulo(e.rs->fields().Item(QStringLiteral("CantLineas")).Value())
                                                   .toString())));
        })
        .step([&] {
            if (consultar)
                db.CierraRecordset(e.rs);
        })
        .step([&] {
            // A limit of 0 passes at once, and the grids are not counted.
            if (cantLineas == 0)
                e.resultado = true;
            else
                e.contando = true;
        })
        .step(contar(MSFlexGrid1))
        .step(contar(MSFlexGrid2))
        .step(contar(MSFlexGrid3))
        .step([&] {
            // The comparison is inclusive: filling the form exactly is allowed.
            if (e.contando)
                e.resultado = e.usadas + Agragarle <= cantLineas;
        })
        .run();

    if (CantLineas)
        *CantLineas = cantLineas;
    // Used lines are reported only when they were counted, clamped to 16 bits.
    if (CantLineasUsadas && e.contando)
        *CantLineasUsadas = aEntero16(e.usadas);
    return e.resultado;
}

// The tasks and other concepts grids are counted with lineas(). The articles grid is walked row by
// row from row 1, counting each esLinea row and adding its column 8 units. Returns the three
// counts summed.
long ClsCmnCptes::CuentaItems(ui::GridControl *MSFlexGrid1, ui::GridControl *MSFlexGrid2, ui::GridControl *MSFlexGrid3,
                              long *CantTareas, long *CantArticulos, long *CantOtrosConceptos, double *TotUnidades)
{
    struct Estado {
        long tareas = 0, articulos = 0, otros = 0;
        vb::Currency unidades;
        long resultado = 0;
    } e;
    const dorvzel2::ClsUtil &util = dorvzel2::gUtil();

    vb::StepRunner(manejador(QStringLiteral("CuentaItems&")))
        .step([&] {
            if (MSFlexGrid1)
                e.tareas = lineas(*MSFlexGrid1);
        })
        .step([&] {
            if (!MSFlexGrid2)
                return;
            ui::GridControl &g = *MSFlexGrid2;
            for (int r = 1; r < g.Rows(); ++r)
                if (esLinea(g, r)) {
                    ++e.articulos;
                    // Units are added as scaled fixed-point values, so ten rows of 0.1 total
                    // exactly 1.
                    e.unidades.scaled += util.ValorMoneda(vb::Trim(g.TextMatrix(r, 8))).scaled;
                }
        })
        .step([&] {
            if (MSFlexGrid3)
                e.otros = lineas(*MSFlexGrid3);
        })
        .step([&] { e.resultado = e.tareas + e.articulos + e.otros; })
        .run();

    if (CantTareas)
        *CantTareas = e.tareas;
    if (CantArticulos)
        *CantArticulos = e.articulos;
    if (CantOtrosConceptos)
        *CantOtrosConceptos = e.otros;
    if (TotUnidades)
        *TotUnidades = e.unidades.toDouble();
    return e.resultado;
}

void ClsCmnCptes::MuestraDetalle(const QString &Detalle, ui::StatusPanels *StatB, long Columna)
{
    objeto(StatB).setText(int(Columna), Detalle);
}

// Panel 4 shows "code - description" of the grid's current row.
void ClsCmnCptes::MuestraDetalleTareas(ui::GridControl *MSFlexGrid1, ui::StatusPanels *StatB)
{
    ui::GridControl &g = objeto(MSFlexGrid1);
    const int r = g.Row();
    MuestraDetalle(vb::Trim(g.TextMatrix(r, 0)) + QStringLiteral(" - ") + vb::Trim(g.TextMatrix(r, 1)), StatB, 4);
}

void ClsCmnCptes::MuestraDetalleOtrosConceptos(ui::GridControl *MSFlexGrid3, ui::StatusPanels *StatB)
{
    ui::GridControl &g = objeto(MSFlexGrid3);
    MuestraDetalle(vb::Trim(g.TextMatrix(g.Row(), 0)), StatB, 4);
}

// Each grid and panel access runs under resumeNext, so a failure in one leaves the others to run.
void ClsCmnCptes::MuestraDetalleArticulos(ui::GridControl *MSFlexGrid2, ui::StatusPanels *StatB, long Columna)
{
    vb::resumeNext([&] {
        ui::GridControl &g = objeto(MSFlexGrid2);
        const int r = g.Row();
        MuestraDetalle(vb::Trim(g.TextMatrix(r, 0)) + QStringLiteral(" - ") + vb::Trim(g.TextMatrix(r, 1)), StatB,
                       Columna);
    });
    int paneles = 0;
    vb::resumeNext([&] { paneles = objeto(StatB).Count(); });
    // Panels are numbered from 1. Only the first panel keyed "Stock" (compared with vb::sameText)
    // gets the current row's column 34 value.
    for (int i = 1; i <= paneles; ++i) {
        bool esStock = false;
        vb::resumeNext([&] { esStock = vb::sameText(StatB->Key(i), QStringLiteral("Stock")); });
        if (!esStock)
            continue;
        vb::resumeNext([&] {
            ui::GridControl &g = objeto(MSFlexGrid2);
            const double stock = dorvzel2::gUtil().ValorDoble(g.TextMatrix(g.Row(), 34));
            MuestraDetalle(QStringLiteral("Stock: ") + vb::CStr(vb::Variant(stock)), StatB, i);
        });
        break;
    }
}

// Cell colour applies to the current cell, so each column is made current in turn. Afterwards the
// column is restored, but the current row stays at Fila.
void ClsCmnCptes::PintarFila(long Fila, ui::GridControl *MsFlexGrid, long Color)
{
    ui::GridControl &g = objeto(MsFlexGrid);
    const int col = g.Col();
    for (int c = 0; c < g.Cols(); ++c) {
        g.setCol(c);
        g.setRow(int(Fila));
        g.setCellBackColor(Color);
    }
    g.setCol(col);
}

// Unlike the repeated-code checks, this search includes row 0.
bool ClsCmnCptes::ExisteEnGrid(ui::GridControl *MsFlexGrid, const QString &idArt)
{
    ui::GridControl &g = objeto(MsFlexGrid);
    const QString buscado = vb::Trim(idArt);
    for (int r = 0; r < g.Rows(); ++r)
        if (vb::igualEnBase(vb::Trim(g.TextMatrix(r, 0)), buscado))
            return true;
    return false;
}

// A FilaDesde of -1 means row 0, and a FilaHasta of -1 means the last row. Each grid call runs on
// its own under resumeNext, so one failing cell does not stop the rest. The current row is
// restored, but the column stays at Columna.
void ClsCmnCptes::PintarColuma(long Columna, ui::GridControl *MsFlexGrid, long FilaDesde, long FilaHasta, long Color)
{
    int fila = 0;
    vb::resumeNext([&] { fila = objeto(MsFlexGrid).Row(); });
    if (FilaDesde == -1)
        FilaDesde = 0;
    if (FilaHasta == -1)
        vb::resumeNext([&] { FilaHasta = objeto(MsFlexGrid).Rows() - 1; });
    for (long r = FilaDesde; r <= FilaHasta; ++r) {
        vb::resumeNext([&] { objeto(MsFlexGrid).setCol(int(Columna)); });
        vb::resumeNext([&] { objeto(MsFlexGrid).setRow(int(r)); });
        vb::resumeNext([&] { objeto(MsFlexGrid).setCellBackColor(Color); });
    }
    vb::resumeNext([&] { objeto(MsFlexGrid).setRow(fila); });
}

bool ClsCmnCptes::TareaRepetida(ui::GridControl *MSFlexGrid1, const QString &Tarea, long FilaIgnorar,
                                long *FilaEncontrada)
{
    return codigoRepetido(MSFlexGrid1, Tarea, FilaIgnorar, FilaEncontrada);
}

bool ClsCmnCptes::ArticuloRepetido(ui::GridControl *MSFlexGrid2, const QString &Articulo, long FilaIgnorar,
                                   long *FilaEncontrada)
{
    return codigoRepetido(MSFlexGrid2, Articulo, FilaIgnorar, FilaEncontrada);
}

bool ClsCmnCptes::OtrosConceptosRepetidos(ui::GridControl *MSFlexGrid3, const QString &OtroConcepto,
                                          long FilaIgnorar, long *FilaEncontrada)
{
    return codigoRepetido(MSFlexGrid3, OtroConcepto, FilaIgnorar, FilaEncontrada);
}

// Null reads as empty text before conversion. A value that is not finite counts as no fraction.
// For example, 2.5 gives true and 3 gives false.
bool ClsCmnCptes::NumeroEsFraccion(const vb::Variant &Numero)
{
    const dorvzel2::ClsUtil &util = dorvzel2::gUtil();
    const double v = util.ValorDoble(vb::CStr(util.ValorSinNulo(Numero)));
    return std::isfinite(v) && v != std::round(v);
}

} // namespace voucher
