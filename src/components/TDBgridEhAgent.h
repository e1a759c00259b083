#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <optional>

class ColumnChooserDialog;
class WzDataGrid;

// Which columns the chooser leaves shown: for every caption of the right list the first
// column carrying it (by the captions recorded in grid order). Nothing changes (no
// value) when the right list is empty.
std::optional<QList<bool>> chosenColumnVisibility(const QStringList &recordedCaptions,
                                                  const QStringList &shownCaptions);

// The grid agent of a window: lets the user choose which columns its grid shows. The
// window then saves the layout (SaveGridLayout).
class TDBgridEhAgent : public QObject
{
    Q_OBJECT
public:
    explicit TDBgridEhAgent(QObject *parent = nullptr);
    ~TDBgridEhAgent() override;

    void setSource(WzDataGrid *grid) { m_source = grid; }
    WzDataGrid *Source() const { return m_source; }

    // Builds the chooser dialog hidden and records the grid's columns (captions, field
    // names, widths in grid order). Windows call it when they are created.
    void AgentCreate();
    // Shows the chooser for the grid's columns as they are now and applies the choice
    // on OK; order and widths never change here. Returns whether the choice was applied.
    bool ShowColumnChooser();

    ColumnChooserDialog *dialog() const { return m_dialog.get(); }
    const QStringList &recordedCaptions() const { return m_captions; }
    const QStringList &recordedFieldNames() const { return m_fieldNames; }
    const QStringList &recordedWidths() const { return m_widths; }

private:
    QPointer<WzDataGrid> m_source;
    std::unique_ptr<ColumnChooserDialog> m_dialog;
    QStringList m_captions;
    QStringList m_fieldNames;
    QStringList m_widths;
};
