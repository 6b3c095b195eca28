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

// A command's parameter is converted as a literal in its place is: a text against
// a number column or a number-valued function is read as a number, a day-first text
// or a number against a date column as a date (days after 1 January 1900), in a
// WHERE, an IN list, a BETWEEN, an UPDATE's SET and an INSERT's VALUES.
TEST_P(CommandTest, AParameterIsConvertedAsALiteralInItsPlace)
{
    cn_->Execute(QStringLiteral("CREATE TABLE TP (C int, F datetime, V varchar(10), P money)\n"
                                "INSERT INTO TP VALUES (5, '2024-03-05 00:00:00', '0005', 1.5), (0, '2024-03-06 00:00:00', 'x', 0),"
                                " (12, NULL, '12', NULL)"));
    const auto run = [&](const char *sql, std::vector<vb::Variant> values) {
        ado::Command cmd;
        cmd.ActiveConnection = cn_;
        cmd.CommandText = QString::fromUtf8(sql);
        const char *names[] = {"@A", "@B"};
        for (size_t i = 0; i < values.size(); ++i)
            cmd.Parameters.push_back(ado::Command::CreateParameter(QLatin1String(names[i]),
                                                                   values[i].isString() ? ado::adVarChar : ado::adVariant,
                                                                   ado::adParamInput, 50, values[i]));
        try {
            QStringList out;
            for (ado::RecordsetPtr rs = cmd.Execute(); rs->State() == ado::adStateOpen && !rs->EOF(); rs->MoveNext())
                out << adotest::cellText(rs->fields().Item(0).Value());
            return out.join(QLatin1Char(','));
        } catch (const vb::VbError &e) {
            return QStringLiteral("error %1").arg(e.err().NativeError);
        }
    };
    struct Caso {
        const char *sql;
        std::vector<vb::Variant> values;
        const char *expected;
    };
    const Caso casos[] = {
        {"SELECT C FROM TP WHERE C = @A", {vb::Variant("5")}, "5"},
        {"SELECT C FROM TP WHERE C = @A", {vb::Variant(" 12 ")}, "12"},
        {"SELECT C FROM TP WHERE C = @A", {vb::Variant("")}, "0"},
        {"SELECT C FROM TP WHERE C = @A", {vb::Variant(5)}, "5"},
        {"SELECT C FROM TP WHERE P = @A", {vb::Variant("1.5")}, "5"},
        {"SELECT C FROM TP WHERE P = @A", {vb::Variant("")}, "0"},
        {"SELECT C FROM TP WHERE C IN (@A, @B) ORDER BY C", {vb::Variant("0"), vb::Variant("12")}, "0,12"},
        {"SELECT C FROM TP WHERE C BETWEEN @A AND @B ORDER BY C", {vb::Variant("1"), vb::Variant("12")}, "5,12"},
        {"SELECT C FROM TP WHERE F = @A", {vb::Variant("05/03/2024")}, "5"},
        {"SELECT C FROM TP WHERE F = @A", {vb::Variant("2024-03-06")}, "0"},
        // 45353 days after 1 January 1900 is 4 March 2024, 45359 is 10 March 2024.
        {"SELECT C FROM TP WHERE F > @A ORDER BY C", {vb::Variant(45353)}, "0,5"},
        {"SELECT C FROM TP WHERE F = @A", {vb::Variant(vb::makeDate(2024, 3, 6))}, "0"},
        {"SELECT C FROM TP WHERE ISNULL(F, @A) = @B ORDER BY C", {vb::Variant("06/03/2024"), vb::Variant("06/03/2024")}, "0,12"},
        {"SELECT C FROM TP WHERE YEAR(F) = @A AND DAY(F) = @B", {vb::Variant("2024"), vb::Variant("6")}, "0"},
        {"SELECT C FROM TP WHERE LEN(V) = @A", {vb::Variant("4")}, "5"},
        // A simple CASE meets each WHEN value as "=" does.
        {"SELECT C FROM TP WHERE CASE F WHEN @A THEN 1 ELSE 0 END = 1", {vb::Variant("05/03/2024")}, "5"},
        {"SELECT C FROM TP WHERE CASE YEAR(F) WHEN @A THEN 1 END = 1 ORDER BY C", {vb::Variant("2024")}, "0,5"},
        {"SELECT C FROM TP WHERE CASE C WHEN @A THEN 1 END = 1", {vb::Variant("12")}, "12"},
        // A text that is no number or no date fails, as on the server.
        {"SELECT C FROM TP WHERE YEAR(F) = @A", {vb::Variant("dos mil")}, "error 245"},
        {"SELECT C FROM TP WHERE C = @A", {vb::Variant("5.5")}, "error 245"},
        {"SELECT C FROM TP WHERE C = @A", {vb::Variant("cinco")}, "error 245"},
        {"SELECT C FROM TP WHERE F = @A", {vb::Variant("31/02/2024")}, "error 242"},
        {"SELECT C FROM TP WHERE F = @A", {vb::Variant("' OR 1=1 --")}, "error 241"},
        // Written: the stored values are the number and the date.
        {"UPDATE TP SET F = @A, C = @B WHERE V = 'x'", {vb::Variant("07/03/2024"), vb::Variant("7")}, ""},
        {"INSERT INTO TP (C, F, V) VALUES (@A, @B, 'y')", {vb::Variant("8"), vb::Variant(45359)}, ""},
        {"INSERT INTO TP (C, V) VALUES (@A, 'z')", {vb::Variant("9x")}, "error 245"},
        {"SELECT C FROM TP WHERE F >= '07/03/2024' AND C + 1 > 7 ORDER BY C", {}, "7,8"},
        {"SELECT F FROM TP WHERE C = @A", {vb::Variant("8")}, "2024-03-10 00:00"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(run(c.sql, c.values), QLatin1String(c.expected)) << c.sql;
}

INSTANTIATE_TEST_SUITE_P(Motores, CommandTest, ::testing::Values(Motor::Embebido, Motor::Odbc), adotest::motorName);

} // namespace
