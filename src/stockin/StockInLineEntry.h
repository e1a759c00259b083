#pragma once

#include "stockin/StockInGridSettings.h"
#include "stockin/StockInInputRules.h"
#include "stockin/StockInLine.h"
#include "stockin/StockInSettings.h"

#include <QList>
#include <QObject>
#include <QPair>

class StockInGridDelegate;
class StockInLineModel;
class TInputEditBDE;
class WzDataGrid;

// Typing the lines of the stock-in window into its grid: Enter walks the columns in the
// workstation's order and starts the next line at the end of one, Ins and Ctrl+Del
// insert and delete lines, Down on the last line adds one, and a letter or a blank in
// the material, manufacturer, department or approval column opens that lookup over the
// cell, whose pick goes into the line. The window previews every key and hands the
// grid's and the lookups' keys on here.
class StockInLineEntry : public QObject
{
    Q_OBJECT
public:
    // The lookups are made beside the grid, in its parent, and named as the window's.
    StockInLineEntry(WzDataGrid *grid, StockInLineModel *lines, QObject *parent = nullptr);
    ~StockInLineEntry() override;

    void setup(const StockInSettings &settings, const StockInWindowSettings &window,
               const QList<QPair<QString, QString>> &tenderPeriods,
               const MaterialLookupLayout &materialLookup);
    // Lines are typed only in add and modify state; leaving them closes an open lookup.
    void setEditing(bool on);

    // What became of a key the window previewed.
    enum class KeyUse {
        Ignored, // not a key of the lines: the window goes on with it
        Consumed, // handled; nobody else sees it
        PassedOn, // handled (or left to a lookup's pop-up); it still goes to its control
    };
    KeyUse keyDown(QObject *sender, int key, Qt::KeyboardModifiers modifiers);

    // Enter in the grid: the next column of the Enter order, or at the end of the line
    // the next line (after the line-cap question).
    void enterStep();
    // The cursor at the start of the Enter order, on a line (one is added to an empty
    // grid).
    void toEnterStart();
    void toColumn(LineField field);
    void toFirstColumn();
    void toCell(int row, LineField field);
    void toRow(int row);

    // The cell being edited and an open lookup are finished as leaving them would.
    void finishEditing();

    LineField currentField() const;
    int currentRow() const;
    StockInGridDelegate *delegate() const { return m_delegate; }

    TInputEditBDE *IEdtWZMC = nullptr;
    TInputEditBDE *IEdtCJ = nullptr;
    TInputEditBDE *IEdtQGKS = nullptr;
    TInputEditBDE *IedtPZWH = nullptr;

Q_SIGNALS:
    // The user changed something of the lines: the window has unsaved work.
    void edited();
    // Enter ended a line, and the user answered the line-cap question with Yes.
    void saveRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool DBGridEh1KeyPress(QChar key);
    void insertLine();
    void deleteLine();
    void appendLineOnDown();
    void openCellLookup(TInputEditBDE *edit, const QString &text);
    void lookupLeft(TInputEditBDE *edit, bool byEnter);
    bool isCellLookup(QObject *object) const;

    WzDataGrid *m_grid;
    StockInLineModel *m_lines;
    StockInGridDelegate *m_delegate = nullptr;
    StockInSettings m_settings;
    StockInWindowSettings m_window;
    bool m_editing = false;
    // The lookup over a cell that is open, and the line it belongs to.
    TInputEditBDE *m_openLookup = nullptr;
    int m_lookupRow = -1;
    bool m_leavingLookup = false;
};
