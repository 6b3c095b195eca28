#pragma once
// FrmLoteyPosicion: the window that spreads the quantity of one voucher line over
// the warehouse positions of a deposit and, for a lot article, over the lots at
// each position. One row per position (and lot) with a balance, converted into
// the line's unit, and last the deposit's stock without position (the depot
// row); the user types what the line takes from each. Without an earlier choice
// the window proposes first in, first out; toolbar button 3 proposes again.
//
// The answer: Posiciones, one position "*" quantity item per row that takes
// something (the depot row with an empty position), and Lotes, the parallel lots
// (positions-and-lots mode). Cantidad1 may come back as the sum the user agreed
// to. The caller sets the variables, calls CargaDatos, shows the window modally
// and reads the answer; Cancelar (Esc) hides it and changes nothing.
#include "lotdialogs/dialogo_lotes.h"

#include <cmath>

namespace lotdialogs {

class FrmLoteyPosicion : public DialogoLotes {
    Q_OBJECT
public:
    explicit FrmLoteyPosicion(QWidget *parent = nullptr);
    ~FrmLoteyPosicion() override;

    // ---- public variables ---------------------------------------------------------
    QString Deposito;
    QString IUNIDAD;                // the line's unit
    bool MostrarForm = false;
    bool EsConsultaDePosicionLote = false;
    bool EsPosicion = false;
    bool EsSerie = false;
    bool EsLote = false;
    bool EsPosicionYLote = false;   // set by CargaDatos
    double Cantidad1 = 0;
    QString IdDeposito;
    QString Articulo;
    QString ArticuloDescripcion;
    QString PosicionesAnteriores;
    QString LotesAnteriores;
    QString Posiciones;             // answer
    QString Lotes;                  // answer

    // ---- members ------------------------------------------------------------------
    void CmdAceptar_Click() override;
    void CargaDatos();
    void InicializaGrid();
    // Loads the balances and the depot row, then puts back the earlier choice or
    // proposes.
    void VerificaAnteriores();
    void CompletaTodoIgual() override;
    bool TieneFilaDeposito() const { return filaDeposito_; }

    // The statements of the balances: by position and lot, by position, and of
    // the deposit's stock without position. Deposit and article enter as
    // literals in their stored forms.
    static QString SentenciaPosicionesYLotes(const QString &Deposito, const QString &Articulo);
    static QString SentenciaPosiciones(const QString &Deposito, const QString &Articulo);
    static QString SentenciaDeposito(const QString &Deposito, const QString &Articulo);

protected:
    bool AbreEditor(int col) const override;
    bool EsColumnaCantidad(int col) const override;
    bool EsColumnaCodigo(int col) const override;
    std::vector<PruebaCelda> PruebasCantidad(const QString &valor, int fila) override;
    void MoverConEnter() override;
    bool FalloDeMovimiento(long numero) const override;
    void BotonBarra_Click(int indice) override;
    int ColumnaSuma() const override { return 4; }
    // The units the rows' quantities give: counts, also for a line below 0,
    // which keeps its sign.
    double CantidadPedida() const override { return std::abs(Cantidad1); }

private:
    void ProponeCantidades();
    void AjustaAnchoColumnas();
    void cargarFilas(const QString &sql);
    void agregarFilaDeposito();
    void restaurarAnteriores();
    // What row `fila` can give, for the proposal and the cell check alike: its
    // DISPONIBLE, and 0 for a balance below 0.
    double disponibleEn(int fila) const;
    // Why a row's stored position or lot cannot travel in a list ("" when it
    // can, and on the depot's row): it holds a separator of the lists, or the
    // lot is "-", which the lists read as none. Nothing is proposed or taken
    // from such a row.
    QString noViajaEnLista(int fila) const;

    bool filaDeposito_ = false;
};

} // namespace lotdialogs
