#pragma once

#include "components/UnitOperateModel.h"

#include <memory>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class DocumentFlowPanes;
class WzDataGrid;

// "出库单更正": the storeroom's audited (and, where allowed, confirmed) stock-outs whose
// audit lies after the last formal month close; the lines chosen in the lower grid are
// reversed by the database's SP_WZ_WZCWGZ into a reversal document. Reversed documents
// and lines show in red. The rules live in StockOutCorrection and DocumentReversal.
class TfrmWZ_WZCKTC : public TfrmOperateModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_WZCKTC(QWidget *parent = nullptr);
    ~TfrmWZ_WZCKTC() override;

    WzDataGrid *documentGrid() const { return m_list; }
    WzDataGrid *lineGrid() const { return m_lines; }
    QLineEdit *numberEdit() const { return EdtRCKDH; }
    QCheckBox *requisitionUndoBox() const { return ChkQLDCX; }
    QDateEdit *startDate() const { return m_start; }
    QDateEdit *endDate() const { return m_end; }

    void TBtnConfirmClick();
    void TBtnRefreshClick();
    void TBtnPrintClick();
    void TBtnExitClick();

protected:
    void FormShow() override;
    void FormActivate() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;

private:
    void buildLayout();
    void readList();
    void currentDocumentChanged();

    std::unique_ptr<DocumentFlowPanes> m_panes;
    WzDataGrid *m_list = nullptr;
    WzDataGrid *m_lines = nullptr;
    QDateEdit *m_start = nullptr;
    QDateEdit *m_end = nullptr;
    QLineEdit *EdtRCKDH = nullptr;
    QCheckBox *ChkQLDCX = nullptr;
};
