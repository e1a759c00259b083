#include "common/Session.h"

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
}
