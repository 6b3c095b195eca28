#pragma once
// The common fixture of the program folders' tests: a small demo database opened
// as the shared connection, the scripted UI, the statement trace, pinned regional
// settings, and helpers that write settings, voucher types and printed forms.
#include "data/database_logins.h"
#include "data/db_dll.h"
#include "demodb/demodb.h"
#include "dorvzel2/dorvzel2.h"
#include "lookup/lib_clscons3.h"
#include "platform/ado/ado.h"
#include "platform/runtime/regional.h"
#include "platform/ui/scripted_ui.h"
#include "session/session_settings.h"
#include "state/session_state.h"
#include "support/shared_state.h"
#include "support/test_support.h"
#include "numbering/talonarios.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

class VoucherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vb::setRegional(vb::RegionalSettings::spanishArgentina());
        dorvzel2::setProgramFolder(folder.path());
        dorvzel2::setProgramFileName(QStringLiteral("ORBELIAOC"));
        resetGlobals();
        guard = std::make_unique<ui::ScopedServices>(scripted);
        ado::setStatementTrace([this](const QString &s) { trace << s; });

        demodb::Options options;
        options.orders = 1;
        QString error;
        const QString path = folder.file(QStringLiteral("demo.db"));
        ASSERT_TRUE(demodb::create(path, options, &error)) << error.toStdString();
        session::session().gUsuarioLogeado = QStringLiteral("DEMO");
        data::DB_Dll &db = data::gDB();
        db.gServidor = QStringLiteral("sqlite");
        db.gDBName = path;
        db.OpenServerADODB(false, 3, QString(), false, false);
        ASSERT_TRUE(db.gOpenFlag);
    }

    void TearDown() override
    {
        ado::setStatementTrace({});
        guard.reset();
        resetGlobals();
        dorvzel2::setProgramFolder(QString());
        dorvzel2::setProgramFileName(QString());
    }

    static void resetGlobals() { testsupport::resetSharedState(); }

    // Reopens the shared connection on the same database through unixODBC (its
    // SQLite driver). Call it under ASSERT_NO_FATAL_FAILURE.
    void reabrirPorOdbc()
    {
        data::DB_Dll &g = data::gDB();
        const QString path = g.gDBName;
        g.gCnn->Close();
        g.gServidor = QStringLiteral("odbc");
        g.OpenServerADODB(false, 3, QStringLiteral("Driver=SQLite3;Database=") + path + QLatin1Char(';'), false,
                          false);
        ASSERT_TRUE(g.gOpenFlag);
        ASSERT_TRUE(ado::translateConnectionString(g.gCnn->ConnectionString()).kind == ado::BackendTarget::Odbc)
            << g.gCnn->ConnectionString().toStdString();
    }

    // Opens the shared connection again on the same database: embedded, or through
    // unixODBC. Call it under ASSERT_NO_FATAL_FAILURE.
    void reabrir(bool odbc)
    {
        if (odbc) {
            reabrirPorOdbc();
            return;
        }
        data::DB_Dll &g = data::gDB();
        g.gCnn->Close();
        g.gServidor = QStringLiteral("sqlite");
        g.OpenServerADODB(false, 3, QString(), false, false);
        ASSERT_TRUE(g.gOpenFlag);
    }

    void sql(const QString &statement) { data::gDB().cnn()->Execute(statement); }

    static QString lit(const QString &t) { return QLatin1Char('\'') + QString(t).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); }

    // Writes a setting of group DATOS; no value removes the key.
    void setting(const QString &key, const std::optional<QString> &value)
    {
        sql(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE Clave = ") + lit(key));
        if (value)
            sql(QStringLiteral("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor, PoliticaNegocio) VALUES ('DATOS', ")
                + lit(key.toUpper()) + QStringLiteral(", ") + lit(*value) + QStringLiteral(", 0)"));
    }

    // The settings and tables of a stock posting: VAT 21 %, deposit 1, stock
    // motive 3, and none of the demo's movements, voucher types, inputs,
    // equivalences, lots, entries or numbers.
    void baseDePosteo()
    {
        setting(QStringLiteral("PIVA"), QStringLiteral("21"));
        setting(QStringLiteral("DepositoDefault"), QStringLiteral("1"));
        setting(QStringLiteral("MotivoStockDefault"), QStringLiteral("3"));
        for (const char *t : {"V_MV_STOCK", "V_TA_CPTE", "V_MA_INSUMOS", "S_TA_EQUIV", "STK_SERIES_Y_LOTES",
                              "MV_ASIENTOS", "TA_NUMERACION_SIN_TALONARIO"})
            sql(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
    }

    // A voucher type of a system (its code in the stored 4-character form).
    void voucherType(const QString &tc, const QString &sistema)
    {
        sql(QStringLiteral("INSERT INTO V_TA_CPTE (CODIGO, DESCRIPCION, Sistema) VALUES (") + lit(tc) + QStringLiteral(", ")
            + lit(tc) + QStringLiteral(", ") + lit(sistema) + QStringLiteral(")"));
    }

    void printedForm(int id, const QString &tc, const QString &letra, const QString &cantLineas)
    {
        sql(QStringLiteral("INSERT INTO TA_CONFIG_IMP_CPTE (ID, TC, LETRA, CantLineas) VALUES (%1, ").arg(id) + lit(tc)
            + QStringLiteral(", ") + lit(letra) + QStringLiteral(", ") + cantLineas + QStringLiteral(")"));
    }

    QStringList statementsOn(const QString &table) const
    {
        QStringList out;
        for (const QString &s : trace)
            if (s.contains(table, Qt::CaseInsensitive))
                out << s;
        return out;
    }

    QList<ui::ScriptedUi::Record> boxes() const { return scripted.recordsOf(ui::ScriptedUi::Kind::MsgBox); }

    vb::RegionalGuard regional;
    testsupport::TempFolder folder;
    ui::ScriptedUi scripted;
    std::unique_ptr<ui::ScopedServices> guard;
    QStringList trace;
};

#include "platform/ui/edit_box.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/grid_control.h"
#include "platform/ui/text_measure.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <array>

// The four voucher grids and three edit boxes of a voucher window: in memory, or
// flex grids and line edits on an offscreen window. Widths are measured at 100
// twips per character, so every width is an exact number.
enum class GridKind { Memory, Flex };

inline std::string gridKindName(const ::testing::TestParamInfo<GridKind> &info)
{
    return info.param == GridKind::Memory ? "Memory" : "Flex";
}

class VoucherWindow {
public:
    // widthTwips: the width of every grid.
    explicit VoucherWindow(GridKind kind, int widthTwips = 15000)
    {
        const char *names[3] = {"TxtEdit", "txtEdit2", "txtEdit3"};
        if (kind == GridKind::Memory) {
            for (int i = 0; i < 4; ++i) {
                memory_[size_t(i)] = std::make_unique<ui::MemoryGrid>(widthTwips);
                grids[size_t(i)] = memory_[size_t(i)].get();
            }
            for (int i = 0; i < 3; ++i) {
                memoryEdits_[size_t(i)] = std::make_unique<ui::MemoryEditBox>(QString::fromLatin1(names[i]));
                edits[size_t(i)] = memoryEdits_[size_t(i)].get();
            }
            return;
        }
        window_ = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window_.get());
        for (int i = 0; i < 4; ++i) {
            auto *g = new ui::FlexGrid(window_.get());
            g->setFixedCols(0);
            g->setFixedWidth(widthTwips / ui::kTwipsPerPixel);
            layout->addWidget(g);
            flex[size_t(i)] = g;
            flexControls_[size_t(i)] = std::make_unique<ui::FlexGridControl>(*g);
            grids[size_t(i)] = flexControls_[size_t(i)].get();
        }
        for (int i = 0; i < 3; ++i) {
            auto *e = new QLineEdit(window_.get());
            e->setObjectName(QString::fromLatin1(names[i]));
            lineEdits_[size_t(i)] = std::make_unique<ui::LineEditBox>(*e);
            edits[size_t(i)] = lineEdits_[size_t(i)].get();
        }
        window_->show();
    }

    ui::GridControl &tareas() { return *grids[0]; }
    ui::GridControl &articulos() { return *grids[1]; }
    ui::GridControl &otros() { return *grids[2]; }
    ui::GridControl &totales() { return *grids[3]; }

    std::array<ui::GridControl *, 4> grids{};
    std::array<ui::EditBox *, 3> edits{};
    std::array<ui::FlexGrid *, 4> flex{};
    ui::FixedTextMeasure measure{100};

private:
    std::array<std::unique_ptr<ui::MemoryGrid>, 4> memory_;
    std::array<std::unique_ptr<ui::MemoryEditBox>, 3> memoryEdits_;
    std::unique_ptr<QWidget> window_;
    std::array<std::unique_ptr<ui::FlexGridControl>, 4> flexControls_;
    std::array<std::unique_ptr<ui::LineEditBox>, 3> lineEdits_;
};
