#pragma once

#include "components/UnitOperateModel.h"
#include "documents/DocumentInputFrame.h"
#include "stockin/StockInDocument.h"
#include "stockin/StockInGridSettings.h"
#include "stockin/StockInInputActions.h"
#include "stockin/StockInInputHeader.h"
#include "stockin/StockInInputRules.h"
#include "stockin/StockInLineRules.h"
#include "stockin/StockInPrintTexts.h"
#include "stockin/StockInSave.h"
#include "stockin/StockInSettings.h"

#include <memory>

class StockInLineEntry;
class StockInLineModel;
class WzDataGrid;

// 物资入库: the window in which a storeroom enters its stock-in documents, one at a
// time, and walks through those still unconfirmed. It is a thin layer over the rules
// beside it: StockInLineEntry takes the keys of the grid and its lookups, the line
// model and its rules derive the lines, StockInSaver checks and saves, StockInDocument
// loads, StockInFlow confirms right after a save, StockInInputRules lays the window
// out and StockInInputHeader keeps its header. The document input frame holds the tool
// bar, the edit state and stepping through the documents.
class TfrmWZ_WZRK : public TfrmOperateModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_WZRK(QWidget *parent = nullptr);
    ~TfrmWZ_WZRK() override;

    StockInEditState editState() const { return m_frame->stateAs<StockInEditState>(); }
    // Whether everything shown is saved (no key typed into the grid since).
    bool isSaved() const { return m_frame->clean; }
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
    void btnPrintClick() { PrintStockInInput(DBGridEh1, m_h.printTexts()); }
    void TBtnSYDClick() { stepDocument(-1); }
    void TBtnXYDClick() { stepDocument(1); }
    void TBtnExitClick() { close(); }

protected:
    void FormShow() override;
    void FormActivate() override;
    bool FormCloseQuery() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    void SetStockInEditState(StockInEditState state);
    void TBtnRefreshNULL();
    void showDocument(const StockInHeader &header, bool withDate);
    void clearDocument();
    void stepDocument(int step);
    bool editing() const { return m_frame->editing(); }

    // The steps of saving that follow the commit.
    void confirmAfterSave(const QString &docId);
    StockInDocumentInput documentInput() const;

    DocumentInputFrame *m_frame = nullptr;
    StockInInputHeader m_h;

    // Lines
    WzDataGrid *DBGridEh1 = nullptr;
    StockInLineModel *m_lines = nullptr;
    StockInLineEntry *m_entry = nullptr;

    StockInSettings m_settings;
    StockInWindowSettings m_window;
    std::unique_ptr<StockInLineRules> m_rules;
    MaterialLookupLayout m_materialLookup;

    // The document the window shows is the frame's docId (empty when it shows none).
    // The document shown when modify state began: what a save in modify state updates.
    QString m_modifyDocId;
    QString m_modifyDocNumber;
};
