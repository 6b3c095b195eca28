/*
 * Wraps a real back end so a test can drop its link: cut closes the real back end, keeping its
 * engine name, adapter need and collation so the connection still reports them. From then on each
 * forwarded call fails through lost with a lost-connection error, until open or close clears the
 * cut. LostLinkBackends swaps the global back-end factory so that every back end it makes is
 * wrapped, and puts the previous factory back. cutLink finds the wrapper under a connection and
 * cuts it.
 */
#include "support/lost_link_backend.h"

#include "platform/ado/ado_internal.h"

namespace testsupport {

using ado::Error;
using ado::detail::StatementResult;

void LostLinkBackend::cut()
{
    // A second cut, or a back end already closed, changes nothing.
    if (cut_ || !real_->isOpen())
        return;
    // Read before close, while the real back end can still answer.
    name_ = real_->dbmsName();
    adapter_ = real_->needsTsqlAdapter();
    collation_ = real_->hasSqlServerCollation();
    real_->close();   // an open transaction ends with the link, as on the server
    cut_ = true;
}

bool LostLinkBackend::lost(std::vector<Error> &errs) const
{
    if (!cut_)
        return false;
    // Falls back to "ADODB.Connection" as the source when the engine gave no name.
    errs.push_back(ado::detail::lostConnectionError(QStringLiteral("Se perdió la conexión con la base de datos."),
                                                    name_.isEmpty() ? QStringLiteral("ADODB.Connection") : name_));
    return true;
}

bool LostLinkBackend::open(const ado::BackendTarget &target, long timeoutSeconds, std::vector<Error> &errs)
{
    // Reopening clears the cut, so calls pass through again.
    cut_ = false;
    return real_->open(target, timeoutSeconds, errs);
}

void LostLinkBackend::close()
{
    cut_ = false;
    real_->close();
}

bool LostLinkBackend::run(const QString &sql, StatementResult &out, std::vector<Error> &errs)
{
    // lost short-circuits, so the real back end is never called after a cut.
    return !lost(errs) && real_->run(sql, out, errs);
}

bool LostLinkBackend::runBatch(const QString &sql, std::vector<StatementResult> &out, std::vector<Error> &errs)
{
    return !lost(errs) && real_->runBatch(sql, out, errs);
}

bool LostLinkBackend::begin(std::vector<Error> &errs) { return !lost(errs) && real_->begin(errs); }
bool LostLinkBackend::commit(std::vector<Error> &errs) { return !lost(errs) && real_->commit(errs); }
bool LostLinkBackend::rollback(std::vector<Error> &errs) { return !lost(errs) && real_->rollback(errs); }

bool LostLinkBackend::runPrepared(const QString &sql, const std::vector<vb::Variant> &params, StatementResult &out,
                                  std::vector<Error> &errs)
{
    return !lost(errs) && real_->runPrepared(sql, params, out, errs);
}

bool LostLinkBackend::tables(const QString &tableName, const QString &tableType, StatementResult &out,
                             std::vector<Error> &errs)
{
    return !lost(errs) && real_->tables(tableName, tableType, out, errs);
}

bool LostLinkBackend::columns(const QString &tableName, const QString &columnName, StatementResult &out,
                              std::vector<Error> &errs)
{
    return !lost(errs) && real_->columns(tableName, columnName, out, errs);
}

LostLinkBackends::LostLinkBackends() : previous_(ado::detail::backendFactory())
{
    ado::detail::setBackendFactory([](const ado::BackendTarget &target) -> std::unique_ptr<ado::detail::Backend> {
        // The real back end comes from makeBackend, not from the previous factory.
        return std::make_unique<LostLinkBackend>(ado::detail::makeBackend(target));
    });
}

LostLinkBackends::~LostLinkBackends() { ado::detail::setBackendFactory(previous_); }

void cutLink(ado::Connection &cn)
{
    // A back end that is not a LostLinkBackend gives null here and is left as it is.
    if (auto *b = dynamic_cast<LostLinkBackend *>(cn.impl().backend.get()))
        b->cut();
}

} // namespace testsupport
