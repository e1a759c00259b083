/*
 * Shows one total stocktake sheet, lets its counts be typed and saved, and can delete the whole
 * sheet. TBtnRefreshClick fills the sheet box, then readLines loads the header labels and the
 * lines of the chosen sheet into m_lines, the model that the grid shows and Save hands back to the
 * database. SetEditState switches between viewing and typing: Edit rereads before it enters that
 * state, and Cancel, Save and Delete leave it. Save and Delete tell two failures apart, a false
 * return for a stale sheet and a DbError for a database fault.
 */
#include "stocktake/TfrmWZ_WZZLPD.h"

#include "common/db/DbError.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "common/session/WzParams.h"
#include "common/text/AmountRounding.h"
#include "common/text/TextRoutines.h"
#include "components/GridLayouts.h"
#include "components/GridRoutines.h"
#include "components/PendingEditDelegate.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentFlowWidgets.h"
#include "stocktake/CountLineModel.h"
#include "stocktake/StocktakeWindowParts.h"
#include "stocktake/TotalStocktake.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The count entry's columns without the batch number: a total stocktake counts item rows.
QList<WzGridColumn> totalCountColumns()
{
    QList<WzGridColumn> columns;
    // Each column is taken by value, so the caption below changes on a copy; the order given by
    // CountEntryColumns is kept.
    for (WzGridColumn c : CountEntryColumns(false)) {
        if (c.fieldName == u"PH0000"_s)
            continue;
        if (c.fieldName == u"SWJE01"_s)
            c.caption = u"零售|实物金额"_s;
        columns << c;
    }
    return columns;
}

} // namespace

// Builds the widgets and leaves the first read to FormShow. The line model must exist before
// AddCountGrid, which takes it as an argument.
TfrmWZ_WZZLPD::TfrmWZ_WZZLPD(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(u"frmWZ_WZZLPD"_s);
    setWindowTitle(u"物资总量盘点"_s);

    const StocktakeFrame frame = MakeStocktakeFrame(this);
    using B = StocktakeButton;
    AddStocktakeButtons(frame.toolBar, this,
                        {B::Refresh, B::Edit, B::Delete, B::Save, B::Cancel, B::Find, B::Option,
                         B::Print, B::EmptyPrint, B::Exit});
    ECmb_PDDH = AddSheetList(frame.header, frame.row, 160);
    StPDRQ = AddHeaderText(frame.header, frame.row, u"盘点日期"_s, u"StPDRQ"_s);
    StWZSX = AddHeaderText(frame.header, frame.row, u"一级分类"_s, u"StWZSX"_s);
    StYJFL = AddHeaderText(frame.header, frame.row, u"二级分类"_s, u"StYJFL"_s);
    StWZLB = AddHeaderText(frame.header, frame.row, u"三级分类"_s, u"StWZLB"_s);
    chk_GLZMSWDWL = new QCheckBox(u"过滤账面实物都为0"_s, frame.header);
    chk_GLZMSWDWL->setObjectName(u"chk_GLZMSWDWL"_s);
    frame.row->addWidget(chk_GLZMSWDWL);
    frame.row->addStretch(1);

    m_lines = new CountLineModel(this);
    m_lines->setUncountedShownAsZero(true);
    m_lines->setDetailsTyped(false);
    // The grid comes back through the last argument and the delegate as the return value. The
    // delegate is kept because Save has to post a pending cell through it and the Enter key
    // handling needs it too.
    m_delegate = AddCountGrid(this, frame, totalCountColumns(), m_lines, &DBGridEh1);
    // A new sheet or a toggled filter reads the lines again from the database, since the zero
    // filter is an argument of the query and not a filter on the grid. Connected last because
    // readLines uses the model and the grid.
    connect(ECmb_PDDH, &QComboBox::currentIndexChanged, this, [this] { readLines(); });
    connect(chk_GLZMSWDWL, &QCheckBox::toggled, this, [this] { readLines(); });
}

TfrmWZ_WZZLPD::~TfrmWZ_WZZLPD() = default;

// The sheet number stored as the item's data, or 0 when nothing is selected; readLines, Save and
// Delete take 0 as "no sheet".
qint64 TfrmWZ_WZZLPD::chosenSheet() const
{
    return ECmb_PDDH->currentIndex() >= 0 ? ECmb_PDDH->currentData().toLongLong() : 0;
}

void TfrmWZ_WZZLPD::FormShow()
{
    const WzParameters &p = wzParams();
    // Set before the refresh below, so the first lines are already shown with the right number of
    // decimals.
    m_lines->setAmountDecimals(AmountDecimals(p.WZ_SYDJJEBLSWXS));
    ApplyCountEntryColumnRules(*DBGridEh1, p);
    LoadGridLayout(u"库存物资管理子系统"_s, this);
    TBtnRefreshClick();
    SetEditState(false);
}

