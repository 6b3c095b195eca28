/*
 * One settings object per process, made on first use.
 */
#include "session/session_settings.h"

namespace session {

SessionSettings &sessionSettings()
{
    // A function-local static is built with the header's defaults on the first call, and every
    // later call returns that same object.
    static SessionSettings settings;
    return settings;
}


} // namespace session
