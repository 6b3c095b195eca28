// A condition joined to one a statement or a definition already holds (plain, with
// an OR of its own, a comment at its end, a final ";", a sub-query, beside an ORDER BY),
// at every place the lookups join one: F5 on a complete SELECT and on a definition's
// stored condition, the engine's caller condition, the tree's F5, the date sort and the
// LIKE lookups of suppliers and customers. The list holds exactly the rows both allow,
// read on a generated database.
#include "lookup_fixture.h"

#include "lookup/lib_frmcons3tree.h"
#include "support/condiciones_existentes.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>

using lookup::gConsulta;
using lookup::Lib_FrmCons3;
using testsupport::CondicionExistente;

namespace {

QWidget *foco() { return QApplication::focusWidget(); }

// A name the typed prefix finds (F5 without UsaConsultaLike: the text is a prefix).
auto empieza(const char *prefijo)
{
    return [prefijo](const QString &nombre, int) { return nombre.startsWith(QLatin1String(prefijo)); };
}
auto contiene(const char *texto)
{
    return [texto](const QString &nombre, int) { return nombre.contains(QLatin1String(texto)); };
}

} // namespace

class CondicionesUnidasTest : public LookupTest {
protected:
    void SetUp() override
    {
        LookupTest::SetUp();
        openDemo();
        for (const char *tabla : {"VT_PROVEEDORES", "VT_CLIENTES"})
            for (const QString &s : testsupport::filasDePrueba(QString::fromLatin1(tabla)))
                data::gDB().EjecutaConsultaSQL(s);
        scripted.clearRecords();
    }

    // The codes a statement lists, sorted; "<falló>" when it cannot run.
    static QStringList codigos(const QString &sql, int columna)
    {
        QStringList out;
        try {
            for (ado::RecordsetPtr rs = data::gDB().cnn()->Execute(sql); !rs->EOF(); rs->MoveNext())
                out << rs->fields().Item(columna).Value().toString().trimmed();
        } catch (const vb::VbError &e) {
            return {QStringLiteral("<falló> ") + e.description()};
        }
        out.sort();
        return out;
    }

    // The codes the list dialog shows (its second column), sorted.
    static QStringList listadas(Lib_FrmCons3 *dlg)
    {
        QStringList out;
        for (int i = 0; i < dlg->visibleRows(); ++i)
            out << dlg->cellText(i, 1).trimmed();
        out.sort();
        return out;
    }

    // Opens the list lookup over `sql` (a SELECT or a table) with the caller's `where`,
    // runs `script` on the dialog as the user and cancels it.
    void consultar(const QString &sql, const QString &where, const std::function<void(Lib_FrmCons3 *)> &script)
    {
        scripted.setModalScript(QStringLiteral("Lib_FrmCons3"), [&](QWidget *w) {
            auto *dlg = qobject_cast<Lib_FrmCons3 *>(w);
            ASSERT_NE(dlg, nullptr);
            dlg->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(dlg));
            script(dlg);
            dlg->CmdCancelar()->click();
        });
        QString campo, donde = where;
        gConsulta().ConsultaSearch(sql, nullptr, {}, &campo, where.isEmpty() ? nullptr : &donde);
    }

    static QStringList f5(Lib_FrmCons3 *dlg, const QString &texto)
    {
        dlg->CmbSearch(0)->setFocus();
        QTest::keyClicks(foco(), texto);
        QTest::keyClick(foco(), Qt::Key_F5);
        return listadas(dlg);
    }
};

TEST_F(CondicionesUnidasTest, F5NarrowsACompleteSelectAndADefinitionsStoredCondition)
{
    for (const CondicionExistente &c : testsupport::condicionesExistentes()) {
        SCOPED_TRACE(c.nombre);
        const QStringList esperadas = testsupport::admitidas(c, empieza("DISTRIB"));
        // A complete SELECT that holds the condition.
        consultar(testsupport::sentenciaCon(c), {}, [&](Lib_FrmCons3 *dlg) {
            EXPECT_EQ(listadas(dlg), testsupport::ordenadas(c.admite));
            EXPECT_EQ(f5(dlg, QStringLiteral("DISTRIB")), esperadas);
        });
        // A definition of the table whose stored condition is it.
        QFile::remove(gConsulta().gRutaMascaraConsultas);
        lookup::RegMascara r;
        r.Tabla = QStringLiteral("VT_PROVEEDORES");
        r.Campos = QStringLiteral("|RAZON_SOCIAL|CODIGO|");
        r.Extra = QString::fromLatin1(c.condicion);
        lookup::agregarMascara(gConsulta().gRutaMascaraConsultas, r);
        consultar(QStringLiteral("VT_PROVEEDORES"), {}, [&](Lib_FrmCons3 *dlg) {
            EXPECT_EQ(listadas(dlg), testsupport::ordenadas(c.admite));
            EXPECT_EQ(f5(dlg, QStringLiteral("DISTRIB")), esperadas);
        });
    }
    for (const auto &b : boxes())
        ADD_FAILURE() << b.text.toStdString();
}

