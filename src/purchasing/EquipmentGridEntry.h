#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class EquipmentGridDelegate;
class EquipmentRowModel;
class TInputEditBDE;
class WzDataGrid;

// Typing rows into an equipment grid (the lines of the equipment stock-in, the
// accessories of a line): Enter walks the columns in the window's order and, at the end
// of a row, starts the next one once the rows pass the window's check; Down on the last
// row does the same; Ctrl+Del drops the current row; Ins does nothing; Tab walks the
// columns, also while browsing. A blank, digit or letter typed into a lookup column opens
// that lookup over the cell, and leaving it copies its pick into the row. The window
// previews every key and hands the grid's and the lookups' keys on here.
class EquipmentGridEntry : public QObject
{
    Q_OBJECT
public:
    EquipmentGridEntry(QWidget *window, WzDataGrid *grid, EquipmentRowModel *rows,
                       QObject *parent = nullptr);

    // A lookup over the cells of a column. take copies its pick into the row and returns
    // whether the lookup closes; enterField is where Enter in it puts the cursor.
    struct CellLookup
    {
        QString field;
        TInputEditBDE *edit = nullptr;
        QString enterField;
        std::function<bool(int row)> take;
    };
    // The edit must be a sibling of the grid.
    void addLookup(const CellLookup &lookup);

    // The field Enter moves to from a field; an empty text ends the row.
    void setEnterOrder(std::function<QString(const QString &field)> next)
    {
        m_next = std::move(next);
    }
    // The check the rows pass before a row is added (it tells the user why not).
    void setRowCheck(std::function<bool()> check) { m_check = std::move(check); }
    // Where a new row starts.
    void setFirstField(const QString &field) { m_firstField = field; }
    // Whether the first key typed into an empty grid makes a row.
    void setBlankGridStartsRow(bool on) { m_blankStarts = on; }
    // Characters a column takes; the others are dropped.
    void setKeyFilter(std::function<bool(const QString &field, QChar c)> filter);

    // Rows are typed only while editing (the model is editable then); leaving it closes
    // an open lookup.
    void setEditing(bool on);
    bool editing() const { return m_editing; }

    enum class KeyUse {
        Ignored, // not a key of the grid: the window goes on with it
        Consumed, // handled; nobody else sees it
        PassedOn, // handled (or left to a lookup's pop-up); it still goes to its control
    };
    KeyUse keyDown(QObject *sender, int key, Qt::KeyboardModifiers modifiers);

    // The row after the current one's check, at the first field; false when the check
    // refused.
    bool startNextRow();
    void toField(const QString &field);
    void toCell(int row, const QString &field);
    QString currentField() const;
    int currentRow() const;
    // The cell being edited and an open lookup are finished as leaving them would.
    void finishEditing();
    TInputEditBDE *openLookup() const;
    EquipmentGridDelegate *delegate() const { return m_delegate; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool typed(QChar c);
    void enterStep();
    void open(int lookup, const QString &text);
    void leave(bool byEnter);
    // The lookup an object is; -1 when it is none.
    int lookupOf(QObject *object) const;

    QWidget *m_window;
    WzDataGrid *m_grid;
    EquipmentRowModel *m_rows;
    EquipmentGridDelegate *m_delegate;
    QList<CellLookup> m_lookups;
    std::function<QString(const QString &)> m_next;
    std::function<bool()> m_check;
    QString m_firstField;
    bool m_blankStarts = false;
    bool m_editing = false;
    int m_open = -1; // the lookup that is open
    int m_openRow = -1;
    bool m_leaving = false;
};
