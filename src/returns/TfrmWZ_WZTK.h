#pragma once

#include "components/ChildForms.h"
#include "components/QueryOption.h"
#include "components/UnitOperateModel.h"
#include "components/WzDataGrid.h"
#include "documents/DocumentInputFrame.h"
#include "returns/ReturnInputWidgets.h"
#include "returns/ReturnLine.h"
#include "returns/ReturnRules.h"
#include "returns/ReturnSettings.h"
#include "returns/ReturnStore.h"

class ReturnLineModel;
class WzDataGrid;

// 物资退库: the storeroom enters, modifies and deletes its returns to stock here and walks
// through those still entered. The return mode (WZ_WZTKZHTKXS) decides the type, the
// department's side, packages or units and the lookup of the lines. A new return can be
// confirmed, printed, audited and, as a loan's return, registered as a loss right after
// saving. The rules live beside it: ReturnRules, ReturnStore, ReturnFlow.
class TfrmWZ_WZTK : public TfrmOperateModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_WZTK(QWidget *parent = nullptr);
    ~TfrmWZ_WZTK() override;

    ReturnEditState editState() const { return m_frame->stateAs<ReturnEditState>(); }
    QString currentDocument() const { return m_frame->docId; }
    bool isClean() const { return m_frame->clean; }
    ReturnLineModel *lineModel() const { return m_lines; }
    WzDataGrid *grid() const { return m_w.DBGridEh1; }

    void TBtnAddClick();
    void TBtnDeleteClick();
    void ToolButton1Click();
    // 资产录入: the equipment stock-in.
    void TBtnEditClick() { OpenChildForm(QStringLiteral("frmSB_RKDSR")); }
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
    void SetEditState(ReturnEditState state);
    void TBtnRefreshNULL();
    void showDocument(const ReturnHeader &header);
    QList<qint64> openDocuments() const;
    bool shownEntered() const;
    bool editing() const { return m_frame->editing(); }
    bool loanReturnChosen() const;
    // The return types this window shows and stores.
    QStringList shownTypes() const { return ShownReturnTypes(*m_mode, m_settings.loansOn()); }

    void departmentLeft();
    void gridEnter();
    void openLineLookup(const QString &text);
    void FillLineFromLookup(int row, bool byEnter);
    void toCell(int row, RtField field) { m_frame->toCell(row, rtFieldName(field)); }

    DocumentInputFrame *m_frame = nullptr;
    ReturnInputWidgets m_w;
    ReturnLineModel *m_lines = nullptr;
    ReturnSettings m_settings;
    std::optional<ReturnMode> m_mode;
    QString m_docNumber;
    TQueryOption m_lookupOption;
};
