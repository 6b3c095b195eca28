#pragma once
// BuscarArticulo: turns what a user typed or scanned into one article of
// V_MA_ARTICULOS. The entry may be an article code, a barcode, a package (DUN)
// barcode, one of four alternative barcodes, a supplier's own code, a code with
// a quantity typed in front ("3*ABC"), a code with a lot typed in front
// ("25A1234", when automatic lots are on) or a scale label (etiquetas.h).
#include "platform/ado/ado.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace lookup {

// The statement texts of the searches, each completed by the code and "'": an
// article code in the stored form of codes (digits right-aligned to 25), a
// barcode as it was scanned, trimmed.
enum class ConsultaArticulo { Codigo, Barra, BarraDun, Barra1, Barra2, Barra3, Barra4, TrasLista, Proveedor };
QString SentenciaArticulo(ConsultaArticulo consulta, const QString &codigo);
// The supplier's code at a supplier account (the code in its stored form, or
// trimmed), and a purchase price list entry.
QString SentenciaProveedor(const QString &codigo, const QString &cuentaProveedor, bool formaGuardada = true);
QString SentenciaListaCompra(const QString &codigo, const QString &idLista);

// True when the running program's file name is one of `programas` (letter case
// and a trailing ".exe" on either side ignored).
bool EsProgramaDe(const QStringList &programas);

// Searches the article. Outputs are written as the search goes: Codigo becomes
// the found row's IdArticulo; Cantidad, Precio and Lote may change (quantity or
// lot typed in front, scale label) also when nothing is found; UdBase is the
// base unit of the last row read ("" when none); Descripcion changes only when
// the final recordset holds a row. LRCS (created when null) is left open on the
// last query made. EsCodigoBarra: the entry comes from a reader and is searched
// as it stands first; it comes back false for entries of 3 characters or fewer.
// ModoUNegocio for an article of another business unit, in a program of the
// setting's sales list: 0 tells the user and gives false, 1 gives true and
// becomes 2. Failures are not caught: they reach the caller as vb::VbError.
bool BuscarArticulo(QString &Codigo, ado::RecordsetPtr &LRCS, bool SoloLectura, bool &EsCodigoBarra,
                    QString &Descripcion, const QString &CuentaProveedor, QString &UdBase, const QString &IdLista,
                    double &Cantidad, double &Precio, QString &Lote, const QString &TC, std::int16_t &ModoUNegocio);

} // namespace lookup
