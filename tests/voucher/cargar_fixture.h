#pragma once
// Stored vouchers for the loader's tests: a header, task lines and article lines
// written from compact tables of column and SQL-literal pairs, and the grids of a
// voucher window laid out for the destination type.
#include "lookup/lookup_hooks.h"
#include "voucher/cls_cmn_cptes.h"
#include "voucher/voucher_settings.h"
#include "support/voucher_fixture.h"

#include <QList>
#include <QPair>
#include <memory>

using Campos = QList<QPair<QString, QString>>;   // column, SQL literal

struct CpteGuardado {
    QString prefijo = QStringLiteral("V_");
    QString tc = QStringLiteral("FC");
    QString id = QStringLiteral("000100000001A");
    QString cuenta = QStringLiteral("C001");
    Campos cabecera;                 // further header columns
    QList<Campos> tareas;
    QList<Campos> lineas;            // article lines; ID and Secuencia are their order
    QList<Campos> conceptos;         // other concepts (observations of type OC); ID is their order
};

class LoaderTest : public VoucherTest {
protected:
    void SetUp() override
    {
        VoucherTest::SetUp();
    }
    void TearDown() override
    {
        lookup::lookupSettings() = lookup::LookupSettings();
        VoucherTest::TearDown();
    }

    void insertar(const QString &tabla, const Campos &campos)
    {
        QStringList nombres, valores;
        for (const auto &[c, v] : campos) {
            nombres << c;
            valores << v;
        }
        sql(QStringLiteral("INSERT INTO ") + tabla + QStringLiteral(" (") + nombres.join(QStringLiteral(", "))
            + QStringLiteral(") VALUES (") + valores.join(QStringLiteral(", ")) + QStringLiteral(")"));
    }

    void escribir(const CpteGuardado &c)
    {
        const Campos clave = {{QStringLiteral("TC"), lit(c.tc)},
                              {QStringLiteral("IDCOMPROBANTE"), lit(c.id)},
                              {QStringLiteral("CUENTA"), lit(c.cuenta)}};
        insertar(c.prefijo + QStringLiteral("MV_CPTE"), clave + Campos{{QStringLiteral("ID"), QStringLiteral("1")}} + c.cabecera);
        int n = 0;
        for (const Campos &t : c.tareas)
            insertar(c.prefijo + QStringLiteral("MV_CPTETAREAS"), clave + Campos{{QStringLiteral("ID"), QString::number(++n)}} + t);
        n = 0;
        for (const Campos &l : c.lineas) {
            ++n;
            insertar(c.prefijo + QStringLiteral("MV_CPTEINSUMOS"),
                     clave + Campos{{QStringLiteral("ID"), QString::number(n)}, {QStringLiteral("Secuencia"), QString::number(n)}} + l);
        }
        n = 0;
        for (const Campos &o : c.conceptos)
            insertar(c.prefijo + QStringLiteral("MV_CPTE_Observ"),
                     clave + Campos{{QStringLiteral("ID"), QString::number(++n)}, {QStringLiteral("TIPO_OBS"), QStringLiteral("'OC'")}} + o);
    }

    // An article line of `codigo` and `cantidad` in unit UN; `mas` adds or replaces columns.
    static Campos art(const QString &codigo, const QString &cantidad, const Campos &mas = {})
    {
        Campos out;
        const Campos base = {{QStringLiteral("IDARTICULO"), lit(codigo)},
                             {QStringLiteral("Descripcion"), lit(QStringLiteral("Articulo ") + codigo)},
                             {QStringLiteral("IdUnidad"), lit(QStringLiteral("UN"))},
                             {QStringLiteral("IdUnidadBase"), lit(QStringLiteral("UN"))},
                             {QStringLiteral("Cantidad"), cantidad}};
        for (const auto &b : base) {
            bool dado = false;
            for (const auto &m : mas)
                dado = dado || m.first.compare(b.first, Qt::CaseInsensitive) == 0;
            if (!dado)
                out << b;
        }
        return out + mas;
    }

    // A routed order (IdReparto -1) of type `tc` written under a test's n-th id,
    // its lines A1, B2 and A1 again (`primera` and `segunda` add or replace
    // columns of the two A1 lines), timber mode on or off and A1 asked by
    // measures or not.
    CpteGuardado pedidoRuteado(const QString &tc, int n, bool maderera, bool a1PorMedidas, const Campos &primera = {},
                               const Campos &segunda = {})
    {
        session::session().gMaderera = maderera;
        articulo(QStringLiteral("A1"),
                 {{QStringLiteral("PIDEMEDIDAS"), a1PorMedidas ? QStringLiteral("'SI'") : QStringLiteral("'NO'")}});
        CpteGuardado v;
        v.tc = tc;
        v.id = QStringLiteral("00010000%1A").arg(n, 4, 10, QLatin1Char('0'));
        v.cabecera = {{QStringLiteral("IdReparto"), QStringLiteral("-1")}};
        v.lineas = {art(QStringLiteral("A1"), QStringLiteral("2"), primera), art(QStringLiteral("B2"), QStringLiteral("1")),
                    art(QStringLiteral("A1"), QStringLiteral("3"), segunda)};
        escribir(v);
        return v;
    }

    // An other-concept line: its text and its amounts with and without VAT.
    static Campos concepto(const QString &texto, const QString &importe = QStringLiteral("121"),
                           const QString &sinIva = QStringLiteral("100"), const Campos &mas = {})
    {
        return Campos{{QStringLiteral("Observacion"), lit(texto)},
                      {QStringLiteral("Importe"), importe},
                      {QStringLiteral("Importe_S_IVA"), sinIva}}
               + mas;
    }

    void articulo(const QString &codigo, const Campos &mas = {})
    {
        sql(QStringLiteral("DELETE FROM V_MA_ARTICULOS WHERE IDARTICULO = ") + lit(codigo));
        insertar(QStringLiteral("V_MA_ARTICULOS"),
                 Campos{{QStringLiteral("IDARTICULO"), lit(codigo)}, {QStringLiteral("DESCRIPCION"), lit(codigo)},
                        {QStringLiteral("IDUNIDAD"), lit(QStringLiteral("UN"))}}
                     + mas);
    }

    // The grids of a window laid out for `destino`.
    void layOut(VoucherWindow &w, const QString &destino)
    {
        voucher::ClsCmnCptes cpte;
        cpte.InicializaGrids(w.grids[0], w.grids[1], w.grids[2], w.edits[0], w.edits[1], w.edits[2], &w.measure,
                             destino, w.grids[3]);
    }

    // Loads `c` into freshly laid-out grids of `destino` (of the stored type when
    // none is given) and keeps them in w.
    ui::GridControl &cargar(const CpteGuardado &c, const QString &destino = {}, bool convertir = false,
                            bool esModificacion = false)
    {
        w = std::make_unique<VoucherWindow>(GridKind::Memory);
        layOut(*w, destino.isEmpty() ? c.tc : destino);
        const bool compras = c.prefijo == QStringLiteral("C_");
        voucher::ClsCmnCptes().AsignarDatosComprobante(c.tc, c.id, QStringLiteral("0"), w->grids[0], w->grids[1],
                                                       w->grids[2], false, nullptr, compras, c.cuenta, nullptr,
                                                       convertir, {}, destino, nullptr, esModificacion);
        return w->articulos();
    }

    std::unique_ptr<VoucherWindow> w;

    // The article rows' column `col`, rows 1 to Rows - 1.
    static QStringList columna(ui::GridControl &g, int col)
    {
        QStringList out;
        for (int r = 1; r < g.Rows(); ++r)
            out << g.TextMatrix(r, col);
        return out;
    }
};