TEST_F(CondicionesUnidasTest, TheCallersConditionAndTheDateSortJoinACompleteSelect)
{
    for (const CondicionExistente &c : testsupport::condicionesExistentes()) {
        SCOPED_TRACE(c.nombre);
        consultar(testsupport::sentenciaCon(c), QStringLiteral("RAZON_SOCIAL LIKE 'ELEC%' OR RAZON_SOCIAL LIKE 'FERR%'"),
                  [&](Lib_FrmCons3 *dlg) {
                      EXPECT_EQ(listadas(dlg), testsupport::admitidas(c, [](const QString &n, int) {
                                    return n.startsWith(QLatin1String("ELEC")) || n.startsWith(QLatin1String("FERR"));
                                }));
                  });
        // A date column sorted by its header: the statement is read again ordered by it,
        // with the same rows.
        const QString conFecha = testsupport::sentenciaCon(c).replace(
            QStringLiteral("SELECT RAZON_SOCIAL, CODIGO FROM"), QStringLiteral("SELECT RAZON_SOCIAL, CODIGO, '2024-01-01' AS FechaAlta FROM"));
        consultar(conFecha, {}, [&](Lib_FrmCons3 *dlg) {
            QHeaderView *h = dlg->ListView1()->header();
            QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::NoModifier,
                              QPoint(h->sectionViewportPosition(2) + h->sectionSize(2) / 2, h->height() / 2));
            EXPECT_EQ(listadas(dlg), testsupport::ordenadas(c.admite));
        });
    }
    // A caller's condition that brings a join before its own WHERE: the join goes
    // before the statement's WHERE, the condition beside it.
    consultar(QStringLiteral("SELECT RAZON_SOCIAL, CODIGO FROM VT_PROVEEDORES WHERE Dada_De_Baja = 0"),
              QStringLiteral("LEFT JOIN V_TA_DEPOSITO D ON D.IdDeposito = CODIGO -- ninguno\n"
                             "WHERE D.IdDeposito IS NULL AND RAZON_SOCIAL LIKE 'ELEC%' OR RAZON_SOCIAL LIKE 'DISTRIB%'"),
              [&](Lib_FrmCons3 *dlg) { EXPECT_EQ(listadas(dlg), (QStringList{"P01", "P03", "P04", "P07"})); });
    for (const auto &b : boxes())
        ADD_FAILURE() << b.text.toStdString();
}

TEST_F(CondicionesUnidasTest, TheTreesF5AndTheLikeLookupsJoinTheConditionTheyAreGiven)
{
    for (const CondicionExistente &c : testsupport::condicionesExistentes()) {
        SCOPED_TRACE(c.nombre);
        // The tree's F5: the text anywhere in the description.
        const QString arbol = testsupport::sentenciaCon(c).replace(QStringLiteral("RAZON_SOCIAL, CODIGO"),
                                                                   QStringLiteral("RAZON_SOCIAL AS Descripcion, CODIGO"));
        EXPECT_EQ(codigos(lookup::ConsultaArbolF5(arbol, QStringLiteral("DISTRIB")), 1),
                  testsupport::admitidas(c, contiene("DISTRIB")));
        // The LIKE lookups with the caller's condition: suppliers take it as it is,
        // customers join it to their own "not removed".
        const auto proveedores = lookup::ArmarConsultaLike(QStringLiteral("VT_PROVEEDORES"), QStringLiteral("DISTRIB"), false,
                                                          QString::fromLatin1(c.condicion));
        EXPECT_EQ(codigos(proveedores.sql, 1), testsupport::admitidas(c, contiene("DISTRIB"))) << proveedores.sql.toStdString();
        const auto clientes = lookup::ArmarConsultaLike(QStringLiteral("VT_CLIENTES"), QStringLiteral("DISTRIB"), false,
                                                       QString::fromLatin1(c.condicion));
        EXPECT_EQ(codigos(clientes.sql, 1), testsupport::admitidas(c, [](const QString &n, int baja) {
                      return baja == 0 && n.contains(QLatin1String("DISTRIB"));
                  })) << clientes.sql.toStdString();
    }
}
