#pragma once

#include "components/QueryOption.h"

#include <QString>

#include <array>
#include <optional>

// What the line-entry windows of every kind share: the line cap of WZ_CRKDSR_XZJLS, the
// extra fields of the materials in their lookups, and the texts that go with them.

// The line cap of WZ_CRKDSR_XZJLS: "N" none, a whole number the most lines a
// requisition may have; any other text is a setting error.
struct RequisitionLineCap
{
    bool valid = true;
    std::optional<int> most;
};
RequisitionLineCap ParseRequisitionLineCap(const QString &parameter);
// The question asked at Enter on the quantity when the requisition already has
// most - 1 lines or more; empty when none is asked.
QString RequisitionLineCapQuestion(int lineCount, int most);

QString LineCapSettingMessage();
QString LineCapExceededMessage(int most);
QString NotSavedQuestion();

// The extra fields of the materials (WZ_XZZDMCSZ): a caption of "N" says the field of
// that slot is not in use.
bool ExtFieldInUse(const QString &caption);
// Adds the four extra fields XZZD01..XZZD04 to a lookup as hidden columns.
void AddExtFieldColumns(TQueryOption &option);
// Shows the columns of the extra fields in use, titled with their captions, 40 wide;
// the four columns begin at firstColumn. Columns the lookup lacks are passed over.
void ShowExtFieldColumns(TQueryOption &option, int firstColumn,
                         const std::array<QString, 4> &captions);
