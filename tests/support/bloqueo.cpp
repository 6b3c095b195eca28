/*
 * Makes a chosen statement of the program's connections meet a database lock. The constructor
 * installs two things: a back-end factory that wraps each new engine in MotorBloqueable, and a
 * statement trace that reports each statement to the active BloqueoEnSentencia. The first traced
 * statement that holds the mark arms every wrapped engine that is inside a transaction to fail its
 * next call with SQLITE_BUSY. When none is, a second sqlite connection takes the file with BEGIN
 * EXCLUSIVE instead. The destructor removes the trace, restores the previous factory and releases
 * that connection.
 */
#include "support/bloqueo.h"

#include "platform/ado/ado.h"

#include <QList>
#include <algorithm>
#include <sqlite3.h>

namespace testsupport {

namespace {

// The engine with one statement to fail, once, as one that waited out a lock.
class MotorBloqueable : public ado::detail::Backend {
public:
    // Each wrapper adds itself to vivos() so that enSentencia can reach every live engine. It
    // removes itself on destruction so the list holds no destroyed engine.
    explicit MotorBloqueable(std::unique_ptr<ado::detail::Backend> real) : real_(std::move(real)) { vivos().append(this); }
    ~MotorBloqueable() override { vivos().removeAll(this); }

    static QList<MotorBloqueable *> &vivos()
    {
        static QList<MotorBloqueable *> lista;
        return lista;
    }
    void fallarProxima(const QString &archivo)
    {
        fallar_ = true;
        archivo_ = archivo;
    }

    // Calls go straight to the real engine. Only run, runBatch, runPrepared, commit and rollback
    // check the armed failure first.
    bool open(const ado::BackendTarget &t, long s, std::vector<ado::Error> &e) override { return real_->open(t, s, e); }
    void close() override { real_->close(); }
    bool isOpen() const override { return real_->isOpen(); }
    QString dbmsName() const override { return real_->dbmsName(); }
    bool needsTsqlAdapter() const override { return real_->needsTsqlAdapter(); }
    bool keepsPreparedStatements() const override { return real_->keepsPreparedStatements(); }
    bool hasSqlServerCollation() const override { return real_->hasSqlServerCollation(); }
    void setCommandTimeout(long seconds) override { real_->setCommandTimeout(seconds); }
    void setReadGroup(bool on) override { real_->setReadGroup(on); }
    bool run(const QString &sql, ado::detail::StatementResult &out, std::vector<ado::Error> &errs) override
    {
        // When armed, the real engine never sees the statement, so none of it runs.
        return !bloqueado(errs) && real_->run(sql, out, errs);
    }
    bool runBatch(const QString &sql, std::vector<ado::detail::StatementResult> &out,
                  std::vector<ado::Error> &errs) override
    {
        return !bloqueado(errs) && real_->runBatch(sql, out, errs);
    }
    bool begin(std::vector<ado::Error> &errs) override { return real_->begin(errs); }
    bool commit(std::vector<ado::Error> &errs) override { return !bloqueado(errs) && real_->commit(errs); }
    // A ROLLBACK that meets the lock undoes nothing: the transaction stays open.
    bool rollback(std::vector<ado::Error> &errs) override { return !bloqueado(errs) && real_->rollback(errs); }
    bool transactionStands() override { return real_->transactionStands(); }
    bool failureEndedTransaction() override { return real_->failureEndedTransaction(); }
    bool runPrepared(const QString &sql, const std::vector<vb::Variant> &params, ado::detail::StatementResult &out,
                     std::vector<ado::Error> &errs) override
    {
        return !bloqueado(errs) && real_->runPrepared(sql, params, out, errs);
    }
    bool tables(const QString &n, const QString &t, ado::detail::StatementResult &out,
                std::vector<ado::Error> &errs) override
    {
        return real_->tables(n, t, out, errs);
    }
    bool columns(const QString &n, const QString &c, ado::detail::StatementResult &out,
                 std::vector<ado::Error> &errs) override
    {
        return real_->columns(n, c, out, errs);
    }
    QStringList primaryKey(const QString &table) override { return real_->primaryKey(table); }
    qint64 lastInsertId() override { return real_->lastInsertId(); }

private:
    // The error the engine gives a statement that gave up waiting on another's lock.
    bool bloqueado(std::vector<ado::Error> &errs)
    {
        // The flag is cleared before the error is added, so one call fails per arming and the next
        // goes through to the real engine.
        if (!fallar_)
            return false;
        fallar_ = false;
        errs.push_back(ado::detail::makeError(
            SQLITE_BUSY, QStringLiteral("HYT00"),
            QStringLiteral("La base de datos \"%1\" está bloqueada: otra conexión la tiene ocupada; se dejó de "
                           "esperar (database is locked).")
                .arg(archivo_),
            QStringLiteral("SQLite")));
        return true;
    }

    std::unique_ptr<ado::detail::Backend> real_;
    bool fallar_ = false;
    QString archivo_;
};

// The instance the statement trace reports to. The constructor sets it and the destructor clears
// it, so only the latest object receives statements.
BloqueoEnSentencia *activo = nullptr;

} // namespace

BloqueoEnSentencia::BloqueoEnSentencia(QString archivo, QString marca)
    : archivo_(std::move(archivo)), marca_(std::move(marca)), anterior_(ado::detail::backendFactory())
{
    activo = this;
    // Only connections whose back end is made after this point run over the wrapper; engines
    // already made keep their own.
    ado::detail::setBackendFactory([](const ado::BackendTarget &target) -> std::unique_ptr<ado::detail::Backend> {
        return std::make_unique<MotorBloqueable>(ado::detail::makeBackend(target));
    });
    ado::setStatementTrace([](const QString &sql) {
        if (activo)
            activo->enSentencia(sql);
    });
}

BloqueoEnSentencia::~BloqueoEnSentencia()
{
    // The trace is removed first, so no statement reaches this object once it starts being torn
    // down.
    ado::setStatementTrace({});
    ado::detail::setBackendFactory(anterior_);
    activo = nullptr;
    // Releases the exclusive lock in case soltar() was never called.
    soltar();
}

void BloqueoEnSentencia::enSentencia(const QString &sql)
{
    // Only the first statement that holds the mark (case-insensitively) acts; later ones are
    // ignored.
    if (alcanzado_ || !sql.contains(marca_, Qt::CaseInsensitive))
        return;
    alcanzado_ = true;
    for (MotorBloqueable *m : MotorBloqueable::vivos()) {
        // An engine inside a transaction already holds the file's write lock, so no second
        // connection could take the file; such engines are armed to fail instead.
        if (m->transactionStands()) {
            enTransaccion_ = true;
            m->fallarProxima(archivo_);
        }
    }
    if (enTransaccion_)
        return;
    // The trace runs before the statement is sent, so the exclusive lock is already held when the
    // statement reaches the engine.
    if (sqlite3_open_v2(archivo_.toUtf8().constData(), &otro_, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
        sqlite3_exec(otro_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
}

void BloqueoEnSentencia::soltar()
{
    // Does nothing when no lock was taken or it was already released.
    if (!otro_)
        return;
    // ROLLBACK ends the exclusive transaction before the connection closes.
    sqlite3_exec(otro_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(otro_);
    otro_ = nullptr;
}

} // namespace testsupport
