#pragma once

#include "components/GridColumn.h"
#include "components/QueryOption.h"
#include "losses/LossLine.h"
#include "losses/LossSettings.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

class SqlSession;
class WzDataGrid;

// The rules of the loss report input (报损单输入): its grid's columns, the lookups that
// fill a line, where Enter goes, and the checks before a save.

// The input window's texts.
QString LossInputCaption();
QString LossTitleText();
QString LossSavedMessage();
QString LossNotSavedQuestion();
QString LossAddHint();
QString LossModifyHint();
QString LossActivateHint();
QString LossBrowseHint();
QString MissingMaterialMessage();

// The design columns of the input grid; amounts in amountFormat.
QList<WzGridColumn> LossInputColumns(const QString &amountFormat);
// The line columns of the audit (footer "合计：" and the amount's sum) and of the query
// (footer "合  计：" and the number of lines).
QList<WzGridColumn> LossAuditLineColumns(const QString &amountFormat);
QList<WzGridColumn> LossQueryLineColumns(const QString &amountFormat);

// The column rules of every loss grid: size and model joined under site variant "9",
// apart otherwise; the free fields in use shown under their captions.
void ApplyLossColumnRules(WzDataGrid &grid, const LossSettings &settings);

// A storeroom picks its batches (VW_WZ_KC0000) of the loss's storeroom; the free
// fields in use are shown under their captions.
TQueryOption LossBatchLookupOption(const LossSettings &settings, qint64 storeroom);
// A department picks the items it holds (VW_WZ_KSWZXZ).
TQueryOption LossDeptItemLookupOption(qint64 department);
// The storeroom (VW_WZ_KCKS00) and loss department (BM_BMBM00) lookups of the header;
// the id is the last value of a pick.
TQueryOption LossStoreroomLookupOption();
TQueryOption LossDepartmentLookupOption();

// A pick of each lookup copied into the line (values in the lookup's field order);
// false, the line unchanged, without a pick.
bool FillLineFromBatch(LossLine &line, const QStringList &values, const LossSettings &settings);
bool FillLineFromDeptItem(LossLine &line, const QStringList &values);

// Where Enter goes from a column of the grid while editing: the quantity from the name,
// the reason from the quantity, a new line from the reason; from another column the
// next one the user types into, or a new line past them.
enum class LossEnterStep { ToQuantity, ToReason, NewLine, ToColumn };
LossEnterStep LossEnterFrom(LossField field);

// What the window holds when 保存 checks the document.
struct LossCheckInput
{
    bool storeroom = true; // the login department is a storeroom
    QString storeroomText; // the storeroom edit's text
    QString storeroomCode; // the chosen storeroom's id
    std::vector<LossLine> lines;
};
struct LossCheck
{
    bool ok = false;
    QString message; // empty: fail without a message
    bool focusStoreroom = false;
    int row = -1;
    LossField field = LossField::WZMC00;
};
// The checks before a save, line by line in order: a name, a quantity that is not
// empty or zero, and stock for it. A storeroom's line is compared with the storeroom's
// stock of its item row, batch number and free fields in use (empty equal to empty), a
// department's with what it holds of the item row; the lines of one such stock count
// together. Throws DbError.
LossCheck ValidateLossDocument(SqlSession &db, const LossCheckInput &input,
                               const LossSettings &settings);
