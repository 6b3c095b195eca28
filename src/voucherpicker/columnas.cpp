/*
 * Picks the columns of each voucher-type list and the image of each row. ColumnasDe and ImagenFila
 * test the type in a fixed order, special types first and then the sales, purchase and EsAsiento
 * groups from consultas, so a type that passes several tests takes the first. IndiceImagen then
 * turns ImagenFila's tag into a position in EtiquetasImagenes, falling back to "Generico". Types
 * are compared through vb::igualEnBase.
 */
#include "voucherpicker/columnas.h"

#include "platform/runtime/collation.h"
#include "platform/runtime/text.h"
#include "voucherpicker/consultas.h"

namespace voucherpicker {

QList<Columna> ColumnasDe(const QString &TC)
{
    const auto es = [&](const char *t) { return vb::igualEnBase(TC, QString::fromLatin1(t)); };
    // RM-T is tested before the sales group, which holds RM.
    if (es("RM-T"))
        return {{QStringLiteral("ID"), 5},
                {QStringLiteral("COMPROBANTE"), 15},
                {QStringLiteral("COMPLEMENTO"), 6},
                {QStringLiteral("FECHA"), 20},
                {QStringLiteral("CUENTA"), 13}};
    if (EsGrupoVentas(TC))
        return {{QStringLiteral("FECHA"), 20},  {QStringLiteral("COMPROBANTE"), 15}, {QStringLiteral("ID"), 5},
                {QStringLiteral("NOMBRE"), 21}, {QStringLiteral("Referencia"), 15},  {QStringLiteral("IMPORTE"), 10}};
    // Purchase and EsAsiento types share one layout, with a supplier column where other types have
    // CUENTA.
    if (EsGrupoCompras(TC) || EsAsiento(TC))
        return {{QStringLiteral("FECHA"), 13},  {QStringLiteral("COMPROBANTE"), 15}, {QStringLiteral("PROVEEDOR"), 15},
                {QStringLiteral("NOMBRE"), 21}, {QStringLiteral("CONCEPTO"), 21},    {QStringLiteral("IMPORTE"), 10}};
    if (es("PR"))
        return {{QStringLiteral("FECHA"), 13}, {QStringLiteral("COMPROBANTE"), 15}, {QStringLiteral("NOMBRE"), 21},
                {QStringLiteral("ID"), 5},     {QStringLiteral("Referencia"), 21},  {QStringLiteral("IMPORTE"), 10}};
    if (es("T3"))
        return {{QStringLiteral("Nº Int."), 7}, {QStringLiteral("FECHA"), 13},    {QStringLiteral("COMPROBANTE"), 15},
                {QStringLiteral("ID"), 4},      {QStringLiteral("FH Envio"), 10}, {QStringLiteral("FH Recep"), 10}};
    if (es("OC"))
        return {{QStringLiteral("FECHA"), 13},  {QStringLiteral("PROVEEDOR"), 13},   {QStringLiteral("COMPROBANTE"), 17},
                {QStringLiteral("IMPORTE"), 9}, {QStringLiteral("COMENTARIOS"), 15}, {QStringLiteral("Inf. Recepción"), 15}};
    // Every type not matched above gets this account-based layout.
    return {{QStringLiteral("FECHA"), 13},  {QStringLiteral("COMPROBANTE"), 15}, {QStringLiteral("CUENTA"), 15},
            {QStringLiteral("NOMBRE"), 21}, {QStringLiteral("CONCEPTO"), 21},    {QStringLiteral("IMPORTE"), 10}};
}

const QStringList &EtiquetasImagenes()
{
    // The order fixes the indexes: IndiceImagen returns position plus one, so "PR" is 1 and
    // "Generico" 8, and inserting a tag shifts every tag after it.
    static const QStringList kEtiquetas = {
        QStringLiteral("PR"), QStringLiteral("Anulado"), QStringLiteral("Aprobado"), QStringLiteral("FC"),
        QStringLiteral("NC"), QStringLiteral("ND"),      QStringLiteral("OT"),       QStringLiteral("Generico"),
        QStringLiteral("T3"), QStringLiteral("OC"),      QStringLiteral("OCG"),
    };
    return kEtiquetas;
}

QString ImagenFila(const ClaseLista &clase, const MarcasFila &m)
{
    const QString &TC = clase.TC;
    const auto es = [&](const char *t) { return vb::igualEnBase(TC, QString::fromLatin1(t)); };
    // Transport lists and T3 rows get no tag, even when voided.
    if (clase.Transporte || es("T3"))
        return {};
    // A voided OC shows "Anulado" even when it also has a guarantee.
    if (es("OC"))
        return m.anulada ? QStringLiteral("Anulado") : m.garantia ? QStringLiteral("OCG") : QStringLiteral("OC");
    // This comes before the void test, so EsAsiento rows keep their own type even when voided.
    if (EsAsiento(TC))
        return TC;
    if (m.anulada)
        return QStringLiteral("Anulado");
    // Purchase and PR rows can show "Anulado" but never "Aprobado".
    if (EsGrupoCompras(TC) || es("PR"))
        return TC;
    if (m.aprobado || m.preparado)
        return QStringLiteral("Aprobado");
    return TC;
}

int IndiceImagen(const QStringList &etiquetas, const QString &nombre)
{
    const auto buscar = [&](const QString &n) {
        for (int i = 0; i < etiquetas.size(); ++i)
            if (vb::sameText(vb::Trim(n), vb::Trim(etiquetas[i])))
                return i + 1;
        return 0;
    };
    const int i = buscar(nombre);
    // A tag not in the list, such as "RMC" from a purchase row, gives the index of "Generico", 8
    // with the standard list.
    return i ? i : buscar(QStringLiteral("Generico"));
}

} // namespace voucherpicker
