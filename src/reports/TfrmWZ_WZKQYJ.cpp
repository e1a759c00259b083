/*
 * Shows the stock shortages of the session's department in one grid and prints them. Opening the
 * window runs categoryChanged, which refills the class combo for the chosen category and then
 * reads the list through TBtnRefreshClick; a new class goes straight to that read. Both prints
 * work on what the last successful read left in the grid.
 */
#include "reports/TfrmWZ_WZKQYJ.h"

#include "common/db/DbError.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/session/Parameters.h"
#include "common/session/Session.h"
#include "common/session/WzParams.h"
#include "components/ExpandComboBox.h"
#include "components/TDBgridEhAgent.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "documents/DocumentFlowWidgets.h"
#include "printing/GridPrinter.h"
#include "printing/TfrmPrintGrid.h"
#include "reports/ReportWindowParts.h"
#include "reports/StockQueries.h"

#include <QHBoxLayout>
#include <QSqlQueryModel>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TfrmWZ_WZKQYJ::TfrmWZ_WZKQYJ(QWidget *parent) : ReportGridWindow(parent)
{
    setObjectName(u"frmWZ_WZKQYJ"_s);
    setWindowTitle(u"物资库缺预警"_s);
    setStartMaximized(true);

    const ReportFrame frame = MakeReportFrame(this);
    AddQueryButtons(frame.bar, this);
    AddToolButton(frame.bar, u"BtnPrint"_s, u"打印(&P)"_s, this, &TfrmWZ_WZKQYJ::BtnPrintClick);
    AddToolButton(frame.bar, u"BtnPrintSheet"_s, u"打印(&O)"_s, this, &TfrmWZ_WZKQYJ::BtnPrintSheetClick);
    AddExitButtons(frame.bar, this);
    ECmb_WZSX = AddReportCombo(this, frame.filters, u"类别"_s, u"ECmb_WZSX"_s, 110);
    AddAcceleratorLabel(this, frame.filters, u"(&1)"_s, ECmb_WZSX);
    ECmb_EJLB = AddReportCombo(this, frame.filters, u"二级类别"_s, u"ECmb_EJLB"_s, 140);
    AddAcceleratorLabel(this, frame.filters, u"(&2)"_s, ECmb_EJLB);
    m_rows = new QSqlQueryModel(this);
    DBGridEh1 = AddReportGrid(this, frame, ShortageColumns(wzParams()), m_rows);

    // The class combo offers its items only: a typed text would name no class.
    FillReportCombo(*ECmb_WZSX, StockCategoryEntries(hisDb()), -1);
    // Connected after the category combo is filled, so the constructor itself reads no shortage
    // rows; FormShow starts the first read.
    connect(ECmb_WZSX, &QComboBox::currentIndexChanged, this, &TfrmWZ_WZKQYJ::categoryChanged);
    connect(ECmb_EJLB, &QComboBox::currentIndexChanged, this, &TfrmWZ_WZKQYJ::TBtnRefreshClick);
}

TfrmWZ_WZKQYJ::~TfrmWZ_WZKQYJ() = default;

void TfrmWZ_WZKQYJ::FormShow()
{
    categoryChanged();
}

void TfrmWZ_WZKQYJ::categoryChanged()
{
    // The entries are read before the combo is touched, so a DbError there leaves the old classes
    // in place and returns without refreshing the list.
    try {
        const bool deptOnly = GetCS(u"WZ_WZLBSCQYBMXZ"_s, u"N"_s) == u"Y"_s;
        FillReportCombo(*ECmb_EJLB, ShortageClassEntries(hisDb(), ECmb_WZSX->currentValue(),
                                                         deptOnly, session().DeptId));
    } catch (const DbError &e) {
        ShowErrorDialog({}, e);
        return;
    }
    TBtnRefreshClick();
}

void TfrmWZ_WZKQYJ::TBtnRefreshClick()
{
    // Counts the attempt, so a refresh that ends in DbError is counted as well.
    ++m_refreshes;
    // The query gets the category's displayed text, not its value. The value only decides whether
    // to filter: an entry with an empty value passes a null string instead of its caption.
    const QString category = ECmb_WZSX->currentValue().isEmpty() ? QString() : ECmb_WZSX->currentText();
    try {
        ReadLinesModel(*m_rows, ShortageRows(session().DeptId, category, ECmb_EJLB->currentValue()));
        DBGridEh1->clearFilter();
    } catch (const DbError &e) {
        ShowErrorDialog({}, e);
    }
}

void TfrmWZ_WZKQYJ::BtnPrintClick()
{
    PrintDictionaryGrid(*DBGridEh1, u"药品库存信息"_s, false, u"库存日期:"_s);
}

void TfrmWZ_WZKQYJ::BtnPrintSheetClick()
{
    // An empty list prints nothing, not even a titled blank sheet.
    if (m_rows->rowCount() == 0)
        return;
    PrintGrid(DBGridEh1, session().HospitalName + u"物资库缺预警表"_s, {}, {});
}

void TfrmWZ_WZKQYJ::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmQueryModel::FormKeyDown(sender, key, shift);
    // A key of 0 after the base handler means it has been used up; the branches below set 0 for
    // the same reason.
    if (key == 0 || !shift.testFlag(Qt::AltModifier))
        return;
    if (key == Qt::Key_1) {
        ECmb_WZSX->setFocus();
        key = 0;
    } else if (key == Qt::Key_2) {
        ECmb_EJLB->setFocus();
        key = 0;
    }
}
