#pragma once

#include "components/UnitOperateModel.h"

class QDateEdit;
class QSplitter;
class EditableQueryModel;
class WzDataGrid;

// "入库单修改": the storeroom's confirmed stock-ins; the type of a document, and per line
// the quantity, invoice number, invoice state and remark. A quantity change goes into
// stock at once (StockInModification). Changes are kept while the user stays on a
// document and saved by 修改, when he leaves the document (silently) and when the window
// closes (after a question).
class TfrmWZ_WZRKXG : public TfrmOperateModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_WZRKXG(QWidget *parent = nullptr);
    ~TfrmWZ_WZRKXG() override;

    WzDataGrid *documentGrid() const { return m_list; }
    WzDataGrid *lineGrid() const { return m_lines; }
    EditableQueryModel *documents() const { return m_docs; }
    EditableQueryModel *lineRows() const { return m_lineRows; }

    void TBtnConfirmClick();
    void TBtnRefreshClick();
    void TBtnOptionClick();
    void TBtnExitClick();

    // The three flags of the window.
    bool linesChanged() const { return m_linesChanged; }
    bool typeChanged() const { return m_typeChanged; }
    bool askOnSave() const { return m_askOnSave; }

protected:
    void FormShow() override;
    void FormActivate() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildLayout();
    void readLines();
    void documentLeft(int previousRow);
    void listClicked();
    // Saves what is pending for the document in row (type, then lines).
    void save(int row);
    qint64 documentId(int row) const;

    WzDataGrid *m_list = nullptr;
    WzDataGrid *m_lines = nullptr;
    EditableQueryModel *m_docs = nullptr;
    EditableQueryModel *m_lineRows = nullptr;
    QSplitter *m_splitter = nullptr;
    QDateEdit *m_start = nullptr;
    QDateEdit *m_end = nullptr;
    int m_shownRow = -1; // the document whose lines are shown
    bool m_linesChanged = false;
    bool m_typeChanged = false;
    bool m_askOnSave = true;
    bool m_reading = false;
};
