#pragma once

#include "components/LineGridKeys.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class LineRows;
class PendingEditDelegate;
class QEvent;
class QToolBar;
class QToolButton;
class QVBoxLayout;
class QWidget;
class TInputEditBDE;
class WzDataGrid;
struct TQueryOption;

// What every document input window does the same way, for the window that owns it: the
// tool bar, the edit state and the widgets it switches, the document shown and whether
// it is saved, the close question, 上一单 / 下一单, the walk over the line grid's cells
// and its keys, the lookups that open over a cell, and the first steps of a save. The
// window keeps what is its own (its columns, header fields, checks and store) and calls
// the frame from its handlers.
class DocumentInputFrame : public QObject
{
public:
    // The edit states, in the order of every window's own state (browse 0, add 1,
    // modify 2).
    enum class State { Browse, Add, Modify };

    struct Tool
    {
        const char16_t *name;
        const char16_t *caption;
        std::function<void()> click;
        bool visible = true;
    };

    // What the edit state switches: enabled only while browsing, shown only while
    // browsing (tool buttons), enabled only while editing.
    struct StateWidgets
    {
        QList<QWidget *> browseEnabled;
        QList<QToolButton *> browseShown;
        QList<QWidget *> editEnabled;
    };

    explicit DocumentInputFrame(QWidget *window);

    // ---- the tool bar --------------------------------------------------------------
    // The window's layout, top down, with its tool bar (named "ToolBar1", the buttons in
    // order) first.
    QVBoxLayout *addToolBar(std::initializer_list<Tool> tools);
    QToolButton *button(const QString &name) const;

    // ---- the edit state ------------------------------------------------------------
    void setStateWidgets(StateWidgets widgets) { m_stateWidgets = std::move(widgets); }
    // The same by the tool buttons' names; more widgets enabled only while editing.
    void setStateButtons(const QStringList &browseEnabled, const QStringList &browseShown,
                         const QStringList &editEnabled, const QList<QWidget *> &moreEditEnabled = {});
    // Switches the widgets and the lines' editing; the window does the rest.
    void setState(State state);
    State state() const { return m_state; }
    bool editing() const { return m_state != State::Browse; }
    template<class E> E stateAs() const { return E(int(m_state)); }
    template<class E> static State stateOf(E state) { return State(int(state)); }

    // ---- the document shown --------------------------------------------------------
    QString docId;
    // False from the first change typed until the document is saved or dropped.
    bool clean = true;
    // FormCloseQuery: true when the window may close (saved, or Yes to question).
    bool closeQuery(const QString &question) const;
    // 上一单 (-1) / 下一单 (1) over the open documents (openIds reads them): the pressed
    // button is disabled at an end (false); otherwise both are enabled and docId is the
    // new one. A database error shows its dialog (false).
    bool step(const std::function<QList<qint64>()> &openIds, int step);
    // What 上一单 / 下一单 walk over, and the refresh that shows the document stepped to.
    void setStepping(std::function<QList<qint64>()> openIds, std::function<void()> refresh);
    // 上一单 (-1) / 下一单 (1) with them.
    void stepDocument(int step);

    // ---- the line grid -------------------------------------------------------------
    void setGrid(WzDataGrid *grid, LineRows *lines, PendingEditDelegate *delegate);
    WzDataGrid *grid() const { return m_grid; }
    PendingEditDelegate *delegate() const { return m_delegate; }
    int currentRow() const;
    QString currentField() const;
    void toCell(int row, const QString &field);
    // The row the cursor is on, or the first.
    int rowOrFirst() const;

    // ---- lookups over a cell -------------------------------------------------------
    // A lookup edit lying hidden over the grid until a key opens it; its keys and its
    // focus come to the window (and so to this frame).
    TInputEditBDE *addCellLookup(QWidget *gridArea, const QString &name, int width, int inputField);
    // What leaving a lookup does with the row it was opened on: fills the line from the
    // pick (the line as it was before the lookup opened is back in place when restored
    // is true) and moves on; the frame then hides and clears the lookup.
    using LookupLeft = std::function<void(TInputEditBDE *lookup, int row, bool byEnter)>;
    void setLookupLeft(LookupLeft left) { m_lookupLeft = std::move(left); }
    // Opens lookup over the name cell of the current row with the option and the key
    // typed; the line is kept to be put back when nothing is picked.
    void openNameLookup(TInputEditBDE *lookup, const TQueryOption &option, const QString &text);
    // Shows lookup over the current cell, empty, without keeping the line.
    void openCellLookup(TInputEditBDE *lookup);
    bool lookupOpen() const;
    // Leaves the open lookup (nothing when none is open).
    void leaveLookup(bool byEnter);

    // ---- keys ----------------------------------------------------------------------
    // The keys of an open cell lookup (Enter leaves it, Esc drops it); true when used up.
    bool cellLookupKey(QObject *sender, int &key);
    // Tab and Shift+Tab across the grid.
    void tabKey(int &key, Qt::KeyboardModifiers shift);
    // Enter, Ins and Ctrl+Del in the grid (LineGridKeyDown).
    LineGridKey gridKey(QObject *sender, int &key, Qt::KeyboardModifiers shift,
                        const QString &nameField, const std::function<void()> &enter);
    // A header lookup whose leaving (focus out) runs left.
    void onLeave(TInputEditBDE *lookup, std::function<void()> left);
    // What a character typed into the grid itself does (true when it is used up).
    void setGridCharacter(std::function<bool(QChar)> typed) { m_typed = std::move(typed); }
    // The window's event filter: a character typed into the grid goes to the grid
    // character handler; focus leaving a cell lookup leaves it, leaving a header lookup
    // runs its handler. True when the event is used up.
    bool filterEvent(QObject *watched, QEvent *event);

    // The first steps of 取消: a new document is dropped (docId cleared), an open lookup
    // left. Nothing is written before 保存, so nothing needs undoing in the database.
    void beginCancel();

    // ---- saving --------------------------------------------------------------------
    // The first steps of 保存: the cell being edited is posted, an open lookup left, and
    // a last line without nameField dropped (in modify state the cursor stays on the row
    // it was on, within the lines). False while browsing: nothing is saved then.
    bool beginSave(const QString &nameField, bool trimName = true);

private:
    QWidget *m_window;
    QToolBar *m_toolBar = nullptr;
    StateWidgets m_stateWidgets;
    State m_state = State::Browse;
    WzDataGrid *m_grid = nullptr;
    LineRows *m_lines = nullptr;
    PendingEditDelegate *m_delegate = nullptr;
    QList<TInputEditBDE *> m_cellLookups;
    QList<QPair<TInputEditBDE *, std::function<void()>>> m_leaves;
    LookupLeft m_lookupLeft;
    std::function<bool(QChar)> m_typed;
    std::function<QList<qint64>()> m_openIds;
    std::function<void()> m_refresh;
    TInputEditBDE *m_openLookup = nullptr;
    int m_lookupRow = -1;
    bool m_restore = false;
    std::any m_lineBefore;
    bool m_leaving = false;
};
