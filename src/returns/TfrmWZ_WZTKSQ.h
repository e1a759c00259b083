#pragma once

#include "components/QueryOption.h"
#include "components/UnitOperateModel.h"
#include "returns/ApplicationStore.h"
#include "returns/ReturnLine.h"
#include "returns/ReturnSettings.h"

class QLabel;
class QLineEdit;
class QToolBar;
class QToolButton;
class PendingEditDelegate;
class ReturnLineModel;
class TInputEditBDE;
class WzDataGrid;

// 物资退库单申请: a department applies here to return goods to a storeroom, in packages at
// package prices, and changes, deletes and browses its open applications. The storeroom
// confirms them; a user who may also work in that storeroom may confirm at once after
// saving. The rules live beside it: ApplicationStore and ReturnRules.
class TfrmWZ_WZTKSQ : public TfrmOperateModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_WZTKSQ(QWidget *parent = nullptr);
    ~TfrmWZ_WZTKSQ() override;

    ReturnEditState editState() const { return m_editState; }
    QString currentDocument() const { return m_docId; }
    bool isClean() const { return m_clean; }
    ReturnLineModel *lineModel() const { return m_lines; }
    WzDataGrid *grid() const { return DBGridEh1; }

    void TBtnAddClick();
    void TBtnDeleteClick();
    void ToolButton1Click();
    void TBtnSaveClick();
    void TBtnCancelClick();
    void TBtnRefreshClick();
    void TBtnSYDClick();
    void TBtnXYDClick();
    void TBtnExitClick();
    bool ValidateDocumentLines();

protected:
    void FormShow() override;
    void FormActivate() override;
    bool FormCloseQuery() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    void SetEditState(ReturnEditState state);
    void LoadDocumentLines(const QString &docId);
    void stepDocument(int step);
    bool editing() const { return m_editState != ReturnEditState::Browse; }
    bool storeroomUsable() const;

    void IEdtQLCKExit();
    bool DBGridEh1KeyPress(QChar key);
    void gridEnter();
    void IEdtWZMCExit(bool byEnter);
    void IEdtCJExit(bool byEnter);
    void toCell(int row, RtField field);
    int currentRow() const;
    RtField currentField() const;

    QToolBar *m_toolBar = nullptr;
    QToolButton *TBtnAdd = nullptr;
    QToolButton *TBtnDelete = nullptr;
    QToolButton *ToolButton1 = nullptr;
    QToolButton *TBtnSave = nullptr;
    QToolButton *TBtnCancel = nullptr;
    QToolButton *TBtnRefresh = nullptr;
    QToolButton *TBtnSYD = nullptr;
    QToolButton *TBtnXYD = nullptr;

    TInputEditBDE *IEdtQLCK = nullptr;
    QLineEdit *EditCKBMBH = nullptr;
    QLineEdit *EditCKBMMC = nullptr;
    QLabel *LblRKDH = nullptr;
    QLineEdit *UMEdtRKDH = nullptr;

    WzDataGrid *DBGridEh1 = nullptr;
    ReturnLineModel *m_lines = nullptr;
    PendingEditDelegate *m_delegate = nullptr;
    TInputEditBDE *IEdtWZMC = nullptr;
    TInputEditBDE *IEdtCJ = nullptr;

    ReturnSettings m_settings;
    QString m_typeCode;
    ReturnEditState m_editState = ReturnEditState::Browse;
    QString m_docId;
    QString m_docNumber;
    bool m_clean = true;
    TQueryOption m_materialOption;
    int m_lookupRow = -1;
    ReturnLine m_lineBeforeLookup;
    bool m_leavingLookup = false;
};
