/*
 * Owns the process's one SessionValues; resetting it also resets the related stores.
 */
#include "common/session/Session.h"

#include "common/session/HandOff.h"
#include "common/session/Parameters.h"
#include "common/session/UserOptions.h"
#include "common/session/WzParams.h"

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
    // Leaves SysParams null until CreateSysParams runs again.
    ResetSysParams();
}
