/*
 * Holds the process's single HandOffValues; a reset assigns a default-built one.
 */
#include "common/session/HandOff.h"

namespace {
HandOffValues g_handOff;
}

HandOffValues &handOff()
{
    return g_handOff;
}

void resetHandOff()
{
    g_handOff = HandOffValues{};
}
