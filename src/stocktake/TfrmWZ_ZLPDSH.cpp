/*
 * Lists the open total stocktakes of the session's department, shows one with its header and
 * lines, and audits it on confirmation. A refresh fills the number box, and the box's choice
 * drives showSheet, which reads the header again and sets the current sheet. TBtnConfirmClick acts
 * on that current sheet, not on the box, so the two stay in step through showSheet. Database
 * errors roll the session back before they are shown.
 */
#include "stocktake/TfrmWZ_ZLPDSH.h"

#include "common/db/DbError.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "common/session/WzParams.h"
#include "common/text/TextRoutines.h"
#include "components/GridLayouts.h"
#include "components/WzDataGrid.h"
#include "stocktake/CountSheets.h"
#include "stocktake/StocktakeWindowParts.h"
#include "stocktake/TotalStocktake.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQueryModel>

using namespace Qt::StringLiterals;

TfrmWZ_ZLPDSH::TfrmWZ_ZLPDSH(QWidget *parent)
    : StocktakeAuditFrame(u"frmWZ_ZLPDSH"_s, u"总量盘点单审核"_s, parent)
{
    const StocktakeFrame frame = makeAuditFrame(false);
    ECmb_PDDH = AddSheetList(frame.header, frame.row, 160);
    StPDRQ = AddHeaderText(frame.header, frame.row, u"盘点日期"_s, u"StPDRQ"_s, 80);
    StWZSX = AddHeaderText(frame.header, frame.row, u"一级分类"_s, u"StWZSX"_s, 80);
    StYJFL = AddHeaderText(frame.header, frame.row, u"二级分类"_s, u"StYJFL"_s, 80);
    StWZLB = AddHeaderText(frame.header, frame.row, u"三级分类"_s, u"StWZLB"_s, 80);
    QList<WzGridColumn> columns;
    for (const WzGridColumn &c : SheetLineColumns(false))
        if (c.fieldName != u"PH0000"_s)
            columns << c;
    addRemarkAndLines(frame, u"EditBZ"_s, columns);
    // Connected after the header labels exist, because showSheet clears them at each change of the
    // box.
    connect(ECmb_PDDH, &QComboBox::currentIndexChanged, this, [this] { showSheet(); });
}

TfrmWZ_ZLPDSH::~TfrmWZ_ZLPDSH() = default;

void TfrmWZ_ZLPDSH::FormShow()
{
    ApplySheetColumnRules(*DBGridEh1, wzParams());
    LoadGridLayout(u"库存物资管理子系统"_s, this);
    TBtnRefreshClick();
}

void TfrmWZ_ZLPDSH::fillSheets()
{
    QList<QPair<qint64, QString>> sheets;
    ReadAndRollBack([&] { sheets = OpenTotalSheets(hisDb(), session().DeptId); },
                    [&] { ShowSheets(*ECmb_PDDH, sheets); });
}

void TfrmWZ_ZLPDSH::TBtnRefreshClick()
{
    // showSheet is called explicitly as well, since a fill that leaves the index unchanged emits
    // no currentIndexChanged.
    fillSheets();
    showSheet();
}

void TfrmWZ_ZLPDSH::showSheet()
{
    forgetSheet();
    for (QLabel *l : {StPDRQ, StWZSX, StYJFL, StWZLB})
        l->clear();
    // An empty box has index -1 and gives 0, which skips the header read.
    const qint64 chosen = ECmb_PDDH->currentIndex() >= 0 ? ECmb_PDDH->currentData().toLongLong() : 0;
    try {
        if (chosen != 0) {
            const TotalSheetHeader h = ReadTotalSheet(hisDb(), chosen, session().DeptId);
            // A sheet audited or deleted since the box was filled comes back with id 0, and its
            // header texts stay empty.
            if (h.id != 0) {
                m_sheet = h.id;
                m_sheetNumber = h.number;
                m_sheetDate = FormatDate8(h.date);
                m_category = h.level1;
                StPDRQ->setText(m_sheetDate);
                StWZSX->setText(h.level1);
                StYJFL->setText(h.level2);
                StWZLB->setText(h.level3);
            }
        }
        readLines(u"PDMXID"_s);
    } catch (const DbError &e) {
        hisDb().rollback();
        ShowErrorDialog(u"错误"_s, e);
    }
}

void TfrmWZ_ZLPDSH::TBtnConfirmClick()
{
    if (m_sheet == 0 || m_lines->rowCount() == 0)
        return;
    if (!AskYesNo(u"是否确定审核盘点单["_s + QString::number(m_sheet) + u"]?"_s, u"询问"_s))
        return;
    try {
        AuditTotalStocktake(hisDb(), m_sheet, session().UserId, m_remark->text());
    } catch (const DbError &e) {
        hisDb().rollback();
        ShowErrorDialog(u"确认发生错误！"_s, RaisedMessage(e.serverTextOrMessage()), e.fullText());
        // The return skips the refresh, so the box keeps its choice after a refused audit.
        DBGridEh1->setSelectedGridColumn(0);
        return;
    }
    // Must come before the refresh: showSheet forgets the audited sheet and may load another one.
    offerProfitLoss();
    TBtnRefreshClick();
}
