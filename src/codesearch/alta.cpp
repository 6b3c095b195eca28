#include "codesearch/alta.h"

namespace codesearch {

namespace {

// V_TA_STATUS and V_TA_TIPOACEITES are left out: no configuration gives them a code
// and a description column to write.
constexpr TablaAlta kTablas[] = {
    {"TA_ESTADOS", "D010301", 4},         {"TA_CCOSTO", "D010301", 4},
    {"TA_CLASIFICACIONES", "D010301", 4}, {"TA_TIPOVEHICULO", "D010301", 4},
    {"TA_MARCAVEHICULO", "D010301", 4},   {"TA_PAISES", "D010301", 4},
    {"TA_TIPICOS", "D010301", 4},         {"TA_TIPODOCUMENTO", "D010301", 4},
    {"V_TA_Bancos", "D010301", 4},        {"V_TA_Cajas", "D010301", 4},
    {"V_TA_Categoria", "D010301", 4},     {"V_TA_Cpra_Vta", "D010301", 4},
    {"V_TA_DEPOSITO", "D010301", 4},      {"V_TA_DESTINO", "D010301", 4},
    {"V_TA_MotivoCpra", "D010301", 4},    {"V_TA_MotivoStock", "D010301", 4},
    {"V_TA_MotivoVta", "D010301", 4},     {"V_TA_Origen", "D010301", 4},
    {"V_TA_Rubros", "D010301", 4},        {"V_TA_Tecnicos", "D010301", 4},
    {"V_TA_TipoArticulo", "D010301", 4},  {"V_TA_Unidad", "D010301", 4},
    {"V_TA_UnidadNegocio", "D010301", 4}, {"V_MA_MANTENIMIENTOS", "D010180", 25},
    {"V_TA_VENDEDORES", "D010160", 4},
};

} // namespace

const TablaAlta *TablaDeAlta(const QString &tabla)
{
    for (const TablaAlta &t : kTablas)
        if (tabla.compare(QLatin1String(t.tabla), Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

} // namespace codesearch
