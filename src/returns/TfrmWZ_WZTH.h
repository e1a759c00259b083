#pragma once

#include "components/QueryOption.h"
#include "components/UnitOperateModel.h"
#include "returns/ReturnInputKeys.h"
#include "returns/ReturnLine.h"
#include "returns/ReturnStore.h"
#include "returns/SupplierReturn.h"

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

// 物资退货: the storeroom gives goods of its own batches back to their supplier. Entered
// like a return to stock in packages (the return input's lines, amounts and save), stored
// as a negative stock-in of the type '退货入库' with the supplier as sender and a buyer
// as returner; a new one can be confirmed through the stock-in confirmation, printed and
// audited right after saving. The rules live beside it: SupplierReturn, ReturnStore.
class TfrmWZ_WZTH : public TfrmOperateModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_WZTH(QWidget *parent = nullptr);
    ~TfrmWZ_WZTH() override;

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
    void showDocument(const ReturnHeader &header, bool refillReturner);
    void LoadDocumentLines(const QString &docId);
    void stepDocument(int step);
    bool editing() const { return m_editState != ReturnEditState::Browse; }
    void fillReturners(const QList<ReturnChoice> &choices);
    void selectDefaultReturner();
    void applyColumnRules();

    void supplierLeft();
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
    QToolButton *TBtnSave = nullptr;
    QToolButton *TBtnCancel = nullptr;
    QToolButton *TBtnRefresh = nullptr;
    QToolButton *TBtnSelect = nullptr;
    QToolButton *TBtnSYD = nullptr;
    QToolButton *TBtnXYD = nullptr;

    QLabel *LblTitle = nullptr;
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
    TInputEditBDE *IEdtWZMC = nullptr;

    SupplierReturnSettings m_settings;
    QString m_typeCode; // RCKLX0 of '退货入库'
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
