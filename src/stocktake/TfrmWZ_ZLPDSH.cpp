#include "stocktake/TfrmWZ_ZLPDSH.h"

#include "common/db/DbError.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "common/session/WzParams.h"
#include "common/text/TextRoutines.h"
#include "components/GridLayouts.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/DocumentLists.h"
#include "stocktake/CountSheets.h"
#include "stocktake/StocktakeWindowParts.h"
#include "stocktake/TotalStocktake.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQueryModel>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

TfrmWZ_ZLPDSH::TfrmWZ_ZLPDSH(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(u"frmWZ_ZLPDSH"_s);
    setWindowTitle(u"总量盘点单审核"_s);

    const StocktakeFrame frame = MakeStocktakeFrame(this);
    using B = StocktakeButton;
    AddStocktakeButtons(frame.toolBar, this,
                        {B::Confirm, B::Find, B::Refresh, B::Option, B::Print, B::Exit});
    ECmb_PDDH = AddSheetList(frame.header, frame.row, 160);
    StPDRQ = AddHeaderText(frame.header, frame.row, u"盘点日期"_s, u"StPDRQ"_s, 80);
    StWZSX = AddHeaderText(frame.header, frame.row, u"一级分类"_s, u"StWZSX"_s, 80);
    StYJFL = AddHeaderText(frame.header, frame.row, u"二级分类"_s, u"StYJFL"_s, 80);
    StWZLB = AddHeaderText(frame.header, frame.row, u"三级分类"_s, u"StWZLB"_s, 80);
    frame.row->addWidget(new QLabel(u"备注"_s, frame.header));
    EditBZ = new QLineEdit(frame.header);
    EditBZ->setObjectName(u"EditBZ"_s);
    EditBZ->setMaxLength(100);
    frame.row->addWidget(EditBZ, 1);

    m_lines = new QSqlQueryModel(this);
    QList<WzGridColumn> columns;
    for (const WzGridColumn &c : SheetLineColumns(false))
        if (c.fieldName != u"PH0000"_s)
            columns << c;
    DBGridEh1 = AddStocktakeGrid(this, frame, columns, m_lines);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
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
    try {
        const QList<QPair<qint64, QString>> sheets = OpenTotalSheets(hisDb(), session().DeptId);
        hisDb().rollback();
        ShowSheets(*ECmb_PDDH, sheets);
    } catch (const DbError &e) {
        hisDb().rollback();
        ShowErrorDialog(u"错误"_s, e);
    }
}

void TfrmWZ_ZLPDSH::TBtnRefreshClick()
{
    fillSheets();
    showSheet();
}

void TfrmWZ_ZLPDSH::showSheet()
{
    m_sheet = 0;
    m_sheetDate.clear();
    m_sheetNumber.clear();
    for (QLabel *l : {StPDRQ, StWZSX, StYJFL, StWZLB})
        l->clear();
    const qint64 chosen = ECmb_PDDH->currentIndex() >= 0 ? ECmb_PDDH->currentData().toLongLong() : 0;
    try {
        if (chosen != 0) {
            const TotalSheetHeader h = ReadTotalSheet(hisDb(), chosen, session().DeptId);
            if (h.id != 0) {
                m_sheet = h.id;
                m_sheetNumber = h.number;
                m_sheetDate = FormatDate8(h.date);
                StPDRQ->setText(m_sheetDate);
                StWZSX->setText(h.level1);
                StYJFL->setText(h.level2);
                StWZLB->setText(h.level3);
            }
        }
        ReadLinesModel(*m_lines, DocumentListQuery {u"select * from VW_WZ_PDMX00 where PDID00 = ?"
                                                    " order by PDMXID"_s,
                                                    {m_sheet}});
        hisDb().rollback();
        DBGridEh1->clearFilter();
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
    const qint64 sheet = m_sheet;
    try {
        AuditTotalStocktake(hisDb(), sheet, session().UserId, EditBZ->text());
    } catch (const DbError &e) {
        hisDb().rollback();
        ShowErrorDialog(u"确认发生错误！"_s, RaisedMessage(e.serverTextOrMessage()), e.fullText());
        DBGridEh1->setSelectedGridColumn(0);
        return;
    }
    if (AskYesNo(u"盘点单确认成功！是否打印盘点损益报表?"_s, u"询问"_s))
        printProfitLoss(sheet);
    EditBZ->clear();
    TBtnRefreshClick();
}

void TfrmWZ_ZLPDSH::printProfitLoss(qint64 sheet)
{
    ProfitLossTexts t;
    try {
        t.hospital = session().HospitalName;
        t.maker = session().UserName;
        t.department = session().DeptName;
        t.sheetDate = m_sheetDate;
        t.sheetNumber = m_sheetNumber;
        t.category = StWZSX->text();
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
    PreviewProfitLoss(hisDb(), sheet, ProfitLossFormOfSite(wzParams().WZ_YYGXH), false, t);
}

void TfrmWZ_ZLPDSH::TBtnPrintClick()
{
    if (m_sheet != 0)
        printProfitLoss(m_sheet);
}

void TfrmWZ_ZLPDSH::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    if (TakeLineKeys(key, shift))
        return;
    TfrmOperateModel::FormKeyDown(sender, key, shift);
}
