#pragma once
// The state that one stock posting shares with its production-inputs step, and
// where the posting's statements go.
#include "voucher/fila_stock.h"

#include <QString>

namespace data {
class EscrituraEnCurso;
}

namespace ui {
class GridControl;
}

namespace voucher {

class ClsCmnCptes;
struct ArgumentosStock;

namespace detail {

// A posting that cannot go on: a statement the database refused (its
// provider's text), or a step that has already told the user (empty text).
struct FalloPosteo {
    QString descripcion;
};

// Execute mode runs every batch at once on the shared connection, inside the
// posting's transaction; SQL-text mode appends it, after CR, to the caller's
// text. A batch the database refuses raises FalloPosteo; once a statement of
// the posting has failed, no batch runs or is appended (FalloPosteo without a
// text: the failure is the posting's to report).
class SalidaPosteo {
public:
    SalidaPosteo(bool generaSentencia, QString &sqlTemp, const data::EscrituraEnCurso &escritura)
        : generaSentencia_(generaSentencia), sqlTemp_(sqlTemp), escritura_(escritura)
    {
    }
    bool generaSentencia() const { return generaSentencia_; }
    void lote(const QString &texto);
    // Appended in both modes: left for the caller to run.
    void anexar(const QString &texto);

    // A statement of the posting that failed ends it here (FalloPosteo without a text).
    void comprobar() const;

private:
    bool generaSentencia_;
    QString &sqlTemp_;
    const data::EscrituraEnCurso &escritura_;
};

struct Posteo {
    ClsCmnCptes &objeto;
    ui::GridControl &grid;
    ArgumentosStock &a;
    ParametrosStock &p;     // the parameters as prepared for the rows
    SalidaPosteo &salida;
    bool cargaInsumosProduccion = false;
    bool spnl = false;      // a production order that already has its 'spnl' movement
    int signo = 1;
    float secuencia = 0;
    // The caller gave "ELDELGRID" as deposit: each line's column 6, and this
    // literal of DepositoDefault where it is blank.
    bool depositoDelGrid = false;
    QString depositoDefault;

    // The deposit literal of a line that has no deposit of its own in column 6.
    QString depositoSinLinea() const;
};

// The components of the posted lines as rows of a "PE" voucher of their own
// (branch "0001", letter "X"), with the sign ps.signo, out of or into each
// line's deposit or, with enDestino, the prepared destination. continuaSecuencia
// keeps the sequence numbers of the rows before; otherwise they start at 1.
// Appends the statement that advances the "PE" number book.
void GrabarInsumosProduccion(Posteo &ps, bool enDestino, bool continuaSecuencia);

// The statement that stamps the reception date on the purchase order a
// purchase comes from (type and id as their prepared literals). Orders are
// keyed by account too (two suppliers' orders may share an id): the caller's
// account names the order's, "NULL" an order without one; without an account
// ("PorDefault", blank) the stamp goes only on an id that names one order.
QString SentenciaFechaRecepcion(const QString &fecha, const QString &tcOrigen, const QString &comprobanteOrigen,
                                const QString &cuenta);

} // namespace detail
} // namespace voucher
