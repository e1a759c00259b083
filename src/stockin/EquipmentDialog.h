#pragma once

#include <QDialog>

class QLabel;
class QStatusBar;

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
