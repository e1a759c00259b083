/*
 * Lists the consumables of the session's department by expiry date and prints them. Three radio
 * buttons choose whether the start date, the end date or both limit the list; that choice enables
 * the matching pickers and goes into the query with both dates. The list is read when the window
 * is shown, on a new category, on refresh, and when Return leaves the last enabled picker.
 * Choosing another bound or date does not read it by itself.
 */
#include "reports/TfrmWZ_WZXQGL.h"

#include "common/db/DbError.h"
#include "common/db/ServerClock.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "common/session/WzParams.h"
#include "components/ExpandComboBox.h"
#include "components/TDBgridEhAgent.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "documents/DocumentFlowWidgets.h"
#include "printing/GridPrinter.h"
#include "reports/ReportWindowParts.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSqlQueryModel>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TfrmWZ_WZXQGL::TfrmWZ_WZXQGL(QWidget *parent) : ReportGridWindow(parent)
{
    setObjectName(u"frmWZ_WZXQGL"_s);
    setWindowTitle(u"消耗品有效期管理"_s);
    setStartMaximized(true);

    const ReportFrame frame = MakeReportFrame(this);
    AddQueryButtons(frame.bar, this);
    AddToolButton(frame.bar, u"BtnPrint"_s, u"打印(&P)"_s, this, &TfrmWZ_WZXQGL::BtnPrintClick);
    AddExitButtons(frame.bar, this);

    QHBoxLayout *filters = frame.filters;
    ECmb_WZSX = AddReportCombo(this, filters, u"类别"_s, u"ECmb_WZSX"_s, 110);
    AddAcceleratorLabel(this, filters, u"(&1)"_s, ECmb_WZSX);
    filters->addSpacing(12);
    filters->addWidget(new QLabel(u"失效日期"_s, this));
    DTPStart = MakeDatePicker(this, u"DTPStart"_s);
    // Made before its place in the row, since the accelerator label takes it as its target; the
    // order on the screen follows the addWidget calls.
    DTPEnd = MakeDatePicker(this, u"DTPEnd"_s);
    // Alt+2 goes to the picker that is enabled (FormKeyDown).
    AddAcceleratorLabel(this, filters, u"(&2)"_s, DTPEnd);
    filters->addWidget(DTPStart);
    filters->addWidget(new QLabel(u"--"_s, this));
    filters->addWidget(DTPEnd);
    RBStart = new QRadioButton(u"起始"_s, this);
    RBStart->setObjectName(u"RBStart"_s);
    RBEnd = new QRadioButton(u"结束"_s, this);
    RBEnd->setObjectName(u"RBEnd"_s);
    RBBoth = new QRadioButton(u"起始+结束"_s, this);
    RBBoth->setObjectName(u"RBBoth"_s);
    RBEnd->setChecked(true);
    for (QRadioButton *b : {RBStart, RBEnd, RBBoth}) {
        filters->addWidget(b);
        // clicked answers to the user and not to setChecked, so the preset above does not reach
        // boundChosen; the constructor calls it once itself.
        connect(b, &QRadioButton::clicked, this, &TfrmWZ_WZXQGL::boundChosen);
    }

    m_rows = new QSqlQueryModel(this);
    DBGridEh1 = AddReportGrid(this, frame, ExpiryColumns(wzParams()), m_rows);
    DBGridEh1->setFooterVisible(false);

    ShowServerDay(DTPStart, DTPEnd);
    boundChosen();
    QList<ComboEntry> categories = firstLevelCategories(hisDb());
    categories << allCategoriesEntry();
    FillReportCombo(*ECmb_WZSX, categories, -1);
    // Connected after the fill, so the first read waits for FormShow.
    connect(ECmb_WZSX, &QComboBox::currentIndexChanged, this, &TfrmWZ_WZXQGL::TBtnRefreshClick);
}

TfrmWZ_WZXQGL::~TfrmWZ_WZXQGL() = default;

// The inverse of currentBound. End leaves the switch and shares the last return, which also serves
// as the fallback.
QRadioButton *TfrmWZ_WZXQGL::boundButton(ExpiryBound bound) const
{
    switch (bound) {
    case ExpiryBound::Start:
        return RBStart;
    case ExpiryBound::Both:
        return RBBoth;
    case ExpiryBound::End:
        break;
    }
    return RBEnd;
}

ExpiryBound TfrmWZ_WZXQGL::currentBound() const
{
    if (RBStart->isChecked())
        return ExpiryBound::Start;
    if (RBBoth->isChecked())
        return ExpiryBound::Both;
    // End is the default, also when no button is checked.
    return ExpiryBound::End;
}

// Start enables the first picker alone, End the second alone, Both the two together. FormKeyDown
// relies on these states to decide where the focus goes.
void TfrmWZ_WZXQGL::boundChosen()
{
    const ExpiryBound bound = currentBound();
    DTPStart->setEnabled(bound != ExpiryBound::End);
    DTPEnd->setEnabled(bound != ExpiryBound::Start);
}

void TfrmWZ_WZXQGL::FormShow()
{
    TBtnRefreshClick();
}

void TfrmWZ_WZXQGL::TBtnRefreshClick()
{
    // The filter goes by the category's caption; an entry with an empty value passes a null string
    // instead.
    const QString category = ECmb_WZSX->currentValue().isEmpty() ? QString() : ECmb_WZSX->currentText();
    try {
        // Both dates are passed even when one picker is disabled; the bound tells the query which
        // of them count.
        ReadLinesModel(*m_rows, ExpiryRows(session().DeptId, category, currentBound(),
                                           DTPStart->date(), DTPEnd->date()));
        DBGridEh1->clearFilter();
    } catch (const DbError &e) {
        ShowErrorDialog({}, e);
    }
}

void TfrmWZ_WZXQGL::BtnPrintClick()
{
    PrintDictionaryGrid(*DBGridEh1, u"消耗品有效期信息"_s);
}

void TfrmWZ_WZXQGL::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmQueryModel::FormKeyDown(sender, key, shift);
    // The base handler has already used the key.
    if (key == 0)
        return;
    if (shift.testFlag(Qt::AltModifier)) {
        if (key == Qt::Key_1) {
            ECmb_WZSX->setFocus();
            key = 0;
        } else if (key == Qt::Key_2) {
            // With both pickers enabled the start date comes first; with End chosen it is disabled
            // and the focus goes to the end date.
            if (DTPStart->isEnabled())
                DTPStart->setFocus();
            else if (DTPEnd->isEnabled())
                DTPEnd->setFocus();
            key = 0;
        }
        // Other Alt combinations stop here, so Alt+Return in a date field does not refresh.
        return;
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    // Return walks through the range: from the start date to the end date, and from there to the
    // refresh. With Start chosen the end picker is disabled, so Return in the start date refreshes
    // at once.
    if (KeyFromWithin(sender, DTPStart)) {
        if (DTPEnd->isEnabled())
            DTPEnd->setFocus();
        else
            TBtnRefreshClick();
        key = 0;
    } else if (KeyFromWithin(sender, DTPEnd)) {
        TBtnRefreshClick();
        key = 0;
    }
}
