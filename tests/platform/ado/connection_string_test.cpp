/*
 * Checks how ado::translateConnectionString turns the connection strings the program builds into a
 * backend target: an ODBC string, a SQLite file path, or an Invalid kind that carries an error
 * text. Before each test the fixture copies the global connection settings, and afterwards it
 * writes them back. A test that sets driver names, the TDS version or the relative folder
 * therefore leaves none of them behind for the next test. A table of cases checks the kind first
 * and then only the field that kind fills. Further tests cover output taken from the settings,
 * error texts that must never echo a password, and the raw parser's quoting rules.
 */
#include "platform/ado/ado.h"
#include "platform/ado/connection_string.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

using Kind = ado::BackendTarget::Kind;

// One row of the table: a name for the trace, the input string, the kind expected and the text to
// compare against.
struct Case {
    const char *name;
    QString in;
    Kind kind;
    QString out;        // odbcString (Odbc), sqliteFile (Sqlite) or a piece of the error (Invalid)
};

class ConnectionStringTest : public ::testing::Test {
protected:
    void SetUp() override { saved_ = ado::connectionSettings(); }
    void TearDown() override { ado::connectionSettings() = saved_; }
    ado::ConnectionSettings saved_;
};

TEST_F(ConnectionStringTest, TranslatesTheStringsTheProgramBuilds)
{
    // Relative SQLite paths resolve against this folder, so "sub/../gestion.db" becomes
    // "/data/bases/gestion.db". The Oracle driver name set here comes out braced in the DRIVER
    // key.
    ado::connectionSettings().relativeFolder = QStringLiteral("/data/bases");
    ado::connectionSettings().oracleDriver = QStringLiteral("Oracle 19 ODBC driver");
    const std::vector<Case> cases = {
        {"sql server as built, with port after a colon",
         "PROVIDER=SQLOLEDB;Server=srv01:1433;Database =GESTION;UId=sa;Pwd=clave;Connect Timeout=5;", Kind::Odbc,
         "DRIVER={FreeTDS};SERVER=srv01;PORT=1433;DATABASE=GESTION;UID=sa;PWD=clave;"},
        {"port after a comma, OLE DB key names",
         "Provider=sqloledb.1;Data Source=10.0.0.5,1500;Initial Catalog=Ventas;User ID=u;Password=p", Kind::Odbc,
         "DRIVER={FreeTDS};SERVER=10.0.0.5;PORT=1500;DATABASE=Ventas;UID=u;PWD=p;"},
        {"named instance stays whole",
         "PROVIDER=SQLOLEDB;Server=SRV\\DORVZEL;Database =DB;UId=sa;Pwd=x;", Kind::Odbc,
         "DRIVER={FreeTDS};SERVER=SRV\\DORVZEL;DATABASE=DB;UID=sa;PWD=x;"},
        {"password with ; and } is braced, } doubled",
         "PROVIDER=SQLOLEDB;Server=s;Database =d;UId=u;Pwd=\"a;b}c\";", Kind::Odbc,
         "DRIVER={FreeTDS};SERVER=s;DATABASE=d;UID=u;PWD={a;b}}c};"},
        {"integrated security and driver-only keys pass on",
         "Provider=SQLOLEDB;Server=(local);Integrated Security=SSPI;Persist Security Info=False;ClientCharset=UTF-8", Kind::Odbc,
         "DRIVER={FreeTDS};SERVER=localhost;Trusted_Connection=Yes;ClientCharset=UTF-8;"},
        {"oracle",
         "Provider=OraOLEDB.Oracle.1;Data Source=ORCL;User Id=scott;Password=tiger;", Kind::Odbc,
         "DRIVER={Oracle 19 ODBC driver};DBQ=ORCL;UID=scott;PWD=tiger;"},
        {"report DSN with blanks after the separators",
         "DSN=GESTION; UID=sa; PWD=clave", Kind::Odbc, "DSN=GESTION;UID=sa;PWD=clave;"},
        {"driver string, braced driver kept",
         "Driver={SQLite3};Database=/tmp/x.db;", Kind::Odbc, "Driver={SQLite3};Database=/tmp/x.db;"},
        {"MSDASQL provider dropped, Data Source is the DSN",
         "Provider=MSDASQL.1;Data Source=Contab;User ID=u;Password=p", Kind::Odbc, "DSN=Contab;UID=u;PWD=p;"},
        {"sqlite, relative path", "Provider=SQLite;Data Source=sub/../gestion.db", Kind::Sqlite,
         "/data/bases/gestion.db"},
        {"sqlite, absolute path, any case", "provider=sqlite ; data source = '/var/db/a b.db' ", Kind::Sqlite,
         "/var/db/a b.db"},
        {"access files", "PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source =c:\\x.mdb;User Id=admin;Password=;",
         Kind::Invalid, "Access"},
        {"unknown provider", "Provider=Foo.Bar;Data Source=x", Kind::Invalid, "Proveedor desconocido: Foo.Bar"},
        {"garbage", "=;;=", Kind::Invalid, "nombre de la clave"},
        {"no equals sign", "Provider=SQLOLEDB;Server", Kind::Invalid, "signo \"=\""},
        {"unterminated quote", "Provider=SQLOLEDB;Server=s;Pwd='abc", Kind::Invalid, "comillas de cierre"},
        {"port that is not a number", "Provider=SQLOLEDB;Server=s:abc", Kind::Invalid, "puerto"},
        {"no provider and no DSN", "Server=s;Database=d", Kind::Invalid, "proveedor"},
        {"empty", "  ", Kind::Invalid, "vacía"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ado::BackendTarget t = ado::translateConnectionString(c.in);
        // ASSERT returns from the whole test at the first case whose kind differs and prints the
        // translator's error, so the cases after it go unchecked in that run.
        ASSERT_EQ(t.kind, c.kind) << t.error.toStdString();
        // For an Invalid case, out is only a piece that the error must contain, not the whole
        // text.
        if (c.kind == Kind::Odbc)
            EXPECT_EQ(t.odbcString, c.out);
        else if (c.kind == Kind::Sqlite)
            EXPECT_EQ(t.sqliteFile, c.out);
        else
            EXPECT_TRUE(t.error.contains(c.out)) << t.error.toStdString();
    }
}

TEST_F(ConnectionStringTest, DriverNamesAndTdsVersionComeFromTheSettings)
{
    // These settings replace the FreeTDS driver name of the table test and add a TDS_Version key
    // at the end. The provider is still reported as written in the input.
    ado::connectionSettings().sqlServerDriver = QStringLiteral("ODBC Driver 18 for SQL Server");
    ado::connectionSettings().tdsVersion = QStringLiteral("7.4");
    const ado::BackendTarget t = ado::translateConnectionString(QStringLiteral("PROVIDER=SQLOLEDB;Server=s;Database =d;"));
    EXPECT_EQ(t.odbcString, QStringLiteral("DRIVER={ODBC Driver 18 for SQL Server};SERVER=s;DATABASE=d;TDS_Version=7.4;"));
    EXPECT_EQ(t.provider, QStringLiteral("SQLOLEDB"));
}

TEST_F(ConnectionStringTest, SqliteWithoutSettingsReadsAgainstTheCurrentFolder)
{
    // With the folder cleared, a relative path resolves against QDir::current() as it stands when
    // the check runs.
    ado::connectionSettings().relativeFolder.clear();
    const ado::BackendTarget t = ado::translateConnectionString(QStringLiteral("Provider=SQLite;Data Source=a.db"));
    EXPECT_EQ(t.sqliteFile, QDir::current().absoluteFilePath(QStringLiteral("a.db")));
}

TEST_F(ConnectionStringTest, NoErrorTextHoldsThePassword)
{
    // The password holds ";" and "}", so a leak shows up whether the error quotes the whole value,
    // a piece split at the ";" or the tail after the "}".
    const QString quoted = QStringLiteral("\"Zq9;se}cret\"");
    // Each string is invalid in its own way while carrying the password, either quoted, unquoted
    // or with its quote left open.
    const QStringList bad = {
        "Provider=Nope;Server=s;Pwd=" + quoted,
        "PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=x.mdb;Password=" + quoted,
        "Provider=SQLOLEDB;Server=s:port;Pwd=" + quoted,
        "Provider=SQLOLEDB;Pwd=" + quoted,
        "Provider=SQLOLEDB;Server=s;Pwd=Zq9;se}cret='x",      // unquoted ";": the rest reads as a key
        "Provider=SQLOLEDB;Server=s;Pwd='Zq9;se}cret",
        "Provider=SQLOLEDB;Server=s;Pwd=\"Zq9;se}cret\" tail",
        "Provider=OraOLEDB.Oracle.1;Password=" + quoted,
        "Server=s;Pwd=" + quoted,
    };
    for (const QString &s : bad) {
        SCOPED_TRACE(s.toStdString());
        const ado::BackendTarget t = ado::translateConnectionString(s);
        EXPECT_EQ(t.kind, Kind::Invalid);
        EXPECT_FALSE(t.error.isEmpty());
        // Three fragments are checked one by one, so an error that quotes only part of the value
        // still fails the test.
        EXPECT_FALSE(t.error.contains(QStringLiteral("Zq9"))) << t.error.toStdString();
        EXPECT_FALSE(t.error.contains(QStringLiteral("se}"))) << t.error.toStdString();
        EXPECT_FALSE(t.error.contains(QStringLiteral("cret"))) << t.error.toStdString();
    }
}

TEST(ConnectionStringParse, QuotesAndBracesFollowTheirRules)
{
    // The input mixes the three quoting forms. Single quotes hold a doubled quote, double quotes
    // hold a ";", and in braces "}}" stands for one "}" while ";" stays inside. The empty ";;"
    // segment gives no pair, and "E= " gives an empty value, which makes five pairs.
    const auto p = ado::detail::parseConnectionString(
        QStringLiteral(" A = 1 ;B='it''s';C=\"x;y\";D={p}}q;r};;E= "));
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    ASSERT_EQ(p.pairs.size(), 5u);
    EXPECT_EQ(p.pairs[0].key, QStringLiteral("A"));
    EXPECT_EQ(p.pairs[0].value, QStringLiteral("1"));
    EXPECT_EQ(p.pairs[1].value, QStringLiteral("it's"));
    EXPECT_EQ(p.pairs[2].value, QStringLiteral("x;y"));
    EXPECT_EQ(p.pairs[3].value, QStringLiteral("p}q;r"));
    EXPECT_TRUE(p.pairs[3].braced);
    EXPECT_EQ(p.pairs[4].value, QString());
    // find matches keys without regard to case: {"b"} finds the pair stored as "B".
    EXPECT_EQ(p.find({"b"})->value, QStringLiteral("it's"));
    // odbcValue braces a value that has a leading blank or a "}" and doubles each "}" inside it,
    // so " a}" becomes "{ a}}}".
    EXPECT_EQ(ado::detail::odbcValue(QStringLiteral(" a}")), QStringLiteral("{ a}}}"));
    EXPECT_EQ(ado::detail::odbcValue(QStringLiteral("plain")), QStringLiteral("plain"));
}

} // namespace
