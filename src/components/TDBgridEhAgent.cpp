/*
 * Lets the user pick a grid's visible columns in a modal dialog and writes the choice back by
 * position. AgentCreate takes a snapshot of the grid's captions, ShowColumnChooser fills the
 * dialog from the live grid, and chosenColumnVisibility turns the returned captions into one flag
 * per recorded column.
 */
#include "components/TDBgridEhAgent.h"

#include "common/messages/Presenter.h"
#include "components/ColumnChooserDialog.h"
#include "components/WzDataGrid.h"

#include <QListWidget>

std::optional<QList<bool>> chosenColumnVisibility(const QStringList &recordedCaptions,
                                                  const QStringList &shownCaptions)
{
    if (shownCaptions.isEmpty())
        return std::nullopt;
    // Columns start hidden and only matched ones turn true: recorded A, B, C with shown C, A gives
    // true, false, true.
    QList<bool> visible(recordedCaptions.size(), false);
    for (const QString &caption : shownCaptions) {
        const qsizetype at = recordedCaptions.indexOf(caption);
        if (at >= 0)
            visible[at] = true;
    }
    return visible;
}

TDBgridEhAgent::TDBgridEhAgent(QObject *parent) : QObject(parent) { }

TDBgridEhAgent::~TDBgridEhAgent() = default;

void TDBgridEhAgent::AgentCreate()
{
    // Without a parent: the agent owns it, and it is centred on the screen.
    m_dialog = std::make_unique<ColumnChooserDialog>();
    m_dialog->hide();
    m_captions.clear();
    m_fieldNames.clear();
    m_widths.clear();
    if (!m_source)
        return;
    for (int position = 0; position < m_source->gridColumnCount(); ++position) {
        m_captions << m_source->columnCaption(position);
        m_fieldNames << m_source->columnFieldName(position);
        m_widths << QString::number(m_source->gridColumnWidth(position));
    }
}

bool TDBgridEhAgent::ShowColumnChooser()
{
    // Starts from a new dialog with empty lists and captions that match the grid as it is now.
    AgentCreate();
    if (!m_source)
        return false;
    for (int position = 0; position < m_source->gridColumnCount(); ++position) {
        QListWidget *list = m_source->isGridColumnVisible(position) ? m_dialog->shownList()
                                                                    : m_dialog->hiddenList();
        list->addItem(m_source->columnCaption(position));
    }
    // NoUpdate makes the first row current without selecting it.
    if (m_dialog->hiddenList()->count() > 0)
        m_dialog->hiddenList()->setCurrentRow(0, QItemSelectionModel::NoUpdate);

    const int result = presenter().execModal(m_dialog.get());
    // Copied out first, because the reset below destroys the list widgets.
    const QStringList shown = m_dialog->shownCaptions();
    m_dialog.reset();
    // The QPointer is tested again since the grid may have been destroyed during the modal run.
    if (result != QDialog::Accepted || !m_source)
        return false;
    const std::optional<QList<bool>> visible = chosenColumnVisibility(m_captions, shown);
    if (!visible)
        return false;
    for (int position = 0; position < visible->size(); ++position)
        m_source->setGridColumnVisible(position, visible->at(position));
    return true;
}
