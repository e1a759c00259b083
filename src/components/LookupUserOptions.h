#pragma once

#include "components/LookupTypes.h"

// The user's lookup options (rows of XT_YHCS00) as the lookup edits take them each
// time they get the focus: row count, match mode, search field.
struct LookupUserOptionValues
{
    int WZ_FZSRM_FHJLS = 10; // rows returned
    short WZ_FZSRM_PPFX = 0; // 0 prefix, 1 contains
    short WZ_FZSRM_CXFS = 2; // 0 code, 1 name, 2 pinyin, 3 wubi initials
};

// The options now in force.
LookupUserOptionValues lookupUserOptions();
// Where they are held until the session's option loader keeps them; tests set them here.
LookupUserOptionValues &lookupUserOptionStore();

// The option's numbers as edit settings; numbers outside the options' range keep
// the current setting.
TPPFXValue matchModeFromOption(short value, TPPFXValue current);
TSRMValue searchFieldFromOption(short value, TSRMValue current);
