#pragma once

#include "components/QueryOption.h"
#include "stocktake/CountSheets.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// The material lookup of the count-sheet generation window: a line added with Ins gets
// its material from the valid dictionary (VW_WZ_WZXX00), with book quantity and amounts
// 0, so whatever is counted of it is a gain.

// The lookup's columns: name, size, package unit, package price, initials and model
// shown; the ids, category, measuring unit, unit price, joined size, code and the extra
// fields hidden (the extra fields in use shown under their captions). Only valid
// materials of the category whose name starts with categoryName (all for an empty one).
TQueryOption CountMaterialLookup(const QString &categoryName,
                                 const std::array<QString, 4> &extFieldCaptions);

// Copies a picked row (CountMaterialLookup's columns) into the line: the material, its
// names, units, prices and initials, the extra fields in use; book quantity and amounts
// 0, no retail prices, nothing counted yet. False (the line unchanged) for a row without
// a material.
bool FillCountLineFromLookup(CountLine &line, const QStringList &values,
                             const std::array<QString, 4> &extFieldCaptions);

// The lines a save writes: those that name a material (an inserted line left without a
// pick is passed over).
QList<CountLine> LinesWithMaterial(const QList<CountLine> &lines);
