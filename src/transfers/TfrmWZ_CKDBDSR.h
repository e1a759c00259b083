#pragma once

#include "components/UnitOperateModel.h"
#include "components/WzDataGrid.h"
#include "documents/DocumentInputFrame.h"
#include "documents/OutDocumentInputWidgets.h"
#include "documents/OutDocumentLine.h"
#include "documents/OutDocumentSettings.h"
#include "documents/OutDocumentStore.h"

class QLabel;
class OutDocumentLineModel;
class TInputEditBDE;
class WzDataGrid;

// 调拨出库: the window in which a storeroom enters, modifies and deletes its entered
// transfers out to another storeroom, one of its stock batches per line, and walks
// through those still entered. The save only saves: confirmation is the confirmation
// window's. The rules live beside it (TransferInput) and in the out-documents' lines,
// checks and store (documents/OutDocument*).
class TfrmWZ_CKDBDSR : public TfrmOperateModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_CKDBDSR(QWidget *parent = nullptr);
    ~TfrmWZ_CKDBDSR() override;

    StockOutEditState editState() const { return m_frame->stateAs<StockOutEditState>(); }
    bool isSaved() const { return m_frame->clean; }
    // The document shown (RCKID0); empty when none.
    QString currentDocument() const { return m_frame->docId; }
    OutDocumentLineModel *lineModel() const { return m_lines; }
    WzDataGrid *grid() const { return m_w.DBGridEh1; }
    TInputEditBDE *receiverEdit() const { return m_w.IEdtSHF; }
    TInputEditBDE *stockLookup() const { return IEdtWZMC; }

    void TBtnAddClick();
    void TBtnDeleteClick();
    void TBtnEditClick();
    void TBtnSaveClick();
    void TBtnCancelClick();
    void TBtnRefreshClick();
    void TBtnSelectClick() { grid()->chooseColumns(objectName()); }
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
    void SetEditState(StockOutEditState state);
    void TBtnRefreshNULL();
    QList<qint64> openDocuments() const;
    bool editing() const { return m_frame->editing(); }
    QString applicantId() const;
    bool receiverChosen() const;
    void receiverLeft();

    bool DBGridEh1KeyPress(QChar key);
    void gridEnter();
    void openLineLookup(const QString &text);
    void FillLineFromLookup(int row, bool byEnter);
    void toCell(int row, CkField field) { m_frame->toCell(row, ckFieldName(field)); }

    DocumentInputFrame *m_frame = nullptr;
    OutDocumentInputWidgets m_w;
    QLabel *LblTitle = nullptr;
    OutDocumentLineModel *m_lines = nullptr;
    TInputEditBDE *IEdtWZMC = nullptr;
    OutDocumentSettings m_settings;
    // The receiver picked in the lookup since add or modify began (BMID00).
    QString m_pickedReceiver;
};
