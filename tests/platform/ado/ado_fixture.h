#pragma once
// A small SQLite database file per test and a connection opened on it.
#include "platform/ado/ado.h"
#include "platform/runtime/datetime.h"
#include "support/lost_link_backend.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <QFile>
#include <sqlite3.h>

namespace adotest {

// Runs SQLite statements directly on a file (creating it), outside the data objects.
inline void sqliteExec(const QString &file, const char *sql)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
    char *msg = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
    const std::string err = msg ? msg : "";
    sqlite3_free(msg);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << err;
}

// A value as the tests compare it: Null as "<null>", a date to the minute.
inline QString cellText(const vb::Variant &v)
{
    if (v.isNull())
        return QStringLiteral("<null>");
    if (v.type() == vb::VarType::Date) {
        const vb::DateParts p = vb::splitDate(v.rawDate());
        return QString::asprintf("%04d-%02d-%02d %02d:%02d", p.year, p.month, p.day, p.hour, p.minute);
    }
    return v.toString();
}

inline QString connectionStringFor(const QString &file)
{
    return QStringLiteral("Provider=SQLite;Data Source=") + file + QLatin1Char(';');
}

// The two ways to the database: the embedded engine and unixODBC (its SQLite driver);
// and the driver without the program's extension (a string that names one that does not
// load), which has no SQL Server function, no collation and the engine's own settings.
enum class Motor { Embebido, Odbc, OdbcSinExtension };

inline QString connectionStringFor(const QString &file, Motor motor)
{
    switch (motor) {
    case Motor::Odbc: return QStringLiteral("Driver=SQLite3;Database=") + file + QLatin1Char(';');
    case Motor::OdbcSinExtension:
        return QStringLiteral("Driver=SQLite3;Database=") + file + QStringLiteral(";LoadExt=/nonexistent/ext.so;");
    case Motor::Embebido: break;
    }
    return connectionStringFor(file);
}

// An empty database file (neither engine creates a missing one) and the
// connection string that opens it by `motor`.
inline QString newDatabase(const QString &file, Motor motor)
{
    testsupport::writeBytes(file, QByteArray());
    return connectionStringFor(file, motor);
}

inline std::string motorName(const ::testing::TestParamInfo<Motor> &info)
{
    switch (info.param) {
    case Motor::Odbc: return "Odbc";
    case Motor::OdbcSinExtension: return "OdbcSinExtension";
    case Motor::Embebido: break;
    }
    return "Embebido";
}

class AdoTest : public ::testing::Test {
protected:
    // Creates the database with `schema` and opens the connection on it.
    void openWith(const char *schema, Motor motor = Motor::Embebido)
    {
        file = temp.file(QStringLiteral("test.db"));
        sqliteExec(file, schema);
        cn = ado::Connection::create();
        cn->Open(connectionStringFor(file, motor));
    }

    // The value of a one-row, one-column query.
    vb::Variant scalar(const QString &sql)
    {
        ado::RecordsetPtr rs = cn->Execute(sql);
        EXPECT_FALSE(rs->EOF()) << sql.toStdString();
        return rs->EOF() ? vb::Variant() : (*rs)[0].Value();
    }

    // Runs a call that must fail and returns the error it raised.
    template <typename F>
    vb::ErrObject failure(F &&f)
    {
        try {
            f();
        } catch (const vb::VbError &e) {
            return e.err();
        }
        ADD_FAILURE() << "the call did not fail";
        return {};
    }

public:
    testsupport::LostLinkBackends lostLinks;   // cutLink(*cn) loses the link
    testsupport::TempFolder temp;
    QString file;
    ado::ConnectionPtr cn;
};

} // namespace adotest
