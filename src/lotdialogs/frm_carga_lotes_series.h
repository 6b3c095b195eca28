#pragma once
// FrmCargaLotesySeries: the window of the serial numbers, lots or size-colour-sex
// texts of one voucher line.
//
// Entry mode (EsConsultaDeSerieLote False): one grid row per unit; the answer is
// a packed list with one item per unit ("-" for a blank cell): Lotes for a lot or
// size article, Series for a serial article. An article with both lots and
// serials gets the grid ITEM, lot, serial and answers both lists. Serials are
// never filled down, and a serial typed twice is refused at the accept.
//
// Consultation mode: one row per lot and serial the deposit holds in stock for
// the article (what the other lines of the voucher take already taken off), a
// row for each earlier item no longer in stock and a closing row; the user types
// what the line takes from each. The answer is Lotes, one lot-Chr(255)-serial
// item per row, and Series, the parallel quantities. Without an earlier choice
// the window proposes first in, first out.
//
// The caller sets the variables, calls CargaDatos, shows the window modally (or,
// in consultation mode, calls CmdAceptar_Click without showing it) and reads
// Lotes, Series and Cantidad. Cancelar (Esc) hides it and changes nothing. F2
// accepts from any control.
#include "listapipe/lectura_linea.h"
#include "lotdialogs/dialogo_lotes.h"

#include <cmath>

namespace lotdialogs {

class FrmCargaLotesySeries : public DialogoLotes {
    Q_OBJECT
public:
    explicit FrmCargaLotesySeries(QWidget *parent = nullptr);
    ~FrmCargaLotesySeries() override;

    // ---- public variables ---------------------------------------------------------
    QString Deposito;               // stored 4-character form (consultation mode)
    bool MostrarForm = false;
    bool EsConsultaDeSerieLote = false;
    bool EsSerie = false;
    bool EsLote = false;
    bool EsSerieYLote = false;      // set by CargaDatos
    bool EsTalle = false;
    double Cantidad = 0;
    QString IdDeposito;
    QString Articulo;
    QString ArticuloDescripcion;
    QString SeriesAnteriores;       // entry mode: the earlier entry
    QString LotesAnteriores;
    QString Series;                 // in (consultation): earlier quantities; out: the answer
    QString Lotes;                  // in (consultation): earlier items; out: the answer
    QString SeriesExistentes;       // consultation: what the voucher's lines take
    QString LotesExistentes;
    // Set by CargaDatos when the earlier lists are whole in the other kind
    // than this window's mode and cannot be said in its kind: why, in words
    // that name the line. The window is then not opened; the caller keeps
    // the line's lists as they were.
    QString ListasIlegibles;

    // ---- members ------------------------------------------------------------------
    void CmdAceptar_Click() override;
    void CargaDatos();
    void InicializaGrid();
    // Loads the stock rows and the earlier items (consultation mode), or writes
    // the earlier entry into the grid (entry mode).
    void VerificaAnteriores();
    // Takes off each row's stock what the voucher's other lines take, then puts
    // back the earlier quantities or proposes.
    void VerificaExistenciasEnGrilla();
    void CompletaTodoIgual() override;

    // Whether ART_FormatoSerieAsterisco asks serials as serial "*" quantity.
    bool FormatoSerieAsterisco() const { return formatoSerieAsterisco_; }
    // The grid's column of lots and of serials in entry mode (-1: none).
    int ColumnaLoteEntrada() const;
    int ColumnaSerieEntrada() const;

protected:
    bool AbreEditor(int col) const override;
    bool EsColumnaCantidad(int col) const override;
    bool EsColumnaCodigo(int col) const override;
    std::vector<PruebaCelda> PruebasCantidad(const QString &valor, int fila) override;
    void CeldaDeTexto(const QString &valor) override;
    void MoverConEnter() override;
    bool FalloDeMovimiento(long numero) const override;
    void BotonBarra_Click(int indice) override;
    int ColumnaSuma() const override { return 3; }
    // The units the rows' quantities give: counts, also for a line below 0,
    // whose counts the posting takes with the line's sign.
    double CantidadPedida() const override { return std::abs(Cantidad); }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ProponeCantidades();
    void AjustaAnchoColumnas();
    bool aceptarEntrada();
    bool aceptarConsulta();
    // Why a row's stored lot or serial cannot travel in a list ("" when it
    // can): it holds a separator of the lists, or it is "-", which the lists
    // read as none. Nothing is proposed or taken from such a row.
    QString noViajaEnLista(int fila) const;
    // The item of a data row: its lot, Chr(255), its serial, trimmed.
    QString itemDeFila(int fila) const;
    // Entry mode: the column of the units' lots and that of their serials (or
    // size texts) the accept packs into Lotes and Series, and the earlier
    // lists go back into (-1: none).
    struct ColumnasDeListas {
        int lotes = -1, series = -1;
    };
    ColumnasDeListas columnasDeListas() const;
    // The line as the posting reads the lists of an entry: typed per unit.
    listapipe::LineaConListas lineaEntrada(const QString &lotes, const QString &series) const;

    // The earlier lists as this window's mode takes them: a stored line's
    // lists read by the rule every reader shares (the line's own kind when
    // whole in it, else the other), written in this mode's kind when they
    // were read in the other, and in entry mode a unit a row when the rows
    // would not give back the units they were read as.
    void tomarListasAnteriores();
    void tomarAnterioresEntrada();
    void tomarAnterioresConsulta();
    QString listasIlegibles(const QString &motivo) const;
    // The earlier lists read by the one reading, in this mode's kind.
    listapipe::LecturaGuardada leerAnteriores(const listapipe::LineaConListas &l) const;
    // Consultation mode: the earlier lists' items as the voucher's lines are
    // counted, which take them off the stock shown (and this line's own back).
    QList<listapipe::ItemDeLinea> tomadasPorLaLinea_;
    // Entry mode: the unit rows; a line of any quantity other than 0 has one.
    int filasDeUnidades() const;
    // Entry mode: what the accept would hand back for lists loaded and left unchanged.
    listapipe::LecturaDeLinea devueltaSinCambios(const QString &lotes, const QString &series) const;
    bool formatoSerieAsterisco_ = false;
};

} // namespace lotdialogs
