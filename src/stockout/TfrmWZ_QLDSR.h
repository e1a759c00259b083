#pragma once

#include "components/UnitOperateModel.h"
#include "stockout/RequisitionRules.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QToolButton;
class RequisitionGridDelegate;
class RequisitionLineModel;
class TExpandComboBox;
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

    EditState editState() const { return m_editState; }
    bool isSaved() const { return m_saved; }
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
    void TBtnExitClick();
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
    qint64 chosenStoreroom() const;

    // Lines and the material lookup over the name cell.
    bool DBGridEh1KeyPress(QChar key);
    void gridEnter();
    void lineEnd();
    void openMaterialLookup(const QString &text);
    void materialLookupLeft(bool byEnter);
    void toCell(int row, ReqField field);
    int currentRow() const;
    ReqField currentField() const;

    QToolButton *TBtnAdd = nullptr;
    QToolButton *TBtnEdit = nullptr;
    QToolButton *TBtnSave = nullptr;

    QLabel *LblTitle = nullptr;
    TExpandComboBox *EcombQLCK = nullptr;
    QDateEdit *DTQLRQ = nullptr;
    QLineEdit *EditDATE = nullptr;
    QLineEdit *EditCKBMBH = nullptr;
    TInputEditBDE *IEdtQLCK = nullptr;

    WzDataGrid *DBGridEh1 = nullptr;
    RequisitionLineModel *m_lines = nullptr;
    RequisitionGridDelegate *m_delegate = nullptr;
    TInputEditBDE *IEdtWZMC = nullptr;

    RequisitionSettings m_settings;
    QString m_mode = QStringLiteral("ADD");
    qint64 m_number = 0;
    EditState m_editState = EditState::None;
    bool m_saved = true;
    // The open material lookup: the line it belongs to and that line before it opened.
    int m_lookupRow = -1;
    RequisitionLine m_lineBeforeLookup;
    bool m_leavingLookup = false;
};
