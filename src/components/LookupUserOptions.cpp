/*
 * Holds one process-wide set of lookup options and converts its short numbers to edit settings,
 * next to the int overloads of the same names.
 */
#include "components/LookupUserOptions.h"

LookupUserOptionValues &lookupUserOptionStore()
{
    static LookupUserOptionValues values;
    return values;
}

// Returns a copy, so later changes to the store do not reach it.
LookupUserOptionValues lookupUserOptions()
{
    return lookupUserOptionStore();
}

TPPFXValue matchModeFromOption(short value, TPPFXValue current)
{
    switch (value) {
    case 0: return pvXHPP;
    case 1: return pvQHPP;
    default: return current;
    }
}

TSRMValue searchFieldFromOption(short value, TSRMValue current)
{
    switch (value) {
    case 0: return svBM;
    case 1: return svMC;
    case 2: return svPYM;
    case 3: return svWBM;
    default: return current;
    }
}
