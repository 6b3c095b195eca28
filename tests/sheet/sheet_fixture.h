#pragma once
// The common fixture of the sheet tests: a temporary program folder with a small
// demo database, the program's start-up run on it through the session string,
// the scripted UI, the statement trace, day-first regional settings and clean
// globals.
#include "data/database_logins.h"
#include "data/db_dll.h"
#include "demodb/demodb.h"
#include "dorvzel2/dorvzel2.h"
#include "lookup/lib_clscons3.h"
#include "platform/ado/ado.h"
#include "support/side_connection.h"
#include "platform/runtime/regional.h"
#include "platform/ui/scripted_ui.h"
#include "session/cadena_sesion.h"
#include "session/iniciar_sistema.h"
#include "session/session_settings.h"
#include "state/session_state.h"
#include "sheet/frm_orbeliaoc.h"
#include "sheet/orbeliaoc.h"
#include "sheet/sheet_settings.h"
#include "support/shared_state.h"
#include "support/test_support.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QMap>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// The scripted UI that also tells when the program yields to pending events.
class SheetScriptedUi : public ui::ScriptedUi {
public:
    void DoEvents() override
    {
        ++cesiones;
        if (alCeder)
            alCeder();
        ui::ScriptedUi::DoEvents();
    }
    int MsgBox(const QString &prompt, int buttons = 0, const QString &title = {}) override
    {
        if (alPreguntar)
            alPreguntar(prompt);
        return ui::ScriptedUi::MsgBox(prompt, buttons, title);
    }
    int cesiones = 0;                  // DoEvents calls
    std::function<void()> alCeder;     // runs at each DoEvents call
    std::function<void(const QString &)> alPreguntar;   // runs as each box comes, before its answer
};

class SheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedTmp = qgetenv("TMPDIR");
        savedCache = qgetenv("XDG_CACHE_HOME");
        qputenv("TMPDIR", folder.path().toLocal8Bit());
        qputenv("XDG_CACHE_HOME", folder.path().toLocal8Bit());   // the central error log
        dorvzel2::setProgramFolder(folder.path());
        dorvzel2::setProgramFileName(QStringLiteral("ORBELIAOC"));
        resetGlobals();
        guard = std::make_unique<ui::ScopedServices>(scripted);
        ado::setStatementTrace([this](const QString &s) { trace << s; });
    }

    void TearDown() override
    {
        ado::setStatementTrace({});
        sheet::releaseGlobals();   // the window, while the scripted UI still answers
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

    // A demo database with `orders` purchase orders and the statistics database
    // beside it; the database's path.
    QString makeDemo(int orders = 60)
    {
        demodb::Options options;
        options.orders = orders;
        QString error;
        const QString path = folder.file(QStringLiteral("demo.db"));
        EXPECT_TRUE(demodb::create(path, options, &error)) << error.toStdString();
        EXPECT_TRUE(demodb::createStatistics(folder.file(QStringLiteral("VM_ESTADISTICAS.db")), true, &error))
            << error.toStdString();
        return path;
    }

    // Runs the program's start-up on a fresh demo database as the demo user and
    // returns the main window it shows.
    sheet::Frm_Orbeliaoc &start(int orders = 60) { return startOn(makeDemo(orders)); }

    // The same on an existing database file.
    sheet::Frm_Orbeliaoc &startOn(const QString &path)
    {
        db = path;
        session::setCommandLine(session::CadenaSesionEstandar(QStringLiteral("sqlite"), db, QStringLiteral("DEMO"),
                                                              QStringLiteral("demo"), QString(),
                                                              QStringLiteral("DEMO"), QStringLiteral("1")));
        sheet::Main();
        EXPECT_TRUE(sheet::frmOrbeliaocCargado());
        sheet::Frm_Orbeliaoc &w = sheet::frmOrbeliaoc();
        w.activateWindow();
        QApplication::processEvents();
        scripted.clearRecords();
        trace.clear();
        return w;
    }

    // Presses "&Ejecutar >>>".
    void ejecutar(sheet::Frm_Orbeliaoc &w)
    {
        trace.clear();
        w.botonEjecutar()->click();
    }

    // The last SELECT of the trace ("" when none ran).
    QString lastSelect() const
    {
        for (qsizetype i = trace.size() - 1; i >= 0; --i)
            if (trace[i].startsWith(QLatin1String("SELECT C_MV_CPTE.TC")))
                return trace[i];
        return QString();
    }

    // Rows of a query on a separate connection to the database, each as its
    // columns joined with "|" (NULL as "<null>").
    QStringList rows(const QString &sql) { return testsupport::rowsOf(db, sql); }
    long count(const QString &where) { return rows(QStringLiteral("SELECT COUNT(*) FROM C_MV_CPTE WHERE ") + where).value(0).toLong(); }

    // Every row of C_MV_CPTE, all its columns, by "TC|IDCOMPROBANTE".
    QMap<QString, QString> ordenes()
    {
        QMap<QString, QString> m;
        for (const QString &r : rows(QStringLiteral("SELECT * FROM C_MV_CPTE")))
            m.insert(r.section(QLatin1Char('|'), 0, 1), r);
        return m;
    }
    // The keys of the rows that differ between two snapshots.
    static QStringList cambiadas(const QMap<QString, QString> &antes, const QMap<QString, QString> &despues)
    {
        QStringList out;
        QStringList claves = antes.keys() + despues.keys();
        claves.removeDuplicates();
        claves.sort();
        for (const QString &k : claves)
            if (antes.value(k) != despues.value(k))
                out << k;
        return out;
    }
    // A snapshot row with another IDDEPOSITODESTINO (column 12).
    static QString conDeposito(const QString &fila, const QString &deposito)
    {
        QStringList c = fila.split(QLatin1Char('|'));
        c[11] = deposito;
        return c.join(QLatin1Char('|'));
    }

    // The texts of one grid column, data rows only.
    static QStringList column(const sheet::Frm_Orbeliaoc &w, int col)
    {
        QStringList out;
        for (int r = 1; r < w.grilla()->Rows(); ++r)
            out << w.grilla()->TextMatrix(r, col);
        return out;
    }

    QList<ui::ScriptedUi::Record> boxes() const { return scripted.recordsOf(ui::ScriptedUi::Kind::MsgBox); }

    testsupport::TempFolder folder;
    SheetScriptedUi scripted;
    std::unique_ptr<ui::ScopedServices> guard;
    vb::RegionalGuard regional{vb::RegionalSettings::spanishArgentina()};
    QStringList trace;
    QString db;
    QByteArray savedTmp;
    QByteArray savedCache;
};
