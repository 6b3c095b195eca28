#include "platform/runtime/errcontract.h"

#include <new>

namespace vb {

ErrState &Err()
{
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

int runSteps(const std::vector<Step> &steps, const ErrorHandler &handler)
{
    for (size_t i = 0; i < steps.size();) {
        try {
            if (steps[i]) steps[i]();
            ++i;
            continue;
        } catch (const EndSignal &) {
            throw;
        } catch (...) {
            const VbError err = toVbError(std::current_exception());
            Err().set(err.err());
            const int answer = handler ? handler(err) : AnswerAbort;
            Err().Clear();
            if (answer == AnswerRetry) continue;
            if (answer == AnswerIgnore) { ++i; continue; }
            return answer;
        }
    }
    return 0;
}

bool resumeNext(const Step &statement)
{
    Err().Clear();
    try {
        if (statement) statement();
        return true;
    } catch (const EndSignal &) {
        throw;
    } catch (...) {
        Err().set(toVbError(std::current_exception()).err());
        return false;
    }
}

} // namespace vb
