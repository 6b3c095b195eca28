// Times the list lookup dialog on 10,000 articles (three columns, tick boxes
// on), offscreen, each figure beside a reference taken in the same run:
//
//  1. Load: the dialog's load (query, columns, search boxes, rows) against the
//     same SELECT stepped through the SQLite C API with its texts put into a
//     plain QTreeWidget (uniform row heights).
//  2. Type-ahead: 20 keystrokes typed into the description's search box (each
//     selects and scrolls to the first row that starts with the text) against
//     a plain scan-and-select of the same prefixes on the plain tree.
//
//   lookup_bench [--articles N] [--runs R]     (defaults 10000 and 5; best of R)
//
// Each figure is given in wall time and in this thread's CPU time.
#include "data/db_dll.h"
#include "demodb/demodb.h"
#include "lookup/lib_frmcons3.h"
#include "platform/ui/scripted_ui.h"
#include "state/session_state.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTreeWidget>
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <utility>
#include <time.h>

namespace {

const char *kSelect = "SELECT IDARTICULO, DESCRIPCION, PRECIO1 FROM V_MA_ARTICULOS ORDER BY IDARTICULO";
const QString kTexto = QStringLiteral("TORNILLO MODELO 9991");   // 20 keystrokes, the last match near the end

// Best wall time and best CPU time (this thread's) of a job and of its
// reference, their runs taken in turns so that both meet the same load of the
// machine. Each run starts from a settled screen, as the user's next action
// does: what the previous run left to paint is painted before the clock starts
// (the dialog's load lets pending events run while its query opens, and would
// otherwise pay for the previous run's paint). The CPU time leaves out the
// waits for the processor that other work on the machine causes.
struct Best {
    qint64 wall = std::numeric_limits<qint64>::max();
    qint64 cpu = std::numeric_limits<qint64>::max();
};

qint64 threadCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void timeOnce(Best &best, const std::function<void()> &once)
{
    // Until nothing is left: a list's layout, run from a timer, posts the
    // repaint it asks for, which one pass would leave to the next job.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1000);
    const qint64 cpu0 = threadCpuNs();
    QElapsedTimer t;
    t.start();
    once();
    best.wall = std::min(best.wall, t.nsecsElapsed());
    best.cpu = std::min(best.cpu, threadCpuNs() - cpu0);
}

std::pair<Best, Best> bestInTurns(int runs, const std::function<void()> &job, const std::function<void()> &reference)
{
    std::pair<Best, Best> best;
    for (int i = 0; i < runs; ++i) {
        timeOnce(best.first, job);
        timeOnce(best.second, reference);
    }
    return best;
}

void referenceLoad(sqlite3 *db, QTreeWidget &tree)
{
    tree.clear();
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, kSelect, -1, &stmt, nullptr);
    QList<QTreeWidgetItem *> items;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        auto *item = new QTreeWidgetItem;
        for (int i = 0; i < 3; ++i)
            item->setText(i, QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i))));
        items << item;
    }
    sqlite3_finalize(stmt);
    tree.addTopLevelItems(items);
}

void referenceSearch(QTreeWidget &tree, const QString &prefix)
{
    const int n = tree.topLevelItemCount();
    for (int i = 0; i < n; ++i) {
        QTreeWidgetItem *item = tree.topLevelItem(i);
        if (item->text(1).trimmed().startsWith(prefix, Qt::CaseInsensitive)) {
            tree.setCurrentItem(item);
            tree.scrollToItem(item);
            return;
        }
    }
}

void typeKey(QWidget *target, QChar c)
{
    const int key = c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A')
                    : c.isDigit() ? Qt::Key_0 + (c.unicode() - '0') : Qt::Key_Space;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(target, &release);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    int articles = 10000, runs = 5;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--articles"))
            articles = std::max(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--runs"))
            runs = std::max(1, args[i + 1].toInt());
    }

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("lookup.db"));
    demodb::Options options;
    options.orders = 10;
    options.articles = articles;
    QString error;
    if (!demodb::create(path, options, &error)) {
        out << "cannot create the database: " << error << '\n';
        return 1;
    }
    ui::ScriptedUi scripted;
    ui::ScopedServices guard(scripted);
    session::session().gUsuarioLogeado = QStringLiteral("DEMO");
    data::gDB().gServidor = QStringLiteral("sqlite");
    data::gDB().gDBName = path;
    data::gDB().OpenServerADODB();
    sqlite3 *raw = demodb::openDatabase(path, &error, true);
    if (!data::gDB().gOpenFlag || !raw) {
        out << "cannot open the database\n";
        return 1;
    }

    // 1. Load.
    lookup::Lib_FrmCons3 dlg;
    dlg.CheckBoxes = true;
    dlg.CampoDevuelto = QStringLiteral("IDARTICULO");
    dlg.show();
    QTreeWidget plain;
    plain.setUniformRowHeights(true);
    plain.setRootIsDecorated(false);
    plain.setColumnCount(3);
    plain.resize(dlg.size());
    plain.show();
    const auto [load, loadRef] = bestInTurns(
        runs,
        [&] {
            dlg.sql = QString::fromLatin1(kSelect);
            dlg.Form_Load();
        },
        [&] { referenceLoad(raw, plain); });
    const int rows = dlg.visibleRows();

    // 2. Type-ahead, 20 keystrokes into the description's box.
    QComboBox *box = dlg.CmbSearch(1);
    box->setFocus();
    const auto [keys, keysRef] = bestInTurns(
        runs,
        [&] {
            box->setEditText(QString());
            for (QChar c : kTexto)
                typeKey(box, c);
        },
        [&] {
            for (int i = 1; i <= kTexto.size(); ++i)
                referenceSearch(plain, kTexto.left(i));
        });
    const bool found = dlg.selectedRow() >= 0 && dlg.cellText(dlg.selectedRow(), 1) == kTexto;
    sqlite3_close(raw);

    const auto ms = [](qint64 ns) { return QString::number(double(ns) / 1e6, 'f', 2); };
    const auto ratio = [](qint64 a, qint64 b) { return QString::number(double(a) / double(b), 'f', 2); };
    const int n = int(kTexto.size());
    out << rows << " rows, best of " << runs << (found ? "" : " (the typed text was NOT found)") << '\n';
    out << "load:       dialog " << ms(load.wall) << " ms, reference " << ms(loadRef.wall) << " ms, ratio "
        << ratio(load.wall, loadRef.wall) << " (goal <= 1.2); CPU " << ms(load.cpu) << " / " << ms(loadRef.cpu)
        << " ms, " << ratio(load.cpu, loadRef.cpu) << '\n';
    out << "keystroke:  dialog " << ms(keys.wall / n) << " ms, reference " << ms(keysRef.wall / n) << " ms, ratio "
        << ratio(keys.wall, keysRef.wall) << " (goal <= 1.5 and under 10 ms); CPU " << ms(keys.cpu / n) << " / "
        << ms(keysRef.cpu / n) << " ms, " << ratio(keys.cpu, keysRef.cpu) << '\n';
    return 0;
}
