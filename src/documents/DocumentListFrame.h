#pragma once

#include "components/GridColumn.h"
#include "components/UnitQueryModel.h"
#include "documents/InDocumentQuerySql.h"

#include <QSqlRecord>
#include <QToolButton>

#include <functional>
#include <optional>

class QCheckBox;
class QDateEdit;
class QHBoxLayout;
class QSqlQueryModel;
class QVBoxLayout;
class PagedQueryModel;
class SqlSession;
class TExpandComboBox;
class WzDataGrid;
struct GridPrintTexts;

// The frame the document query windows stand on: a row of tool buttons (the windows
// name theirs, the navigator over the lines follows them), rows of filters below it
// (a date range, the category cascade 物资类别 / 二级类别 / 三级类别 and check boxes that
// read the list again), the read-only grid of lines with reversed lines in red, at the
// stock-in queries the documents above it at site "9". 查找, 选项, 退出, the list print
// 打印(&T) and the keys Alt+1, Alt+2 and Shift+Tab out of the grid are the frame's.
class DocumentListFrame : public TfrmQueryModel
{
    Q_OBJECT
public:
    ~DocumentListFrame() override;

    WzDataGrid *lineGrid() const { return m_lineGrid; }
    WzDataGrid *documentGrid() const { return m_docGrid; }

    // 刷新: the list read again for the filters.
    virtual void BtnRefreshClick() = 0;
    // 查找: the lines filtered by a column's value.
    void TBtnLocateClick();
    // 选项: the columns chosen.
    void BtnSelectClick();
    void BtnExitClick();

protected:
    DocumentListFrame(const QString &name, const QString &caption, QWidget *parent);

    // A button at the end of the tool row whose click runs handler (none: a button
    // without an action).
    template<class Window>
    QToolButton *addTool(const QString &name, const QString &text, void (Window::*handler)())
    {
        QToolButton *button = addTool(name, text);
        if (handler)
            connect(button, &QToolButton::clicked, static_cast<Window *>(this), handler);
        return button;
    }
    QToolButton *addTool(const QString &name, const QString &text);
    // 查找(&L), 刷新(&R) and 选项(&O), with which the tool row of every query begins.
    void addSearchTools();
    // 退出(&X) and 帮助(&H) (帮助 first where the window has it so), which end it.
    void addClosingTools(bool helpFirst = false);
    // The navigator over the lines ends the tool row; after the grids are made.
    void finishTools();
    // A row of filters under the tool row (and the rows before it).
    QHBoxLayout *addFilterRow();
    // "caption [start] (&1) -- [end] (&2)" on the row, the pickers named as given.
    void addDateRange(QHBoxLayout *row, const QString &caption, const QString &startName,
                      const QString &endName);
    // The category cascade (ECmb_WZSX, ECmb_EJLB, ECmb_SJLB) on the row.
    void addCategoryFilters(QHBoxLayout *row);
    // A check box on the row whose click reads the list again.
    QCheckBox *addRefreshBox(QHBoxLayout *row, const QString &name, const QString &text,
                             bool checked = false);
    // The grid of lines (DBGridEh1) over a list read by pages or whole, read only, with
    // reversed lines (CXBZ00 other than 'Z') in red; the caller places it.
    void makeLineGrid(QWidget *parent, const QList<WzGridColumn> &columns, PagedQueryModel *model);
    void makeLineGrid(QWidget *parent, const QList<WzGridColumn> &columns, QSqlQueryModel *model);
    // The stock-in documents (DBGridEh2, hidden until site "9" shows them) above the
    // stock-in lines in a splitter under the filters; the lines follow the current
    // document.
    void makeInDocumentGrids();

    // The dates set to today.
    void showToday();
    // The cascade filled with its first level, the lower levels with "<全部>" only. Throws
    // DbError.
    void fillCategoryFilters(SqlSession &db);
    // The code prefix of the categories chosen (read from the dictionaries). Throws
    // DbError.
    QString categoryPrefix() const;
    void ECmb_WZSXChange();
    void ECmb_EJLBChange();

    // The record of a row of the lines grid; an empty one outside its rows.
    QSqlRecord lineRecord(int gridRow) const;
    // A field of the current line, trimmed; empty without one.
    QString currentLineValue(const QString &field) const;
    bool lineReversed(int gridRow) const;

    // The document of the current line (of the first when none is current).
    struct LineDocument
    {
        qint64 id = 0;
        QString status;
        QString typeName;
    };
    std::optional<LineDocument> currentLineDocument() const;

    // 刷新 of the stock-in queries: the lines of the filter, at site "9" the documents
    // with the lines of the current one. A failure (also of the filter) empties both and
    // is shown.
    void readInDocumentQuery(const std::function<StockInQueryFilter()> &filter);
    // The lines of the current document, in the document view.
    void showDocumentLines();
    virtual QueryStatement documentLinesQuery(qint64 docId) const;

    // Texts of 打印(&T) over the dates (queryListPrintTexts).
    GridPrintTexts listPrintTexts(const QString &siteVariant, const QString &userName) const;
    // The out-document queries' texts: their title and the dates as 出库日期.
    GridPrintTexts outListPrintTexts(const QString &siteVariant, const QString &userName) const;
    // 打印(&T): the lines as shown, the status as its name under statusCaption; nothing
    // without lines.
    void printLineList(const GridPrintTexts &texts, const QString &statusCaption);

    // Alt+1 and Alt+2 focus the dates; Shift+Tab on the first cell of a grid goes to the
    // end date. The key is then taken.
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;

    QVBoxLayout *m_root = nullptr;
    QHBoxLayout *m_tools = nullptr;
    QDateEdit *m_startDate = nullptr;
    QDateEdit *m_endDate = nullptr;
    TExpandComboBox *m_level1 = nullptr;
    TExpandComboBox *m_level2 = nullptr;
    TExpandComboBox *m_level3 = nullptr;
    WzDataGrid *m_lineGrid = nullptr;
    WzDataGrid *m_docGrid = nullptr;
    QSqlQueryModel *m_docs = nullptr;
    PagedQueryModel *m_pagedLines = nullptr;
    QSqlQueryModel *m_wholeLines = nullptr;
    bool m_documentView = false;
    // 查找 counts the document numbers into the footer.
    bool m_countDocumentNumbers = false;

private:
    int lineRowCount() const;
};
