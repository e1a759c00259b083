#pragma once

#include "components/QueryOption.h"
#include "components/UnitOperateModel.h"
#include "documents/DocumentInputFrame.h"
#include "returns/ReturnInputWidgets.h"
#include "returns/ReturnLine.h"
#include "returns/ReturnStore.h"
#include "returns/SupplierReturn.h"

class ReturnLineModel;
class WzDataGrid;

// 物资退货: the storeroom gives goods of its own batches back to their supplier. Entered
// like a return to stock in packages (the return input's lines, amounts and save), stored
// as a negative stock-in of the type '退货入库' with the supplier as sender and a buyer
// as returner; a new one can be confirmed through the stock-in confirmation, printed and
// audited right after saving. The rules live beside it: SupplierReturn, ReturnStore.
class TfrmWZ_WZTH : public TfrmOperateModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_WZTH(QWidget *parent = nullptr);
    ~TfrmWZ_WZTH() override;

    ReturnEditState editState() const { return m_frame->stateAs<ReturnEditState>(); }
    QString currentDocument() const { return m_frame->docId; }
    bool isClean() const { return m_frame->clean; }
    ReturnLineModel *lineModel() const { return m_lines; }
    WzDataGrid *grid() const { return m_w.DBGridEh1; }

    void TBtnAddClick();
    void TBtnDeleteClick();
    void ToolButton1Click();
    void TBtnSaveClick();
    void TBtnCancelClick();
    void TBtnRefreshClick();
    void TBtnSelectClick();
    void TBtnSYDClick() { m_frame->stepDocument(-1); }
    void TBtnXYDClick() { m_frame->stepDocument(1); }
    void TBtnExitClick() { close(); }
    bool ValidateDocumentLines();

protected:
    void FormShow() override;
    void FormActivate() override;
    bool FormCloseQuery() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    void SetEditState(ReturnEditState state);
    void TBtnRefreshNULL();
    void showDocument(const ReturnHeader &header, bool refillReturner);
    QList<qint64> openDocuments() const;
    bool editing() const { return m_frame->editing(); }

    void supplierLeft();
    void gridEnter();
    void openLineLookup(const QString &text);
    void FillLineFromLookup(int row, bool byEnter);
    void toCell(int row, RtField field) { m_frame->toCell(row, rtFieldName(field)); }

    DocumentInputFrame *m_frame = nullptr;
    ReturnInputWidgets m_w;
    ReturnLineModel *m_lines = nullptr;
    SupplierReturnSettings m_settings;
    QString m_typeCode; // RCKLX0 of '退货入库'
    QString m_docNumber;
    TQueryOption m_lookupOption;
};
