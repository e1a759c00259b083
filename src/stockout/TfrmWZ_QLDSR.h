#pragma once

#include "components/UnitOperateModel.h"
#include "documents/DocumentInputFrame.h"
#include "stockout/RequisitionInput.h"
#include "stockout/RequisitionRules.h"

class RequisitionLineModel;
class TInputEditBDE;
class WzDataGrid;

// "科室请领单输入": the login department asks a storeroom for materials. The window
// adds new requisitions, or modifies the one the confirmation window handed to it; its
// mode and requisition are taken from the hand-off values when it is shown and stay
// its own. The checks live in RequisitionRules, the database work in RequisitionStore.
class TfrmWZ_QLDSR : public TfrmOperateModel
{
    Q_OBJECT
public:
    // Edit state: none, adding, modifying.
    enum class EditState { None = 0, Add = 1, Modify = 2 };

    explicit TfrmWZ_QLDSR(QWidget *parent = nullptr);
    ~TfrmWZ_QLDSR() override;

    EditState editState() const { return m_frame->stateAs<EditState>(); }
    bool isSaved() const { return m_frame->clean; }
    // "ADD" or "MODIFY", and the requisition modified (0 while adding).
    QString mode() const { return m_mode; }
    qint64 requisitionNumber() const { return m_number; }
    RequisitionLineModel *lineModel() const { return m_lines; }
    WzDataGrid *grid() const { return DBGridEh1; }

    void TBtnAddClick();
    void TBtnEditClick();
    void ToolButton1Click();
    void TBtnSaveClick();
    void ToolButton2Click();
    void TBtnExitClick() { close(); }
    bool ValidateDocument(std::vector<RequisitionLine> &lines);

protected:
    void FormShow() override;
    bool FormCloseQuery() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    void SetEditMode(EditState state);
    void LoadRequisitionLines(qint64 number);
    void showRequisition(qint64 number);
    qint64 chosenStoreroom() const { return m_h.chosenStoreroom(); }

    // Lines and the material lookup over the name cell.
    bool DBGridEh1KeyPress(QChar key);
    void gridEnter();
    void lineEnd();
    void openMaterialLookup(const QString &text);
    void materialLookupLeft(int row, bool byEnter);
    void toCell(int row, ReqField field) { m_frame->toCell(row, reqFieldName(field)); }
    int currentRow() const { return m_frame->currentRow(); }
    ReqField currentField() const;
    bool editing() const { return m_frame->editing(); }

    DocumentInputFrame *m_frame = nullptr;
    RequisitionInputHeader m_h;

    WzDataGrid *DBGridEh1 = nullptr;
    RequisitionLineModel *m_lines = nullptr;
    TInputEditBDE *IEdtWZMC = nullptr;

    RequisitionSettings m_settings;
    QString m_mode = QStringLiteral("ADD");
    qint64 m_number = 0;
};
