/*
 * Corrects or deletes a count sheet that is still open. The number chosen in ECmb_PDDH decides
 * which stored lines the refresh loads into m_lines; the edit state opens them for typing, and
 * saving writes them back to the same sheet. Saving and deleting both go through sheetWritten,
 * which reports a stale sheet or a database error in one place. The sheet's id is read from the
 * list each time it is needed, so the list entry is the only record of what is being worked on.
 */
#include "stocktake/TfrmWZ_PDDXG.h"

#include "common/db/DbError.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "common/session/WzParams.h"
#include "common/text/AmountRounding.h"
#include "common/text/TextRoutines.h"
#include "components/GridLayouts.h"
#include "components/PendingEditDelegate.h"
#include "components/GridRoutines.h"
#include "components/StatusText.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentFlowWidgets.h"
#include "stocktake/CountGridKeys.h"
#include "stocktake/CountLineModel.h"
#include "stocktake/CountSheets.h"
#include "stocktake/StocktakeWindowParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QSqlQuery>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A write of the sheet shown: a sheet no longer open is told as stale, a database error
// shown with the cursor back in the first column. Whether the sheet was written.
bool sheetWritten(WzDataGrid &grid, const std::function<bool()> &write)
{
    // Both callers return at once on false. After a failed save the window therefore stays in the
    // edit state with the typed quantities still in the model.
    try {
        if (!write()) {
            ShowWarning(StaleSheetMessage());
            return false;
        }
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, u"数据出错,可能是数据重复.*"_s, QString::fromUtf8(e.what()));
        grid.setSelectedGridColumn(0);
        return false;
    }
    return true;
}

} // namespace

TfrmWZ_PDDXG::TfrmWZ_PDDXG(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(u"frmWZ_PDDXG"_s);
    setWindowTitle(u"消耗品盘点单修改"_s);

    const StocktakeFrame frame = MakeStocktakeFrame(this);
    using B = StocktakeButton;
    AddStocktakeButtons(frame.toolBar, this,
                        {B::Refresh, B::Edit, B::Delete, B::Save, B::Cancel, B::Find, B::Option,
                         B::Print, B::EmptyPrint, B::Exit, B::Help});
    ECmb_PDDH = AddSheetList(frame.header, frame.row, 180);
    LabelDQRQ = AddPlainText(frame.header, frame.row, u"当前日期"_s, u"LabelDQRQ"_s);
    LabelRQ = AddPlainText(frame.header, frame.row, u"盘点单生成日期"_s, u"LabelRQ"_s);
    CheckBox1 = new QCheckBox(u"不打印帐面数为零"_s, frame.header);
    CheckBox1->setObjectName(u"CheckBox1"_s);
    frame.row->addWidget(CheckBox1);
    frame.row->addStretch(1);

    m_lines = new CountLineModel(this);
    m_lines->setDetailsTyped(false);
    m_delegate = AddCountGrid(this, frame, CountEntryColumns(false), m_lines, &DBGridEh1);
    // Connected once the model and the grid exist, because the refresh fills them.
    connect(ECmb_PDDH, &QComboBox::currentIndexChanged, this, [this] { TBtnRefreshClick(); });
}

TfrmWZ_PDDXG::~TfrmWZ_PDDXG() = default;

qint64 TfrmWZ_PDDXG::chosenSheet() const
{
    // Gives 0 when nothing is selected and also when the entry carries no id, as after a deletion.
    // Saving and deleting do nothing for 0.
    return ECmb_PDDH->currentIndex() >= 0 ? ECmb_PDDH->currentData().toLongLong() : 0;
}

void TfrmWZ_PDDXG::FormShow()
{
    const WzParameters &p = wzParams();
    // Set before the refresh below loads lines into the model.
    m_lines->setAmountDecimals(AmountDecimals(p.WZ_SYDJJEBLSWXS));
    // This is the workstation's date, not the server's.
    LabelDQRQ->setText(QDate::currentDate().toString(u"yyyy.MM.dd"_s));
    ReadAndRollBack([&] { FillOpenSheets(hisDb(), session().DeptId, *ECmb_PDDH); });
    ApplyCountEntryColumnRules(*DBGridEh1, p);
    LoadGridLayout(u"库存物资管理子系统"_s, this);
    // Called directly because filling the list fires the signal only if the index changes; an
    // empty list would otherwise leave the lines unread.
    TBtnRefreshClick();
    SetEditState(false);
}

