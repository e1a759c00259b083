#pragma once

#include "components/UnitRootModel.h"

#include <QList>
#include <QtGlobal>

class QCheckBox;
class QListWidget;
class QSqlQueryModel;
class WzDataGrid;

// 科室收费物资维护: which departments charge a material to their patients themselves.
// The grid lists the valid item rows; for the current one the upper list holds the
// departments allowed to charge it and the lower one the departments that may be
// added. Every change goes through SP_WZ_KSSFWZWH and is committed at once; there is
// nothing to save. The main window shows it as a modal dialog.
class TfrmWZ_KSSFWZWH : public TfrmRootModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_KSSFWZWH(QWidget *parent = nullptr);
    ~TfrmWZ_KSSFWZWH() override;

    WzDataGrid *grid() const { return DBGridEh1; }
    QListWidget *allowedList() const { return LstAllowed; }
    QListWidget *candidateList() const { return LstCandidates; }
    QCheckBox *noConfirmBox() const { return ChkNoConfirm; }
    // The item row of the grid's current row; 0 when there is none.
    qint64 currentItem() const;

    void BtnAddClick();
    void BtnAddAllClick();
    void BtnDeleteClick();
    void BtnDeleteAllClick();
    void BtnRefreshClick();
    void BtnFilterClick();
    // LoadChargeDepartments for the current material.
    void LoadChargeDepartments();

protected:
    void FormShow() override;

private:
    QList<qint64> selectedDepartments(const QListWidget *list) const;
    void run(const QString &operation, const QList<qint64> &departments);
    void loadMaterials();

    WzDataGrid *DBGridEh1 = nullptr;
    QSqlQueryModel *m_materials = nullptr;
    QListWidget *LstAllowed = nullptr;
    QListWidget *LstCandidates = nullptr;
    QCheckBox *ChkNoConfirm = nullptr;
};
