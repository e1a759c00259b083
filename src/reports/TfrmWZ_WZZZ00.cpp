/*
 * Builds the window over one general ledger run of the login department and prints it in two ways.
 * A refresh turns the two category combos into a code prefix, runs the ledger routine for the year
 * and month, and reads the rows back under the run id it returns. That id is kept in m_runId next
 * to the rows in m_rows, because the page print works from the run while the grid print works from
 * the grid. Both prints do nothing until a refresh has brought rows.
 */
#include "reports/TfrmWZ_WZZZ00.h"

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
#include "printing/TfrmPrintGrid.h"
#include "reports/LedgerPrinting.h"
#include "reports/Ledgers.h"
#include "reports/ReportWindowParts.h"
#include "reports/StockQueries.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSqlQueryModel>
#include <QToolBar>

using namespace Qt::StringLiterals;

MonthSpinBox::MonthSpinBox(QWidget *parent) : QSpinBox(parent)
{
    setRange(1, 12);
}

QString MonthSpinBox::textFromValue(int value) const
{
    // Pads on the left, so 3 shows as "03" and 12 stays "12". The refresh passes Edit2's text
    // rather than its value, so the padded form is also what the ledger run receives.
    return QString::number(value).rightJustified(2, u'0');
}

TfrmWZ_WZZZ00::TfrmWZ_WZZZ00(QWidget *parent) : ReportGridWindow(parent)
{
    setObjectName(u"frmWZ_WZZZ00"_s);
    setWindowTitle(u"库存物资总帐"_s);
    setStartMaximized(true);

    const ReportFrame frame = MakeReportFrame(this);
    AddQueryButtons(frame.bar, this);
    AddToolButton(frame.bar, u"BtnPrint"_s, u"打印(&P)"_s, this, &TfrmWZ_WZZZ00::BtnPrintClick);
    AddToolButton(frame.bar, u"ToolButton1"_s, u"打印(&T)"_s, this, &TfrmWZ_WZZZ00::ToolButton1Click);
    AddExitButtons(frame.bar, this);

    QHBoxLayout *filters = frame.filters;
    AddCategoryCombos(this, filters, ECmb_WZSX, ECmb_EJLB);
    filters->addSpacing(12);
    filters->addWidget(new QLabel(u"年份"_s, this));
    Edit1 = new QSpinBox(this);
    Edit1->setObjectName(u"Edit1"_s);
    Edit1->setRange(2000, 2500);
    filters->addWidget(Edit1);
    Edit2 = new MonthSpinBox(this);
    Edit2->setObjectName(u"Edit2"_s);
    filters->addWidget(Edit2);
    AddReportCaption(this, filters, u"库 存 物 资 总 帐"_s);

    m_rows = new QSqlQueryModel(this);
    DBGridEh1 = AddReportGrid(this, frame, GeneralLedgerColumns(StockAmountFormat(wzParams())), m_rows);
    DBGridEh1->setFooterVisible(true);

    SqlSession &db = hisDb();
    FillReportCombo(*ECmb_WZSX, StockCategoryEntries(db), -1);
    // Must follow the fill of ECmb_WZSX, whose current value decides which second-level entries
    // are read.
    fillSecondLevel();
    // The month field is only hidden, not left out: its value still goes into each ledger run, and
    // unless changed it is the server's current month set below.
    Edit2->setVisible(GetCS(u"WZ_WZZZSFYFCX"_s, u"N"_s) == u"Y"_s);
    Edit1->setValue(db.scalar(u"select to_char(clock_timestamp(), 'YYYY')"_s).toInt());
    Edit2->setValue(db.scalar(u"select to_char(clock_timestamp(), 'MM')"_s).toInt());

    FollowCategoryCombo(this, ECmb_WZSX, [this] { fillSecondLevel(); });
}

TfrmWZ_WZZZ00::~TfrmWZ_WZZZ00() = default;

void TfrmWZ_WZZZ00::fillSecondLevel()
{
    FillReportCombo(*ECmb_EJLB, StockSecondLevelEntries(hisDb(), ECmb_WZSX->currentValue()));
}

QString TfrmWZ_WZZZ00::categoryLine(const QString &fallback) const
{
    // With a category "A" and a second level "B" the line reads "A   --    B"; with "A" alone it
    // is just "A". The second level is not looked at while no category is chosen.
    if (ECmb_WZSX->currentValue().trimmed().isEmpty())
        return fallback;
    QString line = ECmb_WZSX->currentText();
    if (!ECmb_EJLB->currentValue().trimmed().isEmpty())
        line += u"   --    "_s + ECmb_EJLB->currentText();
    return line;
}

void TfrmWZ_WZZZ00::TBtnRefreshClick()
{
    DBGridEh1->setFocus();
    try {
        SqlSession &db = hisDb();
        const QString prefix
            = StockCodePrefix(db, ECmb_WZSX->currentValue(), ECmb_EJLB->currentValue());
        const ReportRun run = RunGeneralLedger(db, session().DeptId, QString::number(Edit1->value()),
                                               Edit2->text(), prefix);
        // A run that is not to be shown leaves the former rows and run id in place.
        if (!ReportRunShown(run))
            return;
        ReadLinesModel(*m_rows, GeneralLedgerRows(run.runId));
        // Taken over only after the rows were read, so a DbError from the read does not move the
        // page print on to the new run.
        m_runId = run.runId;
        DBGridEh1->clearFilter();
    } catch (const DbError &e) {
        ShowErrorDialog({}, e);
    }
}

void TfrmWZ_WZZZ00::BtnPrintClick()
{
    // Before the first successful refresh m_runId is still 0, and this test keeps the preview from
    // being opened for it.
    if (m_rows->rowCount() == 0)
        return;
    PreviewGeneralLedger(m_runId, categoryLine(u"<全部>"_s));
}

void TfrmWZ_WZZZ00::ToolButton1Click()
{
    if (m_rows->rowCount() == 0)
        return;
    const SessionValues &s = session();
    const QString category = categoryLine({});
    PrintGrid(DBGridEh1, s.HospitalName + u"库存物资总帐"_s,
              category.isEmpty() ? QString() : u"类别:"_s + category,
              u"操作员:"_s + s.UserName + u"        制表时间:"_s
                  + QDate::currentDate().toString(u"yyyy-MM-dd"_s));
}
