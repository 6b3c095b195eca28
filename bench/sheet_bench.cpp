// Measures the purchase-order sheet on a generated demo database, each figure
// beside a reference taken in the same run with the raw SQLite C API or plain
// file output:
//
//   1. query: "&Ejecutar >>>" pressed on the real window until the grid is bound
//      and ready to paint, against stepping the same SELECT with the C API
//      (the first query of the process, on fresh memory, is shown too);
//   2. first paint of the grid after the query (rendered offscreen), against the
//      paint of the same grid empty;
//   3. the query and the report (REPORTE: every row into pcc.xls as an HTML
//      table), against the SQLite shell's HTML export of the same rows and
//      columns (sqlite3 -html run as a process, its query included, dates
//      dd/mm/yyyy and amounts with a decimal comma, the program's SQLite
//      extension loaded for the collation of the ORDER BY); one buffered write
//      of the report's bytes is shown as the floor;
//   4. "Repetir" over 1,000 selected rows, starting on the first row shown (so
//      that the grid scrolls and repaints row by row), against the same 1,000
//      UPDATEs run one by one in autocommit with the C API;
//   5. memory of the sheet holding the result of the first query of the
//      process: the resident growth (peak and held) and the recordset's buffer,
//      against the raw data (the bytes of the nine columns' values as text).
//
// The query asks for every order: the branch box is emptied and no letter is
// chosen.
//
// Times are the best of --runs runs (default 5); each sheet run is followed by
// its reference run, so that machine load falls on both alike. Wall and thread
// CPU time are both printed; the ratios against the goals use wall time ("Repetir"
// has a CPU goal as well).
//
//   sheet_bench [--orders N] [--runs K] [--cache FOLDER] [--only MEASURE] [--shell SQLITE3]
//
// The database (N purchase orders, default 100,000) is kept in the cache folder
// (default ~/.cache/orbeliaoc-bench) and reused by later runs. The window runs on
// the offscreen platform; boxes are answered by the scripted UI.
#include "demodb/demodb.h"
#include "dorvzel2/clssistema.h"
#include "dorvzel2/dorvzel2.h"
#include "dorvzel2/settings.h"
#include "platform/ado/ado_internal.h"
#include "platform/ado/tsql_adapter.h"
#include "platform/runtime/regional.h"
#include "platform/ui/scripted_ui.h"
#include "session/cadena_sesion.h"
#include "session/iniciar_sistema.h"
#include "sheet/frm_orbeliaoc.h"
#include "sheet/orbeliaoc.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTextStream>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <limits>
#include <malloc.h>
#include <sys/resource.h>
#include <string>

namespace {

// ---------------------------------------------------------------- timing

struct Sample {
    double wallMs = 0;
    double cpuMs = 0;
};

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

Sample measure(const std::function<void()> &work)
{
    const double cpu0 = threadCpuMs();
    const auto t0 = std::chrono::steady_clock::now();
    work();
    const auto t1 = std::chrono::steady_clock::now();
    return {std::chrono::duration<double, std::milli>(t1 - t0).count(), threadCpuMs() - cpu0};
}

// The best wall and the best CPU time of a series (each its own minimum).
struct Best {
    Sample best{std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
    void add(const Sample &s)
    {
        best.wallMs = std::min(best.wallMs, s.wallMs);
        best.cpuMs = std::min(best.cpuMs, s.cpuMs);
    }
};

// ---------------------------------------------------------------- memory

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"); -1 when missing.
long statusKb(const char *field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ':';
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(key.size()));
    }
    return -1;
}

// Starts a new peak: VmHWM back to the current resident size.
bool resetPeak()
{
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
    return bool(out.flush());
}

// ---------------------------------------------------------------- the database

struct Config {
    int orders = 100000;
    int runs = 5;
    QString cache;
    QString only;        // one measure (query, report, repetir) for profiling
    QString shell = QStringLiteral("sqlite3");   // the SQLite shell of the report's reference
    bool wants(const char *measure) const { return only.isEmpty() || only == QLatin1String(measure); }
};

