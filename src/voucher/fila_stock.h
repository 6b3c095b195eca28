#pragma once
// The stock movement row: one item of a grid line of the article grid (a lot,
// a serial, or the whole line) as the INSERT of its V_MV_STOCK row. Stock
// posting runs it once for every item it posts, in one or two passes.
#include "platform/runtime/variant.h"

#include <QHash>
#include <QPair>
#include <QString>

namespace ui {
class GridControl;
}

namespace voucher {

class ClsCmnCptes;

// The posting's parameters as it prepared them. IdDeposito, IdDepositoDestino,
// IdMotivoStock, TcOrigen and ComprobanteOrigen are SQL literals (a code between
// apostrophes) or NULL; the three flags say that the caller gave "ELDELGRID" for
// the last three, so that every line supplies its own value from the grid. The
// row builder rewrites IdMotivoStock and TcOrigen into their bare codes and
// ComprobanteOrigen into the line's literal: the posting reads them afterwards.
struct ParametrosStock {
    QString TC;
    QString SucNroLetra;
    QString IdComplemento = QStringLiteral("0");
    QString fecha;
    bool EsTransferencia = false;
    QString IdDeposito = QStringLiteral("NULL");
    QString IdDepositoDestino = QStringLiteral("NULL");
    QString IdMotivoStock = QStringLiteral("NULL");
    QString TcOrigen = QStringLiteral("NULL");
    QString ComprobanteOrigen = QStringLiteral("NULL");
    bool motivoDelGrid = false;
    bool tcOrigenDelGrid = false;
    bool comprobanteOrigenDelGrid = false;
    QString Cuenta = QStringLiteral("PorDefault");   // "PorDefault": the article's own account
    QString IdTecnico = QStringLiteral("Null");      // "Null" (any case): no technician
    QString Aduana;
    QString LoteOrigen;
    long SignoRemota = 0;
    QString IdVendedor;
    QString ArtMoneda = QStringLiteral("   1");
    vb::Currency ArtCotizacion = vb::Currency::fromScaled(10000);
    bool esCompras = false;        // the voucher type's SISTEMA is "COMPRAS"
    bool confirmaUDEquiv = false;  // the setting ConfirmaUDEquiv reads "SI"
};

// What one posting keeps from item to item.
struct EstadoPosteo {
    QHash<int, QString> depositoLinea;   // pass 1's deposit of each grid line (a literal)
    bool enComodato = false;             // some line is goods on loan; never goes back
    QString cuentaItem;                  // the account of the last item, for its entry
    // What the masters say does not change within a posting: each article's
    // account and cost, and each lot's customs dispatch, are read once.
    QHash<QString, QString> cuentaArticulo;
    QHash<QString, vb::Currency> costoArticulo;
    QHash<QString, QPair<QString, QString>> despachoLote;
    int hayDespachos = -1;   // the dispatch table holds rows: 1, 0, or -1 not read yet
};

// One item of a grid line.
struct ItemStock {
    int fila = 1;                 // the grid line
    int pasada = 1;               // 1, or 2 in a transfer's or production order's second pass
    int signo = 1;                // +1 stock comes in, -1 it goes out
    QString lote;                 // in the 25-character code form; blank: none
    QString serie;                // the same
    double cantidad = 0;          // the item's quantity
    long cantidadItems = 0;       // the items of its line (0 when its lists are empty)
    float secuencia = 1;
};

// The most characters a stored lot or serial number has.
inline constexpr int kLargoLoteSerie = 25;

// The INSERT INTO V_MV_STOCK(...) VALUES (...) of the item, with 39 to 46
// columns. On the way it sets the line's column 10 to "1" and 79 to "0" when
// they are exactly empty, rewrites column 11 in its 4-character code form, may
// write the item quantity into column 77, removes the apostrophes of the
// session's cash box for good, and updates `p` and `e` as their comments say.
// A lot or serial number longer than 25 characters cannot be stored without
// merging it with another: the item fails with error 5 naming the line and the
// number, before anything is built; so does one that holds a separator of the
// packed lists ("|" or Chr(255)), which would be read back as more than one item.
// Lookups (the dispatch, the article's account
// and cost) and the grid fail into the caller as vb::VbError: a look-up whose
// statement failed raises that failure, never reads as a blank account or a cost of 0.
// The deposit of a row from a prepared deposit parameter: a literal stays as it
// is, a bare code becomes its literal in the 4-character form, the marker NULL
// no deposit.
QString LiteralDeposito(const QString &preparado);

QString ArmarFilaStock(const ClsCmnCptes &c, ui::GridControl &grid, const ItemStock &item, ParametrosStock &p,
                       EstadoPosteo &e);

} // namespace voucher
