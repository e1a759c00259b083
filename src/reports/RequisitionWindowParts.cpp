/*
 * Builds the filter-row widgets of the requisition windows and runs their previews, grid prints
 * and digit keys. The widgets made here are children of the parent passed in, so the pointers
 * handed back are borrowed and last no longer than that parent. Nothing is kept between calls.
 * AddItemLabels must run before ItemLabels::show or shown, which use its four label pointers
 * unchecked. A page-filled preview takes its data from the caller's fill function, while the grid
 * print works from the grid itself.
 */
#include "reports/RequisitionWindowParts.h"

#include "common/db/ServerClock.h"
#include "common/messages/Presenter.h"
#include "common/session/Session.h"
#include "components/InputEditBDE.h"
#include "components/UnitRootModel.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentFlowWidgets.h"
#include "printing/LayoutFilePrints.h"
#include "printing/TfrmPrintGrid.h"
#include "reports/LedgerPrinting.h"
#include "reports/RequisitionReports.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>

#include <exception>
#include <stdexcept>

using namespace Qt::StringLiterals;

TInputEditBDE *AddRequisitionLookup(QWidget *parent, QHBoxLayout *row, const QString &caption,
                                    const QString &name, const TQueryOption &option)
{
    auto *edit = new TInputEditBDE(parent);
    edit->setObjectName(name);
    edit->setDataBaseName(u"HIS_DB"_s);
    edit->setDispWinWidth(480);
    edit->setMinimumWidth(160);
    edit->setQueryOption(option);
    edit->setInputFieldIndex(svPYM);
    edit->setUserOptionsOnEnter(true);
    // As the label's buddy, the edit gets the focus when an "&" shortcut in the caption is
    // pressed.
    auto *label = new QLabel(caption, parent);
    label->setBuddy(edit);
    row->addWidget(label);
    row->addWidget(edit);
    return edit;
}

void AddRequisitionDates(QWidget *parent, QHBoxLayout *row, const QString &caption,
                         QDateEdit **start, QDateEdit **end)
{
    *start = MakeDatePicker(parent, u"StartDate"_s);
    *end = MakeDatePicker(parent, u"EndDate"_s);
    auto *label = new QLabel(caption, parent);
    label->setBuddy(*start);
    row->addWidget(label);
    row->addWidget(*start);
    auto *to = new QLabel(u"--(&3)"_s, parent);
    to->setBuddy(*end);
    row->addWidget(to);
    row->addWidget(*end);
    // The server clock is read once, so both pickers start on the same day even if midnight passes
    // meanwhile.
    const QDate today = ServerClock::now().date();
    (*start)->setDate(today);
    (*end)->setDate(today);
}

void ItemLabels::show(const PickedMaterial &item)
{
    name->setText(item.WZMC00);
    size->setText(item.WZGG00);
    model->setText(item.WZXH00);
    unit->setText(item.JLDW00);
}

PickedMaterial ItemLabels::shown() const
{
    // The labels hold just the four texts, so the first member comes back empty: the result serves
    // for printing, not for finding the item again.
    return {{}, name->text(), size->text(), model->text(), unit->text()};
}

ItemLabels AddItemLabels(QWidget *parent, QHBoxLayout *row)
{
    const auto shown = [&](const QString &caption, const QString &objectName) {
        row->addWidget(new QLabel(caption, parent));
        auto *value = new QLabel(parent);
        value->setObjectName(objectName);
        value->setTextFormat(Qt::PlainText); // the material's names as stored
        value->setMinimumWidth(70);
        row->addWidget(value);
        return value;
    };
    ItemLabels labels;
    labels.name = shown(u"品名："_s, u"LabelPM"_s);
    labels.size = shown(u"规格："_s, u"LabelGG"_s);
    labels.model = shown(u"型号："_s, u"LabelXH"_s);
    labels.unit = shown(u"计量单位："_s, u"LabelJLDW"_s);
    // The stretch takes the spare width, which keeps the labels together at the left.
    row->addStretch();
    return labels;
}

void PreviewPageFilled(QWidget *parent, const QString &layout,
                       const std::function<void(BandedReport &)> &fill)
{
    if (!LayoutFileAvailable(layout))
        return;
    try {
        // The layout is loaded before fill runs, and fill is called once, within this call, so it
        // may capture the caller's locals by reference.
        BandedReport report;
        LoadReportLayout(report, layout);
        fill(report);
        report.preview(parent);
    } catch (const std::exception &) {
        presenter().messageBox(u"警告"_s, RequisitionPrintFailedMessage(), Presenter::Icon::Error);
    }
}

void PrintRequisitionGrid(WzDataGrid *grid, const QString &department, const QDate &start,
                          const QDate &end)
{
    if (grid->gridModel()->rowCount() == 0)
        return;
    const GridPrintTexts t = RequisitionGridPrintTexts(department, start, end, session().UserName,
                                                       ServerClock::now().date());
    PrintGrid(grid, t.title, t.subtitle, t.footer);
}

bool MoveFocusOnDigit(QObject *sender, int &key, Qt::KeyboardModifiers shift, QWidget *grid,
                      const QList<QWidget *> &targets)
{
    // Alt counts even beside other modifiers, but a key from the grid must have none at all, so
    // Ctrl+1 there is left alone.
    const bool fromGrid = KeyFromWithin(sender, grid);
    if (!shift.testFlag(Qt::AltModifier) && !(fromGrid && shift == Qt::NoModifier))
        return false;
    // Key_3 gives index 2, the third target; Key_0 gives -1 and is refused, as is a digit beyond
    // the last target.
    const int index = key - Qt::Key_1;
    if (index < 0 || index >= targets.size())
        return false;
    targets.at(index)->setFocus();
    key = 0;
    return true;
}
