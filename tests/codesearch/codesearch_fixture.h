#pragma once
// A small family database file per test (created through the T-SQL adapter, so its
// text columns compare as the server's) and a code-search control over it, with
// scripted message boxes and the statement trace.
#include "codesearch/busqueda_codigo.h"
#include "platform/ado/ado.h"
#include "platform/ui/scripted_ui.h"
#include "support/test_support.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace codesearchtest {

inline const char *kEsquemaBase =
    "CREATE TABLE TA_CONFIGURACION (Grupo varchar(50), Clave varchar(50) NOT NULL, Valor varchar(255), ValorAux varchar(255))\n"
    "CREATE TABLE TA_USUARIOS (Nombre varchar(30) NOT NULL, IdVendedor varchar(4))\n"
    "CREATE TABLE TA_TAREAS (USUARIO varchar(30) NOT NULL, TAREA varchar(10) NOT NULL)\n";

class CodeSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        file = temp.file(QStringLiteral("familia.db"));
        testsupport::writeBytes(file, QByteArray());
        connString = QStringLiteral("Provider=SQLite;Data Source=") + file + QLatin1Char(';');
        admin = ado::Connection::create();
        admin->Open(connString);
        admin->Execute(QString::fromUtf8(kEsquemaBase));
        ado::setStatementTrace([this](const QString &s) { trace << s; });
    }
    void TearDown() override { ado::setStatementTrace({}); }

    // A control handed the database's connection string.
    std::unique_ptr<codesearch::BusquedaCodigo> control()
    {
        auto c = std::make_unique<codesearch::BusquedaCodigo>();
        c->setGConnString(connString);
        return c;
    }

    void setting(const QString &clave, const QString &valor)
    {
        admin->Execute(QStringLiteral("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', '%1', '%2')")
                           .arg(clave, valor));
    }

    testsupport::TempFolder temp;
    QString file;
    QString connString;
    ado::ConnectionPtr admin;
    ui::ScriptedUi ui;
    ui::ScopedServices scoped{ui};
    QStringList trace;
};

} // namespace codesearchtest
