/*
 * A single function-local static SessionState, created on the first call to session().
 */
#include "state/session_state.h"

namespace session {

namespace {
SessionState &instance()
{
    static SessionState state;
    return state;
}
} // namespace

SessionState &session() { return instance(); }


} // namespace session
