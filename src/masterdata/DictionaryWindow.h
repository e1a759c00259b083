#pragma once

#include "components/UnitOperateModel.h"
#include "masterdata/DictionaryGrid.h"
#include "masterdata/DictionaryRules.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>

class QToolBar;
class QToolButton;
class QVBoxLayout;
class WzDataGrid;

// The window of a small dictionary: one table in an editable grid under a tool bar,
// in three modes (browse, add, edit). Changes wait in the grid until 保存 or until
// Enter leaves the last column of a new row, and are stored in one transaction. A
// window describes its dictionary (columns, statements, code, checks, buttons) and
// overrides the steps where it departs from the common way.

enum class DictionaryMode { Browse = 0, Add = 1, Edit = 2 };
// "浏览", "增加", "修改": the status text of a mode.
QString dictionaryModeText(DictionaryMode mode);

// The tool bar's buttons, in the order a window lists them.
enum class DictionaryButton { Add, Edit, Delete, Save, Cancel, Locate, Refresh, Select, Print, Exit, Help };

struct DictionaryDescription
{
    QString formName;
    QString caption;
    QList<WzGridColumn> columns;
    DictionaryStatements statements;
    // The field that finds a row again after a reload (its id or key).
    QString keyField;
    // The code: its field, its width, the first code of an empty dictionary.
    QString codeField;
    int codeWidth = 0;
    QString firstCode;
    // 保存 drops the last row when it is new and this field is empty (the blank row
    // Enter leaves behind).
    QString blankField;
    // The field 增加 puts the cursor on, and where Enter goes after the last column.
    QString firstInputField;
    QString restartField;
    DictionaryCheck check;
    // Values of every row that 增加 or Enter appends, besides the code.
    QHash<QString, QString> newRowValues;
    // New rows belong to the login department (BMBH00).
    bool owned = false;
    // The name field whose typed text gives the initials PYSM00 and WBSM00, and their
    // width.
    QString initialsField;
    int initialsWidth = 0;
    // 打印: the title after the hospital's name; rows grown to their text.
    QString printTitle;
    bool printStretchRows = false;
    // Check-box fields: (field, checked value, unchecked value).
    QList<QList<QString>> checkFields;
    // The most characters a typed field takes.
    QHash<QString, int> fieldWidths;

    QList<DictionaryButton> buttons;
    // Object names that differ from "TBtn..." (the storeroom's "ToolButton1").
    QMap<DictionaryButton, QString> buttonNames;
    // Buttons that are there but never shown, and those the modes leave alone.
    QList<DictionaryButton> hiddenButtons;
    QList<DictionaryButton> unswitchedButtons;

    // Enter: read-only columns are passed over; past the last column in browse and edit
    // mode the cursor goes to the restart column (or stays); in add mode the first
    // column is selected before the row check.
    bool enterSkipsReadOnly = true;
    bool enterRestarts = true;
    bool enterSelectsFirstBeforeSave = false;
    // 保存 reads the list again (or only goes back to browse mode).
    bool reloadAfterSave = true;
    // The navigator follows the modes (enabled in browse mode only).
    bool navigatorSwitched = true;
    // Tab moves through the grid's columns (GridTabNavigate).
    bool tabNavigates = true;
    // Rows in alternate colours.
    bool alternateColours = true;
};

// The category windows' deletion at once, by the row's key (in add or edit mode, and
// always in the level-3 window): asked with the window's caption, refused for another
// department's category, the in-use check (may be empty) after the product code lock in
// the deleting transaction, then deleted and committed. Returns whether a deletion was
// tried (done or failed): false when the user said no, the owner check refused or the
// category is in use, and the list stays as it is.
bool DeleteCategoryAtOnce(const QString &caption, const QString &owner,
                          const std::function<bool(SqlSession &)> &inUse,
                          const QString &directSql, const QString &key);

class DictionaryWindow : public TfrmOperateModel
{
    Q_OBJECT
public:
    DictionaryMode mode() const { return m_mode; }
    WzDataGrid *grid() const { return m_grid->grid(); }
    DictionaryRowModel *rows() const { return m_grid->rows(); }
    DictionaryGrid *dictionaryGrid() const { return m_grid; }
    QToolButton *button(DictionaryButton which) const { return m_buttons.value(which); }
    const DictionaryDescription &description() const { return m_desc; }
    bool filterSet() const { return m_filtered; }

    virtual void SetDictionaryMode(DictionaryMode mode);
    // The row check before saving; a failure is shown and the cursor put on it.
    virtual bool ValidateDictionaryRows();
    // Enter in the grid (also while a cell is being edited).
    virtual void DBGridEh1KeyDown(int &key, Qt::KeyboardModifiers shift);

    virtual void TBtnAddClick();
    virtual void TBtnEditClick();
    virtual void TBtnDeleteClick();
    virtual void TBtnSaveClick();
    virtual void TBtnCancelClick();
    void TBtnLocateClick();
    virtual void TBtnRefreshClick();
    void TBtnSelectClick();
    void TBtnPrintClick();
    void TBtnExitClick();

protected:
    DictionaryWindow(DictionaryDescription description, QWidget *parent);

    // The list statement of a reload.
    virtual Statement listStatement() const = 0;
    // The first code of an empty list.
    virtual QString firstCode() const { return m_desc.firstCode; }
    // The values of a row appended by 增加 or Enter with the code.
    virtual QHash<QString, QString> newRowValues(const QString &code) const;
    // Whether 增加 may start (false: the window said why).
    virtual bool canAdd() { return true; }

    // A panel between the tool bar and the grid, for a window's own controls; made on
    // first use.
    QWidget *topPanel();
    QVBoxLayout *windowLayout() const { return m_layout; }

    void FormShow() override;
    bool FormCloseQuery() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;

    // Reads the list again: the filter cleared, the cursor on the last row in add mode
    // and on the remembered row in edit mode. A database error is shown.
    void reloadList();
    // Stores the pending changes; a failure is rolled back and shown ("数据出错,可能是
    // 数据重复.*"), everything still pending. Returns whether they were stored.
    bool savePending();
    // The step of 保存 and Enter: drops the blank last row.
    void dropBlankLastRow();
    // The row check's rows: those the grid shows.
    QList<int> checkedRows() const { return m_grid->shownRows(); }
    int currentRow() const { return m_grid->currentRow(); }
    // Appends a row for the code and puts the cursor on field.
    int appendNewRow(const QString &code, const QString &field);
    // Enter past the last column of a new row: check, save, append the next code.
    void saveAndAppend();

    // The deletion of the storerooms (and the hidden one of suppliers and
    // manufacturers): asked, then the current row deleted and stored at once.
    void cachedDeletion();
    // The deletion of the category windows. inUse (may be empty) runs in the deleting
    // transaction after the product code lock; directSql deletes the row by the value
    // of keyField in add or edit mode.
    void categoryDeletion(const std::function<bool(SqlSession &, int row)> &inUse,
                          const QString &directSql);

    // The mode's buttons and whether the grid takes input, nothing else.
    void switchMode(DictionaryMode mode);

    // The key of the row 修改 was pressed on.
    QString m_editKey;

private:
    void buildWindow();
    QToolButton *addButton(QToolBar *bar, DictionaryButton which);
    void typedInitials(int row, const QString &name);
    bool browseButton(DictionaryButton which) const;

    DictionaryDescription m_desc;
    DictionaryGrid *m_grid = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_topPanel = nullptr;
    QMap<DictionaryButton, QToolButton *> m_buttons;
    QList<QToolButton *> m_navigator;
    DictionaryMode m_mode = DictionaryMode::Browse;
    bool m_filtered = false;
};
