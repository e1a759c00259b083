#pragma once

#include <QString>

// The settings of a dictionary lookup edit, spelled as the windows that configure it
// spell them.

// How the row limit is written: dvOracle and dvSQL both limit on the server, dvOther
// returns every matching row.
enum TDBTValue { dvOracle, dvSQL, dvOther };

// Match mode: prefix, contains, every typed character in order.
enum TPPFXValue { pvXHPP, pvQHPP, pvWQPP };

// Search field: code, name, pinyin initials, wubi initials, or code + pinyin + wubi.
enum TSRMValue { svBM, svMC, svPYM, svWBM, svALL };

// Captions of the pop-up's tool buttons ("向后", "编码" ...) and of their menu items
// ("向后模糊匹配", "拼音码" ...).
QString matchModeButtonCaption(TPPFXValue mode);
QString matchModeMenuCaption(TPPFXValue mode);
QString searchFieldButtonCaption(TSRMValue field);
QString searchFieldMenuCaption(TSRMValue field);

// The order in which the tool buttons step: 向后 -> 前后 -> 完全 -> 向后 and
// 编码 -> 名称 -> 拼音 -> 五笔 -> 所有 -> 编码.
TPPFXValue nextMatchMode(TPPFXValue mode);
TSRMValue nextSearchField(TSRMValue field);

// The user options' numbers (WZ_FZSRM_PPFX: 0 prefix, 1 contains; WZ_FZSRM_CXFS: 0 code,
// 1 name, 2 pinyin, 3 wubi) as edit settings; other numbers keep the current setting.
TPPFXValue matchModeFromOption(int value, TPPFXValue current);
TSRMValue searchFieldFromOption(int value, TSRMValue current);
