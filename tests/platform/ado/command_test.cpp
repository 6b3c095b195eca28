// Commands with parameters: a stored procedure called with its values bound.
#include "ado_fixture.h"

#include <gtest/gtest.h>

namespace {

using adotest::Motor;

class CommandTest : public ::testing::TestWithParam<Motor> {
protected:
    void SetUp() override
    {
        cn_ = ado::Connection::create();
        cn_->Open(adotest::newDatabase(folder_.file(QStringLiteral("c.db")), GetParam()));
        cn_->Execute(QStringLiteral(
            "CREATE TABLE TA_CONFIGURACION (Clave varchar(50) NOT NULL, Valor varchar(255), ValorAux varchar(255),"
            " Grupo varchar(50) NOT NULL)"));
        cn_->Execute(QStringLiteral(
            "INSERT INTO TA_CONFIGURACION VALUES ('DeshabilitaBusquedaCodigo', 'SI', NULL, 'DATOS'),"
            " ('DeshabilitaBusquedaCodigoArt', 'NO', 'x', 'OTRO'), ('DeshabilitaBusquedaCodigoArt', 'no', 'aux', 'DATOS'),"
            " ('x'' OR ''1''=''1', 'trampa', NULL, 'DATOS')"));
    }

    // "Valor|ValorAux" of the procedure's row for the key, "" without a row.
    QString cfg(const QString &key)
    {
        ado::Command cmd;
        cmd.ActiveConnection = cn_;
        cmd.CommandText = QStringLiteral("sp1_getCfg");
        cmd.CommandType = ado::adCmdStoredProc;
        cmd.Parameters.push_back(ado::Command::CreateParameter(QStringLiteral("@Campo"), ado::adChar, ado::adParamInput, 50, key));
        ado::RecordsetPtr rs = cmd.Execute();
        if (rs->State() != ado::adStateOpen || rs->EOF())
            return QString();
        const auto text = [&](const char *f) {
            const vb::Variant v = rs->fields().Item(QString::fromLatin1(f)).Value();
            return v.isNull() ? QStringLiteral("<null>") : v.toString();
        };
        return text("Valor") + QLatin1Char('|') + text("ValorAux");
    }

    testsupport::TempFolder folder_;
    ado::ConnectionPtr cn_;
};

TEST_P(CommandTest, AStoredProcedureAnswersTheBoundKey)
{
    QStringList statements;
    ado::setStatementTrace([&](const QString &s) { statements << s; });
    EXPECT_EQ(cfg(QStringLiteral("DeshabilitaBusquedaCodigo")), QStringLiteral("SI|<null>"));
    // The fixed-length parameter's trailing blanks count for nothing, as the server compares;
    // the "DATOS" row comes first where a key is in several groups.
    EXPECT_EQ(cfg(QStringLiteral("deshabilitabusquedacodigoart")), QStringLiteral("no|aux"));
    EXPECT_EQ(cfg(QStringLiteral("NoExiste")), QString());
    ado::setStatementTrace({});
    // The value is bound, never written into a statement: hostile text is only a key.
    for (const char *hostile : {"' OR 1=1 --", "x'; DROP TABLE TA_CONFIGURACION; --", "]) /*", "\" order by 1"})
        EXPECT_EQ(cfg(QString::fromUtf8(hostile)), QString()) << hostile;
    EXPECT_EQ(cfg(QStringLiteral("x' OR '1'='1")), QStringLiteral("trampa|<null>"));
    EXPECT_EQ(cn_->Execute(QStringLiteral("SELECT COUNT(*) AS N FROM TA_CONFIGURACION"))->fields().Item(0).Value().toString(),
              QStringLiteral("4"));
    for (const QString &s : statements)
        EXPECT_FALSE(s.contains(QStringLiteral("Deshabilita"), Qt::CaseInsensitive)) << s.toStdString();
}

TEST_P(CommandTest, AnUnknownProcedureOrAMissingParameterFailsAsTheServerDoes)
{
    ado::Command cmd;
    cmd.ActiveConnection = cn_;
    cmd.CommandText = QStringLiteral("sp_NoExiste");
    cmd.CommandType = ado::adCmdStoredProc;
    EXPECT_THROW(cmd.Execute(), vb::VbError);
    ASSERT_FALSE(cn_->errors().isEmpty());
    EXPECT_EQ(cn_->errors()[0].NativeError, 2812);
    cmd.CommandText = QStringLiteral("sp1_getCfg");
    EXPECT_THROW(cmd.Execute(), vb::VbError);
    EXPECT_EQ(cn_->errors()[0].NativeError, 201);
    // A text command takes no parameters: refused rather than pasted.
    ado::Command text;
    text.ActiveConnection = cn_;
    text.CommandText = QStringLiteral("SELECT 1");
    text.Parameters.push_back(ado::Command::CreateParameter(QStringLiteral("@x"), ado::adChar, ado::adParamInput, 5, 1));
    EXPECT_THROW(text.Execute(), vb::VbError);
}

TEST_P(CommandTest, ATextTakesItsNamedParametersBound)
{
    const auto valores = [&](const QString &clave, const QString &grupo) {
        ado::Command cmd;
        cmd.ActiveConnection = cn_;
        cmd.CommandText = QStringLiteral("SELECT Valor FROM TA_CONFIGURACION WHERE Grupo = @Grupo AND Clave = @Clave "
                                         "AND Valor <> '@Clave' ORDER BY Valor");
        cmd.Parameters.push_back(ado::Command::CreateParameter(QStringLiteral("@Clave"), ado::adVarChar, ado::adParamInput, 50, clave));
        cmd.Parameters.push_back(ado::Command::CreateParameter(QStringLiteral("@Grupo"), ado::adVarChar, ado::adParamInput, 50, grupo));
        QStringList out;
        for (ado::RecordsetPtr rs = cmd.Execute(); rs->State() == ado::adStateOpen && !rs->EOF(); rs->MoveNext())
            out << rs->fields().Item(0).Value().toString();
        return out;
    };
    // The names are matched whatever their order in the text; a name inside a
    // literal is text.
    EXPECT_EQ(valores(QStringLiteral("DeshabilitaBusquedaCodigoArt"), QStringLiteral("DATOS")), QStringList{"no"});
    EXPECT_EQ(valores(QStringLiteral("x' OR '1'='1"), QStringLiteral("DATOS")), QStringList{"trampa"});
    for (const char *hostile : {"' OR 1=1 --", "x'; DROP TABLE TA_CONFIGURACION; --", "]) /*", "\" order by 1"})
        EXPECT_TRUE(valores(QString::fromUtf8(hostile), QStringLiteral("DATOS")).isEmpty()) << hostile;
    EXPECT_EQ(valores(QStringLiteral("DeshabilitaBusquedaCodigo"), QStringLiteral("DATOS")), QStringList{"SI"});
}

INSTANTIATE_TEST_SUITE_P(Motores, CommandTest, ::testing::Values(Motor::Embebido, Motor::Odbc), adotest::motorName);

} // namespace
