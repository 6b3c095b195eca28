// A condition a caller hands the data layer joined to the statement's own (plain, with
// an OR of its own, a comment at its end, a final ";", a sub-query, beside an ORDER BY):
// a value looked up by key, the rows a condition finds, and Oracle's row limit. The
// rows found are exactly those both allow, read on a generated database.
#include "data_fixture.h"

#include "data/filas_oracle.h"
#include "platform/ado/tsql_text.h"
#include "support/condiciones_existentes.h"

using testsupport::CondicionExistente;

class CondicionesDatosTest : public DataTest {
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        openDemo();
        for (const QString &s : testsupport::filasDePrueba(QStringLiteral("VT_PROVEEDORES")))
            data::gDB().EjecutaConsultaSQL(s);
        scripted.clearRecords();
    }

    static QStringList codigos(const QString &sql)
    {
        QStringList out;
        try {
            for (ado::RecordsetPtr rs = data::gDB().cnn()->Execute(sql); !rs->EOF(); rs->MoveNext())
                out << rs->fields().Item(QStringLiteral("CODIGO")).Value().toString().trimmed();
        } catch (const vb::VbError &e) {
            return {QStringLiteral("<falló> ") + e.description()};
        }
        out.sort();
        return out;
    }
};

TEST_F(CondicionesDatosTest, ValueLookupsRowFindersAndOraclesLimitJoinTheCallersCondition)
{
    data::DB_Dll &db = data::gDB();
    for (const CondicionExistente &c : testsupport::condicionesExistentes()) {
        SCOPED_TRACE(c.nombre);
        const QString condicion = QString::fromLatin1(c.condicion);
        // Each row's code looked up by its name under the condition: found only for the
        // rows the condition allows, never another row's code.
        QStringList porNombre;
        for (const auto &p : testsupport::kProveedoresDePrueba) {
            const QString codigo = db.DatosTabla(QStringLiteral("VT_PROVEEDORES"), QString::fromLatin1(p.nombre),
                                                 QStringLiteral("CODIGO"), QStringLiteral("RAZON_SOCIAL"), 8, condicion)
                                       .toString()
                                       .trimmed();
            if (!codigo.isEmpty()) {
                EXPECT_EQ(codigo, QLatin1String(p.codigo)) << p.nombre;
                porNombre << codigo;
            }
        }
        porNombre.sort();
        EXPECT_EQ(porNombre, testsupport::ordenadas(c.admite));
        // Every row the condition finds.
        ado::RecordsetPtr rs = ado::Recordset::create();
        db.ExisteEnTablaST(QStringLiteral("VT_PROVEEDORES"), QString(), QString(), rs, 8, condicion);
        QStringList halladas;
        for (; rs->State() == ado::adStateOpen && !rs->EOF(); rs->MoveNext())
            halladas << rs->fields().Item(QStringLiteral("CODIGO")).Value().toString().trimmed();
        halladas.sort();
        EXPECT_EQ(halladas, testsupport::ordenadas(c.admite));
        // Oracle's row limit joins the statement's own condition: the limit is a word of
        // the statement (never inside its comment) and, read as always true, the rows are
        // those of the condition.
        const QString oracle = data::FilasComoRownum(QStringLiteral("SELECT TOP 1000 CODIGO FROM VT_PROVEEDORES WHERE ")
                                                     + condicion
                                                     + (c.ordenada ? QStringLiteral(" ORDER BY CODIGO") : QString()));
        EXPECT_TRUE(ado::tsql::hasWord(oracle, "ROWNUM")) << oracle.toStdString();
        EXPECT_EQ(codigos(QString(oracle).replace(QStringLiteral("ROWNUM <= 1000"), QStringLiteral("1 = 1"))),
                  testsupport::ordenadas(c.admite))
            << oracle.toStdString();
    }
    for (const auto &b : boxes())
        ADD_FAILURE() << b.text.toStdString();
}
