#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class MaterialGridDelegate;
class MaterialRowModel;
class TInputEditBDE;
class WzDataGrid;
struct WzParameters;

// Typing the rows of the material dictionary into its grid: Enter walks the shown
// columns that take input and reports when it passes the last one, a blank, digit or
// letter in the manufacturer, supplier, charge-category and charge-item columns opens
// that lookup over the cell, and a blank in a unit column (or Enter arriving there)
// opens the unit pick list. The window previews every key and hands the grid's and the
// lookups' keys on here.
class MaterialGridEntry : public QObject
{
    Q_OBJECT
public:
    // The lookups are made beside the grid, in its parent.
    MaterialGridEntry(WzDataGrid *grid, MaterialRowModel *rows, QObject *parent = nullptr);
    ~MaterialGridEntry() override;

    // manufacturerDept: the manufacturers of the department and of none only.
    void setup(const WzParameters &params, const QStringList &units,
               std::optional<qint64> manufacturerDept);
    // Rows are typed only in add and edit mode; leaving them closes an open lookup.
    void setEditing(bool on);
    // Fields Enter passes over (the code, and the tender fields without the right).
    void setPassedFields(const QSet<QString> &fields) { m_passed = fields; }
    // Asked before a picked charge item goes into the row (id, name); false keeps the
    // row's previous item.
    std::function<bool(const QString &, const QString &)> acceptChargeItem;

    enum class KeyUse { Ignored, Consumed, PassedOn };
    KeyUse keyDown(QObject *sender, int key, Qt::KeyboardModifiers modifiers);

    // Enter: the next shown column that takes input, or rowCompleted() past the last.
    void enterStep();
    // The cursor on a field of a row of the list; nothing when the filter hides the row.
    void toField(int row, const QString &field);
    // The first shown column of the row that takes input.
    void toFirstInputColumn(int row);
    void finishEditing();

    QString currentField() const;
    // The current row of the list (not of the grid, which a filter may narrow).
    int currentRow() const;
    MaterialGridDelegate *delegate() const { return m_delegate; }
    bool lookupOpen() const { return m_openLookup != nullptr; }

    TInputEditBDE *IEdtSCCJ = nullptr;
    TInputEditBDE *IEdtGHDW = nullptr;
    TInputEditBDE *IEdtSFLB = nullptr;
    TInputEditBDE *IEdtSFXM = nullptr;

Q_SIGNALS:
    void rowCompleted();
    void edited();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool gridKeyPress(QChar key);
    bool takesInput(int position) const;
    int nextInputPosition(int from) const;
    void openUnitList();
    void openCellLookup(TInputEditBDE *edit, const QString &text);
    void lookupLeft(TInputEditBDE *edit, bool byEnter);
    TInputEditBDE *lookupOf(const QString &field) const;
    bool isCellLookup(QObject *object) const;

    WzDataGrid *m_grid;
    MaterialRowModel *m_rows;
    MaterialGridDelegate *m_delegate = nullptr;
    QSet<QString> m_passed;
    bool m_editing = false;
    TInputEditBDE *m_openLookup = nullptr;
    QString m_lookupField;
    int m_lookupRow = -1;
    bool m_leavingLookup = false;
};
