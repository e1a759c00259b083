#pragma once

#include "components/GridColumn.h"

#include <QList>

class QDate;
class QDateEdit;
class QLineEdit;
class QVBoxLayout;
class QWidget;
class TExpandComboBox;
class TInputEditBDE;
struct ComboEntry;
struct RequisitionHeader;

// The requisition input's line columns: name, size and model, quantity, unit, price and
// the extra fields.
QList<WzGridColumn> RequisitionInputColumns();

// The heading of the requisition input under its tool bar: the title, the storeroom
// asked and the date; the date's text, the storeroom's code and a storeroom lookup are
// kept but not shown.
struct RequisitionInputHeader
{
    TExpandComboBox *EcombQLCK = nullptr;
    QDateEdit *DTQLRQ = nullptr;
    QLineEdit *EditDATE = nullptr;
    QLineEdit *EditCKBMBH = nullptr;
    TInputEditBDE *IEdtQLCK = nullptr;

    // The storerooms to ask, none chosen.
    void setStorerooms(const QList<ComboEntry> &storerooms);
    // The storeroom chosen; 0 for none.
    qint64 chosenStoreroom() const;
    void showDate(const QDate &date);
    // A stored requisition's storeroom and date.
    void show(const RequisitionHeader &header);
};

RequisitionInputHeader MakeRequisitionInputHeader(QWidget *window, QVBoxLayout *layout);