bool parseArguments(const QStringList &args, Config &config, QTextStream &err)
{
    for (qsizetype i = 1; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == QLatin1String("--orders") && hasValue)
            config.orders = args[++i].toInt();
        else if (args[i] == QLatin1String("--runs") && hasValue)
            config.runs = args[++i].toInt();
        else if (args[i] == QLatin1String("--cache") && hasValue)
            config.cache = args[++i];
        else if (args[i] == QLatin1String("--only") && hasValue)
            config.only = args[++i];
        else if (args[i] == QLatin1String("--shell") && hasValue)
            config.shell = args[++i];
        else {
            err << "usage: sheet_bench [--orders N] [--runs K] [--cache FOLDER] [--only query|report|repetir] [--shell SQLITE3]\n";
            return false;
        }
    }
    if (config.orders < 1000 || config.runs < 1) {
        err << "--orders must be at least 1000 and --runs at least 1\n";
        return false;
    }
    if (config.cache.isEmpty())
        config.cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
                       + QStringLiteral("/orbeliaoc-bench");
    return true;
}

long countOrders(const QString &path)
{
    sqlite3 *db = demodb::openDatabase(path, nullptr, true);
    sqlite3_stmt *st = nullptr;
    long count = -1;
    if (db && sqlite3_prepare_v2(db, "SELECT count(*) FROM C_MV_CPTE WHERE TC = 'OC'", -1, &st, nullptr) == SQLITE_OK
        && sqlite3_step(st) == SQLITE_ROW)
        count = long(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return count;
}

// The demo database with `orders` orders and the statistics database beside it,
// reused when present.
bool prepareDatabase(const QString &path, int orders, QTextStream &out)
{
    const QString statistics = QFileInfo(path).dir().filePath(QStringLiteral("VM_ESTADISTICAS.db"));
    QString error;
    if (!QFileInfo::exists(statistics) && !demodb::createStatistics(statistics, true, &error)) {
        out << "cannot create " << statistics << ": " << error << '\n';
        return false;
    }
    if (QFileInfo::exists(path) && countOrders(path) == orders) {
        out << "database: " << path << " (reused)\n";
        return true;
    }
    demodb::Options options;
    options.orders = orders;
    options.replace = true;
    QElapsedTimer timer;
    timer.start();
    if (!demodb::create(path, options, &error)) {
        out << "cannot create " << path << ": " << error << '\n';
        return false;
    }
    out << "database: " << path << " (created in " << timer.elapsed() << " ms)\n";
    return true;
}

// ---------------------------------------------------------------- raw references

// The SQLite text the T-SQL adapter makes of a statement of the program.
QByteArray sqliteText(const QString &tsql)
{
    const ado::tsql::Script script = ado::tsql::translate(tsql);
    if (!script.ok() || script.steps.empty())
        return QByteArray();
    return script.steps.front().sql.toUtf8();
}

// Steps a SELECT and reads every value in its own type, as a fetch into memory
// does. Returns the rows read; `textBytes` (when given) gets the bytes of all
// values as text.
long rawFetch(sqlite3 *db, const QByteArray &sql, qint64 *textBytes = nullptr)
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK)
        return -1;
    const int n = sqlite3_column_count(st);
    long rows = 0;
    qint64 bytes = 0;
    volatile qint64 sink = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < n; ++c) {
            if (textBytes) {
                sqlite3_column_text(st, c);
                bytes += sqlite3_column_bytes(st, c);
                continue;
            }
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER: sink = sink + sqlite3_column_int64(st, c); break;
            case SQLITE_FLOAT: sink = sink + qint64(sqlite3_column_double(st, c)); break;
            case SQLITE_TEXT: sink = sink + *sqlite3_column_text(st, c) + sqlite3_column_bytes(st, c); break;
            default: break;
            }
        }
        ++rows;
    }
    sqlite3_finalize(st);
    if (textBytes)
        *textBytes = bytes;
    return rows;
}

