#pragma once

#include "components/UnitOperateModel.h"

#include <QString>

class DictionaryCellLookup;
class DictionaryGrid;
class DictionaryRowModel;
class QLineEdit;
class TInputEditBDE;
class WzDataGrid;

// 科室配置定额维护: the quotas of one department at a time, picked in "科室": per material
// the most a requisition line may ask for, picked by typing into the name column, and
// the department's money cap per month in "金额上限：". Quotas and cap are saved one
// after the other: a cap that cannot be stored leaves the saved quotas in place.
class TfrmWZ_PZDEWH : public TfrmOperateModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_PZDEWH(QWidget *parent = nullptr);

    WzDataGrid *grid() const;
    DictionaryRowModel *rows() const;
    DictionaryGrid *dictionaryGrid() const { return m_grid; }
    // The chosen department (empty before one is chosen).
    const QString &department() const { return m_department; }
    // Whether nothing waits to be saved: the saved flag (cleared by a material picked
    // with Enter and by a failed save), and no quota typed, added or deleted since.
    bool saved() const;

    TInputEditBDE *IEdtKS = nullptr;
    TInputEditBDE *IEdtWZMC = nullptr;
    QLineEdit *edt1 = nullptr;

    void TBtnSaveClick();
    void TBtnDeleteClick();
    void TBtnPrintClick() { }
    void TBtnExitClick();
    // The department of the lookup, when one was picked: its quotas, a blank row and
    // its cap.
    void IEdtKSExit();
    void FillQuotaRowFromLookup(int row, const QStringList &values, bool byEnter);
    bool ValidateQuotaRows();
    void DBGridEh1KeyDown(int &key, Qt::KeyboardModifiers shift);

protected:
    void FormShow() override;
    bool FormCloseQuery() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    qint64 departmentNumber() const;
    void toFirstColumn();

    DictionaryGrid *m_grid = nullptr;
    DictionaryCellLookup *m_materialLookup = nullptr;
    QString m_department;
    bool m_saved = true;
};
