#pragma once

#include "components/UnitOperateModel.h"
#include "stockin/StockInDocument.h"
#include "stockin/StockInGridSettings.h"
#include "stockin/StockInInputRules.h"
#include "stockin/StockInLineRules.h"
#include "stockin/StockInSave.h"
#include "stockin/StockInSettings.h"

#include <memory>

class QDateEdit;
class QLabel;
class QLineEdit;
class QToolButton;
class StockInLineEntry;
class StockInLineModel;
class TExpandComboBox;
class TInputEditBDE;
class WzDataGrid;

// 物资入库: the window in which a storeroom enters its stock-in documents, one at a
// time, and walks through those still unconfirmed. It is a thin layer over the rules
// beside it: StockInLineEntry takes the keys of the grid and its lookups, the line
// model and its rules derive the lines, StockInSaver checks and saves, StockInDocument
// loads, StockInFlow confirms right after a save, and StockInInputRules lays the
// window out.
class TfrmWZ_WZRK : public TfrmOperateModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_WZRK(QWidget *parent = nullptr);
    ~TfrmWZ_WZRK() override;

    StockInEditState editState() const { return m_editState; }
    // Whether everything shown is saved (no key typed into the grid since).
    bool isSaved() const { return m_saved; }
    StockInLineModel *lineModel() const { return m_lines; }
    WzDataGrid *grid() const { return DBGridEh1; }

    void TBtnAddClick();
    void TBtnDeleteClick();
    void ToolButton1Click();
    // 资产录入: the equipment stock-in window.
    void TBtnEditClick();
    void TBtnSaveClick();
    void TBtnCancelClick();
    void TBtnRefreshClick();
    void TBtnSelectClick();
    // The lines shown, through the grid-print window.
    void btnPrintClick();
    void TBtnSYDClick();
    void TBtnXYDClick();
    void TBtnExitClick();

protected:
    void FormShow() override;
    void FormActivate() override;
    bool FormCloseQuery() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;

private:
    class LookupExit;
    friend class LookupExit;

    void buildLayout();
    void SetStockInEditState(StockInEditState state);
    void TBtnRefreshNULL();
    void showDocument(const StockInHeader &header, bool withDate);
    void clearDocument();
    // Empties the supplier, the buyer and the number; the number stays in view only
    // where site variant "4" always shows it.
    void clearHeader();
    void stepDocument(int step);
    void applyColumnOverrides();
    void setBuyerFromDocument(const QString &id, const QString &name);
    bool editing() const { return m_editState != StockInEditState::Browse; }

    // The supplier lookup laid over the supplier box, and the buyer lookup; leaving one
    // takes its pick.
    void openSupplierLookup();
    void supplierLookupLeft(bool byEnter);
    void buyerPicked();

    // The steps of saving that follow the commit.
    void confirmAfterSave(const QString &docId);
    StockInDocumentInput documentInput() const;

    // Tool bar
    QToolButton *TBtnAdd = nullptr;
    QToolButton *TBtnDelete = nullptr;
    QToolButton *ToolButton1 = nullptr;
    QToolButton *TBtnEdit = nullptr;
    QToolButton *TBtnSave = nullptr;
    QToolButton *TBtnCancel = nullptr;
    QToolButton *TBtnRefresh = nullptr;
    QToolButton *btnPrint = nullptr;
    QToolButton *TBtnSelect = nullptr;
    QToolButton *TBtnSYD = nullptr;
    QToolButton *TBtnXYD = nullptr;
    QToolButton *TBtnExit = nullptr;
    QToolButton *TBtnHelp = nullptr;

    // Header
    QLabel *LblTitle = nullptr;
    TExpandComboBox *ECmbRKLX = nullptr;
    QLabel *LblCGY = nullptr;
    QLabel *LblAlt2 = nullptr;
    TExpandComboBox *ECmbCGY = nullptr;
    TInputEditBDE *IEdtCGY = nullptr;
    QLineEdit *EditGHDWMC = nullptr;
    TInputEditBDE *IEdtGHDW = nullptr;
    QLineEdit *IEdtFHBMBH = nullptr;
    QLabel *LblRKRQ = nullptr;
    QDateEdit *RKDate = nullptr;
    QLabel *LblRKDH = nullptr;
    QLineEdit *UMEdtRKDH = nullptr;

    // Lines
    WzDataGrid *DBGridEh1 = nullptr;
    StockInLineModel *m_lines = nullptr;
    StockInLineEntry *m_entry = nullptr;
    LookupExit *m_lookupExit = nullptr;

    StockInSettings m_settings;
    StockInWindowSettings m_window;
    std::unique_ptr<StockInLineRules> m_rules;
    MaterialLookupLayout m_materialLookup;

    StockInEditState m_editState = StockInEditState::Browse;
    bool m_saved = true;
    bool m_buyersExist = false;
    // The document the window shows; empty when it shows none.
    QString m_shownDocId;
    // The document shown when modify state began: what a save in modify state updates.
    QString m_modifyDocId;
    QString m_modifyDocNumber;
    // A supplier row picked in the lookup since add or modify began.
    bool m_supplierPicked = false;
    // The buyer picked in the buyer lookup (or the loaded document's own).
    QString m_buyerId;
    bool m_leavingLookup = false;
};
