#pragma once

#include "components/UnitOperateModel.h"
#include "documents/OutDocumentLine.h"
#include "documents/OutDocumentSettings.h"
#include "documents/OutDocumentStore.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QToolBar;
class QToolButton;
class OutDocumentGridDelegate;
class OutDocumentLineModel;
class TExpandComboBox;
class TInputEditBDE;
class WzDataGrid;

// 调拨出库: the window in which a storeroom enters, modifies and deletes its entered
// transfers out to another storeroom, one of its stock batches per line, and walks
// through those still entered. The save only saves: confirmation is the confirmation
// window's. The rules live beside it (TransferInput) and in the out-documents' lines,
// checks and store (documents/OutDocument*).
class TfrmWZ_CKDBDSR : public TfrmOperateModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_CKDBDSR(QWidget *parent = nullptr);
    ~TfrmWZ_CKDBDSR() override;

    StockOutEditState editState() const { return m_editState; }
    bool isSaved() const { return m_saved; }
    // The document shown (RCKID0); empty when none.
    QString currentDocument() const { return m_docId; }
    OutDocumentLineModel *lineModel() const { return m_lines; }
    WzDataGrid *grid() const { return DBGridEh1; }
    TInputEditBDE *receiverEdit() const { return IEdtSHF; }
    TInputEditBDE *stockLookup() const { return IEdtWZMC; }

    void TBtnAddClick();
    void TBtnDeleteClick();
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
    void SetEditState(StockOutEditState state);
    void TBtnRefreshNULL();
    void LoadDocumentLines(const QString &docId);
    void showHeader(const StockOutHeader &header);
    void clearHeader();
    void stepDocument(int step);
    bool editing() const { return m_editState != StockOutEditState::Browse; }
    QString applicantId() const;
    void applyColumnRules();
    bool receiverChosen() const;

    void receiverLeft();
    void applicantLeft();
    void fillApplicants(const QString &deptId);

    bool DBGridEh1KeyPress(QChar key);
    void gridEnter();
    void lineEnd();
    void openLineLookup(const QString &text);
    void FillLineFromLookup(bool byEnter);
    void currentLineChanged();
    void toCell(int row, CkField field);
    int currentRow() const;
    CkField currentField() const;
    StockOutDocumentInput documentInput() const;

    QToolBar *m_toolBar = nullptr;
    QToolButton *TBtnAdd = nullptr;
    QToolButton *TBtnDelete = nullptr;
    QToolButton *TBtnEdit = nullptr;
    QToolButton *TBtnRefresh = nullptr;
    QToolButton *TBtnSelect = nullptr;
    QToolButton *TBtnSave = nullptr;
    QToolButton *TBtnCancel = nullptr;
    QToolButton *TBtnSYD = nullptr;
    QToolButton *TBtnXYD = nullptr;

    QLabel *LblTitle = nullptr;
    TExpandComboBox *ECmbRKLX = nullptr;
    TInputEditBDE *IEdtSHF = nullptr;
    QLineEdit *EditSHFMC = nullptr;
    QLineEdit *IEdtSHBMBH = nullptr;
    QLineEdit *EditDATE = nullptr;
    QLabel *LblRKDH = nullptr;
    QLineEdit *UMEdtRKDH = nullptr;
    QLabel *LblLYR = nullptr;
    TExpandComboBox *ECmbLYR = nullptr;
    TInputEditBDE *IEdtLYR = nullptr;
    QLabel *LblRKDate = nullptr;
    QDateEdit *RKDate = nullptr;
    QLabel *LabKC = nullptr;

    WzDataGrid *DBGridEh1 = nullptr;
    OutDocumentLineModel *m_lines = nullptr;
    OutDocumentGridDelegate *m_delegate = nullptr;
    TInputEditBDE *IEdtWZMC = nullptr;

    OutDocumentSettings m_settings;
    StockOutEditState m_editState = StockOutEditState::Browse;
    QString m_docId;
    QString m_applicantId;
    bool m_applicantsFilled = false;
    // The receiver picked in the lookup since add or modify began (BMID00).
    QString m_pickedReceiver;
    QString m_lastQuantity;
    bool m_saved = true;
    int m_lookupRow = -1;
    OutDocumentLine m_lineBeforeLookup;
    bool m_leavingLookup = false;
    int m_shownRow = -1;
};