// Runs each statement on its own, in autocommit. Returns the rows changed, or
// -1 (with the message in `error`) when a statement failed.
long rawStatements(sqlite3 *db, const std::vector<QByteArray> &statements, QString &error)
{
    long changed = 0;
    for (const QByteArray &s : statements) {
        if (sqlite3_exec(db, s.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            error = QString::fromUtf8(sqlite3_errmsg(db)) + QStringLiteral(" in ") + QString::fromUtf8(s);
            return -1;
        }
        changed += sqlite3_changes(db);
    }
    return changed;
}

bool writeOnce(const QString &path, const QByteArray &bytes)
{
    std::FILE *f = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.constData(), 1, size_t(bytes.size()), f) == size_t(bytes.size());
    return std::fclose(f) == 0 && ok;
}

// ---------------------------------------------------------------- the sheet

class Sheet {
public:
    Sheet(const QString &database, const QString &programFolder)
    {
        dorvzel2::setProgramFolder(programFolder);
        dorvzel2::setProgramFileName(QStringLiteral("ORBELIAOC"));
        session::setCommandLine(session::CadenaSesionEstandar(QStringLiteral("sqlite"), database, QStringLiteral("DEMO"),
                                                              QStringLiteral("demo"), QString(),
                                                              QStringLiteral("DEMO"), QStringLiteral("1")));
        ado::setStatementTrace([this](const QString &s) { trace_ << s; });
        sheet::Main();
    }
    ~Sheet() { ado::setStatementTrace({}); }

    bool loaded() const { return sheet::frmOrbeliaocCargado(); }
    sheet::Frm_Orbeliaoc &window() const { return sheet::frmOrbeliaoc(); }
    ui::FlexGrid &grid() const { return *window().grilla(); }
    QList<ui::ScriptedUi::Record> boxes() const { return scripted_.recordsOf(ui::ScriptedUi::Kind::MsgBox); }
    QString programFolder() const { return dorvzel2::gSistema().CarpetaPrograma(); }

    // Every order: no branch and no letter filter.
    void widestFilter()
    {
        window().Campo(QStringLiteral("sucursal"))->setText(QString());
        window().comboLetra()->setCurrentIndex(-1);
    }

    // Drops the result of the last query (outside the timed part).
    void release()
    {
        window().SoltarPlanilla();
    }

    void ejecutar()
    {
        trace_.clear();
        window().botonEjecutar()->click();
    }
    QString lastSelect() const
    {
        for (qsizetype i = trace_.size() - 1; i >= 0; --i)
            if (trace_[i].startsWith(QLatin1String("SELECT C_MV_CPTE.TC")))
                return trace_[i];
        return QString();
    }
    long rows() const { return grid().Rows() - grid().FixedRows(); }
    QPixmap paint() const { return grid().grab(); }

    void reporte()
    {
        QString comando = QStringLiteral("REPORTE");
        window().UtilZel1_click(comando);
    }

    // The grid's view back on its first rows, painted (outside the timed part).
    void showFirstRows()
    {
        grid().setTopRow(grid().FixedRows());
        QApplication::processEvents();
    }

    // "Repetir" of `value` in the deposit column from data row 1 over `count` rows;
    // the UPDATE statements it ran (and in `depositReads` how many statements read
    // the deposits).
    QStringList repetir(const QString &value, int count, int &depositReads)
    {
        ui::FlexGrid &g = grid();
        window().editorCelda()->hide();
        g.setRow(1);
        g.setCol(6);
        g.setTextMatrix(1, 6, value);
        g.setRowSel(count);
        trace_.clear();
        window().botonRepetir()->click();
        QStringList updates;
        depositReads = 0;
        for (const QString &s : trace_) {
            if (s.startsWith(QLatin1String("UPDATE ")))
                updates << s;
            else if (s.contains(QLatin1String("V_TA_Deposito"), Qt::CaseInsensitive))
                ++depositReads;
        }
        return updates;
    }

