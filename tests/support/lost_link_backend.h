#pragma once
// A lost link for tests, without a hook in the engines: a back end that passes
// every call to the real one until its link is cut, and from then on fails every
// call as a dropped server link does (-2147467259, native 11, SQL state "08S01"),
// while the connection still says it is open, until the connection is opened again.
//
// Connections opened while a LostLinkBackends object lives run over it:
//     testsupport::LostLinkBackends lostLinks;   // a member of the fixture
//     ...
//     testsupport::cutLink(*cn);
#include "platform/ado/backend.h"

#include <memory>

namespace testsupport {

class LostLinkBackend : public ado::detail::Backend {
public:
    explicit LostLinkBackend(std::unique_ptr<ado::detail::Backend> real) : real_(std::move(real)) {}

    // The server drops the link: what the engine had not committed is gone, and
    // every call fails until the next open.
    void cut();
    bool isCut() const { return cut_; }

    bool open(const ado::BackendTarget &target, long timeoutSeconds, std::vector<ado::Error> &errs) override;
    void close() override;
    bool isOpen() const override { return cut_ || real_->isOpen(); }
    // What the engine was stays known after the cut, as on a real dropped link.
    QString dbmsName() const override { return cut_ ? name_ : real_->dbmsName(); }
    bool needsTsqlAdapter() const override { return cut_ ? adapter_ : real_->needsTsqlAdapter(); }
    bool keepsPreparedStatements() const override { return real_->keepsPreparedStatements(); }
    bool hasSqlServerCollation() const override { return cut_ ? collation_ : real_->hasSqlServerCollation(); }
    void setCommandTimeout(long seconds) override { real_->setCommandTimeout(seconds); }
    void setReadGroup(bool on) override { real_->setReadGroup(on); }
    bool schemaChanged() override { return !cut_ && real_->schemaChanged(); }
    bool run(const QString &sql, ado::detail::StatementResult &out, std::vector<ado::Error> &errs) override;
    bool runBatch(const QString &sql, std::vector<ado::detail::StatementResult> &out,
                  std::vector<ado::Error> &errs) override;
    bool begin(std::vector<ado::Error> &errs) override;
    bool commit(std::vector<ado::Error> &errs) override;
    bool rollback(std::vector<ado::Error> &errs) override;
    bool transactionStands() override { return !cut_ && real_->transactionStands(); }
    bool failureEndedTransaction() override { return !cut_ && real_->failureEndedTransaction(); }
    bool runPrepared(const QString &sql, const std::vector<vb::Variant> &params, ado::detail::StatementResult &out,
                     std::vector<ado::Error> &errs) override;
    bool tables(const QString &tableName, const QString &tableType, ado::detail::StatementResult &out,
                std::vector<ado::Error> &errs) override;
    bool columns(const QString &tableName, const QString &columnName, ado::detail::StatementResult &out,
                 std::vector<ado::Error> &errs) override;
    QStringList primaryKey(const QString &table) override { return cut_ ? QStringList() : real_->primaryKey(table); }
    qint64 lastInsertId() override { return cut_ ? 0 : real_->lastInsertId(); }

private:
    bool lost(std::vector<ado::Error> &errs) const;

    std::unique_ptr<ado::detail::Backend> real_;
    bool cut_ = false;
    QString name_;
    bool adapter_ = false, collation_ = true;
};

// While it lives, every connection that opens gets its engine wrapped in a
// LostLinkBackend; the factory in place before comes back afterwards.
class LostLinkBackends {
public:
    LostLinkBackends();
    ~LostLinkBackends();
    LostLinkBackends(const LostLinkBackends &) = delete;
    LostLinkBackends &operator=(const LostLinkBackends &) = delete;

private:
    ado::detail::BackendFactory previous_;
};

// Cuts the link of an open connection that runs over a LostLinkBackend; a
// connection that is closed, or was opened without LostLinkBackends, is left as it is.
void cutLink(ado::Connection &cn);

} // namespace testsupport
