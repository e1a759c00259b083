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

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    QToolBar *toolBar = MakeWindowToolBar(this);
    AddToolButton(toolBar, u"TBtnConfirm"_s, u"确认(&Q)"_s, this, &TfrmWZ_ZLPDSH::TBtnConfirmClick);
    AddToolButton(toolBar, u"TBtnFind"_s, u"查找(&L)"_s, this, &TfrmWZ_ZLPDSH::TBtnFindClick);
    AddToolButton(toolBar, u"TBtnRefresh"_s, u"刷新(&R)"_s, this, &TfrmWZ_ZLPDSH::TBtnRefreshClick);
    AddToolButton(toolBar, u"TBtnOption"_s, u"选项(&O)"_s, this, &TfrmWZ_ZLPDSH::TBtnOptionClick);
    AddToolButton(toolBar, u"TBtnPrint"_s, u"打印(&P)"_s, this, &TfrmWZ_ZLPDSH::TBtnPrintClick);
    AddToolButton(toolBar, u"TBtnExit"_s, u"退出(&X)"_s, this, &TfrmWZ_ZLPDSH::TBtnExitClick);
    layout->addWidget(toolBar);

    auto *header = new QWidget(this);
    header->setObjectName(u"Panel1"_s);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(6, 2, 6, 2);
    auto *numberLabel = new QLabel(u"盘点单号"_s, header);
    ECmb_PDDH = new QComboBox(header);
    ECmb_PDDH->setObjectName(u"ECmb_PDDH"_s);
    ECmb_PDDH->setMinimumWidth(160);
    numberLabel->setBuddy(ECmb_PDDH);
    row->addWidget(numberLabel);
    row->addWidget(ECmb_PDDH);
    StPDRQ = AddHeaderText(header, row, u"盘点日期"_s, u"StPDRQ"_s, 80);
    StWZSX = AddHeaderText(header, row, u"一级分类"_s, u"StWZSX"_s, 80);
    StYJFL = AddHeaderText(header, row, u"二级分类"_s, u"StYJFL"_s, 80);
    StWZLB = AddHeaderText(header, row, u"三级分类"_s, u"StWZLB"_s, 80);
    row->addWidget(new QLabel(u"备注"_s, header));
    EditBZ = new QLineEdit(header);
    EditBZ->setObjectName(u"EditBZ"_s);
    EditBZ->setMaxLength(100);
    row->addWidget(EditBZ, 1);
    layout->addWidget(header);

    DBGridEh1 = new WzDataGrid(this);
    DBGridEh1->setObjectName(u"DBGridEh1"_s);
    m_lines = new QSqlQueryModel(this);
    QList<WzGridColumn> columns;
    for (const WzGridColumn &c : SheetLineColumns(false))
        if (c.fieldName != u"PH0000"_s)
            columns << c;
    DBGridEh1->setColumns(columns);
    DBGridEh1->setSourceModel(m_lines);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setAlternateRowColours(true);
    layout->addWidget(DBGridEh1, 1);
    AddListNavigator(toolBar, DBGridEh1, [this](int r) {
        DBGridEh1->setCurrentIndex(
            DBGridEh1->gridModel()->index(r, std::max(0, DBGridEh1->currentIndex().column())));
    });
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
        const QSignalBlocker quiet(ECmb_PDDH);
        ECmb_PDDH->clear();
        for (const auto &s : sheets)
            ECmb_PDDH->addItem(s.second, s.first);
        ECmb_PDDH->setCurrentIndex(ECmb_PDDH->count() > 0 ? 0 : -1);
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

void TfrmWZ_ZLPDSH::TBtnFindClick()
{
    DBGridEh1->filterByColumn();
}

void TfrmWZ_ZLPDSH::TBtnOptionClick()
{
    DBGridEh1->chooseColumns(objectName());
}

void TfrmWZ_ZLPDSH::TBtnExitClick()
{
    close();
}

void TfrmWZ_ZLPDSH::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    if (key == Qt::Key_Insert || (key == Qt::Key_Delete && (shift & Qt::ControlModifier))) {
        key = 0;
        return;
    }
    TfrmOperateModel::FormKeyDown(sender, key, shift);
}
