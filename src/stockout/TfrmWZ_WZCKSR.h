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

// 物资出库: the window in which a storeroom enters, modifies and deletes its entered
// stock-out documents, one stock batch per line, and walks through those still
// entered. It can confirm and audit a document right after saving it. The rules live
// beside it: StockOutRules (lookups, lines, checks), StockOutStore (reading, saving,
// deleting), StockOutFlow (the confirmation after a save).
class TfrmWZ_WZCKSR : public TfrmOperateModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_WZCKSR(QWidget *parent = nullptr);
    ~TfrmWZ_WZCKSR() override;

    StockOutEditState editState() const { return m_editState; }
    bool isSaved() const { return m_saved; }
    // The document shown (RCKID0); empty when none.
    QString currentDocument() const { return m_docId; }
    OutDocumentLineModel *lineModel() const { return m_lines; }
    WzDataGrid *grid() const { return DBGridEh1; }

    void TBtnAddClick();
    void TBtnDeleteClick();
    void TBtnEditClick();
    void TBtnSaveClick();
    void TBtnCancelClick();
    void TBtnRefreshClick();
    void TBtnSelectClick();
    void TBtnSYDClick();
    void TBtnXYDClick();
    void btnPrintClick();
    void TBtnExitClick();
    bool ValidateDocument();

protected:
    void FormShow() override;
    void FormActivate() override;
    bool FormCloseQuery() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    void SetEditMode(StockOutEditState state);
    void TBtnRefreshNULL();
    void LoadDocumentLines(const QString &docId);
    void showHeader(const StockOutHeader &header, bool withDate);
    void clearHeader();
    void stepDocument(int step);
    bool editing() const { return m_editState != StockOutEditState::Browse; }
    QString typeName() const;
    bool returnCase() const;
    QString recipientId() const;
    void applyColumnRules();

    // Header lookups.
    void receiverEntered();
    void receiverLeft();
    void recipientLeft();
    void fillRecipients(const QString &deptId);

    // Lines and the lookups over the name cell.
    bool DBGridEh1KeyPress(QChar key);
    void gridEnter();
    void lineEnd();
    void openLineLookup(const QString &text);
    void lineLookupLeft(bool byEnter);
    void currentLineChanged();
    void toCell(int row, CkField field);
    int currentRow() const;
    CkField currentField() const;

    // After a save.
    void confirmAfterSave(const QString &docId, const QString &typeName);
    StockOutDocumentInput documentInput() const;

    QToolBar *m_toolBar = nullptr;
    QToolButton *TBtnAdd = nullptr;
    QToolButton *TBtnDelete = nullptr;
    QToolButton *TBtnEdit = nullptr;
    QToolButton *TBtnRefresh = nullptr;
    QToolButton *TBtnSelect = nullptr;
    QToolButton *TBtnSave = nullptr;
    QToolButton *TBtnCancel = nullptr;
    QToolButton *btnPrint = nullptr;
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
    TInputEditBDE *IEdtTKMC = nullptr;

    OutDocumentSettings m_settings;
    StockOutEditState m_editState = StockOutEditState::Browse;
    QString m_docId;
    QString m_recipientId;
    bool m_recipientsFilled = false;
    QString m_lastQuantity;
    bool m_saved = true;
    // The open line lookup: the line it belongs to and that line before it opened.
    TInputEditBDE *m_lookup = nullptr;
    int m_lookupRow = -1;
    OutDocumentLine m_lineBeforeLookup;
    bool m_leavingLookup = false;
    int m_shownRow = -1;
};
