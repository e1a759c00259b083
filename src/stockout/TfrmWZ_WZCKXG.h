#pragma once

#include "components/UnitOperateModel.h"

class QDateEdit;
class QSplitter;
class EditableQueryModel;
class WzDataGrid;

// "出库单修改": the storeroom's confirmed stock-outs; the type of a document, and per line
// the issued quantity and the remark. 修改 saves the type in a transaction of its own,
// then, after a question, the lines in one transaction that carries every quantity change
// into stock (StockOutCorrection).
class TfrmWZ_WZCKXG : public TfrmOperateModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_WZCKXG(QWidget *parent = nullptr);
    ~TfrmWZ_WZCKXG() override;

    WzDataGrid *documentGrid() const { return m_list; }
    WzDataGrid *lineGrid() const { return m_lines; }
    EditableQueryModel *documents() const { return m_docs; }
    EditableQueryModel *lineRows() const { return m_lineRows; }
    QDateEdit *startDate() const { return m_start; }
    QDateEdit *endDate() const { return m_end; }

    void TBtnConfirmClick();
    void TBtnRefreshClick();
    void TBtnOptionClick();
    void TBtnPrintClick();
    void TBtnExitClick();

    // The two change flags of the window.
    bool linesChanged() const { return m_linesChanged; }
    bool typeChanged() const { return m_typeChanged; }

protected:
    void FormShow() override;
    void FormActivate() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;

private:
    void buildLayout();
    void readLines();
    int currentRow() const;
    qint64 documentId(int row) const;

    WzDataGrid *m_list = nullptr;
    WzDataGrid *m_lines = nullptr;
    EditableQueryModel *m_docs = nullptr;
    EditableQueryModel *m_lineRows = nullptr;
    QSplitter *m_splitter = nullptr;
    QDateEdit *m_start = nullptr;
    QDateEdit *m_end = nullptr;
    int m_shownRow = -1; // the document whose lines are shown
    int m_decimals = 2;
    bool m_linesChanged = false;
    bool m_typeChanged = false;
    bool m_reading = false;
};
