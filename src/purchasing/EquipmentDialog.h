#pragma once

#include "components/GridColumn.h"

#include <QDialog>
#include <QList>

class QAbstractItemModel;
class QHBoxLayout;
class QLabel;
class QStatusBar;
class QVBoxLayout;
class TInputEditBDE;
class WzDataGrid;
struct TQueryOption;

// The building blocks the equipment windows are built from.

// The window's column of parts, starting with the tool bar, on whose layout the buttons
// go.
struct EquipmentFrame
{
    QVBoxLayout *layout;
    QHBoxLayout *toolBar;
};
EquipmentFrame MakeEquipmentFrame(QWidget *window);
// A grid over a source with its design columns; cells open their editor on a typed key
// or a double click wherever the source lets them be edited.
WzDataGrid *MakeEquipmentGrid(QWidget *parent, const QString &name, QAbstractItemModel *source,
                              const QList<WzGridColumn> &columns);
// A lookup on the main session.
TInputEditBDE *MakeEquipmentLookup(QWidget *parent, const QString &name, const TQueryOption &option);

// The status bar of the equipment windows: two panels, the mode and a hint.
QStatusBar *MakeEquipmentStatusBar(QWidget *parent, QLabel *(&panels)[2]);

// Base of the modal windows of equipment stock-in: the form font, FormShow when first
// shown and a form-level key preview, as the document windows have them, and a status
// bar whose first two panels the windows write.
class EquipmentDialog : public QDialog
{
    Q_OBJECT
public:
    explicit EquipmentDialog(QWidget *parent = nullptr);
    ~EquipmentDialog() override;

    QString statusText(int panel) const;

protected:
    // Every key pressed in the dialog reaches this first; setting key to 0 keeps it
    // from the control.
    virtual void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift);
    virtual void FormShow() { }

    void setStatusText(int panel, const QString &text);
    QStatusBar *statusBar() const { return m_statusBar; }

    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QStatusBar *m_statusBar;
    QLabel *m_panels[2];
    bool m_shown = false;
};
