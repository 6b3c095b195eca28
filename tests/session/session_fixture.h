#pragma once
// The common fixture of the session tests: a temporary program folder (also
// the temporary folder of the error log), small demo databases, the scripted
// UI, the statement trace and clean globals.
#include "data/database_logins.h"
#include "data/db_dll.h"
#include "demodb/demodb.h"
#include "dorvzel2/dorvzel2.h"
#include "lookup/lib_clscons3.h"
#include "lookup/lib_frmcons3.h"
#include "platform/ado/ado.h"
#include "support/side_connection.h"
#include "platform/ui/scripted_ui.h"
#include "session/iniciar_sistema.h"
#include "session/sentencias.h"
#include "session/session_settings.h"
#include "state/session_state.h"
#include "support/shared_state.h"
#include "support/test_support.h"

#include <QPushButton>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>


class SessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedTmp = qgetenv("TMPDIR");
        savedCache = qgetenv("XDG_CACHE_HOME");
        // The central error log goes to the user's cache folder, never to the
        // shared temporary folder.
        QDir(folder.path()).mkpath(QStringLiteral("tmp"));
        qputenv("TMPDIR", folder.file(QStringLiteral("tmp")).toLocal8Bit());
        qputenv("XDG_CACHE_HOME", folder.path().toLocal8Bit());
        dorvzel2::setProgramFolder(folder.path());
        dorvzel2::setProgramFileName(QStringLiteral("ORBELIAOC"));
        resetGlobals();
        guard = std::make_unique<ui::ScopedServices>(scripted);
        ado::setStatementTrace([this](const QString &s) { trace << s; });
    }

    void TearDown() override
    {
        ado::setStatementTrace({});
        guard.reset();
        resetGlobals();
        dorvzel2::setProgramFolder(QString());
        dorvzel2::setProgramFileName(QString());
        qputenv("TMPDIR", savedTmp);
        if (savedCache.isEmpty())
            qunsetenv("XDG_CACHE_HOME");
        else
            qputenv("XDG_CACHE_HOME", savedCache);
    }

    static void resetGlobals() { testsupport::resetSharedState(); }

    // A small demo database in the program folder; its path.
    QString makeDemo(const QString &name = QStringLiteral("demo.db"))
    {
        demodb::Options options;
        options.orders = 5;
        QString error;
        const QString path = folder.file(name);
        EXPECT_TRUE(demodb::create(path, options, &error)) << error.toStdString();
        return path;
    }

    // The statistics database beside the demo database, with TimeOut = `timeOut`
    // (an empty text: no TimeOut row).
    void makeStatistics(const QString &timeOut)
    {
        const QString path = folder.file(QStringLiteral("VM_ESTADISTICAS.db"));
        QString error;
        ASSERT_TRUE(demodb::createStatistics(path, true, &error)) << error.toStdString();
        auto c = ado::Connection::create();
        c->Open(QStringLiteral("Provider=SQLite;Data Source=") + path + QLatin1Char(';'));
        if (timeOut.isEmpty())
            c->Execute(QStringLiteral("DELETE FROM TA_CONFIGURACION"));
        else
            c->Execute(QStringLiteral("UPDATE TA_CONFIGURACION SET Valor = '") + timeOut
                       + QStringLiteral("' WHERE Clave = 'TimeOut'"));
        c->Close();
    }

    // gDB opened on a fresh demo database.
    QString openDemo(const QString &user = QStringLiteral("DEMO"))
    {
        const QString path = makeDemo();
        session::session().gUsuarioLogeado = user;
        data::DB_Dll &db = data::gDB();
        db.gServidor = QStringLiteral("sqlite");
        db.gDBName = path;
        db.OpenServerADODB(false, 3, QString(), false, false);
        EXPECT_TRUE(db.gOpenFlag);
        return path;
    }

    // Rows of a query on a separate connection to the file, each as its
    // columns joined with "|" (NULL as "<null>").
    QStringList rows(const QString &file, const QString &sql) { return testsupport::rowsOf(file, sql); }

    // Runs the start-up on the command line already set; false when the process ended.
    bool startsUp(bool usarIni = false)
    {
        QString conn;
        try {
            session::IniciarSistema(usarIni, QString(), conn, 3);
            return true;
        } catch (const ui::ProcessEnded &) {
            return false;
        }
    }

    // Opens the deposit lookup (cancelled); true when its dialog showed rows.
    bool lookupOpens()
    {
        int rows = -1;
        scripted.setModalScript(QStringLiteral("Lib_FrmCons3"), [&](QWidget *w) {
            auto *dlg = qobject_cast<lookup::Lib_FrmCons3 *>(w);
            rows = dlg->visibleRows();
            dlg->CmdCancelar()->click();
        });
        lookup::gConsulta().ConsultaSearch(QStringLiteral("V_TA_DEPOSITO"));
        return rows > 0;
    }

    QList<ui::ScriptedUi::Record> boxes() const { return scripted.recordsOf(ui::ScriptedUi::Kind::MsgBox); }

    testsupport::TempFolder folder;
    ui::ScriptedUi scripted;
    std::unique_ptr<ui::ScopedServices> guard;
    QStringList trace;
    QByteArray savedTmp;
    QByteArray savedCache;
};