    size_t recordsetBytes() const
    {
        const ado::RecordsetPtr &rs = window().planilla();
        return rs && rs->State() == ado::adStateOpen ? rs->data().table.memoryUsed() : 0;
    }

private:
    ui::ScriptedUi scripted_;
    ui::ScopedServices guard_{scripted_};
    QStringList trace_;
};

// ---------------------------------------------------------------- report

struct Line {
    QString figure;
    Sample sheet;
    Sample reference;
    QString goal;
    double limit;        // ratio limit (sheet / reference), or ms when `absolute`
    bool absolute = false;
    double cpuLimit = 0;   // a CPU ratio limit as well, when not 0
};

QString ms(double v) { return QString::number(v, 'f', v < 10 ? 2 : 1) + QStringLiteral(" ms"); }

void printLine(QTextStream &out, const Line &l)
{
    out << "\n" << l.figure << '\n';
    out << "  sheet:     " << ms(l.sheet.wallMs) << " wall, " << ms(l.sheet.cpuMs) << " CPU\n";
    out << "  reference: " << ms(l.reference.wallMs) << " wall, " << ms(l.reference.cpuMs) << " CPU\n";
    if (l.absolute) {
        out << "  goal: " << l.goal << " -> " << (l.sheet.wallMs < l.limit ? "met" : "MISSED") << '\n';
        return;
    }
    const double wall = l.sheet.wallMs / std::max(l.reference.wallMs, 1e-6);
    const double cpu = l.sheet.cpuMs / std::max(l.reference.cpuMs, 1e-6);
    const bool met = wall <= l.limit && (l.cpuLimit == 0 || cpu <= l.cpuLimit);
    out << "  ratio: " << QString::number(wall, 'f', 2) << "x wall, " << QString::number(cpu, 'f', 2) << "x CPU; goal "
        << l.goal << " -> " << (met ? "met" : "MISSED") << '\n';
}

// ---------------------------------------------------------------- the measures

struct Run {
    Config config;
    QString database;
    QTextStream &out;
    Sheet &sheet;
    sqlite3 *raw = nullptr;       // read-write raw connection to the same file
    QByteArray select;            // the sheet's SELECT as SQLite runs it
};

// The first query of the process, with its memory: its buffers are new memory
// (later queries reuse the buffers of released results, which the data objects
// keep), so the resident growth from here is the whole cost of holding the rows.
bool firstQuery(Run &r, long &rawRows)
{
    r.sheet.widestFilter();
    malloc_trim(0);
    const long before = statusKb("VmRSS");
    const bool peakReset = resetPeak();
    const Sample first = measure([&] { r.sheet.ejecutar(); });
    r.sheet.paint();
    const long peak = statusKb("VmHWM");
    const long held = statusKb("VmRSS");

    r.select = sqliteText(r.sheet.lastSelect());
    const Sample raw = measure([&] { rawRows = rawFetch(r.raw, r.select); });
    r.out << "sheet query: " << r.sheet.lastSelect() << '\n';
    r.out << "rows: " << r.sheet.rows() << " in the grid, " << rawRows << " by the C API\n";
    r.out << "first query of the process (fresh memory): sheet " << ms(first.wallMs) << " wall, " << ms(first.cpuMs)
          << " CPU; C API " << ms(raw.wallMs) << " wall; " << QString::number(first.wallMs / std::max(raw.wallMs, 1e-6), 'f', 2)
          << "x wall\n";
    if (r.select.isEmpty() || rawRows != r.sheet.rows() || rawRows <= 0)
        return false;

    qint64 rawBytes = 0;
    rawFetch(r.raw, r.select, &rawBytes);
    const double rawMb = double(rawBytes) / 1e6;
    const double rsMb = double(r.sheet.recordsetBytes()) / 1e6;
    r.out << "\n5. memory of the sheet holding " << r.sheet.rows() << " rows (the first query of the process)\n";
    r.out << "  raw data (nine columns' values as text): " << QString::number(rawMb, 'f', 1) << " MB\n";
    r.out << "  recordset buffer (memoryUsed): " << QString::number(rsMb, 'f', 1) << " MB = "
          << QString::number(rsMb / rawMb, 'f', 2) << "x raw\n";
    if (peakReset) {
        const double peakMb = double(peak - before) * 1024 / 1e6;
        r.out << "  resident growth, peak (query + first paint): " << QString::number(peakMb, 'f', 1) << " MB = "
              << QString::number(peakMb / rawMb, 'f', 2) << "x raw; goal <= 2x -> "
              << (peakMb <= 2 * rawMb ? "met" : "MISSED") << '\n';
    }
    r.out << "  resident growth, held after the query: " << QString::number(double(held - before) * 1024 / 1e6, 'f', 1)
          << " MB\n";
    return true;
}

