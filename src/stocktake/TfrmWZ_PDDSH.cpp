/*
 * Shows one open count sheet at a time and confirms it. Picking a number in ECmb_PDDH triggers the
 * refresh, which reads the sheet's header into m_sheet and the labels and then loads its lines.
 * Confirming works on m_sheet, the sheet last read as open, and not on the list's current entry.
 * After a confirmation the profit and loss table is offered first and the window is then emptied.
 */
#include "stocktake/TfrmWZ_PDDSH.h"

#include "common/db/DbError.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "common/session/WzParams.h"
#include "common/text/TextRoutines.h"
#include "components/LookupRules.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentFlowWidgets.h"
#include "stocktake/CountGridKeys.h"
#include "stocktake/CountSheets.h"
#include "stocktake/StocktakeWindowParts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

TfrmWZ_PDDSH::TfrmWZ_PDDSH(QWidget *parent)
    : StocktakeAuditFrame(u"frmWZ_PDDSH"_s, u"库存物资盘点单审核"_s, parent)
{
    const StocktakeFrame frame = makeAuditFrame(true);
    ECmb_PDDH = AddSheetList(frame.header, frame.row, 180);
    LabelRQ = AddPlainText(frame.header, frame.row, u"盘点单生成日期"_s, u"LabelRQ"_s);
    LabelLB = AddPlainText(frame.header, frame.row, u"类别"_s, u"LabelLB"_s);
    addRemarkAndLines(frame, u"EdtBZ"_s, SheetLineColumns(false), false);
    // Connected last, because the refresh writes to the labels and the grid built above. Changes
    // of the index made by code fire it too.
    connect(ECmb_PDDH, &QComboBox::currentIndexChanged, this, [this] { TBtnRefreshClick(); });
}

TfrmWZ_PDDSH::~TfrmWZ_PDDSH() = default;

void TfrmWZ_PDDSH::FormShow()
{
    ApplySheetColumnRules(*DBGridEh1, wzParams());
    fillSheets();
    // If filling the list leaves its index unchanged, no signal comes, so the refresh is called
    // here as well.
    TBtnRefreshClick();
}

void TfrmWZ_PDDSH::fillSheets()
{
    ReadAndRollBack([&] { FillOpenSheets(hisDb(), session().DeptId, *ECmb_PDDH); });
}

void TfrmWZ_PDDSH::TBtnRefreshClick()
{
    forgetSheet();
    LabelRQ->clear();
    LabelLB->clear();
    // 0 stands for no choice; the header query is then skipped, but readLines still runs.
    const qint64 chosen = ECmb_PDDH->currentIndex() >= 0 ? ECmb_PDDH->currentData().toLongLong() : 0;
    try {
        if (chosen != 0) {
            // The condition on PDBZ00 is checked again here because the list is filled only when
            // the window is shown. A sheet that is no longer open gives no row, and m_sheet is not
            // set from it.
            QSqlQuery q = hisDb().select(u"select PDID00, WZSXMC, PDRQ00, PDDH00 from VW_WZ_PD0000"
                                         " where PDBZ00 = '0' and PDID00 = ? and PDBMBH = ?"_s,
                                         {chosen, session().DeptId});
            if (q.next()) {
                m_sheet = q.value(0).toLongLong();
                m_category = q.value(1).toString().trimmed();
                LabelLB->setText(m_category);
                m_sheetDate = FormatDate8(q.value(2).toString());
                m_sheetNumber = q.value(3).toString().trimmed();
                LabelRQ->setText(m_sheetDate);
            }
        }
        readLines(u"PDMXID"_s);
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
    }
}

void TfrmWZ_PDDSH::TBtnConfirmClick()
{
    if (m_sheet == 0) {
        ShowWarning(u"请先选择盘点单！"_s);
        return;
    }
    if (!AskYesNo(u"是否确定审核盘点单["_s + m_sheetNumber + u"]?"_s, u"询问"_s))
        return;
    try {
        // False means that nothing was confirmed although the database raised no error. The
        // refresh then reads the state anew, and no profit and loss table is offered.
        if (!ConfirmCountSheet(hisDb(), m_sheet, session().DeptId, session().UserId, m_remark->text())) {
            ShowWarning(StaleSheetMessage());
            TBtnRefreshClick();
            return;
        }
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, u"数据出错,可能是数据重复.*"_s, QString::fromUtf8(e.what()));
        DBGridEh1->setSelectedGridColumn(0);
        return;
    }
    // Called while m_sheet still holds the confirmed sheet; the reset follows.
    offerProfitLoss();
    m_sheet = 0;
    ECmb_PDDH->setCurrentIndex(-1);
    TBtnRefreshClick();
}

void TfrmWZ_PDDSH::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmOperateModel::FormKeyDown(sender, key, shift);
    // A key of 0 was already used up by the base class.
    if (key == 0 || !KeyFromWithin(sender, DBGridEh1))
        return;
    // Enter goes to the next line, same column; the grid's edges add no line.
    if (lookupEnterKey(key)) {
        // With 5 lines, Enter on row 3 moves to row 4; on row 4 the test 5 < 5 fails and the
        // cursor stays. The key is used up in both cases.
        const QModelIndex current = DBGridEh1->currentIndex();
        if (current.isValid() && current.row() + 1 < DBGridEh1->gridModel()->rowCount())
            DBGridEh1->setCurrentIndex(current.sibling(current.row() + 1, current.column()));
        key = 0;
        return;
    }
    CountGridEdgeKey(this, sender, *DBGridEh1, nullptr, key, shift);
}
