#pragma once

#include "components/QueryOption.h"
#include "components/UnitOperateModel.h"
#include "returns/ReturnInputKeys.h"
#include "returns/ReturnLine.h"
#include "returns/ReturnRules.h"
#include "returns/ReturnSettings.h"
#include "returns/ReturnStore.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QToolBar;
class QToolButton;
class PendingEditDelegate;
class ReturnLineModel;
class TExpandComboBox;
class TInputEditBDE;
class WzDataGrid;

// 物资退库: the storeroom enters, modifies and deletes its returns to stock here and walks
// through those still entered. The return mode (WZ_WZTKZHTKXS) decides the type, the
// department's side, packages or units and the lookup of the lines. A new return can be
// confirmed, printed, audited and, as a loan's return, registered as a loss right after
// saving. The rules live beside it: ReturnRules, ReturnStore, ReturnFlow.
class TfrmWZ_WZTK : public TfrmOperateModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_WZTK(QWidget *parent = nullptr);
    ~TfrmWZ_WZTK() override;

    ReturnEditState editState() const { return m_editState; }
    QString currentDocument() const { return m_docId; }
    bool isClean() const { return m_clean; }
    ReturnLineModel *lineModel() const { return m_lines; }
    WzDataGrid *grid() const { return DBGridEh1; }

    void TBtnAddClick();
    void TBtnDeleteClick();
    void ToolButton1Click();
    void TBtnEditClick();
    void TBtnSaveClick();
    void TBtnCancelClick();
    void TBtnRefreshClick();
    void TBtnSelectClick();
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
    void TBtnRefreshNULL();
    void showDocument(const ReturnHeader &header);
    void LoadDocumentLines(const QString &docId);
    void stepDocument(int step);
    bool editing() const { return m_editState != ReturnEditState::Browse; }
    bool loanReturnChosen() const;
    void selectDefaultReturner();
    void applyColumnRules();
    QStringList shownTypes() const;

    void departmentLeft();
    void gridEnter();
    void openLineLookup(const QString &text);
    void FillLineFromLookup(bool byEnter);
    void toCell(int row, RtField field);
    int currentRow() const;
    RtField currentField() const;

    QToolBar *m_toolBar = nullptr;
    QToolButton *TBtnAdd = nullptr;
    QToolButton *TBtnDelete = nullptr;
    QToolButton *ToolButton1 = nullptr;
    QToolButton *TBtnEdit = nullptr;
    QToolButton *TBtnSave = nullptr;
    QToolButton *TBtnCancel = nullptr;
    QToolButton *TBtnRefresh = nullptr;
    QToolButton *TBtnSelect = nullptr;
    QToolButton *TBtnSYD = nullptr;
    QToolButton *TBtnXYD = nullptr;

    QLabel *LblTitle = nullptr;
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

    WzDataGrid *DBGridEh1 = nullptr;
    ReturnLineModel *m_lines = nullptr;
    PendingEditDelegate *m_delegate = nullptr;
    TInputEditBDE *IEdtTKMC = nullptr;

    ReturnSettings m_settings;
    std::optional<ReturnMode> m_mode;
    ReturnEditState m_editState = ReturnEditState::Browse;
    QString m_docId;
    QString m_docNumber;
    bool m_clean = true;
    bool m_returnerListLoaded = false;
    TQueryOption m_lookupOption;
    int m_lookupRow = -1;
    ReturnLine m_lineBeforeLookup;
    bool m_leavingLookup = false;
    ReturnInputKeys m_keys;
};
