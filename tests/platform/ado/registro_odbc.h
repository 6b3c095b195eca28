#pragma once
// The SQLite ODBC driver named in every way a connection can name it: as the system
// registers it ("SQLite3"), registered again under a name without "sqlite" ("Motor"),
// and through data sources naming either. The test program's own odbcinst.ini and
// odbc.ini stand in one folder from before its first test to its end: unixODBC reads
// where they are once per process (ODBCSYSINI, ODBCINI), and every data source gets a
// name of its own. A test file that uses it adds it as a global environment:
//   const auto *const kOdbc = ::testing::AddGlobalTestEnvironment(new adotest::RegistroOdbc);
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>

#include <memory>

namespace adotest {

class RegistroOdbc : public ::testing::Environment {
public:
    void SetUp() override
    {
        // The library the system registers the driver with, registered again.
        QProcess q;
        q.start(QStringLiteral("odbcinst"), {QStringLiteral("-q"), QStringLiteral("-d"), QStringLiteral("-n"),
                                             QStringLiteral("SQLite3")});
        q.waitForFinished(10000);
        const auto m = QRegularExpression(QStringLiteral("(?m)^Driver\\s*=\\s*(.+)$"))
                           .match(QString::fromLocal8Bit(q.readAllStandardOutput()));
        const QString biblioteca = m.hasMatch() ? m.captured(1).trimmed() : QStringLiteral("libsqlite3odbc.so");
        Archivos &a = archivos();
        a.carpeta = std::make_unique<testsupport::TempFolder>();
        QByteArray drivers;
        for (const char *nombre : {"SQLite3", "Motor"})
            drivers += QStringLiteral("[%1]\nDescription=ODBC\nDriver=%2\nSetup=%2\n\n")
                           .arg(QLatin1String(nombre), biblioteca)
                           .toUtf8();
        testsupport::writeBytes(a.carpeta->file(QStringLiteral("odbcinst.ini")), drivers);
        testsupport::writeBytes(a.carpeta->file(QStringLiteral("odbc.ini")), QByteArray());
        // Read by a test's process of another user too.
        QFile::setPermissions(a.carpeta->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                     | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                                     | QFile::ExeOther);
        qputenv("ODBCSYSINI", QFile::encodeName(a.carpeta->path()));
        qputenv("ODBCINI", QFile::encodeName(a.carpeta->file(QStringLiteral("odbc.ini"))));
    }

    // A new data source on `file` through the driver registered as `driver`; its name.
    static QString fuente(const QString &driver, const QString &file)
    {
        Archivos &a = archivos();
        const QString nombre = QStringLiteral("OrbFuente%1").arg(++a.fuentes);
        a.odbcIni += QStringLiteral("[%1]\nDriver=%2\nDatabase=%3\n\n").arg(nombre, driver, file).toUtf8();
        testsupport::writeBytes(a.carpeta->file(QStringLiteral("odbc.ini")), a.odbcIni);
        return nombre;
    }

private:
    struct Archivos {
        std::unique_ptr<testsupport::TempFolder> carpeta;
        QByteArray odbcIni;
        int fuentes = 0;
    };

    static Archivos &archivos()
    {
        static Archivos a;
        return a;
    }
};

} // namespace adotest
