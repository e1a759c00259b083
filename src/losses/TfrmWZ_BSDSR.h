#pragma once

#include "components/UnitOperateModel.h"
#include "documents/DocumentInputFrame.h"
#include "losses/LossInput.h"
#include "losses/LossSettings.h"
#include "losses/LossStore.h"

class QLabel;
class QLineEdit;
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

    LossEditState editState() const { return m_frame->stateAs<LossEditState>(); }
    // LossEditMode: "ADD", "MODIFY" or "BROWSE".
    QString lossEditMode() const { return LossEditModeText(editState()); }
    // LossDocId: the loss shown (RCKID0); empty when none.
    QString currentDocument() const { return m_frame->docId; }
    bool isClean() const { return m_frame->clean; }
    bool isStoreroom() const { return m_storeroom; }
    QString storeroomCode() const { return m_h.storeroomCode; }
    LossLineModel *lineModel() const { return m_lines; }
    WzDataGrid *grid() const { return DBGridEh1; }

    void TBtnAddClick();
    void TBtnEditClick();
    void TBtnSaveClick();
    void BtncancelClick();
    void TBtnSelectClick();
    void ToolButton2Click();
    void ToolButton1Click();
    void TBtnExitClick() { close(); }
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
    bool editing() const { return m_frame->editing(); }


    bool DBGridEh1KeyPress(QChar key);
    void gridEnter();
    void openLineLookup(const QString &text);
    void FillLineFromLookup(TInputEditBDE *lookup, int row, bool byEnter);
    void toCell(int row, LossField field) { m_frame->toCell(row, lossFieldName(field)); }
    LossField currentField() const;
    void focusFirstEdit();

    DocumentInputFrame *m_frame = nullptr;

    LossInputHeader m_h;

    WzDataGrid *DBGridEh1 = nullptr;
    LossLineModel *m_lines = nullptr;
    TInputEditBDE *IEdtWZMC = nullptr;
    TInputEditBDE *IEdtKSWZMC = nullptr;

    LossSettings m_settings;
    bool m_storeroom = true;
};
