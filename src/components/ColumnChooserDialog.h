#pragma once

#include <QDialog>

class QListWidget;

// The dialog "设置选项" of the grid agent: hidden columns on the left ("待选字段："),
// shown ones on the right ("选中字段："), moved between the lists with four buttons or a
// double click.
class ColumnChooserDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ColumnChooserDialog(QWidget *parent = nullptr);

    QListWidget *hiddenList() const { return m_hidden; }
    QListWidget *shownList() const { return m_shown; }
    QStringList shownCaptions() const;

    // Moves the selected items (or, without a selection, the current one) from one
    // list to the other; the "all" form moves every item.
    static void moveSelected(QListWidget *from, QListWidget *to);
    static void moveAll(QListWidget *from, QListWidget *to);

private:
    QListWidget *m_hidden;
    QListWidget *m_shown;
};
