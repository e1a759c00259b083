#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class DictionaryGrid;
class TInputEditBDE;

// A lookup edit that opens over a cell of a dictionary grid when the user types a
// blank, a digit or a letter into the cell's column, and hands its pick back when it is
// left: by Enter (the pick taken, the grid focused), by Escape (nothing taken) or by
// the focus moving elsewhere.
class DictionaryCellLookup : public QObject
{
    Q_OBJECT
public:
    // The pick's values (empty without a pick), the row of the model the lookup was
    // opened on, and whether Enter left it.
    using Left = std::function<void(int row, const QStringList &values, bool byEnter)>;

    DictionaryCellLookup(TInputEditBDE *edit, DictionaryGrid *grid, Left left);

    // Typing into field opens the lookup while active() says so. nameLookup: the cell
    // is the material name, which shows a blank while the lookup is open.
    void setTrigger(const QString &field, std::function<bool()> active, bool nameLookup = false);
    void open(const QString &text);
    bool isOpen() const { return m_row >= 0; }
    TInputEditBDE *edit() const { return m_edit; }

    // A key the window previews: true when it was used up.
    bool keyDown(QObject *sender, int key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void leave(bool byEnter);

    TInputEditBDE *m_edit;
    DictionaryGrid *m_grid;
    Left m_left;
    QString m_field;
    std::function<bool()> m_active;
    bool m_nameLookup = false;
    int m_row = -1;
    bool m_leaving = false;
};