// 1 and 2: query and first paint, each sheet run beside a raw fetch.
void queryAndPaint(Run &r)
{
    Best sheetQuery, rawQuery, paint, emptyPaint;
    for (int i = 0; i < r.config.runs; ++i) {
        r.sheet.release();
        emptyPaint.add(measure([&] { r.sheet.paint(); }));
        sheetQuery.add(measure([&] { r.sheet.ejecutar(); }));
        paint.add(measure([&] { r.sheet.paint(); }));
        rawQuery.add(measure([&] { rawFetch(r.raw, r.select); }));
    }
    const QSize size = r.sheet.grid().size();
    const double limit = r.config.orders > 100000 ? 1.2 : 1.1;
    printLine(r.out, {QStringLiteral("1. query, \"&Ejecutar >>>\" to the grid ready to paint (C API: the same SELECT stepped, every value read)"),
                      sheetQuery.best, rawQuery.best, QStringLiteral("<= %1x").arg(limit, 0, 'f', 1), limit});
    printLine(r.out, {QStringLiteral("2. first paint of the grid after the query (%1x%2 px; reference: the same grid empty)")
                          .arg(size.width())
                          .arg(size.height()),
                      paint.best, emptyPaint.best, QStringLiteral("< 16 ms"), 16, true});
}

// CPU time of the finished child processes, user and system.
double childrenCpuMs()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// The SQLite shell's HTML export of the report's rows and columns: the sheet's
// SELECT with the eight columns as the report shows them (dates dd/mm/yyyy,
// amounts with a decimal comma), its FROM, WHERE and ORDER BY unchanged.
QString shellSelect(const QByteArray &select)
{
    const QString sql = QString::fromUtf8(select);
    const qsizetype from = sql.indexOf(QLatin1String(" FROM "), 0, Qt::CaseInsensitive);
    if (from < 0)
        return QString();
    return QStringLiteral("SELECT TC, IDCOMPROBANTE, strftime('%d/%m/%Y', FECHA) AS FECHA, CUENTA, Nombre,"
                          " replace(printf('%.15g', Importe), '.', ',') AS Total, IDDEPOSITODESTINO, UNEGOCIO")
           + sql.mid(from);
}

// Runs the shell as a process writing `file`; its wall and CPU time (the
// child's), or a negative wall time when it failed.
Sample runShell(const Run &r, const QString &sql, const QString &file, QString &error)
{
    QProcess shell;
    shell.setProgram(r.config.shell);
    shell.setArguments({QStringLiteral("-batch"), QStringLiteral("-html"), QStringLiteral("-header"), QStringLiteral("-cmd"),
                        QStringLiteral(".load ") + ado::defaultSqliteExtensionPath(), r.database, sql});
    shell.setStandardOutputFile(file);
    const double cpu0 = childrenCpuMs();
    Sample s = measure([&] {
        shell.start();
        shell.waitForFinished(-1);
    });
    s.cpuMs = childrenCpuMs() - cpu0;
    if (shell.exitStatus() != QProcess::NormalExit || shell.exitCode() != 0) {
        error = shell.errorString() + QLatin1Char(' ') + QString::fromLocal8Bit(shell.readAllStandardError());
        s.wallMs = -1;
    }
    return s;
}

