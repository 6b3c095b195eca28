// The prompts of the voucher object that ask the lots, serials and positions of
// one line through the dialogs of lotdialogs/, and CuentaLotesEnGrilla.
#include "voucher/cls_cmn_cptes.h"
#include "platform/ui/teclas_adelantadas.h"

#include "dorvzel2/dorvzel2.h"
#include "lotdialogs/frm_carga_lotes_series.h"
#include "lotdialogs/frm_lote_posicion.h"
#include "numbering/codigo_guardado.h"
#include "platform/runtime/errcontract.h"
#include "platform/runtime/text.h"
#include "platform/runtime/vberror.h"
#include "platform/ui/grid_control.h"
#include "platform/ui/ui_services.h"
#include "session/configuracion.h"
#include "listapipe/lectura_linea.h"
#include "listapipe/lista_pipe.h"
#include "voucher/voucher_internal.h"

#include <QLabel>
#include <memory>

namespace voucher {

namespace {

// The routine name given to the error handler of every prompt here, and to the error
// CuentaLotesEnGrilla raises when there is no grid.
const QString kRutina = QStringLiteral("PideSerieLote");
// Only kColArticulo is read in this file: CuentaLotesEnGrilla keeps the rows whose column 0
// matches the article.
constexpr int kColArticulo = 0, kColLotes = 24, kColCantidades = 25;

// The window refused the line's earlier lists (whole only in the kind it
// does not write, and not to be said in its own): the clerk is told why, and
// the line keeps its lists.
bool ilegibles(const lotdialogs::FrmCargaLotesySeries &frm)
{
    // The text is both the flag and the message: empty means the earlier lists were accepted, and
    // then nothing is shown.
    if (frm.ListasIlegibles.isEmpty())
        return false;
    ui::MsgBox(frm.ListasIlegibles, ui::vbCritical | ui::vbOKOnly, QStringLiteral("Aviso al Operador"));
    return true;
}

} // namespace

// The steps run in the order written: build and fill the window, load it, check the earlier lists,
// label it, show it modally, then read back the trimmed Series and Lotes. Once the lists are
// refused frm is null, which is why each later step tests it.
void ClsCmnCptes::PideSerieLote(const QString &Articulo, double Cantidad, const QString &SerieAnt,
                                const QString &LoteAnt, QString &SerieNvo, QString &LoteNvo, bool Serie, bool Lote,
                                bool Talle)
{
    const ui::TeclasAdelantadas teclas;   // the keys typed ahead are the window's
    // A quantity of exactly 0 opens no window and returns both lists empty, whatever the earlier
    // lists held.
    if (Cantidad == 0) {
        SerieNvo.clear();
        LoteNvo.clear();
        return;
    }
    std::unique_ptr<lotdialogs::FrmCargaLotesySeries> frm;
    vb::StepRunner(detail::manejador(kRutina))
        .step([&] {
            frm = std::make_unique<lotdialogs::FrmCargaLotesySeries>();
            frm->Cantidad = Cantidad;
            frm->EsSerie = Serie;
            frm->EsLote = Lote;
            frm->EsTalle = Talle;
            frm->Articulo = Articulo;
            frm->SeriesAnteriores = SerieAnt;
            frm->LotesAnteriores = LoteAnt;
        })
        .step([&] { frm->CargaDatos(); })
        .step([&] {
            if (ilegibles(*frm)) {
                SerieNvo = SerieAnt;
                LoteNvo = LoteAnt;
                // Resetting here is what makes the steps below skip; without it the window would
                // still open and overwrite the earlier lists just restored.
                frm.reset();
            }
        })
        .step([&] {
            if (frm)
                frm->lblArticulo->setText(Articulo);
        })
        .step([&] {
            if (frm)
                ui::services().ShowModal(frm.get());
        })
        .step([&] {
            if (!frm)
                return;
            SerieNvo = vb::Trim(frm->Series);
            LoteNvo = vb::Trim(frm->Lotes);
        })
        .run();
}

// Unlike PideSerieLote, this window gets the lot-serial list in Lotes and the quantities in
// Series. It is told what the article's grid lines already take, and it can be accepted without
// being shown. Cantidad and Deposito are both in/out.
void ClsCmnCptes::PideSerieLote_Salidas(ui::GridControl *Grilla, const QString &Articulo, const QString &Descripcion,
                                        double &Cantidad, const QString &SeriesLoteAnt, const QString &CantidadANT,
                                        QString &SeriesLoteNvo, QString &CantidadesNvo, bool Lote, bool Serie,
                                        bool Talle, QString &Deposito, bool MostrarForm)
{
    const ui::TeclasAdelantadas teclas;   // the keys typed ahead are the window's
    std::unique_ptr<lotdialogs::FrmCargaLotesySeries> frm;
    // Stands in for the null frm of PideSerieLote: false for a zero quantity or for refused lists.
    // With a zero quantity, SeriesLoteNvo and CantidadesNvo are left as the caller passed them,
    // not cleared.
    bool abrir = true;
    vb::StepRunner(detail::manejador(kRutina))
        .step([&] {
            // Deposito is a reference, so the caller sees the DepositoDefault setting that
            // replaced an empty deposit.
            if (Deposito.isEmpty())
                Deposito = session::Cfg(QStringLiteral("DepositoDefault"));
        })
        .step([&] { abrir = Cantidad != 0; })
        .step([&] {
            if (!abrir)
                return;
            frm = std::make_unique<lotdialogs::FrmCargaLotesySeries>();
            frm->Cantidad = Cantidad;
            frm->Articulo = Articulo;
            frm->EsConsultaDeSerieLote = true;
            frm->EsLote = Lote;
            frm->EsSerie = Serie;
            frm->EsTalle = Talle;
            frm->Deposito = numbering::codigoGuardado(Deposito, 4);
            // Lotes carries SeriesLoteAnt and Series carries CantidadANT; the read-back below
            // takes them the same way round, so the two pairs must change together.
            frm->Lotes = SeriesLoteAnt;
            frm->Series = CantidadANT;
        })
        .step([&] {
            // Fills LotesExistentes and SeriesExistentes before CargaDatos runs; abrir is tested
            // because frm is null when the quantity is zero.
            if (abrir)
                CuentaLotesEnGrilla(Grilla, Articulo, frm->LotesExistentes, frm->SeriesExistentes);
        })
        .step([&] {
            if (abrir)
                frm->CargaDatos();
        })
        .step([&] {
            if (abrir && ilegibles(*frm)) {
                abrir = false;
                SeriesLoteNvo = SeriesLoteAnt;
                CantidadesNvo = CantidadANT;
            }
        })
        .step([&] {
            if (abrir)
                frm->lblArticulo->setText(Articulo + QStringLiteral(" - ") + Descripcion);
        })
        .step([&] {
            if (!abrir)
                return;
            frm->MostrarForm = MostrarForm;
            // With MostrarForm false, CmdAceptar_Click accepts the loaded values without the user
            // ever seeing the window.
            if (MostrarForm)
                ui::services().ShowModal(frm.get());
            else
                frm->CmdAceptar_Click();
        })
        .step([&] {
            if (!abrir)
                return;
            SeriesLoteNvo = frm->Lotes;
            CantidadesNvo = frm->Series;
            // The window's quantity is written back, so the caller's Cantidad can differ from the
            // one passed in.
            Cantidad = frm->Cantidad;
        })
        .run();
}

// Both outputs are emptied first, so a missing grid or an article on no line leaves them empty.
// Row 0 is never read.
void ClsCmnCptes::CuentaLotesEnGrilla(ui::GridControl *Grilla, const QString &Articulo, QString &LotesEnGrid,
                                      QString &CantidadesEnGrid)
{
    LotesEnGrid.clear();
    CantidadesEnGrid.clear();
    if (!Grilla)
        vb::raise(91, kRutina);   // no grid: the caller's handler reports it
    // Each line's items as the posting reads them: by the rule every reader
    // shares, its units with the line's sign (a line below 0 gives them
    // back). A line whose lists are whole in neither kind takes nothing: the
    // posting refuses it.
    QStringList lotes, cantidades;
    for (int r = 1; r < Grilla->Rows(); ++r) {
        if (!vb::igualEnBase(Grilla->TextMatrix(r, kColArticulo), Articulo))
            continue;
        for (const listapipe::ItemDeLinea &it : listapipe::ItemsQueToma(detail::lineaConListas(*Grilla, r))) {
            // Each item adds one entry to both lists at once, so position i of the lot list and
            // position i of the quantity list describe the same item.
            lotes << it.lote + listapipe::kSeparadorLoteSerie + it.serie;
            cantidades << vb::CStr(vb::Variant(it.cantidad));
        }
    }
    LotesEnGrid = listapipe::ArmarLista(lotes);
    CantidadesEnGrid = listapipe::ArmarLista(cantidades);
}

// Follows the same steps as PideSerieLote with the position window, but there is no check for
// unreadable lists. Once built, the window is always shown, and Cantidad comes back from
// Cantidad1.
void ClsCmnCptes::PidePosicionLote(const QString &Articulo, const QString &IdUnidad, double &Cantidad,
                                   const QString &Deposito, const QString &PosicionAnt, const QString &LoteAnt,
                                   QString &PosicionNVO, QString &LoteNvo, bool Posicion, bool Lote)
{
    const ui::TeclasAdelantadas teclas;   // the keys typed ahead are the window's
    if (Cantidad == 0) {
        PosicionNVO.clear();
        LoteNvo.clear();
        return;
    }
    std::unique_ptr<lotdialogs::FrmLoteyPosicion> frm;
    vb::StepRunner(detail::manejador(kRutina))
        .step([&] {
            frm = std::make_unique<lotdialogs::FrmLoteyPosicion>();
            frm->Cantidad1 = Cantidad;
            // The window opens in query mode when either earlier list is non-empty: "" and ""
            // gives false, while "" and "L1" gives true.
            frm->EsConsultaDePosicionLote = !PosicionAnt.isEmpty() || !LoteAnt.isEmpty();
            frm->EsPosicion = Posicion;
            frm->EsLote = Lote;
            frm->IUNIDAD = IdUnidad;
            frm->Articulo = Articulo;
            frm->Deposito = Deposito;
            frm->PosicionesAnteriores = PosicionAnt;
            frm->LotesAnteriores = LoteAnt;
        })
        .step([&] { frm->CargaDatos(); })
        .step([&] { frm->lblArticulo->setText(Articulo); })
        .step([&] { ui::services().ShowModal(frm.get()); })
        .step([&] {
            PosicionNVO = vb::Trim(frm->Posiciones);
            LoteNvo = vb::Trim(frm->Lotes);
            Cantidad = frm->Cantidad1;
        })
        .run();
}

} // namespace voucher
