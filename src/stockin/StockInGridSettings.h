#pragma once

#include "components/QueryOption.h"
#include "stockin/StockInLine.h"

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

// The workstation's settings of the stock-in grid in "vozo_returnkey.ini" (GBK, in
// the program folder). The stock-in window uses four sections: the Enter order
// WZRK_KEY (read and given its defaults by the grid routines' NextEnterColumn), the
// material lookup's pop-up WZRK_INPUT, the required columns WZRK_EMPTY and the
// read-only columns WZRK_MODIFY. Other sections belong to other windows and are left
// as they are. Every call reads the file anew, so a hand edit counts at once; the
// file is the grid routines' ReturnKeyIniPath().

inline constexpr char16_t kStockInInputSection[] = u"WZRK_INPUT";
inline constexpr char16_t kStockInRequiredSection[] = u"WZRK_EMPTY";
inline constexpr char16_t kStockInReadOnlySection[] = u"WZRK_MODIFY";

// The material lookup of line entry, and how its pop-up shows: its width, whether it
// fits its columns by itself, and the 30 result fields in the order the lookup
// returns them (their widths and shown flags in the option's field list).
struct MaterialLookupLayout
{
    int popupWidth = 700;
    bool autoFit = true;
    TQueryOption option;

    // As the window is designed, before the settings file is read: the valid
    // item rows of VW_WZ_WZXZ00, searched by code, name and initials.
    static MaterialLookupLayout design();
};

// The WZRK_INPUT entries written into a workstation's file that has none, in file
// order: the pop-up width, then one "shown,width" entry per lookup field. The keys
// are labels only; the entries apply by position.
QList<QPair<QString, QString>> defaultStockInInputEntries();
// Writes those defaults when the file does not exist or the section has no entries;
// existing entries are never changed. Returns false when the file cannot be written.
bool EnsureStockInInputDefaults(const QString &path);

// Applies the section WZRK_INPUT to the layout: the first entry's value is the pop-up
// width (and the pop-up stops fitting itself), each later entry with a "," sets the
// shown flag ("是" shows) and the width of the field at its position. A width that is
// not a number, or more entries than there are fields, ends the reading; what was
// applied stays.
void LoadStockInInputLayout(const QString &path, MaterialLookupLayout &layout);

// The grid's columns whose caption the section marks "N": WZRK_EMPTY the required
// ones, WZRK_MODIFY the read-only ones. Nothing when the file does not exist.
QList<ColumnCaption> RequiredColumns(const QString &path, const QList<ColumnCaption> &gridColumns);
QSet<LineField> ReadOnlyColumns(const QString &path, const QList<ColumnCaption> &gridColumns);
