#pragma once

#include "components/QueryOption.h"
#include "components/UnitOperateModel.h"
#include "documents/DocumentInputFrame.h"
#include "returns/ApplicationStore.h"
#include "returns/ReturnLine.h"
#include "returns/ReturnSettings.h"

class QLabel;
class QLineEdit;
class ReturnLineModel;
class TInputEditBDE;
class WzDataGrid;

// 物资退库单申请: a department applies here to return goods to a storeroom, in packages at
// package prices, and changes, deletes and browses its open applications. The storeroom
// confirms them; a user who may also work in that storeroom may confirm at once after
// saving. The rules live beside it: ApplicationStore and ReturnRules.
class TfrmWZ_WZTKSQ : public TfrmOperateModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_WZTKSQ(QWidget *parent = nullptr);
    ~TfrmWZ_WZTKSQ() override;

    ReturnEditState editState() const { return m_frame->stateAs<ReturnEditState>(); }
    QString currentDocument() const { return m_frame->docId; }
    bool isClean() const { return m_frame->clean; }
    ReturnLineModel *lineModel() const { return m_lines; }
    WzDataGrid *grid() const { return DBGridEh1; }

    void TBtnAddClick();
    void TBtnDeleteClick();
    void ToolButton1Click();
    void TBtnSaveClick();
    void TBtnCancelClick();
    void TBtnRefreshClick();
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
    QList<qint64> openDocuments() const;
    bool shownEntered() const;
    bool editing() const { return m_frame->editing(); }
    bool storeroomUsable() const;

    void IEdtQLCKExit();
    bool DBGridEh1KeyPress(QChar key);
    void gridEnter();
    void lookupLeft(TInputEditBDE *lookup, int row, bool byEnter);
    void toCell(int row, RtField field) { m_frame->toCell(row, rtFieldName(field)); }

    DocumentInputFrame *m_frame = nullptr;
    TInputEditBDE *IEdtQLCK = nullptr;
    QLineEdit *EditCKBMBH = nullptr;
    QLineEdit *EditCKBMMC = nullptr;
    QLabel *LblRKDH = nullptr;
    QLineEdit *UMEdtRKDH = nullptr;

    WzDataGrid *DBGridEh1 = nullptr;
    ReturnLineModel *m_lines = nullptr;
    TInputEditBDE *IEdtWZMC = nullptr;
    TInputEditBDE *IEdtCJ = nullptr;

    ReturnSettings m_settings;
    QString m_typeCode;
    QString m_docNumber;
    TQueryOption m_materialOption;
};
