#pragma once

#include "components/UnitQueryModel.h"
#include "masterdata/DictionaryGrid.h"

#include <QList>
#include <QSqlRecord>
#include <QStringList>

class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TExpandComboBox;
class WzDataGrid;

// 物质三级分类码维护: the level-3 categories (BM_WZLB00) of the level-2 category chosen in
// "二级编码", with the category tree on the left at site variant "1". It has no modes:
// the grid is read-only until 增加 and editable from then on, until the list is read
// anew; 保存 stores what is pending and stays editable; 删除 deletes at once.
class TfrmWZ_WZEJFL : public TfrmQueryModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_WZEJFL(QWidget *parent = nullptr);

    WzDataGrid *grid() const { return m_grid->grid(); }
    DictionaryRowModel *rows() const { return m_grid->rows(); }
    DictionaryGrid *dictionaryGrid() const { return m_grid; }
    TExpandComboBox *levelCombo() const { return ECmb_YJBM; }
    QTreeWidget *tree() const { return fcTreeViewWZFL; }
    const QStringList &treeCodes() const { return m_treeCodes; }
    bool editing() const;

    void TBtnAddClick();
    void TBtnSaveClick();
    void TBtnDeleteClick();
    void TBtnRefreshClick();
    void BtnPrintClick();
    void BtnExitClick();
    void ECmb_YJBMChange();
    void fcTreeViewWZFLClick(QTreeWidgetItem *node);
    bool ValidateDictionaryRows();
    void DBGridEh1KeyDown(int &key, Qt::KeyboardModifiers shift);

protected:
    void FormShow() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;

private:
    bool siteTree() const;
    // Stores what is pending; a failure is rolled back and shown.
    bool savePending();
    QHash<QString, QString> newRow(const QString &code) const;
    void ApplyGridSortOrder();

    DictionaryGrid *m_grid = nullptr;
    TExpandComboBox *ECmb_YJBM = nullptr;
    QTreeWidget *fcTreeViewWZFL = nullptr;
    QToolButton *TBtnSave = nullptr;
    bool m_comboFilled = false;
    QList<QSqlRecord> m_treeRows;
    QStringList m_treeCodes;
    // What a tree click remembers: the node's full code (the list's filter), the first
    // part of new codes and the parent code of new rows.
    QString m_treeCode;
    QString m_codePrefix;
    QString m_parentCode;
};
