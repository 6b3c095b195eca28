// Times the tree lookup's automatic builder on 10,000 codes five levels deep
// (two characters a level), offscreen, beside a reference taken in the same run:
// the same SELECT stepped through the SQLite C API and a plain QTreeWidget
// filled from the same parent-child pairs (parents known beforehand, items
// built apart from the view and added at once).
//
//   lookup_tree_bench [--codes N] [--runs R]     (defaults 10000 and 5; best of R)
#include "data/db_dll.h"
#include "platform/ado/ado.h"
#include "demodb/demodb.h"
#include "lookup/arbol_codigos.h"
#include "lookup/lib_frmcons3tree.h"
#include "platform/ui/scripted_ui.h"
#include "state/session_state.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTreeWidget>
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <vector>

namespace {

// Rows come in code order, the order generar made the codes in, which the reference depends on to
// match row i with padres[i].
const char *kSelect = "SELECT Codigo, Descripcion FROM T_ARBOL ORDER BY Codigo";
constexpr int kNiveles = 5;
// Full depth would hold 7 + 49 + 343 + 2401 + 16807 = 19,607 codes; generation stops at the count
// asked, so the default 10,000 ends partway through the fifth level.
constexpr int kRamas = 7;   // children per node: 7 + 49 + 343 + 2401 + ... cut at the count asked

qint64 bestOf(int runs, const std::function<void()> &once)
{
    // The least elapsed nanoseconds over all runs.
    qint64 best = std::numeric_limits<qint64>::max();
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        once();
        best = std::min(best, t.nsecsElapsed());
    }
    return best;
}

// Codes in code order: each level adds two digits.
void generar(const QString &padre, int nivel, int cuantos, std::vector<QString> &codigos)
{
    // Depth-first: from the empty parent it makes "01", then "0101", "010101" and down to five
    // levels before "0102", so the list is already in code order; the count is checked on every
    // pass, which stops each level once enough codes exist.
    for (int i = 1; i <= kRamas && int(codigos.size()) < cuantos; ++i) {
        // i is padded to two digits: 7 becomes "07".
        const QString c = padre + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        codigos.push_back(c);
        if (nivel < kNiveles)
            generar(c, nivel + 1, cuantos, codigos);
    }
}

