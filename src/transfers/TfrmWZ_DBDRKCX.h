#pragma once

#include "documents/DocumentListFrame.h"

class QCheckBox;
class PagedQueryModel;
class TInputEditBDE;

// "调拨入库单查询": the transfers in that the login storeroom received in a date range,
// line by line (at site "9" a document list above the lines of its current document),
// narrowed by category, sending department, reversed and zero lines; prints a document
// or the list. Read only: the transfers in arise from the senders' confirmations.
class TfrmWZ_DBDRKCX : public DocumentListFrame
{
    Q_OBJECT
public:
    explicit TfrmWZ_DBDRKCX(QWidget *parent = nullptr);
    ~TfrmWZ_DBDRKCX() override;

    PagedQueryModel *lineModel() const { return m_pagedLines; }
    TInputEditBDE *senderEdit() const { return IEdtGHDW; }
    StockInQueryFilter currentFilter() const;

    void BtnRefreshClick() override;
    void BtnPrintClick();
    void ToolButton1Click();

protected:
    void FormShow() override;
    QueryStatement documentLinesQuery(qint64 docId) const override;

private:
    TInputEditBDE *IEdtGHDW = nullptr;
    QCheckBox *ChkXS0 = nullptr;
    QCheckBox *ChkCxbz = nullptr;
};