void TfrmWZ_WZZLPD::TBtnRefreshClick()
{
    QList<QPair<qint64, QString>> sheets;
    // The list lives outside both lambdas because the first fills it and the second puts it into
    // the box.
    ReadAndRollBack([&] { sheets = OpenTotalSheets(hisDb(), session().DeptId); },
                    [&] { ShowSheets(*ECmb_PDDH, sheets); });
    // Called outright, so the lines are reread whether or not refilling the box made it emit
    // currentIndexChanged.
    readLines();
}

void TfrmWZ_WZZLPD::readLines()
{
    // Cleared before the read: with no sheet, or one whose header is not found, the labels stay
    // blank instead of keeping the previous sheet's texts.
    for (QLabel *l : {StPDRQ, StWZSX, StYJFL, StWZLB})
        l->clear();
    const qint64 sheet = chosenSheet();
    QList<CountLine> lines;
    const auto read = [&] {
        if (sheet != 0) {
            const TotalSheetHeader h = ReadTotalSheet(hisDb(), sheet, session().DeptId);
            // An id of 0 means that no header was found for this sheet and department; the lines
            // are then not read and the model gets an empty list.
            if (h.id != 0) {
                StPDRQ->setText(FormatDate8(h.date));
                StWZSX->setText(h.level1);
                StYJFL->setText(h.level2);
                StWZLB->setText(h.level3);
                lines = ReadTotalLines(hisDb(), sheet, chk_GLZMSWDWL->isChecked());
            }
        }
    };
    ReadAndRollBack(read, [&] { m_lines->setLines({lines.begin(), lines.end()}); });
    // A filter set on the previous lines could hide rows of the new ones.
    DBGridEh1->clearFilter();
}

// The flag and the state of the widgets change together here, so isModifying() agrees with what
// was last applied to the grid.
void TfrmWZ_WZZLPD::SetEditState(bool modify)
{
    m_modifying = modify;
    SetCountEntryState(*this, *m_lines, *DBGridEh1, modify);
}

void TfrmWZ_WZZLPD::TBtnEditClick()
{
    // Reads again first, so typing starts from the counts now stored. A sheet without lines never
    // enters the editing state.
    TBtnRefreshClick();
    if (m_lines->lineCount() == 0)
        return;
    SetEditState(true);
    FocusCountColumn(*DBGridEh1, *m_lines);
}

void TfrmWZ_WZZLPD::TBtnCancelClick()
{
    SetEditState(false);
    // Gives the model a fresh list, which drops the counts typed since the last save.
    TBtnRefreshClick();
}

// After a stale sheet or a DbError the method returns early, so the window stays in the editing
// state with the typed counts still in the model.
void TfrmWZ_WZZLPD::TBtnSaveClick()
{
    const qint64 sheet = chosenSheet();
    if (sheet == 0)
        return;
    // A cell still being typed is posted first.
    m_delegate->commitPendingEdit();
    try {
        if (!SaveTotalStocktake(hisDb(), sheet, session().DeptId, m_lines->countLines())) {
            ShowWarning(StaleSheetMessage());
            return;
        }
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, u"数据出错,可能是数据重复.*"_s, e.fullText());
        return;
    }
    // Asked after the save has succeeded, because the print is made from the stored sheet. The
    // lines alone are reread afterwards; the sheet box is left as it is.
    if (AskYesNo(u"盘点单保存成功！是否打印?"_s, u"询问"_s))
        TBtnPrintClick();
    SetEditState(false);
    readLines();
}

// Needs a chosen sheet with lines and a confirmed question. When the delete fails, the sheet and
// its lines stay on the screen.
void TfrmWZ_WZZLPD::TBtnDeleteClick()
{
    const qint64 sheet = chosenSheet();
    if (sheet == 0 || m_lines->lineCount() == 0)
        return;
    if (!AskYesNo(u"是否确定删除盘点单["_s + QString::number(sheet) + u"]?"_s, u"询问"_s))
        return;
    try {
        if (!DeleteTotalStocktake(hisDb(), sheet, session().DeptId)) {
            ShowWarning(StaleSheetMessage());
            return;
        }
    } catch (const DbError &e) {
        ShowErrorDialog(u"删除错误"_s, e.serverTextOrMessage(), e.fullText());
        return;
    }
    ShowMsg(u"盘点单删除成功！"_s, 2);
    // The list of sheets itself has changed here, so a full refresh is needed where Save gets by
    // with readLines.
    TBtnRefreshClick();
    SetEditState(false);
}

void TfrmWZ_WZZLPD::TBtnPrintClick()
{
    // Hands over the sheet number and not the line model, so counts typed but not yet saved do not
    // reach the print.
    PreviewStoredCountSheet(hisDb(), chosenSheet(), false);
}

void TfrmWZ_WZZLPD::TBtnEmptyPrintClick()
{
    PreviewEmptyCountSheet(hisDb());
}

void TfrmWZ_WZZLPD::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    // Lines are neither added nor removed one by one here.
    if (TakeLineKeys(key, shift))
        return;
    TfrmOperateModel::FormKeyDown(sender, key, shift);
    // The base form sets key to 0 when it has used it up; a key still set is offered to the grid's
    // Enter handling.
    if (key != 0)
        CountGridEnterKey(sender, *DBGridEh1, *m_delegate, key);
}
