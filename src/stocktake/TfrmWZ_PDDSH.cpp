#include "stocktake/TfrmWZ_PDDSH.h"

#include "common/db/DbError.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "common/session/WzParams.h"
#include "common/text/TextRoutines.h"
#include "components/LookupRules.h"
#include "components/StatusText.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/DocumentLists.h"
#include "stocktake/CountGridKeys.h"
#include "stocktake/CountSheets.h"
#include "stocktake/StocktakeWindowParts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

TfrmWZ_PDDSH::TfrmWZ_PDDSH(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(u"frmWZ_PDDSH"_s);
    setWindowTitle(u"库存物资盘点单审核"_s);

    const StocktakeFrame frame = MakeStocktakeFrame(this);
    using B = StocktakeButton;
    AddStocktakeButtons(frame.toolBar, this,
                        {B::Confirm, B::Find, B::Refresh, B::Option, B::Print, B::Exit, B::Help});
    ECmb_PDDH = AddSheetList(frame.header, frame.row, 180);
    LabelRQ = AddPlainText(frame.header, frame.row, u"盘点单生成日期"_s, u"LabelRQ"_s);
    LabelLB = AddPlainText(frame.header, frame.row, u"类别"_s, u"LabelLB"_s);
    frame.row->addWidget(new QLabel(u"备注"_s, frame.header));
    EdtBZ = new QLineEdit(frame.header);
    EdtBZ->setObjectName(u"EdtBZ"_s);
    EdtBZ->setMaxLength(100);
    frame.row->addWidget(EdtBZ, 1);

    m_lines = new QSqlQueryModel(this);
    m_lines->clear();
    DBGridEh1 = AddStocktakeGrid(this, frame, SheetLineColumns(false), m_lines, false);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(ECmb_PDDH, &QComboBox::currentIndexChanged, this, [this] { TBtnRefreshClick(); });
}

TfrmWZ_PDDSH::~TfrmWZ_PDDSH() = default;

void TfrmWZ_PDDSH::FormShow()
{
    ApplySheetColumnRules(*DBGridEh1, wzParams());
    fillSheets();
    TBtnRefreshClick();
}

void TfrmWZ_PDDSH::fillSheets()
{
    try {
        FillOpenSheets(hisDb(), session().DeptId, *ECmb_PDDH);
        hisDb().rollback();
    } catch (const DbError &e) {
        hisDb().rollback();
        ShowErrorDialog(u"错误"_s, e);
    }
}

void TfrmWZ_PDDSH::TBtnRefreshClick()
{
    m_sheet = 0;
    m_sheetDate.clear();
    m_sheetNumber.clear();
    LabelRQ->clear();
    LabelLB->clear();
    const qint64 chosen = ECmb_PDDH->currentIndex() >= 0 ? ECmb_PDDH->currentData().toLongLong() : 0;
    try {
        if (chosen != 0) {
            QSqlQuery q = hisDb().select(u"select PDID00, WZSXMC, PDRQ00, PDDH00 from VW_WZ_PD0000"
                                         " where PDBZ00 = '0' and PDID00 = ? and PDBMBH = ?"_s,
                                         {chosen, session().DeptId});
            if (q.next()) {
                m_sheet = q.value(0).toLongLong();
                LabelLB->setText(q.value(1).toString().trimmed());
                m_sheetDate = FormatDate8(q.value(2).toString());
                m_sheetNumber = q.value(3).toString().trimmed();
                LabelRQ->setText(m_sheetDate);
            }
        }
        ReadLinesModel(*m_lines, DocumentListQuery {u"select * from VW_WZ_PDMX00 where PDID00 = ?"
                                                    " order by PDMXID"_s,
                                                    {m_sheet}});
        hisDb().rollback();
        DBGridEh1->clearFilter();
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
        if (!ConfirmCountSheet(hisDb(), m_sheet, session().DeptId, session().UserId, EdtBZ->text())) {
            ShowWarning(StaleSheetMessage());
            TBtnRefreshClick();
            return;
        }
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, u"数据出错,可能是数据重复.*"_s, QString::fromUtf8(e.what()));
        DBGridEh1->setSelectedGridColumn(0);
        return;
    }
    if (AskYesNo(u"盘点单确认成功！是否打印盘点损益报表?"_s, u"询问"_s))
        printProfitLoss();
    EdtBZ->clear();
    m_sheet = 0;
    ECmb_PDDH->setCurrentIndex(-1);
    TBtnRefreshClick();
}

void TfrmWZ_PDDSH::printProfitLoss()
{
    ProfitLossTexts t;
    try {
        t.hospital = session().HospitalName;
        t.maker = session().UserName;
        t.department = session().DeptName;
        t.sheetDate = m_sheetDate;
        t.sheetNumber = m_sheetNumber;
        t.category = LabelLB->text();
        t.remark = EdtBZ->text().trimmed();
        t.today = ServerDateInWords(hisDb());
        t.total = hisDb()
                      .scalar(u"select coalesce(sum(YKJE00), 0) from WZ_PDMX00 where PDID00 = ?"_s,
                              {m_sheet})
                      .toString();
        hisDb().rollback();
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
        return;
    }
    PreviewProfitLoss(hisDb(), m_sheet, ProfitLossFormOfSite(wzParams().WZ_YYGXH), false, t);
}

void TfrmWZ_PDDSH::TBtnPrintClick()
{
    if (m_sheet == 0)
        return;
    printProfitLoss();
}

void TfrmWZ_PDDSH::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmOperateModel::FormKeyDown(sender, key, shift);
    if (key == 0 || !KeyFromWithin(sender, DBGridEh1))
        return;
    // Enter goes to the next line, same column; the grid's edges add no line.
    if (lookupEnterKey(key)) {
        const QModelIndex current = DBGridEh1->currentIndex();
        if (current.isValid() && current.row() + 1 < DBGridEh1->gridModel()->rowCount())
            DBGridEh1->setCurrentIndex(current.sibling(current.row() + 1, current.column()));
        key = 0;
        return;
    }
    CountGridEdgeKey(this, sender, *DBGridEh1, nullptr, key, shift);
}
