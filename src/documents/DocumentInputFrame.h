#pragma once

#include "components/GridColumn.h"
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

    // How the tool buttons take the focus: never (None: the focus stays where the user
    // works), or as a tool button does by itself (Tab: by the Tab key, at its own width).
    enum class ButtonFocus { None, Tab };

    explicit DocumentInputFrame(QWidget *window);

    // ---- the tool bar --------------------------------------------------------------
    // The window's layout, top down, with its tool bar (named "ToolBar1", the buttons in
    // order) first.
    QVBoxLayout *addToolBar(std::initializer_list<Tool> tools,
                            ButtonFocus focus = ButtonFocus::None);
    QToolButton *button(const QString &name) const;
    // The navigator over the line grid at the end of the tool bar (first, prior, next,
    // last): it moves the cursor to the row and keeps its column.
    void addLineNavigator();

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
    // The line grid ("DBGridEh1" over lines, edited through delegate, a cell opening on
    // any key) in a panel of its own (named areaName when one is given) that takes the
    // rest of layout; the frame works on it from now on.
    WzDataGrid *addLineGrid(QVBoxLayout *layout, const QList<WzGridColumn> &columns,
                            LineRows *lines, PendingEditDelegate *delegate,
                            const QString &areaName = {});
    // The panel under the grid (where its cell lookups lie); none before addLineGrid.
    QWidget *gridArea() const { return m_gridArea; }
    WzDataGrid *grid() const { return m_grid; }
    PendingEditDelegate *delegate() const { return m_delegate; }
    int currentRow() const;
    QString currentField() const;
    void toCell(int row, const QString &field);
    // The row the cursor is on, or the first.
    int rowOrFirst() const;
    // Enter on a column that is not the line's last: the cursor goes right to the next
    // shown column whose field is typed; true when there was one.
    bool toNextColumn(const std::function<bool(const QString &field)> &typed);

    // ---- lookups over a cell -------------------------------------------------------
    // A lookup edit lying hidden over the grid until a key opens it; its keys and its
    // focus come to the window (and so to this frame).
    TInputEditBDE *addCellLookup(QWidget *gridArea, const QString &name, int width, int inputField);
    // What leaving a lookup does with the row it was opened on: fills the line from the
    // pick (the line as it was before the lookup opened is back in place when restored
    // is true) and moves on; the frame then hides and clears the lookup.
    using LookupLeft = std::function<void(TInputEditBDE *lookup, int row, bool byEnter)>;
    void setLookupLeft(LookupLeft left) { m_lookupLeft = std::move(left); }
    // Whether leaving a lookup otherwise than by Enter gives the grid the focus (true);
    // false leaves the focus where it went.
    bool lookupLeftToGrid = true;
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
    // A check that failed: its message as a warning (none when empty), then the focus to
    // the header control it names or else to the cell (row, field) when row is one.
    // Returns false, for the check's result.
    bool showProblem(const QString &message, QWidget *control, int row, const QString &field);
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
    QWidget *m_gridArea = nullptr;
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
