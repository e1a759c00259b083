#pragma once

#include "components/UnitOperateModel.h"
#include "purchasing/PlanRules.h"
#include "purchasing/PlanStore.h"

#include <QStringList>

class PlanGridDelegate;
class PlanLineModel;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QToolButton;
class TExpandComboBox;
class TInputEditBDE;
class WzDataGrid;

// 采购计划管理: the window in which a department enters its purchase plans, changes the
// entered ones and deletes their lines. A thin layer over PlanRules (settings, lookups,
// picks, typed values, checks), PlanStore (loading and saving) and PlanWorkflow (the
// confirmation right after a save).
class TfrmWZ_CGJHSR : public TfrmOperateModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_CGJHSR(QWidget *parent = nullptr);
    ~TfrmWZ_CGJHSR() override;

    PlanEditState editState() const { return m_editState; }
    bool isSaved() const { return m_saved; }
    PlanLineModel *lineModel() const { return m_lines; }
    WzDataGrid *grid() const { return DBGridEh1; }
    // The plan the window shows; empty when it shows none.
    const QString &shownPlanNo() const { return m_shown.CGJHDH; }
    // The rows the last refresh read for the group "类型".
    int suggestionCount() const { return m_suggestionCount; }

    void TBtnAddClick();
    void TBtnModifyClick();
    void TBtnDeleteClick();
    void TBtnSaveClick();
    void TBtnCancelClick();
    void TBtnRefreshClick();
    void TBtnFindClick();
    void TBtnSelectClick();
    void TBtnExitClick();

protected:
    void FormShow() override;
    bool FormCloseQuery() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    void SetPlanEditState(PlanEditState state);
    bool editing() const { return m_editState != PlanEditState::Browse; }

    void showPlan(const PlanHeader &header);
    void clearPlan();
    void runSuggestions();
    void categoryChanged();
    void setCategory(const QString &value);

    // The storeroom and the header supplier as picked in their lookups; empty when the
    // edit's text is not the pick's.
    QString pickedStoreroom() const;
    QStringList pickedHeaderSupplier() const;

    // The lines grid.
    PlanField currentField() const;
    int currentRow() const;
    void toCell(int row, PlanField field);
    // The name of a new line after the last, or of the last line when it is still blank.
    void toNewLine();
    void gridEnter();
    bool gridKeyPress(QChar key);
    void openCellLookup(TInputEditBDE *edit, const QString &text);
    void lookupLeft(TInputEditBDE *edit, bool byEnter);
    void finishEditing();

    void confirmAfterSave(const QString &planNo);

    // Tool bar
    QToolButton *TBtnAdd = nullptr;
    QToolButton *TBtnModify = nullptr;
    QToolButton *TBtnDelete = nullptr;
    QToolButton *TBtnSave = nullptr;
    QToolButton *TBtnCancel = nullptr;
    QToolButton *TBtnRefresh = nullptr;
    QToolButton *TBtnPrint = nullptr;
    QToolButton *TBtnFind = nullptr;
    QToolButton *TBtnSelect = nullptr;
    QToolButton *TBtnHelp = nullptr;
    QToolButton *TBtnExit = nullptr;

    // Header
    TInputEditBDE *IEdtCGKS = nullptr;
    TExpandComboBox *CmbJHLB = nullptr;
    QLabel *LblGHDW = nullptr;
    QLabel *LblAlt2 = nullptr;
    TInputEditBDE *IedtGHDW = nullptr;
    QLineEdit *EditBZ = nullptr;
    QGroupBox *GrpLX = nullptr;
    QRadioButton *RbDE = nullptr;
    QRadioButton *RbYS = nullptr;
    QSpinBox *SpinYS = nullptr;
    QRadioButton *RbKC = nullptr;

    // Lines and the lookups over their cells
    WzDataGrid *DBGridEh1 = nullptr;
    PlanLineModel *m_lines = nullptr;
    PlanGridDelegate *m_delegate = nullptr;
    TInputEditBDE *IEdtWZMC = nullptr;
    TInputEditBDE *IEdtGYS = nullptr;
    TInputEditBDE *IEdtCJ = nullptr;
    TInputEditBDE *m_openLookup = nullptr;
    int m_lookupRow = -1;
    bool m_leavingLookup = false;

    PlanSettings m_settings;
    PlanEditState m_editState = PlanEditState::Browse;
    bool m_saved = true;
    bool m_storeroom = false; // the login department is a storeroom
    PlanHeader m_shown;
    QString m_rememberedManufacturer;
    // The manufacturer lookup's last pick, which a later material pick may take.
    QStringList m_manufacturerPick;
    int m_suggestionCount = 0;
};