void TfrmWZ_PDDXG::TBtnRefreshClick()
{
    // Cleared before reading, so the date stays blank when no sheet is chosen.
    LabelRQ->clear();
    DBGridEh1->clearFilter();
    const qint64 sheet = chosenSheet();
    QList<CountLine> lines;
    const auto read = [&] {
        // Also called for sheet 0, so the lines shown always come from the current choice; only
        // the date query is skipped then.
        lines = ReadSheetLines(hisDb(), sheet);
        if (sheet != 0)
            LabelRQ->setText(FormatDate8(
                hisDb().scalar(u"select PDRQ00 from WZ_PD0000 where PDID00 = ?"_s, {sheet}).toString()));
    };
    ReadAndRollBack(read, [&] { m_lines->setLines({lines.begin(), lines.end()}); });
    DBGridEh1->clearFilter();
}

void TfrmWZ_PDDXG::SetEditState(bool modify)
{
    m_modifying = modify;
    SetCountEntryState(*this, *m_lines, *DBGridEh1, modify);
}

void TfrmWZ_PDDXG::TBtnEditClick()
{
    SetEditState(true);
    FocusCountColumn(*DBGridEh1, *m_lines);
}

void TfrmWZ_PDDXG::TBtnCancelClick()
{
    SetEditState(false);
    // Loads the stored lines again, which drops the quantities typed since the last save.
    TBtnRefreshClick();
}

void TfrmWZ_PDDXG::TBtnSaveClick()
{
    const qint64 sheet = chosenSheet();
    if (sheet == 0)
        return;
    // A cell still being typed is posted first.
    m_delegate->commitPendingEdit();
    // The lines are collected inside the call, after the pending cell has been posted, so the last
    // typed quantity is included.
    if (!sheetWritten(*DBGridEh1, [&] {
            return SaveCountSheet(hisDb(), sheet, session().DeptId, m_lines->countLines());
        }))
        return;
    // The print takes the sheet by its id and not from the grid, so it has to follow the save. It
    // is offered before the refresh, while the saved sheet is still the chosen one.
    if (AskYesNo(u"盘点单保存成功！是否打印?"_s, u"询问"_s))
        TBtnPrintClick();
    SetEditState(false);
    TBtnRefreshClick();
}

void TfrmWZ_PDDXG::TBtnDeleteClick()
{
    const qint64 sheet = chosenSheet();
    if (sheet == 0)
        return;
    if (!AskYesNo(u"是否确定删除盘点单["_s + QString::number(sheet) + u"]?"_s, u"询问"_s))
        return;
    if (!sheetWritten(*DBGridEh1,
                      [&] { return DeleteCountSheet(hisDb(), sheet, session().DeptId); }))
        return;
    ShowMsg(u"盘点单删除成功！"_s, 3);
    // The number stays listed; behind it there is no sheet any more.
    ECmb_PDDH->setItemData(ECmb_PDDH->currentIndex(), QVariant());
    // Changing an entry's data does not change the index, so no signal starts this refresh. The id
    // now reads as 0, which blanks the date and replaces the deleted sheet's lines.
    TBtnRefreshClick();
    SetEditState(false);
}

void TfrmWZ_PDDXG::TBtnPrintClick()
{
    PreviewStoredCountSheet(hisDb(), chosenSheet(), CheckBox1->isChecked());
}

void TfrmWZ_PDDXG::TBtnEmptyPrintClick()
{
    PreviewEmptyCountSheet(hisDb());
}

void TfrmWZ_PDDXG::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmOperateModel::FormKeyDown(sender, key, shift);
    // The Enter rule is tried before the edge keys and ends the handling when it uses the key. A
    // key of 0 was already used up by the base class.
    if (key == 0 || CountGridEnterKey(sender, *DBGridEh1, *m_delegate, key))
        return;
    // A stored sheet gets no line here: Ins adds none.
    CountGridEdgeKey(this, sender, *DBGridEh1, m_delegate, key, shift);
}
