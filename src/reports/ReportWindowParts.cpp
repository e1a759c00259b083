#include "reports/ReportWindowParts.h"

#include "common/db/DbError.h"
#include "common/messages/Messages.h"
#include "common/db/SqlHelpers.h"
#include "common/session/Session.h"
#include "components/ExpandComboBox.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/DocumentQueryWidgets.h"
#include "printing/GridPrinter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolBar>

#include <algorithm>

using namespace Qt::StringLiterals;

void FillReportCombo(TExpandComboBox &combo, const QList<ComboEntry> &entries, int index)
{
    const QSignalBlocker quiet(combo);
    fillComboEntries(combo, entries);
    combo.setCurrentIndex(index < 0 ? combo.count() - 1 : std::min(index, combo.count() - 1));
}

TExpandComboBox *AddReportCombo(QWidget *parent, QHBoxLayout *row, const QString &caption,
                                const QString &name, int width)
{
    row->addWidget(new QLabel(caption, parent));
    TExpandComboBox *combo = makeFilterCombo(parent, name, width);
    row->addWidget(combo);
    return combo;
}

QLabel *AddAcceleratorLabel(QWidget *parent, QHBoxLayout *row, const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    row->addWidget(label);
    return label;
}

void AddReportNavigator(QToolBar *bar, WzDataGrid *grid)
{
    AddListNavigator(bar, grid, [grid](int row) {
        grid->setCurrentIndex(grid->gridModel()->index(row, std::max(0, grid->currentIndex().column())));
    });
}

void PreviewReportGrid(const WzDataGrid &grid, const QString &title, const QString &headerLeft)
{
    if (grid.gridModel()->rowCount() == 0)
        return;
    GridPrintSetup setup;
    setup.title = title;
    setup.pageHeaderLeft = headerLeft;
    setup.pageHeaderRight = u"第: &[Page] 页"_s;
    setup.pageFooterLeft = u"操作员:"_s + session().UserName;
    try {
        setup.pageFooterRight = u"打印日期："_s + GetServerDateText();
    } catch (const DbError &e) {
        ShowErrorDialog({}, e);
        return;
    }
    PreviewGridPrint(grid, setup);
}
