#pragma once
// The common fixture of the lookup tests: a program folder with a small demo
// database, the scripted UI, the statement trace, and a fresh lookup engine
// whose configuration reader answers from a map.
#include "data/database_logins.h"
#include "data/db_dll.h"
#include "demodb/demodb.h"
#include "dorvzel2/clssistema.h"
#include "dorvzel2/settings.h"
#include "lookup/lib_clscons3.h"
#include "lookup/lib_frmcons3.h"
#include "lookup/lookup_hooks.h"
#include "lookup/mascaras.h"
#include "lookup/modlookup.h"
#include "platform/ado/ado.h"
#include "platform/ui/scripted_ui.h"
#include "state/session_state.h"
#include "support/shared_state.h"
#include "support/test_support.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QMap>
#include <QStringList>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

class LookupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dorvzel2::setProgramFolder(folder.path());
        dorvzel2::setProgramFileName(QStringLiteral("ORBELIAOC"));
        testsupport::resetSharedState();
        lookup::setConfigReader([this](const QString &key) {
            for (auto it = config.cbegin(); it != config.cend(); ++it)
                if (it.key().compare(key, Qt::CaseInsensitive) == 0)
                    return it.value();
            return QStringLiteral(" ");
        });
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

    // gDB opened on a fresh demo database; the engine prepared as the start-up
    // does (definition file in the program folder, written when `mascaras`).
    void openDemo(bool mascaras = true)
    {
        demodb::Options options;
        options.orders = 10;
        QString error;
        const QString path = folder.file(QStringLiteral("demo.db"));
        ASSERT_TRUE(demodb::create(path, options, &error)) << error.toStdString();
        session::session().gUsuarioLogeado = QStringLiteral("DEMO");
        data::gDB().gServidor = QStringLiteral("sqlite");
        data::gDB().gDBName = path;
        data::gDB().OpenServerADODB();
        ASSERT_TRUE(data::gDB().gOpenFlag);
        lookup::gConsulta().gConnString = data::gDB().gConnString;
        lookup::gConsulta().gUsarMascarasConsultas = true;
        lookup::gConsulta().gRutaMascaraConsultas = folder.file(QStringLiteral("consultas.vml"));
        if (mascaras)
            lookup::CrearMascaraConsultas();
        scripted.clearRecords();
        trace.clear();
    }

    // A script for the list dialog: narrows by `search` and accepts the first
    // row shown with Enter; an empty search accepts the first row.
    static ui::ScriptedUi::ModalScript pickFirst(const QString &search)
    {
        return [search](QWidget *w) {
            auto *dlg = qobject_cast<lookup::Lib_FrmCons3 *>(w);
            ASSERT_NE(dlg, nullptr);
            dlg->setSearchText(search);
            dlg->CmdAceptar_Click();
        };
    }

    QList<ui::ScriptedUi::Record> boxes() const { return scripted.recordsOf(ui::ScriptedUi::Kind::MsgBox); }
    QList<ui::ScriptedUi::Record> modals() const { return scripted.recordsOf(ui::ScriptedUi::Kind::Modal); }

    testsupport::TempFolder folder;
    ui::ScriptedUi scripted;
    std::unique_ptr<ui::ScopedServices> guard;
    QStringList trace;
    QMap<QString, QString> config;
};
