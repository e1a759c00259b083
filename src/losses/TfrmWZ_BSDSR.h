#pragma once

#include "components/UnitOperateModel.h"
#include "losses/LossSettings.h"
#include "losses/LossStore.h"

class QLabel;
class QLineEdit;
class QToolBar;
class QToolButton;
class LossGridDelegate;
class LossLineModel;
class TInputEditBDE;
class WzDataGrid;

// 报损单输入: the window in which a department enters and modifies its loss reports. A
// storeroom reports losses of its stock batches, a department that is not a storeroom
// losses of the items it holds. The rules live beside it: LossRules (lookups, lines,
// checks) and LossStore (reading and saving).
class TfrmWZ_BSDSR : public TfrmOperateModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_BSDSR(QWidget *parent = nullptr);
    ~TfrmWZ_BSDSR() override;

    LossEditState editState() const { return m_editState; }
    // LossEditMode: "ADD", "MODIFY" or "BROWSE".
    QString lossEditMode() const;
    // LossDocId: the loss shown (RCKID0); empty when none.
    QString currentDocument() const { return m_docId; }
    bool isClean() const { return m_clean; }
    bool isStoreroom() const { return m_storeroom; }
    QString storeroomCode() const { return m_storeroomCode; }
    LossLineModel *lineModel() const { return m_lines; }
    WzDataGrid *grid() const { return DBGridEh1; }

    void TBtnAddClick();
    void TBtnEditClick();
    void TBtnSaveClick();
    void BtncancelClick();
    void TBtnSelectClick();
    void ToolButton2Click();
    void ToolButton1Click();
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
    void SetEditState(LossEditState state);
    void LoadOpenLossDocument();
    void loadDocument(const QString &docId);
    void clearDocument();
    bool editing() const { return m_editState != LossEditState::Browse; }
    void applyColumnRules();

    void storeroomLeft();
    void lossDeptLeft();

    bool DBGridEh1KeyPress(QChar key);
    void gridEnter();
    void openLineLookup(const QString &text);
    void FillLineFromLookup(bool byEnter);
    void toCell(int row, LossField field);
    int currentRow() const;
    LossField currentField() const;
    void focusFirstEdit();

    QToolBar *m_toolBar = nullptr;
    QToolButton *TBtnAdd = nullptr;
    QToolButton *TBtnEdit = nullptr;
    QToolButton *TBtnSave = nullptr;
    QToolButton *Btncancel = nullptr;
    QToolButton *TBtnSelect = nullptr;
    QToolButton *ToolButton2 = nullptr;
    QToolButton *ToolButton1 = nullptr;

    QLabel *LblTitle = nullptr;
    TInputEditBDE *IedtBMMC = nullptr;
    QLabel *LblBSKS = nullptr;
    TInputEditBDE *IedtBSKS = nullptr;
    QLineEdit *EditDATE = nullptr;
    QLabel *LblCKDH = nullptr;
    QLineEdit *UMEdtCKDH = nullptr;
    QLineEdit *EditBZ = nullptr;

    WzDataGrid *DBGridEh1 = nullptr;
    LossLineModel *m_lines = nullptr;
    LossGridDelegate *m_delegate = nullptr;
    TInputEditBDE *IEdtWZMC = nullptr;
    TInputEditBDE *IEdtKSWZMC = nullptr;

    LossSettings m_settings;
    bool m_storeroom = true;
    LossEditState m_editState = LossEditState::Browse;
    QString m_docId;
    QString m_storeroomCode;
    QString m_lossDeptId;
    QString m_lossDeptName;
    bool m_clean = true;
    // The open line lookup: the line it belongs to and that line before it opened.
    TInputEditBDE *m_lookup = nullptr;
    int m_lookupRow = -1;
    LossLine m_lineBeforeLookup;
    bool m_leavingLookup = false;
};
