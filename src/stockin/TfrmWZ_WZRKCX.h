#pragma once

#include "components/UnitQueryModel.h"
#include "documents/InDocumentQuerySql.h"

#include <optional>

class QCheckBox;
class QDateEdit;
class QLabel;
class PagedQueryModel;
class QSqlQueryModel;
class QToolButton;
class TExpandComboBox;
class TInputEditBDE;
class WzDataGrid;

// "消耗品入库查询": the stock-in lines of the login storeroom by stock-in date, as one
// flat list, or (site variant "9") as documents with the lines of the current one
// below. Read only. The statements are built by InDocumentQuerySql; this window reads its
// controls into a filter and shows the result.
class TfrmWZ_WZRKCX : public TfrmQueryModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_WZRKCX(QWidget *parent = nullptr);
    ~TfrmWZ_WZRKCX() override;

    // The filter as the controls stand; the category prefix is read from the
    // dictionaries (DbError on failure).
    StockInQueryFilter currentFilter() const;
    // Whether the line shown in the given row of the line grid was reversed.
    bool isLineReversed(int row) const;

    WzDataGrid *lineGrid() const { return m_lineGrid; }
    WzDataGrid *documentGrid() const { return m_docGrid; }

    void BtnRefreshClick();
    void TBtnLocateClick();
    void BtnSelectClick();
    // The document of the current line (打印(&P)), by its status and type.
    void BtnPrintClick();
    // The list print (打印(&T)) through the grid-print window.
    void ToolButton1Click();
    void BtnExitClick();

protected:
    void FormShow() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;

private:
    struct LineDocument
    {
        qint64 id = 0;
        QString status;
        QString typeName;
    };
    // The document of the line grid's current line (its first line when none is current).
    std::optional<LineDocument> currentLineDocument() const;

    void buildControls();
    void ECmb_WZSXChange();
    void ECmb_EJLBChange();
    void IEdtGHDWEnter();
    void readList();
    void showDocumentLines();

    bool m_documentView = false;
    QDateEdit *m_startDate = nullptr;
    QDateEdit *m_endDate = nullptr;
    TInputEditBDE *m_supplier = nullptr;
    TExpandComboBox *m_type = nullptr;
    TExpandComboBox *m_level1 = nullptr;
    TExpandComboBox *m_level2 = nullptr;
    TExpandComboBox *m_level3 = nullptr;
    TExpandComboBox *m_invoice = nullptr;
    QLabel *m_invoiceLabel = nullptr;
    QCheckBox *m_tenderOnly = nullptr;
    QCheckBox *m_showZero = nullptr;
    QCheckBox *m_showReversed = nullptr;
    QToolButton *m_print = nullptr;
    QToolButton *m_printList = nullptr;
    WzDataGrid *m_lineGrid = nullptr;
    WzDataGrid *m_docGrid = nullptr;
    PagedQueryModel *m_lines = nullptr;
    QSqlQueryModel *m_docs = nullptr;
};
