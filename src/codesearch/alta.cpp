/*
 * Builds the SQL text for the code-search control's quick add: which tables allow it, the stored
 * description and code of a new record, the duplicate test, the next-code read, the INSERT, and,
 * for sale and purchase motives, the rows copied into their input tables. Nothing here runs a
 * statement; every function returns a string. The caller executes them in one transaction:
 * duplicate test, next code, INSERT, then the source row and its eight input INSERTs.
 */
#include "codesearch/alta.h"

#include "codesearch/busqueda_codigo.h"
#include "data/literal_sql.h"
#include "dorvzel2/clsutil.h"

#include <QStringList>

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

// Linear, case-insensitive search of kTablas; the pointer refers to the static array, so it stays
// valid for the program's life.
const TablaAlta *TablaDeAlta(const QString &tabla)
{
    for (const TablaAlta &t : kTablas)
        if (tabla.compare(QLatin1String(t.tabla), Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

} // namespace codesearch

namespace codesearch {

namespace {

// Table names are compared case-insensitively here, as in TablaDeAlta.
bool es(const QString &t, const char *nombre) { return t.compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0; }

// The columns of the input rows, in the order they are written; the two lists agree
// up to CB_ANTICIPOS.
const QStringList &columnasComunes()
{
    // Index 0 (CondIva) is never read from the source row; SentenciasInput writes the condition
    // code in its place.
    static const QStringList c = QStringLiteral(
        "CondIva,Repuestos,Servicios,Otros,V_DFI_CTAVTA,V_DFI_IMPINT,V_DFI_PERCIB,V_DFI_PERCIVA,V_DFI_PERCGAN,"
        "V_DFI_DESCUENTO,C_CFI_CTACPRA,C_CFI_IMPINT,C_CFI_PERCIB,C_CFI_PERCIVA,C_CFI_PERCGAN,C_CFI_DESCUENTO,"
        "PG_DESCUENTO,PG_RETGAN,PG_RETIB,PG_RETIVA,PG_ANTICIPOS,CB_DESCUENTO,CB_RETGAN,CB_RETIB,CB_RETIVA,CB_ANTICIPOS")
        .split(QLatin1Char(','));
    return c;
}

// `motivo` is the motive-code column, `tablaInsert` the target, `fuente` the query for the row to
// copy, and `cola` the columns that follow the common ones for this kind.
struct Input {
    const char *motivo;
    const char *tablaInsert;
    const char *fuente;
    const char *cola;
};
constexpr Input kVentas{"IdMotivoVta", "[dbo].[V_TA_Input_Ventas]",
                        "SELECT top 1 * FROM V_TA_Input_Ventas order by idMotivoVta asc",
                        "DFI_IVARI,DFI_IVARNI,COSTO_MERCADERIA,V_DFI_IMPITC"};
constexpr Input kCompras{"IdMotivoCpra", "V_TA_Input_Compras",
                         "SELECT top 1 * FROM V_TA_Input_compras order by idMotivoCpra asc",
                         "CFI_IVARI,CFI_IVARNI,C_CFI_IMPITC,CFI_IVARI1,CFI_IVARI2"};

const Input *inputDe(const QString &tabla)
{
    // Only the two motive tables have input rows; any other table gives null, and the callers
    // return an empty string.
    return es(tabla, "V_TA_MotivoVta") ? &kVentas : es(tabla, "V_TA_MotivoCpra") ? &kCompras : nullptr;
}

} // namespace

QString DescripcionNueva(const QString &texto)
{
    const dorvzel2::ClsUtil util;
    return util.QuitarCaracteres(util.AjustarLargo(texto.trimmed(), 50), QStringLiteral(","), QStringLiteral("'"));
}

QString CodigoNuevo(long numero, int largo)
{
    // Pads but never truncates: CodigoNuevo(7, 4) gives "   7", and CodigoNuevo(12345, 4) gives
    // "12345". A negative width counts as zero.
    return QString::number(numero).rightJustified(std::max(0, largo), QLatin1Char(' '));
}

QString SentenciaDuplicado(const Configuracion &c, const QString &descripcion)
{
    // The column is trimmed on the server and the text locally, so a padded stored value still
    // matches the typed one.
    return QStringLiteral("SELECT ") + c.campoDescripcion + QStringLiteral(" FROM ") + c.tabla
        + QStringLiteral(" WHERE ltrim(rtrim(") + c.campoDescripcion + QStringLiteral(")) = ")
        + data::LiteralSQL(descripcion.trimmed());
}

QString SentenciaProximoCodigo(const Configuracion &c)
{
    const QString k = c.campoCodigo;
    // The filter keeps codes shorter than the width, which begin with padding, and full-width
    // codes beginning with 9. The lock hints keep the read range locked until the transaction
    // ends.
    return QStringLiteral("SELECT MAX(") + k + QStringLiteral(") as ") + k + QStringLiteral(" FROM ") + c.tabla
        + QStringLiteral(" WITH (UPDLOCK, HOLDLOCK) where (left(") + k + QStringLiteral(",1) = ' ' or left(") + k
        + QStringLiteral(",1) = '9') ");
}

QString SentenciaAlta(const Configuracion &c, const QString &codigo, const QString &descripcion, const QString &cuenta,
                      const QString &fechaSQL)
{
    QString columnas = c.campoCodigo + QStringLiteral(", ") + c.campoDescripcion;
    QString valores = data::LiteralSQL(codigo) + QStringLiteral(", ") + data::LiteralSQL(descripcion);
    // Only these two tables get columns beyond code and description; V_TA_Cpra_Vta's are fixed
    // values plus the caller's date literal.
    if (es(c.tabla, "V_TA_Cpra_Vta")) {
        columnas += QStringLiteral(", CantidadDias, HabilitadoPara, DtoMaximo, FechaHora_Grabacion");
        valores += QStringLiteral(", 1, 'VC', 100, ") + fechaSQL;
    } else if (es(c.tabla, "V_MA_MANTENIMIENTOS")) {
        columnas += QStringLiteral(", CUENTA");
        valores += QStringLiteral(", ") + data::LiteralSQL(cuenta.trimmed());
    }
    return QStringLiteral("INSERT INTO ") + c.tabla + QStringLiteral(" (") + columnas + QStringLiteral(") VALUES (")
        + valores + QLatin1Char(')');
}

QString SentenciaFilaInput(const QString &tabla)
{
    const Input *in = inputDe(tabla);
    return in ? QString::fromLatin1(in->fuente) : QString();
}

QString SentenciasInput(const QString &tabla, const QString &codigo, const ado::Recordset &fuente)
{
    const Input *in = inputDe(tabla);
    if (!in)
        return QString();
    QStringList columnas = columnasComunes();
    columnas += QString::fromLatin1(in->cola).split(QLatin1Char(','));
    QString lote;
    // One row for each condition "   1" to "   8"; each row repeats the same source values.
    for (int cond = 1; cond <= 8; ++cond) {
        QStringList valores{data::LiteralSQL(codigo), data::LiteralSQL(CodigoNuevo(cond, 4))};
        // The loop starts at 1 so that CondIva's value is the condition code already placed
        // second. This keeps `valores` aligned with `columnas`, and the motive code goes first.
        for (qsizetype i = 1; i < columnas.size(); ++i)
            valores << data::LiteralSQL(FieldVal(fuente.fields().Item(columnas[i]).Value()));
        // Statements are joined with CR LF into one batch that the caller sends in a single
        // Execute.
        lote += QStringLiteral("\r\nINSERT INTO ") + QString::fromLatin1(in->tablaInsert) + QStringLiteral(" (")
            + QString::fromLatin1(in->motivo) + QStringLiteral(", ") + columnas.join(QStringLiteral(", "))
            + QStringLiteral(") VALUES (") + valores.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    return lote;
}

} // namespace codesearch
