#pragma once

#include "documents/DocumentListFrame.h"

class QCheckBox;
class QLabel;
class QToolButton;
class TExpandComboBox;
class TInputEditBDE;

// "消耗品入库查询": the stock-in lines of the login storeroom by stock-in date, as one
// flat list, or (site variant "9") as documents with the lines of the current one
// below. Read only. The statements are built by InDocumentQuerySql; this window reads its
// controls into a filter and shows the result.
class TfrmWZ_WZRKCX : public DocumentListFrame
{
    Q_OBJECT
public:
    explicit TfrmWZ_WZRKCX(QWidget *parent = nullptr);
    ~TfrmWZ_WZRKCX() override;

    // The filter as the controls stand; the category prefix is read from the
    // dictionaries (DbError on failure).
    StockInQueryFilter currentFilter() const;
    // Whether the line shown in the given row of the line grid was reversed.
    bool isLineReversed(int row) const { return lineReversed(row); }

    void BtnRefreshClick() override;
    // The document of the current line (打印(&P)), by its status and type.
    void BtnPrintClick();
    // The list print (打印(&T)) through the grid-print window.
    void ToolButton1Click();

protected:
    void FormShow() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;

private:
    void IEdtGHDWEnter();

    TInputEditBDE *m_supplier = nullptr;
    TExpandComboBox *m_type = nullptr;
    TExpandComboBox *m_invoice = nullptr;
    QLabel *m_invoiceLabel = nullptr;
    QCheckBox *m_tenderOnly = nullptr;
    QCheckBox *m_showZero = nullptr;
    QCheckBox *m_showReversed = nullptr;
    QToolButton *m_print = nullptr;
    QToolButton *m_printList = nullptr;
};