// 3: the query and the report against the SQLite shell's HTML export of the
// same rows; one buffered write of the report's bytes as the floor.
void report(Run &r)
{
    const QString file = QDir(r.sheet.programFolder()).filePath(QStringLiteral("pcc.xls"));
    const QString copy = QDir(r.sheet.programFolder()).filePath(QStringLiteral("pcc-reference.xls"));
    const QString shellFile = QDir(r.sheet.programFolder()).filePath(QStringLiteral("shell.html"));
    const QString sql = shellSelect(r.select);
    Best sheetBoth, sheetReport, shell, rawWrite;
    QByteArray bytes;
    QString error;
    // The sheet and the shell take turns, each going first in every other turn, so
    // that both meet the same load of the machine; the best of each is compared,
    // over at least five turns.
    const int turns = std::max(r.config.runs, 5);
    for (int i = 0; i < turns; ++i) {
        const auto sheetTurn = [&] {
            r.sheet.release();
            sheetBoth.add(measure([&] {
                r.sheet.ejecutar();
                r.sheet.reporte();
            }));
            sheetReport.add(measure([&] { r.sheet.reporte(); }));
        };
        if (i % 2 == 0)
            sheetTurn();
        const Sample s = runShell(r, sql, shellFile, error);
        if (s.wallMs < 0) {
            r.out << "\n3. the SQLite shell failed: " << error << '\n';
            return;
        }
        shell.add(s);
        if (i % 2 == 1)
            sheetTurn();
        if (bytes.isEmpty()) {
            QFile f(file);
            if (f.open(QIODevice::ReadOnly))
                bytes = f.readAll();
        }
        rawWrite.add(measure([&] { writeOnce(copy, bytes); }));
    }
    const qint64 shellBytes = QFileInfo(shellFile).size();
    QFile::remove(copy);
    QFile::remove(shellFile);
    // Where the time goes: the texts of the exported cells, appended into one
    // buffer as the report reads them, and one string a cell (TextMatrix).
    Best appended, strings;
    for (int i = 0; i < r.config.runs; ++i) {
        const ui::FlexGrid &g = r.sheet.grid();
        appended.add(measure([&] {
            QString buffer;
            qsizetype n = 0;
            for (int row = 1; row < g.Rows(); ++row) {
                buffer.resize(0);
                for (int col = 0; col <= 7; ++col)
                    g.appendTextMatrix(row, col, buffer);
                n += buffer.size();
            }
            volatile qsizetype sink = n;
            (void)sink;
        }));
        strings.add(measure([&] {
            qsizetype n = 0;
            for (int row = 1; row < g.Rows(); ++row)
                for (int col = 0; col <= 7; ++col)
                    n += g.TextMatrix(row, col).size();
            volatile qsizetype sink = n;
            (void)sink;
        }));
    }
    printLine(r.out, {QStringLiteral("3. query + report of %1 rows (pcc.xls, %2 MB) against the SQLite shell's HTML export "
                                     "of the same rows and columns, its query included (%3 MB)")
                          .arg(r.sheet.rows())
                          .arg(double(bytes.size()) / 1e6, 0, 'f', 1)
                          .arg(double(shellBytes) / 1e6, 0, 'f', 1),
                      sheetBoth.best, shell.best, QStringLiteral("<= 1.0x"), 1.0});
    r.out << "  of which the report alone: " << ms(sheetReport.best.wallMs) << " wall, " << ms(sheetReport.best.cpuMs)
          << " CPU; the grid's texts of the exported cells: " << ms(appended.best.wallMs)
          << " wall appended into one buffer (" << ms(strings.best.wallMs) << " one string a cell)\n";
    r.out << "  floor, one buffered write of the report's bytes: " << ms(rawWrite.best.wallMs) << " wall ("
          << QString::number(sheetReport.best.wallMs / std::max(rawWrite.best.wallMs, 1e-6), 'f', 0) << "x for the report)\n";
    r.out << "  shell: " << r.config.shell << " -batch -html -header -cmd \".load " << ado::defaultSqliteExtensionPath()
          << "\" DB \"" << sql << "\"\n";
}

