/*
 * Adds a condition on the grid's current column to its model, or clears the conditions there.
 * FilterByColumn first rejects columns it cannot filter, then offers the current cell's value as
 * the starting text of a modal dialog, and builds the condition from the two texts handed back.
 * The conditions live in the grid's model, not in this object.
 */
#include "components/TDbGridEhFilter.h"

#include "common/text/HisPublic.h"
#include "common/messages/Messages.h"
#include "common/messages/Presenter.h"
#include "components/GridFilter.h"
#include "components/TFrmLookFor_GridEh.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

TDbGridEhFilter::TDbGridEhFilter(QObject *parent) : QObject(parent) { }

bool TDbGridEhFilter::FilterByColumn()
{
    if (!m_grid)
        return false;
    WzGridModel *model = m_grid->gridModel();
    if (!model->isOpen())
        return false;
    const int position = m_grid->selectedGridColumn();
    if (position < 0)
        return false;
    const int column = m_grid->logicalColumn(position);
    if (model->sourceColumn(column) < 0)
        return false;
    const WzGridColumn &def = model->column(column);
    const FilterFieldType type = filterFieldType(model->fieldType(column));
    if (type.type == FilterType::Unsupported) {
        // A condition the rows cannot be compared by would only empty the grid.
        ShowWarning(u"["_s + splitCaption(def.caption).lower
                    + u"]列的数据类型不能作为查询条件！"_s);
        return false;
    }

    // Stays empty without a current row or for a null value.
    QString start;
    const int row = m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : -1;
    if (row >= 0) {
        const QVariant value = model->fieldValue(row, column);
        // A column showing its codes as texts starts from the text the user sees.
        if (!value.isNull() && !def.pickList.isEmpty()) {
            start = columnDisplayText(def, value);
        } else if (!value.isNull()) {
            // Dates take the DateToYMD form that the dialog also gives its picked dates; values
            // already stored as strings pass unchanged.
            start = type.type == FilterType::DateTime && value.typeId() != QMetaType::QString
                ? DateToYMD(true, value.toDateTime().date())
                : value.toString();
        }
    }

    TFrmLookFor_GridEh dialog(m_grid->window());
    // Both ends start from the same value, so a cell holding 5 offers the range 5 to 5.
    dialog.setup(start, start, def.fieldName, def.caption, type.name);
    const int result = presenter().execModal(&dialog);
    const QString low = dialog.low();
    // Accepted alone is not enough: the dialog also accepts on empty input, with the give-up flag
    // as its low text.
    if (result != QDialog::Accepted || low == QString::fromUtf16(kGiveUpFlag)
        || low.trimmed().isEmpty())
        return false;

    FilterCondition condition {def.fieldName, def.caption, type.type, low, dialog.high()};
    if (type.type == FilterType::Text) {
        // For text the dialog updates only its low text; high() would still return the starting
        // value.
        condition.high = condition.low;
        condition.shownAs = def.pickList;
    }
    model->addFilterCondition(condition);
    return true;
}

void TDbGridEhFilter::ClearFilter()
{
    if (m_grid)
        m_grid->gridModel()->clearFilter();
}
