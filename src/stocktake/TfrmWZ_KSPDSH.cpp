#include "stocktake/TfrmWZ_KSPDSH.h"

#include "common/db/DbError.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "common/session/WzParams.h"
#include "common/text/AmountRounding.h"
#include "common/text/TextRoutines.h"
#include "components/GridLayouts.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/DocumentLists.h"
#include "stocktake/DepartmentStocktake.h"
#include "stocktake/StocktakeWindowParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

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

TfrmWZ_KSPDSH::TfrmWZ_KSPDSH(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(u"frmWZ_KSPDSH"_s);
    setWindowTitle(u"科室盘点单审核"_s);

    const StocktakeFrame frame = MakeStocktakeFrame(this);
    using B = StocktakeButton;
    AddStocktakeButtons(frame.toolBar, this,
                        {B::Confirm, B::Find, B::Refresh, B::Option, B::Print, B::Exit});
    StPDDH = AddHeaderText(frame.header, frame.row, u"盘点单号"_s, u"StPDDH"_s, 130);
    StPDRQ = AddHeaderText(frame.header, frame.row, u"盘点日期"_s, u"StPDRQ"_s);
    stSX = AddHeaderText(frame.header, frame.row, u"属性"_s, u"stSX"_s);
    frame.row->addWidget(new QLabel(u"备注"_s, frame.header));
    EditBZ = new QLineEdit(frame.header);
    EditBZ->setObjectName(u"EditBZ"_s);
    EditBZ->setMaxLength(100);
    frame.row->addWidget(EditBZ, 1);

    m_lines = new QSqlQueryModel(this);
    DBGridEh1 = AddStocktakeGrid(this, frame, auditColumns(), m_lines);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

TfrmWZ_KSPDSH::~TfrmWZ_KSPDSH() = default;

void TfrmWZ_KSPDSH::FormShow()
{
    const QString format = AmountDisplayFormat(AmountDecimals(wzParams().WZ_SYDJJEBLSWXS));
    for (int c = 0; c < DBGridEh1->gridColumnCount(); ++c) {
        const QString f = DBGridEh1->columnFieldName(c);
        if (f == u"ZMJE00"_s || f == u"SWJE00"_s || f == u"YKJE00"_s) {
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
    m_sheet = 0;
    m_rawDate.clear();
    for (QLabel *l : {StPDDH, StPDRQ, stSX})
        l->clear();
    try {
        QSqlQuery q = hisDb().select(u"select PDID00, WZSXMC, PDRQ00, PDDH00 from VW_WZ_PD0000"
                                     " where PDBZ00 = '0' and PDLX00 = '2' and PDBMBH = ?"
                                     " order by PDID00 limit 1"_s,
                                     {session().DeptId});
        if (q.next()) {
            m_sheet = q.value(0).toLongLong();
            stSX->setText(q.value(1).toString().trimmed());
            m_rawDate = q.value(2).toString().trimmed();
            StPDRQ->setText(m_rawDate);
            StPDDH->setText(q.value(3).toString().trimmed());
        }
        ReadLinesModel(*m_lines, DocumentListQuery {u"select * from VW_WZ_PDMX00 where PDID00 = ?"
                                                    " order by WZSXMC, PDMXID"_s,
                                                    {m_sheet}});
        hisDb().rollback();
        DBGridEh1->clearFilter();
    } catch (const DbError &e) {
        hisDb().rollback();
        ShowErrorDialog(u"错误"_s, e);
    }
}

void TfrmWZ_KSPDSH::TBtnConfirmClick()
{
    const qint64 sheet = m_sheet;
    try {
        if (!ConfirmDepartmentSheet(hisDb(), session().DeptId, session().UserId, EditBZ->text())) {
            TBtnRefreshClick();
            return;
        }
    } catch (const DbError &e) {
        hisDb().rollback();
        ShowErrorDialog(u"错误"_s, u"数据出错,可能是数据重复.*"_s, e.fullText());
        DBGridEh1->setSelectedGridColumn(0);
        return;
    }
    if (AskYesNo(u"盘点单确认成功！是否打印盘点损益报表?"_s, u"询问"_s))
        printProfitLoss(sheet);
    EditBZ->clear();
    TBtnRefreshClick();
}

void TfrmWZ_KSPDSH::printProfitLoss(qint64 sheet)
{
    ProfitLossTexts t;
    try {
        t.hospital = session().HospitalName;
        t.maker = session().UserName;
        t.department = session().DeptName;
        t.sheetDate = FormatDate8(m_rawDate);
        t.sheetNumber = StPDDH->text();
        t.remark = EditBZ->text().trimmed();
        t.today = ServerDateInWords(hisDb());
        t.total = hisDb()
                      .scalar(u"select coalesce(sum(YKJE00), 0) from WZ_PDMX00 where PDID00 = ?"_s,
                              {sheet})
                      .toString();
        hisDb().rollback();
    } catch (const DbError &e) {
        hisDb().rollback();
        ShowErrorDialog(u"错误"_s, e);
        return;
    }
    PreviewProfitLoss(hisDb(), sheet, ProfitLossForm::Default, false, t);
}

void TfrmWZ_KSPDSH::TBtnPrintClick()
{
    if (m_sheet != 0)
        printProfitLoss(m_sheet);
}

void TfrmWZ_KSPDSH::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    if (TakeLineKeys(key, shift))
        return;
    TfrmOperateModel::FormKeyDown(sender, key, shift);
}
