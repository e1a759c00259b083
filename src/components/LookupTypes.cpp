/*
 * Maps the match modes and search fields to captions, to the next setting in their cycle, and from
 * stored option numbers. The functions keep no state. The caption and cycle switches name every
 * enumerator without a default, so a compiler can warn when a new one is left out; the return
 * after each switch serves values outside the enumeration.
 */
#include "components/LookupTypes.h"

using namespace Qt::StringLiterals;

QString matchModeButtonCaption(TPPFXValue mode)
{
    switch (mode) {
    case pvXHPP: return u"向后"_s;
    case pvQHPP: return u"前后"_s;
    case pvWQPP: return u"完全"_s;
    }
    return {};
}

QString matchModeMenuCaption(TPPFXValue mode)
{
    switch (mode) {
    case pvXHPP: return u"向后模糊匹配"_s;
    case pvQHPP: return u"前后模糊匹配"_s;
    case pvWQPP: return u"完全模糊匹配"_s;
    }
    return {};
}

QString searchFieldButtonCaption(TSRMValue field)
{
    switch (field) {
    case svBM: return u"编码"_s;
    case svMC: return u"名称"_s;
    case svPYM: return u"拼音"_s;
    case svWBM: return u"五笔"_s;
    case svALL: return u"所有"_s;
    }
    return {};
}

QString searchFieldMenuCaption(TSRMValue field)
{
    switch (field) {
    case svBM: return u"编码"_s;
    case svMC: return u"名称"_s;
    case svPYM: return u"拼音码"_s;
    case svWBM: return u"五笔码"_s;
    case svALL: return u"所有"_s;
    }
    return {};
}

TPPFXValue nextMatchMode(TPPFXValue mode)
{
    switch (mode) {
    case pvXHPP: return pvQHPP;
    case pvQHPP: return pvWQPP;
    case pvWQPP: return pvXHPP;
    }
    return pvXHPP;
}

TSRMValue nextSearchField(TSRMValue field)
{
    switch (field) {
    case svBM: return svMC;
    case svMC: return svPYM;
    case svPYM: return svWBM;
    case svWBM: return svALL;
    case svALL: return svBM;
    }
    return svBM;
}

// The numbers reach only two of the three modes; pvWQPP can only come back as the current setting,
// for example when value is 2.
TPPFXValue matchModeFromOption(int value, TPPFXValue current)
{
    switch (value) {
    case 0: return pvXHPP;
    case 1: return pvQHPP;
    default: return current;
    }
}

// Likewise svALL has no number: 4 returns current.
TSRMValue searchFieldFromOption(int value, TSRMValue current)
{
    switch (value) {
    case 0: return svBM;
    case 1: return svMC;
    case 2: return svPYM;
    case 3: return svWBM;
    default: return current;
    }
}
