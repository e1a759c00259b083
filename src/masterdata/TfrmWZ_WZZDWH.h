#pragma once

#include "components/UnitOperateModel.h"
#include "masterdata/MaterialCategories.h"
#include "masterdata/MaterialEditorRules.h"

#include <QList>
#include <QSqlRecord>
#include <QStringList>

class MaterialGridEntry;
class MaterialRowModel;
class QComboBox;
class QLabel;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class WzDataGrid;

// 消耗品品名字典维护: where a storeroom creates, edits, voids and restores its materials,
// one grid row per item row of a product. A thin layer over the rules beside it:
// MaterialGridEntry takes the grid's keys and lookups, the row model derives the
// prices, the checks refuse incomplete rows, MaterialStore stores them and the code
// routines number new products.
class TfrmWZ_WZZDWH : public TfrmOperateModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_WZZDWH(QWidget *parent = nullptr);
    ~TfrmWZ_WZZDWH() override;

    MaterialMode mode() const { return m_mode; }
    WzDataGrid *grid() const { return DBGridEh1; }
    MaterialRowModel *rows() const { return m_rows; }
    MaterialGridEntry *entry() const { return m_entry; }
    QTreeWidget *tree() const { return fcTreeViewWZFL; }
    // The codes of the category tree in tree order.
    const QStringList &treeCodes() const { return m_treeCodes; }

    void TBtnAddClick();
    void TBtnModifyClick();
    void TBtnSaveClick();
    void TBtnDeleteClick();
    void TBtnQYClick();
    void TBtnCancelClick();
    void TBtnFindClick();
    void TBtnRefreshClick();
    void TBtnSelectClick();
    // "打印(&P)": the grid printer's preview; "打印(&O)": the grid-print window.
    void TBtnPrintClick();
    void TBtnPrintGridClick();
    void TBtnExcelClick();
    void TBtnFPClick();
    void TBtnExitClick();
    void fcTreeViewWZFLChange(QTreeWidgetItem *node);

protected:
    void FormShow() override;
    bool FormCloseQuery() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;

private:
    enum class SaveKind { Add, Edit };

    void buildLayout();
    void SetMaterialEditMode(MaterialMode mode);
    void applyColumnRights();
    void rowCompleted();
    void rowClicked();
    // Appends a row with the next code; false (and the message shown) without a code.
    bool appendNewRow();
    // The checks of every row, or of the current row only; a failure is shown and the
    // cursor put on the field in question.
    bool validateRows(bool all);
    // Stores the current row at once (inserted when it is new, updated otherwise) and
    // commits; a failure is rolled back and shown.
    bool storeCurrentRow();
    bool storeRow(int row, bool commitRow);
    void setValidity(bool valid);
    bool hasUnsavedAppendedRows() const;
    bool batchStyle() const;
    bool autoChargeItems() const;
    bool acceptChargeItem(const QString &id, const QString &name);

    // Tool bar
    QToolButton *TBtnAdd = nullptr;
    QToolButton *TBtnModify = nullptr;
    QToolButton *TBtnSave = nullptr;
    QToolButton *TBtnDelete = nullptr;
    QToolButton *TBtnQY = nullptr;
    QToolButton *TBtnCancel = nullptr;
    QToolButton *TBtnFind = nullptr;
    QToolButton *TBtnRefresh = nullptr;
    QToolButton *TBtnSelect = nullptr;
    QToolButton *TBtnPrint = nullptr;
    QToolButton *TBtnPrintGrid = nullptr;
    QToolButton *TBtnExcel = nullptr;
    QToolButton *TBtnFP = nullptr;
    QToolButton *TBtnExit = nullptr;

    // Filter bar, tree and grid
    CategoryCombos m_combos;
    QList<QLabel *> m_altLabels;
    QComboBox *CmbSFYX = nullptr;
    QTreeWidget *fcTreeViewWZFL = nullptr;
    WzDataGrid *DBGridEh1 = nullptr;
    MaterialRowModel *m_rows = nullptr;
    MaterialGridEntry *m_entry = nullptr;

    MaterialMode m_mode = MaterialMode::Browse;
    SaveKind m_saveKind = SaveKind::Add;
    // Rows appended since "增加(&A)", and the code the newest one got.
    int m_added = 0;
    QString m_newestCode;
    QString m_categoryCode;
    bool m_tenderRights = true;
    QList<QSqlRecord> m_treeRows;
    QStringList m_treeCodes;
};
