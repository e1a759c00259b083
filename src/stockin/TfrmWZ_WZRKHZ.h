#pragma once

#include "documents/DocumentFlowWindow.h"

#include <QList>
#include <QtGlobal>

class QDateEdit;
class QLabel;
class QSqlQueryModel;
class TExpandComboBox;
class TInputEditBDE;
struct FlowDocument;

// "入库单汇总": the storeroom's audited and corrected stock-ins, supplier by supplier,
// settled with the finance office: the payment notice (built-in or by template), the
// summary by category, the cash reimbursement form and the finance interface file
// "vozo003.pz", each for the selected documents. At site variant "9" the window shows
// the documents' payment state and lists the paid ones by payment date. The rules live
// in StockInSummary and the payment prints in the printing library.
class TfrmWZ_WZRKHZ : public DocumentFlowWindow
{
    Q_OBJECT
public:
    explicit TfrmWZ_WZRKHZ(QWidget *parent = nullptr);
    ~TfrmWZ_WZRKHZ() override;

    QSqlQueryModel *lineModel() const;
    TExpandComboBox *supplierBox() const { return CmbGHDW; }
    TExpandComboBox *paymentStateBox() const { return EcmFKQK; }
    TInputEditBDE *supplierLookup() const { return EdtBDEGHDW; }

    void TBtnRefreshClick();
    void CmbGHDWChange();
    void EcmFKQKChange();
    void EdtBDEGHDWEnter();
    void EdtBDEGHDWExit();
    void ToolButton3Click();
    void TBtnPrintClick();
    void TBtnHZDYClick();
    void TBtnXJBXSQDClick();
    void ToolButton1Click();

    // Whether the row's document or line was reversed (drawn in red).
    bool isDocumentReversed(int gridRow) const;
    bool isLineReversed(int gridRow) const;

protected:
    void FormShow() override;
    void FormActivate() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class SupplierBox;

    void buildLayout();
    void currentDocumentChanged();
    bool site9() const;
    bool paidChosen() const;
    void setDateLabel(bool paid);
    // The selected documents in the order they stand in the list.
    QList<int> selectedRows() const;
    QList<FlowDocument> selectedDocuments(const QList<int> &rows) const;
    QString supplierOf(int gridRow) const;
    // Refuses a selection of more than one supplier.
    bool oneSupplier(const QList<int> &rows) const;
    // The selection for a print: empty when the list is empty or nothing is selected
    // (the second case says so).
    QList<int> printSelection(const QString &noneSelected) const;
    void showPrintFault() const;

    TExpandComboBox *CmbGHDW = nullptr;
    TInputEditBDE *EdtBDEGHDW = nullptr;
    TExpandComboBox *EcmFKQK = nullptr;
    QLabel *m_dateLabel = nullptr;
    QLabel *m_paymentLabel = nullptr;
    QDateEdit *StartDate = nullptr;
    QDateEdit *EndDate = nullptr;
    bool m_filling = false;
};
