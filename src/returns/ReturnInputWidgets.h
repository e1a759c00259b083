#pragma once

#include "components/GridColumn.h"
#include "components/PendingEditDelegate.h"
#include "returns/ReturnLine.h"
#include "returns/ReturnRules.h"
#include "returns/ReturnStore.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class DocumentInputFrame;
class QDateEdit;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class QWidget;
class ReturnLineModel;
class TExpandComboBox;
class TInputEditBDE;
class WzDataGrid;

// The header row and line grid of the return inputs of the storeroom (the return to
// stock and the supplier return): the same widgets under each window's captions, and
// what both do with them; the window's frame does the rest.
// The editing of a return grid's cells: the decimal fields take digits and one decimal
// point only; with pickLists a column with a pick list is chosen from its texts.
class ReturnGridDelegate : public PendingEditDelegate
{
public:
    ReturnGridDelegate(QList<RtField> decimalFields, bool pickLists, QObject *parent);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;

protected:
    void prepareEditor(QWidget *editor, const QModelIndex &index) const override;

private:
    QList<RtField> m_decimalFields;
    bool m_pickLists;
};

struct ReturnHeaderCaptions
{
    QString type; // the type box; empty: the window has none
    QString party; // 退库科室 / 退货单位
    QString returner;
    QString number;
};

struct ReturnInputWidgets
{
    QLabel *LblTKLX = nullptr;
    TExpandComboBox *EcombTKLX = nullptr;
    TInputEditBDE *IEdtTKKS = nullptr;
    QLineEdit *IEdtFHBMBH = nullptr;
    QLabel *LblTKR = nullptr;
    TExpandComboBox *ECmbTKR = nullptr;
    QLabel *LblRKDH = nullptr;
    QLineEdit *UMEdtRKDH = nullptr;
    QLineEdit *EditDATE = nullptr;
    QLabel *LblRKDate = nullptr;
    QDateEdit *RKDate = nullptr;
    QWidget *gridArea = nullptr;
    WzDataGrid *DBGridEh1 = nullptr;
    TInputEditBDE *lineLookup = nullptr;
    // The returner list is the picked party's staff (not only the stored returner).
    bool returnerListLoaded = false;

    // The returner and the chosen date by the site (none at "4", the date at "3").
    void showBySite(const ReturnSettings &settings);
    // The returners offered, and the preset one chosen (WZ_TKRMR, "N" the first).
    void fillReturners(const QList<ReturnChoice> &choices);
    void selectDefaultReturner(const QString &preset);
    // The switchable columns shown but those hidden, the free fields by their captions.
    void applyColumnRules(const QStringList &switchable, const QStringList &hidden,
                          const ReturnSettings &settings);
    // The shown document's number, dates and party.
    void showHeader(const ReturnHeader &header);
    // The return to save as the header shows it (the window adds its own fields).
    ReturnDocumentInput documentInput(ReturnEditState state, const QString &docId,
                                      const QString &docNumber,
                                      const std::vector<ReturnLine> &lines) const;
    // The header of no document.
    void clearHeader(const QString &partyId);
    // The window's keys while it edits: Alt+1 the party, Alt+2 the returner, Enter from
    // the party (partyLeft first) to the returner and on to the grid, Tab across the
    // grid, the line lookup's and the grid's keys (gridEnter at Enter).
    void keyDown(DocumentInputFrame &frame, QObject *sender, int &key, Qt::KeyboardModifiers shift,
                 const std::function<void()> &partyLeft,
                 const std::function<void()> &gridEnter) const;
};

// The line grid of a return window below its header: lines in columns, edited through
// delegate, handed to the frame; gridArea is where lookups over its cells lie.
WzDataGrid *MakeReturnGrid(QWidget *window, QVBoxLayout *layout, DocumentInputFrame &frame,
                           const QList<WzGridColumn> &columns, ReturnLineModel *lines,
                           PendingEditDelegate *delegate, QWidget **gridArea);
// A box's entries: the choices' names shown, their values kept.
void FillChoices(TExpandComboBox *box, const QList<ReturnChoice> &choices);

// Builds the header and the grid (lines in columns, edited through delegate, its line
// lookup over the name cell) into the window's layout, and hands the grid to the frame.
ReturnInputWidgets MakeReturnInputWidgets(QWidget *window, QVBoxLayout *layout,
                                          DocumentInputFrame &frame,
                                          const ReturnHeaderCaptions &captions,
                                          const QList<WzGridColumn> &columns,
                                          ReturnLineModel *lines, PendingEditDelegate *delegate,
                                          const QString &lookupName, int lookupWidth);

// The status texts of the return windows: FormActivate's, and an edit state's.
QString ReturnBrowseHint();
void ShowReturnEditHint(ReturnEditState state);

// A character typed into a return grid while it edits: the name cell opens the line
// lookup (openLookup with the character); quantities, prices and the batch number mark
// the document unsaved and take no exponent and no sign. True when it is used up.
bool ReturnGridCharacter(DocumentInputFrame &frame, ReturnLineModel &lines, QChar key,
                         const std::function<void(const QString &)> &openLookup);
// Enter in a return grid: on to the next column the user types into (true), false past
// the last one, where the line ends.
bool ReturnGridStep(DocumentInputFrame &frame, ReturnLineModel &lines);
// A refusal of the checks: its warning, the cursor on its cell. True when none.
bool ShowReturnProblem(DocumentInputFrame &frame, const std::optional<ReturnLineProblem> &problem);
// A save's outcome as the return windows show it (changed elsewhere a warning, a
// failure its dialog with failedText and the cursor on the row's namedField); true when
// saved, with the frame's document and clean state set.
bool ShowReturnSaveResult(DocumentInputFrame &frame, const ReturnSaveResult &result,
                          const QString &failedText, const QString &failedDetail,
                          RtField cursorField);
// 修改 of the shown document: refused with its message when nothing is shown or it is
// no longer entered (stillEntered reads it). True when the window may modify it.
bool ReturnModifyAllowed(const QString &docId, const std::function<bool()> &stillEntered);
// 删除 of the shown document with the return windows' texts: stillEntered reads it,
// remove deletes it (false: changed meanwhile). True when the window goes on to show
// another (deleted, changed meanwhile, or No); a database error warns and keeps it.
bool DeleteShownReturn(DocumentInputFrame &frame, const std::function<bool()> &stillEntered,
                       const std::function<bool()> &remove);

// The header row of a department's return application: the storeroom lookup (退库仓库)
// with the picked storeroom's hidden code and name, and the document number.
struct ApplicationHeaderWidgets
{
    TInputEditBDE *IEdtQLCK = nullptr;
    QLineEdit *EditCKBMBH = nullptr;
    QLineEdit *EditCKBMMC = nullptr;
    QLabel *LblRKDH = nullptr;
    QLineEdit *UMEdtRKDH = nullptr;
};
ApplicationHeaderWidgets MakeApplicationHeader(QWidget *window, QVBoxLayout *layout);
