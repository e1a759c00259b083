/*
 * Keeps the session record shared by its callers and resets it along with parameters, options and
 * hand-off.
 */
#include "common/Session.h"

#include "common/HandOff.h"
#include "common/Parameters.h"
#include "common/UserOptions.h"
#include "common/WzParams.h"

namespace {
SessionValues g_session;
}

SessionValues &session()
{
    return g_session;
}

void resetSession()
{
    g_session = SessionValues{};
    resetWzParams();
    resetUserOptions();
    resetHandOff();
    ResetSysParams();
}
