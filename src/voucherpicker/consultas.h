#pragma once
// The statements of the voucher picker's lists: which list a type code or an
// alias asks for, the settings that shape the lists, the search clause of the
// two boxes and the one statement each kind of list runs. Pure functions: the
// window reads the settings and the server's date and hands them in.
#include "platform/runtime/variant.h"

#include <QString>

namespace voucherpicker {

// The kind of list a caller asks for: the type code an alias stands for, and
// whether the list holds only pending vouchers or transport delivery notes.
struct ClaseLista {
    QString TC;
    bool Pendientes = false;
    bool Transporte = false;
};
// "RM/PENDIENTES" -> RM pending, "RM/TRANSPORTE" -> RM transport, ... (case
// ignored); any other text is a type code and stands for itself.
ClaseLista ResolverTipo(const QString &TC);

// The voucher-type groups the window, its statements and its columns share.
bool EsGrupoVentas(const QString &TC);    // OT FC RM ND NC NCFP OP NP FP GF
bool EsGrupoCompras(const QString &TC);   // FCC NCC LNCC NCCP NDC LNDC RMC
bool EsAsiento(const QString &TC);        // NCPE NDPR

// The configuration keys (group DATOS) that shape the lists, as read; a
// missing key reads as a blank.
struct AjustesListas {
    QString UsaRemitoContado;
    QString EntregaParcialRemito;
    QString FacturaNPPreparadas;
    QString VigenciaPresupuestos;
    QString NPSinAprobar;
};
AjustesListas LeerAjustesListas();

// The prompts the two search boxes show while nothing was typed.
inline const char *const kPromptNombre = "Buscar por nombre...";
inline const char *const kPromptNumero = "Buscar por Numero...";

// The search clause of the two boxes: a box applies when its text is neither
// empty nor its prompt; the trimmed text goes into a LIKE pattern as a quoted
// literal. Both apply: the name clause, then the number clause.
QString ClausulaBusqueda(const QString &nombre, const QString &numero);

// The caller's condition with the keyword WHERE taken out wherever it stands
// as a word of the condition at its own level (never inside a literal, a quoted
// name, a comment or a sub-query), as the lists of purchase orders, FP and
// transport notes join it.
QString QuitarWhere(const QString &filtro);

// The whole number of days of the quotes' validity setting: its leading
// number rounded; 0 when it is no number.
long DiasVigencia(const QString &valor);

// What one run of the list needs: the kind of list, the search clause (S), the
// settings and the server's date (for the quotes' validity).
struct PedidoLista {
    ClaseLista clase;
    QString S;
    AjustesListas ajustes;
    vb::DateValue hoy;
};

// The statement of the list. `Filtro` is the caller's condition; the lists of
// purchase orders, FP and transport notes take WHERE out of it, and the caller
// keeps what this leaves in it for its later runs.
QString SentenciaLista(const PedidoLista &pedido, QString &Filtro);

} // namespace voucherpicker
