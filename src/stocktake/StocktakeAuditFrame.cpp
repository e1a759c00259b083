/*
 * Works on one stocktake sheet at a time, known by the id, date, number and category held in the
 * members. A derived window calls makeAuditFrame and then addRemarkAndLines, which creates the
 * remark, the model and the grid that the later methods need. It then sets the sheet members
 * itself and calls readLines; id 0 means that no sheet is shown. Printing reads the total afresh
 * from the database but takes the sheet's other texts from the members, so these must belong to
 * the lines on screen.
 */
#include "stocktake/StocktakeAuditFrame.h"

#include "common/db/DbError.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "common/session/WzParams.h"
#include "components/WzDataGrid.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/DocumentLists.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQueryModel>

using namespace Qt::StringLiterals;

StocktakeAuditFrame::StocktakeAuditFrame(const QString &name, const QString &caption,
                                         QWidget *parent)
    : TfrmOperateModel(parent)
{
    setObjectName(name);
    setWindowTitle(caption);
}

StocktakeAuditFrame::~StocktakeAuditFrame() = default;

StocktakeFrame StocktakeAuditFrame::makeAuditFrame(bool withHelp)
{
    const StocktakeFrame frame = MakeStocktakeFrame(this);
    using B = StocktakeButton;
    if (withHelp)
        AddStocktakeButtons(frame.toolBar, this,
                            {B::Confirm, B::Find, B::Refresh, B::Option, B::Print, B::Exit, B::Help});
    else
        AddStocktakeButtons(frame.toolBar, this,
                            {B::Confirm, B::Find, B::Refresh, B::Option, B::Print, B::Exit});
    return frame;
}

void StocktakeAuditFrame::addRemarkAndLines(const StocktakeFrame &frame, const QString &remarkName,
                                            const QList<WzGridColumn> &columns,
                                            bool alternateColours)
{
    frame.row->addWidget(new QLabel(u"备注"_s, frame.header));
    m_remark = new QLineEdit(frame.header);
    m_remark->setObjectName(remarkName);
    m_remark->setMaxLength(100);
    frame.row->addWidget(m_remark, 1);

    // The model has to exist before the grid, which is built on it.
    m_lines = new QSqlQueryModel(this);
    DBGridEh1 = AddStocktakeGrid(this, frame, columns, m_lines, alternateColours);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

// Empties the members only: the grid keeps its rows until readLines runs again, and the remark
// keeps its text.
void StocktakeAuditFrame::forgetSheet()
{
    m_sheet = 0;
    m_sheetDate.clear();
    m_sheetNumber.clear();
    m_category.clear();
}

void StocktakeAuditFrame::readLines(const QString &orderBy)
{
    // orderBy goes into the SQL text as it stands, so it must be a column list fixed in the code;
    // only the sheet id is bound.
    ReadLinesModel(*m_lines,
                   DocumentListQuery {u"select * from VW_WZ_PDMX00 where PDID00 = ? order by "_s + orderBy,
                                      {m_sheet}});
    // Ends the transaction of the read. Uncommitted work on this connection would be lost with it,
    // so commit before calling.
    hisDb().rollback();
    DBGridEh1->clearFilter();
}

void StocktakeAuditFrame::offerProfitLoss()
{
    // The print reads the remark and the sheet members, so the remark is emptied only afterwards,
    // and forgetSheet must not run before this method.
    if (AskYesNo(u"盘点单确认成功！是否打印盘点损益报表?"_s, u"询问"_s))
        printProfitLoss();
    m_remark->clear();
}

void StocktakeAuditFrame::TBtnPrintClick()
{
    if (m_sheet != 0)
        printProfitLoss();
}

void StocktakeAuditFrame::printProfitLoss()
{
    ProfitLossTexts t;
    try {
        t.hospital = session().HospitalName;
        t.maker = session().UserName;
        t.department = session().DeptName;
        t.sheetDate = m_sheetDate;
        t.sheetNumber = m_sheetNumber;
        t.category = m_category;
        t.remark = m_remark->text().trimmed();
        t.today = ServerDateInWords(hisDb());
        // Sums over the whole sheet whatever the print form; coalesce turns the NULL sum of a
        // sheet without lines into 0.
        t.total = hisDb()
                      .scalar(u"select coalesce(sum(YKJE00), 0) from WZ_PDMX00 where PDID00 = ?"_s,
                              {m_sheet})
                      .toString();
        hisDb().rollback();
    } catch (const DbError &e) {
        // Rolled back before the dialog, so that no transaction stays open while it waits for the
        // user. The return then skips the preview, as the texts are incomplete.
        hisDb().rollback();
        ShowErrorDialog(u"错误"_s, e);
        return;
    }
    PreviewProfitLoss(hisDb(), m_sheet,
                      m_siteProfitLossForm ? ProfitLossFormOfSite(wzParams().WZ_YYGXH)
                                           : ProfitLossForm::Default,
                      false, t);
}

void StocktakeAuditFrame::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    // A key taken here must not reach the base class as well.
    if (TakeLineKeys(key, shift))
        return;
    TfrmOperateModel::FormKeyDown(sender, key, shift);
}
