#pragma once

#include "components/UnitQueryModel.h"
#include "documents/InDocumentQuerySql.h"

#include <optional>

class QCheckBox;
class QDateEdit;
class PagedQueryModel;
class QSqlQueryModel;
class TExpandComboBox;
class TInputEditBDE;
class WzDataGrid;

// "调拨入库单查询": the transfers in that the login storeroom received in a date range,
// line by line (at site "9" a document list above the lines of its current document),
// narrowed by category, sending department, reversed and zero lines; prints a document
// or the list. Read only: the transfers in arise from the senders' confirmations.
class TfrmWZ_DBDRKCX : public TfrmQueryModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_DBDRKCX(QWidget *parent = nullptr);
    ~TfrmWZ_DBDRKCX() override;

    WzDataGrid *lineGrid() const { return m_lineGrid; }
    WzDataGrid *documentGrid() const { return m_docGrid; }
    PagedQueryModel *lineModel() const { return m_lines; }
    TInputEditBDE *senderEdit() const { return IEdtGHDW; }
    StockInQueryFilter currentFilter() const;

    void BtnRefreshClick();
    void TBtnLocateClick();
    void BtnSelectClick();
    void BtnPrintClick();
    void ToolButton1Click();
    void BtnExitClick();

protected:
    void FormShow() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;

private:
    void buildControls();
    void showDocumentLines();
    bool lineReversed(int row) const;
    // The current line's document and its status; nothing without lines.
    std::optional<std::pair<qint64, QString>> currentLineDocument() const;

    bool m_documentView = false;
    QDateEdit *StartDate = nullptr;
    QDateEdit *EndDate = nullptr;
    TInputEditBDE *IEdtGHDW = nullptr;
    TExpandComboBox *ECmb_WZSX = nullptr;
    TExpandComboBox *ECmb_EJLB = nullptr;
    TExpandComboBox *ECmb_SJLB = nullptr;
    QCheckBox *ChkXS0 = nullptr;
    QCheckBox *ChkCxbz = nullptr;
    WzDataGrid *m_docGrid = nullptr;
    WzDataGrid *m_lineGrid = nullptr;
    QSqlQueryModel *m_docs = nullptr;
    PagedQueryModel *m_lines = nullptr;
};
