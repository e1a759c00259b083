#pragma once

#include "components/UnitOperateModel.h"

#include <optional>

class PendingEditDelegate;
class PriceAdjustLineModel;
class QLineEdit;
class QToolBar;
class QToolButton;
class TInputEditBDE;
class WzDataGrid;

// 物资批次调价: the input of the storeroom's batch price adjustments. Browse (0), add (1)
// or modify (2); a batch is picked over the name cell, the new package purchase price and
// retail price typed, the markup, differences and totals follow. 保存 stores the open
// adjustment; only open ones are modified or deleted, one at a time.
class TFrmWZ_WZPCTJ : public TfrmOperateModel
{
    Q_OBJECT
public:
    enum class EditState { Browse = 0, Add = 1, Modify = 2 };

    explicit TFrmWZ_WZPCTJ(QWidget *parent = nullptr);
    ~TFrmWZ_WZPCTJ() override;

    WzDataGrid *grid() const { return DBGridEh1; }
    PriceAdjustLineModel *lineModel() const { return m_lines; }
    QLineEdit *numberBox() const { return EdtTJLSH0; }
    EditState editState() const { return m_state; }
    const QString &shownId() const { return m_id; }

    void TBtnAddClick();
    void TBtnDeleteClick();
    void TBtnEditClick();
    void TBtnSaveClick();
    void TBtnCancelClick();
    void TBtnRefreshClick();
    void TBtnOptionClick();
    void TBtnPriorClick();
    void TBtnNextClick();
    void TBtnExitClick();
    // Enter in the number box: the lines of the open adjustment typed, or of all open ones.
    void EdtTJLSH0Enter();

protected:
    void FormShow() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SetEditState(EditState state);
    void NavigateOpenAdjustments(int direction);
    void loadAdjustment(qint64 id);
    std::optional<qint64> currentAdjustment() const;
    // The adjustment of every line, when the grid shows one only.
    std::optional<qint64> singleAdjustment() const;
    bool editing() const { return m_state != EditState::Browse; }
    int currentRow() const;
    void toCell(int row, const QString &field);
    void openLineLookup(const QString &text);
    void FillLineFromLookup(bool byEnter);
    void gridEnter();

    QToolBar *m_toolBar = nullptr;
    QToolButton *TBtnAdd = nullptr;
    QToolButton *TBtnDelete = nullptr;
    QToolButton *TBtnEdit = nullptr;
    QToolButton *TBtnSave = nullptr;
    QToolButton *TBtnCancel = nullptr;
    QToolButton *TBtnRefresh = nullptr;
    QToolButton *TBtnOption = nullptr;
    QToolButton *TBtnPrior = nullptr;
    QToolButton *TBtnNext = nullptr;
    QLineEdit *EdtTJLSH0 = nullptr;
    WzDataGrid *DBGridEh1 = nullptr;
    TInputEditBDE *IEdtWZMC = nullptr;
    PriceAdjustLineModel *m_lines = nullptr;
    PendingEditDelegate *m_delegate = nullptr;
    EditState m_state = EditState::Browse;
    QString m_id = QStringLiteral("0");
    int m_decimals = 2;
    int m_lookupRow = -1;
    bool m_leavingLookup = false;
};
