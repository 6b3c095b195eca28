/*
 * Holds one error object for the whole process, turns any exception into a VbError, and runs a
 * procedure's steps or rows, passing each failure to a handler whose answer decides whether to
 * retry, skip or leave. runEach reads the installed retry ledger around each row, so failures
 * counted by the runs a successful retry replaced are withdrawn. resumeNext and attempt each run
 * one statement; only resumeNext writes the result into Err().
 */
#include "platform/runtime/errcontract.h"

#include <new>

namespace vb {

ErrState &Err()
{
    // A function-local static created on first call, so every caller gets the same object.
    static ErrState err;
    return err;
}

void ErrState::Raise(long number, const QString &source, const QString &description)
{
    ErrObject e;
    e.Number = number;
    e.Source = source.isEmpty() ? programErrorSource() : source;
    e.Description = description.isEmpty() ? errorDescription(number) : description;
    set(e);
    // Err() is set before the throw, so whoever catches the VbError finds the same error in Err().
    throw VbError(e);
}

VbError toVbError(std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const VbError &err) {
        return err;
    } catch (const std::bad_alloc &) {
        return VbError(7, errorDescription(7));
    } catch (const std::exception &ex) {
        return VbError(ErrInvalidProcedureCall, QString::fromLocal8Bit(ex.what()));
    } catch (...) {
        return VbError(ErrInvalidProcedureCall, errorDescription(ErrInvalidProcedureCall));
    }
}

namespace {

RetryLedger &retryLedger()
{
    static RetryLedger ledger;
    return ledger;
}

} // namespace

void setRetryLedger(RetryLedger ledger) { retryLedger() = ledger; }

int runSteps(const std::vector<Step> &steps, const ErrorHandler &handler)
{
    return runEach(steps.size(), [&steps](size_t i) { if (steps[i]) steps[i](); }, handler);
}

int runEach(size_t n, const std::function<void(size_t)> &row, const ErrorHandler &handler)
{
    const RetryLedger &ledger = retryLedger();
    // The count when the row's first run began and when its last retry began.
    std::uint64_t first = 0, last = 0;
    bool retried = false;
    // i advances only on success or ignore; a retry leaves i where it is, so the same row runs
    // again.
    for (size_t i = 0; i < n;) {
        // first is taken only when a row's first run starts, not at its retries, so from first to
        // last spans every failed run of that row.
        if (!retried && ledger.mark)
            first = ledger.mark();
        try {
            row(i);
            if (retried && ledger.resolved)
                ledger.resolved(first, last);
            retried = false;
            ++i;
            continue;
        } catch (const EndSignal &) {
            // EndSignal is rethrown ahead of the catch-all, so ending the program never reaches
            // the handler.
            throw;
        } catch (...) {
            const VbError err = toVbError(std::current_exception());
            Err().set(err.err());
            // With no handler, any failure leaves with AnswerAbort (3).
            const int answer = handler ? handler(err) : AnswerAbort;
            Err().Clear();
            if (answer == AnswerRetry) {
                // What the handler counted while it decided belongs to the failed run too.
                retried = true;
                if (ledger.mark)
                    last = ledger.mark();
                continue;
            }
            retried = false;
            if (answer == AnswerIgnore) { ++i; continue; }
            return answer;
        }
    }
    return 0;
}

std::optional<VbError> attempt(const Step &statement)
{
    try {
        if (statement) statement();
        return std::nullopt;
    } catch (const EndSignal &) {
        throw;
    } catch (...) {
        return toVbError(std::current_exception());
    }
}

bool resumeNext(const Step &statement)
{
    // Clearing first means a successful statement leaves Err() empty and a failed one leaves only
    // its own error.
    Err().Clear();
    if (const std::optional<VbError> e = attempt(statement)) {
        Err().set(e->err());
        return false;
    }
    return true;
}

} // namespace vb
