#pragma once

#include "components/UnitOperateModel.h"
#include "components/WzDataGrid.h"
#include "documents/DocumentInputFrame.h"
#include "documents/OutDocumentLine.h"
#include "documents/OutDocumentSettings.h"
#include "documents/OutDocumentInputWidgets.h"
#include "documents/OutDocumentStore.h"

class QLabel;
class OutDocumentLineModel;
class TInputEditBDE;
class WzDataGrid;

// 物资出库: the window in which a storeroom enters, modifies and deletes its entered
// stock-out documents, one stock batch per line, and walks through those still
// entered. It can confirm and audit a document right after saving it. The rules live
// beside it: StockOutRules (lookups, lines, checks), StockOutStore (reading, saving,
// deleting), StockOutFlow (the confirmation after a save).
class TfrmWZ_WZCKSR : public TfrmOperateModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_WZCKSR(QWidget *parent = nullptr);
    ~TfrmWZ_WZCKSR() override;

    StockOutEditState editState() const { return m_frame->stateAs<StockOutEditState>(); }
    bool isSaved() const { return m_frame->clean; }
    // The document shown (RCKID0); empty when none.
    QString currentDocument() const { return m_frame->docId; }
    OutDocumentLineModel *lineModel() const { return m_lines; }
    WzDataGrid *grid() const { return m_w.DBGridEh1; }

    void TBtnAddClick();
    void TBtnDeleteClick();
    void TBtnEditClick();
    void TBtnSaveClick();
    void TBtnCancelClick();
    void TBtnRefreshClick();
    void TBtnSelectClick() { grid()->chooseColumns(objectName()); }
    void TBtnSYDClick() { m_frame->stepDocument(-1); }
    void TBtnXYDClick() { m_frame->stepDocument(1); }
    void btnPrintClick();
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
    void SetEditMode(StockOutEditState state);
    void TBtnRefreshNULL();
    QList<qint64> openDocuments() const;
    bool editing() const { return m_frame->editing(); }
    QString typeName() const;
    bool returnCase() const;
    QString recipientId() const;
    void receiverEntered();
    void receiverLeft();

    bool DBGridEh1KeyPress(QChar key);
    void gridEnter();
    void openLineLookup(const QString &text);
    void lineLookupLeft(TInputEditBDE *lookup, int row, bool byEnter);
    void toCell(int row, CkField field) { m_frame->toCell(row, ckFieldName(field)); }
    void confirmAfterSave(const QString &docId, const QString &typeName);

    DocumentInputFrame *m_frame = nullptr;
    OutDocumentInputWidgets m_w;
    QLabel *LblTitle = nullptr;
    OutDocumentLineModel *m_lines = nullptr;
    TInputEditBDE *IEdtWZMC = nullptr;
    TInputEditBDE *IEdtTKMC = nullptr;
    OutDocumentSettings m_settings;
};
