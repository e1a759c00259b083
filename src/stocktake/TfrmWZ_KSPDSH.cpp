/*
 * Audits the login department's unconfirmed stocktake sheet: one sheet at a time is loaded, its
 * header and lines are shown read-only, and it is confirmed with the typed remark. Showing the
 * window sets the amount formats and ends in a refresh, which fills m_sheet, m_sheetNumber and
 * m_sheetDate of the base frame. Confirming hands department, user and remark to
 * ConfirmDepartmentSheet(), offers the profit and loss table while the sheet is still loaded, and
 * then refreshes to bring up the next open one.
 */
#include "stocktake/TfrmWZ_KSPDSH.h"

#include "common/db/DbError.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "common/session/WzParams.h"
#include "common/text/AmountRounding.h"
#include "common/text/TextRoutines.h"
#include "components/GridLayouts.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "stocktake/DepartmentStocktake.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

QList<WzGridColumn> auditColumns()
{
    return {WithFooter(ReadOnlyColumn(u"WZSXMC"_s, u"类别"_s, 90), FooterKind::Text, u"合计："_s),
            WithFooter(ReadOnlyColumn(u"WZMC00"_s, u"名称"_s, 160), FooterKind::Count),
            ReadOnlyColumn(u"WZGG00"_s, u"规格"_s, 90), ReadOnlyColumn(u"WZXH00"_s, u"型号"_s, 70),
            ReadOnlyColumn(u"WZDW00"_s, u"单位"_s, 40), NumberColumn(u"DJ0000"_s, u"单价(元)"_s, 70),
            NumberColumn(u"ZMS000"_s, u"帐面|数量"_s, 70),
            WithFooter(NumberColumn(u"ZMJE00"_s, u"帐面|金额"_s, 80), FooterKind::Sum),
            NumberColumn(u"SWS000"_s, u"实存|数量"_s, 70),
            WithFooter(NumberColumn(u"SWJE00"_s, u"实存|金额"_s, 80), FooterKind::Sum),
            NumberColumn(u"YKS000"_s, u"盈亏|数量"_s, 70),
            WithFooter(NumberColumn(u"YKJE00"_s, u"盈亏|金额"_s, 80), FooterKind::Sum),
            ReadOnlyColumn(u"HGH000"_s, u"货柜号"_s, 60)};
}

} // namespace

TfrmWZ_KSPDSH::TfrmWZ_KSPDSH(QWidget *parent)
    : StocktakeAuditFrame(u"frmWZ_KSPDSH"_s, u"科室盘点单审核"_s, parent)
{
    m_siteProfitLossForm = false;
    const StocktakeFrame frame = makeAuditFrame(false);
    StPDDH = AddHeaderText(frame.header, frame.row, u"盘点单号"_s, u"StPDDH"_s, 130);
    StPDRQ = AddHeaderText(frame.header, frame.row, u"盘点日期"_s, u"StPDRQ"_s);
    stSX = AddHeaderText(frame.header, frame.row, u"属性"_s, u"stSX"_s);
    addRemarkAndLines(frame, u"EditBZ"_s, auditColumns());
}

TfrmWZ_KSPDSH::~TfrmWZ_KSPDSH() = default;

void TfrmWZ_KSPDSH::FormShow()
{
    // The number of decimals comes from a parameter, so the format is set when the window is shown
    // and not in auditColumns(). Columns are matched by field name, which makes their order
    // irrelevant here.
    const QString format = AmountDisplayFormat(AmountDecimals(wzParams().WZ_SYDJJEBLSWXS));
    for (int c = 0; c < DBGridEh1->gridColumnCount(); ++c) {
        const QString f = DBGridEh1->columnFieldName(c);
        if (f == u"ZMJE00"_s || f == u"SWJE00"_s || f == u"YKJE00"_s) {
            // A changed copy replaces the column, so its caption, width and footer stay as they
            // were.
            WzGridColumn column = DBGridEh1->gridColumn(c);
            column.displayFormat = format;
            DBGridEh1->replaceGridColumn(c, column);
        }
    }
    LoadGridLayout(u"库存物资管理子系统"_s, this);
    TBtnRefreshClick();
}

void TfrmWZ_KSPDSH::TBtnRefreshClick()
{
    forgetSheet();
    for (QLabel *l : {StPDDH, StPDRQ, stSX})
        l->clear();
    try {
        // With several open sheets the lowest PDID00 wins, so they come up for audit one after
        // another.
        QSqlQuery q = hisDb().select(u"select PDID00, WZSXMC, PDRQ00, PDDH00 from VW_WZ_PD0000"
                                     " where PDBZ00 = '0' and PDLX00 = '2' and PDBMBH = ?"
                                     " order by PDID00 limit 1"_s,
                                     {session().DeptId});
        if (q.next()) {
            m_sheet = q.value(0).toLongLong();
            stSX->setText(q.value(1).toString().trimmed());
            const QString rawDate = q.value(2).toString().trimmed();
            m_sheetDate = FormatDate8(rawDate);
            StPDRQ->setText(rawDate);
            m_sheetNumber = q.value(3).toString().trimmed();
            StPDDH->setText(m_sheetNumber);
        }
        // Outside the if on purpose: with no open sheet the lines are read too, for the state
        // forgetSheet() left, and the labels stay blank.
        readLines(u"WZSXMC, PDMXID"_s);
    } catch (const DbError &e) {
        hisDb().rollback();
        ShowErrorDialog(u"错误"_s, e);
    }
}

void TfrmWZ_KSPDSH::TBtnConfirmClick()
{
    try {
        // False means nothing was confirmed: the window reloads and no table is offered.
        if (!ConfirmDepartmentSheet(hisDb(), session().DeptId, session().UserId, m_remark->text())) {
            TBtnRefreshClick();
            return;
        }
    } catch (const DbError &e) {
        hisDb().rollback();
        ShowErrorDialog(u"错误"_s, u"数据出错,可能是数据重复.*"_s, e.fullText());
        DBGridEh1->setSelectedGridColumn(0);
        return;
    }
    // Must come before the refresh, which calls forgetSheet() and then loads another sheet's
    // number and date.
    offerProfitLoss();
    TBtnRefreshClick();
}
