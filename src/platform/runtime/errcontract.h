#pragma once
// The error contract of the program's procedures. A procedure is a list of steps;
// when a step fails, the error goes to a handler that answers:
//   4 retry  - run the failed step again,
//   5 ignore - go on with the next step,
//   3 abort or any other answer - leave the procedure with that answer.
// While the handler runs, vb::Err() holds the error; it is cleared when the
// procedure resumes (retry, ignore) and when it leaves.
#include "platform/runtime/vberror.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

namespace vb {

enum ErrAnswer : int { AnswerAbort = 3, AnswerRetry = 4, AnswerIgnore = 5 };

// The process-wide current error object of the runtime.
class ErrState : public ErrObject {
public:
    // Sets the error and throws it; an empty description takes the standard one.
    [[noreturn]] void Raise(long number, const QString &source = {}, const QString &description = {});
    void set(const ErrObject &e) { static_cast<ErrObject &>(*this) = e; }
};
ErrState &Err();

// Any exception as the runtime's error: VbError as it is, std::bad_alloc as 7,
// any other std::exception as 5 with its message, anything else as 5.
VbError toVbError(std::exception_ptr e);

using Step = std::function<void()>;
using ErrorHandler = std::function<int(const VbError &)>;

// Runs the steps in order under the contract. Returns 0 when the last step is done,
// otherwise the handler's answer that left the procedure. A step that runs to its
// end after its handler answered retry stood in for its runs that failed: the
// failures those runs counted are withdrawn from the ledger (setRetryLedger).
int runSteps(const std::vector<Step> &steps, const ErrorHandler &handler);

// One step for each of `n` rows, under the same contract: a retry runs the row
// again, an ignore goes on with the next row. Returns 0 when the last row is done,
// otherwise the answer that left.
int runEach(size_t n, const std::function<void(size_t)> &row, const ErrorHandler &handler);

// Where the failures that a write checks are counted (the data layer installs
// it): `mark` gives the count so far, which only grows; `resolved(from, to)`
// withdraws the failures counted after `from` up to `to` (a retried step began
// its first run at `from` and its last, successful one at `to`). Every procedure
// run under the contract (runSteps, runEach, StepRunner) tells it of its retries;
// a retry loop of its own tells it through the data layer's Reintentos.
struct RetryLedger {
    std::uint64_t (*mark)() = nullptr;
    void (*resolved)(std::uint64_t from, std::uint64_t to) = nullptr;
};
void setRetryLedger(RetryLedger ledger);

// The same as an object: runner.step(...).step(...).run().
class StepRunner {
public:
    explicit StepRunner(ErrorHandler handler) : handler_(std::move(handler)) {}
    StepRunner &step(Step s)
    {
        steps_.push_back(std::move(s));
        return *this;
    }
    int run() const { return runSteps(steps_, handler_); }
private:
    ErrorHandler handler_;
    std::vector<Step> steps_;
};

// A statement whose failure is ignored (the runtime's "resume next"): true when it
// ran without error; on failure Err() holds the error until the next statement.
// The end of the program (EndSignal) passes through.
bool resumeNext(const Step &statement);

// Runs a statement; the failure it raised, if any, without touching Err(). The
// end of the program (EndSignal) passes through.
std::optional<VbError> attempt(const Step &statement);

} // namespace vb