// 4: "Repetir" over 1,000 rows against the same UPDATEs through the C API.
void repetir(Run &r)
{
    constexpr int kRows = 1000;
    Best sheetRepetir, rawUpdates;
    int statements = 0, depositReads = 0;
    long changed = 0;
    QString error;
    // SQLite skips writing a row whose new content equals the old, so every run
    // writes another deposit than the run before it: the sheet deposit 2, the C
    // API deposit 3 over the same rows, and so on.
    const QString sheetValue = QStringLiteral("'   2'"), rawValue = QStringLiteral("'   3'");
    for (int i = 0; i < r.config.runs; ++i) {
        QStringList updates;
        // Each run starts as the clerk sees it: the selection begins on the first
        // row shown, so the grid scrolls and repaints row by row as the fill goes
        // down (a run that began with its rows above the view would repaint
        // nothing until it reached them).
        r.sheet.showFirstRows();
        sheetRepetir.add(measure([&] { updates = r.sheet.repetir(QStringLiteral("2"), kRows, depositReads); }));
        std::vector<QByteArray> sqlite;
        for (QString u : updates)
            sqlite.push_back(sqliteText(u.replace(QStringLiteral(" = ") + sheetValue + QStringLiteral(" WHERE "),
                                                  QStringLiteral(" = ") + rawValue + QStringLiteral(" WHERE "))));
        statements = int(sqlite.size());
        rawUpdates.add(measure([&] { changed = rawStatements(r.raw, sqlite, error); }));
        if (changed < 0) {
            r.out << "\n4. the raw UPDATEs failed: " << error << '\n';
            return;
        }
    }
    r.out << "\n  (the raw UPDATEs changed " << changed << " rows per run; the grid's view ended at row "
          << r.sheet.grid().TopRow() << "; statements reading the deposits in the fill-down: " << depositReads << ")";
    printLine(r.out, {QStringLiteral("4. \"Repetir\" over %1 rows (%2 UPDATEs) against the same UPDATEs one by one in autocommit")
                          .arg(kRows)
                          .arg(statements),
                      sheetRepetir.best, rawUpdates.best, QStringLiteral("<= 1.3x wall, <= 2x CPU"), 1.3, false, 2.0});
}

QString cpuModel()
{
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("model name", 0) == 0)
            return QString::fromStdString(line.substr(line.find(':') + 1)).trimmed();
    }
    return QString();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    Config config;
    if (!parseArguments(app.arguments(), config, out))
        return 2;
    QDir().mkpath(config.cache);
    const QString database = QDir(config.cache).filePath(QStringLiteral("ORDERS_%1.db").arg(config.orders));
    if (!prepareDatabase(database, config.orders, out))
        return 1;
    out << "machine: " << QThread::idealThreadCount() << " CPUs, " << cpuModel() << "; best of " << config.runs
        << " runs\n";

    QTemporaryDir programFolder;
    vb::RegionalGuard regional{vb::RegionalSettings::spanishArgentina()};
    Sheet sheet(database, programFolder.path());
    if (!sheet.loaded()) {
        out << "the sheet did not start\n";
        for (const auto &b : sheet.boxes())
            out << "  box: " << b.text << '\n';
        return 1;
    }
    QString error;
    Run run{config, database, out, sheet, demodb::openDatabase(database, &error, false), {}};
    if (!run.raw) {
        out << "cannot open " << database << ": " << error << '\n';
        return 1;
    }
    long rawRows = 0;
    const bool ok = firstQuery(run, rawRows);
    if (ok) {
        if (config.wants("query"))
            queryAndPaint(run);
        if (config.wants("report"))
            report(run);
        if (config.wants("repetir"))
            repetir(run);
    } else {
        out << "the sheet's query and the C API disagree; nothing measured\n";
    }
    for (const auto &b : sheet.boxes())
        out << "box shown: " << b.title << ": " << b.text << '\n';
    sqlite3_close(run.raw);
    sheet.release();
    return ok ? 0 : 1;
}
