#pragma once
// The common fixture of the data-layer tests: a demo database in a temporary
// program folder, the scripted UI, the statement trace and clean globals.
#include "data/database_logins.h"
#include "data/db_dll.h"
#include "demodb/demodb.h"
#include "dorvzel2/clssistema.h"
#include "dorvzel2/settings.h"
#include "platform/ado/ado.h"
#include "platform/ui/scripted_ui.h"
#include "state/session_state.h"
#include "support/shared_state.h"
#include "support/lost_link_backend.h"
#include "support/test_support.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace data {
// Reaches the private members the tests drive directly.
class DbDllTestAccess {
public:
    static void build(DB_Dll &db) { db.buildConnectionString(); }
    static int openFailure(DB_Dll &db, const vb::VbError &e, int &mark, bool muestra)
    {
        return db.openFailure(e, mark, muestra);
    }
    static long trataErrorConexion(DB_Dll &db, long n, std::int16_t &count)
    {
        return db.TrataErrorConexion(n, count, QStringLiteral("Prueba"));
    }
    static QString filtra(DB_Dll &db, QString &s) { return db.FiltraSentenciaOracle(s); }
    static void script(DB_Dll &db, QString &s, long &count) { db.EjecutaScriptOracle(s, count); }
};
} // namespace data

// The scripted UI with hooks that let a test act while the data layer waits
// (a box is shown, the reconnection loop sleeps).
class TestUi : public ui::ScriptedUi {
public:
    std::function<void(const QString &prompt)> onMsgBox;
    std::function<void()> onSleep;
    int sleeps = 0;

    int MsgBox(const QString &prompt, int buttons = 0, const QString &title = {}) override
    {
        if (onMsgBox)
            onMsgBox(prompt);
        return ui::ScriptedUi::MsgBox(prompt, buttons, title);
    }
    void Sleep(int milliseconds) override
    {
        ++sleeps;
        ui::ScriptedUi::Sleep(milliseconds);
        if (onSleep)
            onSleep();
    }
};

class DataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dorvzel2::setProgramFolder(folder.path());
        dorvzel2::setProgramFileName(QStringLiteral("ORBELIAOC"));
        testsupport::resetSharedState();
        guard = std::make_unique<ui::ScopedServices>(scripted);
        ado::setStatementTrace([this](const QString &s) { trace << s; });
    }

    void TearDown() override
    {
        ado::setStatementTrace({});
        testsupport::resetSharedState();
        guard.reset();
        dorvzel2::setProgramFolder(QString());
        dorvzel2::setProgramFileName(QString());
    }

    // A small demo database in the program folder; its path.
    QString makeDemo(const QString &name = QStringLiteral("demo.db"))
    {
        demodb::Options options;
        options.orders = 10;
        QString error;
        const QString path = folder.file(name);
        EXPECT_TRUE(demodb::create(path, options, &error)) << error.toStdString();
        return path;
    }

    // gDB opened on a fresh demo database for the program user `user`.
    void openDemo(const QString &user = QStringLiteral("DEMO"))
    {
        const QString path = makeDemo();
        session::session().gUsuarioLogeado = user;
        data::gDB().gServidor = QStringLiteral("sqlite");
        data::gDB().gDBName = path;
        data::gDB().OpenServerADODB();
        ASSERT_TRUE(data::gDB().gOpenFlag);
        scripted.clearRecords();
        trace.clear();
    }

    QList<ui::ScriptedUi::Record> boxes() const { return scripted.recordsOf(ui::ScriptedUi::Kind::MsgBox); }

    testsupport::LostLinkBackends lostLinks;   // cutLink(*gDB().gCnn) loses the link
    testsupport::TempFolder folder;
    TestUi scripted;
    std::unique_ptr<ui::ScopedServices> guard;
    QStringList trace;
};