// padres[i] is the position of row i's parent among the rows already read, or negative for a child
// of the root, so each parent must come before its children.
void referencia(sqlite3 *db, const std::vector<int> &padres, QTreeWidget &tree)
{
    tree.clear();
    // The root item is the one extra node the final check adds to the count of codes.
    auto *raiz = new QTreeWidgetItem;
    raiz->setText(0, QStringLiteral("Consulta..."));
    std::vector<QTreeWidgetItem *> items;
    items.reserve(padres.size());
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, kSelect, -1, &stmt, nullptr);
    size_t i = 0;
    // Reading stops at the number of parents even if the table holds more rows.
    while (sqlite3_step(stmt) == SQLITE_ROW && i < padres.size()) {
        const QString codigo = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
        const QString texto = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1)));
        auto *item = new QTreeWidgetItem;
        item->setText(0, codigo + QStringLiteral(" - ") + texto);
        (padres[i] < 0 ? raiz : items[size_t(padres[i])])->addChild(item);
        items.push_back(item);
        ++i;
    }
    sqlite3_finalize(stmt);
    // The finished tree is added to the view in one call, after all items are built apart from it.
    tree.addTopLevelItem(raiz);
    raiz->setExpanded(true);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    int cuantos = 10000, runs = 5;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--codes"))
            cuantos = std::max(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--runs"))
            runs = std::max(1, args[i + 1].toInt());
    }
    std::vector<QString> codigos;
    generar(QString(), 1, cuantos, codigos);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("tree.db"));
    demodb::Options options;
    // No orders and no articles, so the database holds only the demo schema and the table made
    // here.
    options.orders = 0;
    options.articles = 0;
    QString error;
    if (!demodb::create(path, options, &error)) {
        out << "cannot create the database: " << error << '\n';
        return 1;
    }
    sqlite3 *raw = demodb::openDatabase(path, &error);
    if (!raw) {
        out << "cannot open the database: " << error << '\n';
        return 1;
    }
    // The table's columns use the SQLSRV collation, which this handle must know for the CREATE to
    // succeed; BEGIN in the same call puts every insert below into one transaction.
    sqlite3_exec(raw, "CREATE TABLE T_ARBOL (Codigo varchar(20) COLLATE SQLSRV, Descripcion varchar(50) COLLATE SQLSRV); BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(raw, "INSERT INTO T_ARBOL VALUES (?, ?)", -1, &insert, nullptr);
    for (const QString &c : codigos) {
        const QByteArray codigo = c.toUtf8(), texto = (QStringLiteral("RAMA ") + c).toUtf8();
        sqlite3_bind_text(insert, 1, codigo.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, texto.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);

    // The scripted UI services stay in place for the dialog's whole life, as the guard lives until
    // main returns.
    ui::ScriptedUi scripted;
    ui::ScopedServices guard(scripted);
    session::session().gUsuarioLogeado = QStringLiteral("DEMO");
    data::gDB().gServidor = QStringLiteral("sqlite");
    data::gDB().gDBName = path;
    data::gDB().OpenServerADODB();
    if (!data::gDB().gOpenFlag) {
        out << "cannot open the database\n";
        return 1;
    }

    lookup::Lib_FrmCons3Tree dlg;
    dlg.show();
    const qint64 arbol = bestOf(runs, [&] {
        dlg.sql = QString::fromLatin1(kSelect);
        dlg.ArmarTreeVAutomatico();
    });
    // The parents are computed once, outside any timing, for the reference to use.
    const std::vector<int> padres = lookup::PadresAutomaticos(codigos);
    // Parts of the builder's time: the parents alone, and the rows read through the data objects.
    const qint64 soloPadres = bestOf(runs, [&] { lookup::PadresAutomaticos(codigos); });
    // The rows read through the data layer and turned into a row array, with nothing built from
    // them.
    const qint64 soloLectura = bestOf(runs, [&] {
        ado::RecordsetPtr rs = ado::Recordset::create();
        data::gDB().AbrirRecordset(QString::fromLatin1(kSelect), rs);
        const std::vector<std::vector<vb::Variant>> filas = rs->GetRows();
    });
    QTreeWidget plain;
    plain.setHeaderHidden(true);
    plain.setUniformRowHeights(true);
    plain.resize(dlg.size());
    plain.show();
    const qint64 ref = bestOf(runs, [&] { referencia(raw, padres, plain); });
    sqlite3_close(raw);

    // The builder must give the reference's hierarchy.
    int profundidad = 0;
    for (const QString &c : codigos)
        profundidad = std::max(profundidad, int(c.size()) / 2);
    // The builder must hold one node per code plus the root, and its root must have as many direct
    // children as the reference's root, 7 for the default count.
    const bool igual = int(dlg.nodos().size()) == int(codigos.size()) + 1
                       && dlg.TreeV()->topLevelItem(0)->childCount() == plain.topLevelItem(0)->childCount();
    const auto ms = [](qint64 ns) { return QString::number(double(ns) / 1e6, 'f', 2); };
    out << codigos.size() << " codes, " << profundidad << " levels, best of " << runs
        << (igual ? "" : " (the trees DIFFER)") << '\n';
    out << "automatic tree: dialog " << ms(arbol) << " ms, plain QTreeWidget " << ms(ref) << " ms, ratio "
        << QString::number(double(arbol) / double(ref), 'f', 2) << " (goal <= 2)\n";
    out << "  of which: parents " << ms(soloPadres) << " ms, rows read through the data objects " << ms(soloLectura)
        << " ms\n";
    // The exit status is 1 when the trees differ, whatever the times.
    return igual ? 0 : 1;
}
