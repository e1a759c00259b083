#pragma once

#include "components/GridColumn.h"

#include <QList>
#include <QString>

class OutDocumentGridDelegate;
class OutDocumentLineModel;
class QDateEdit;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class QWidget;
class TExpandComboBox;
class TInputEditBDE;
class WzDataGrid;

// The header row and the line grid of the windows in which a storeroom enters its
// out-documents one stock batch per line (stock-out, transfer out): the same widgets
// under each window's captions.
struct OutDocumentHeaderCaptions {
    QString type;      // the document type's combo
    QString receiver;  // the receiving department's lookup
    QString recipient; // the recipient (applicant) of the receiving department
    QString date;      // the posting date, shown while a document is confirmed at once
    QString number;    // the document number
};

struct OutDocumentInputWidgets {
    TExpandComboBox *ECmbRKLX = nullptr;
    TInputEditBDE *IEdtSHF = nullptr;
    QLineEdit *EditSHFMC = nullptr;
    QLineEdit *IEdtSHBMBH = nullptr;
    QLabel *LblLYR = nullptr;
    TExpandComboBox *ECmbLYR = nullptr;
    TInputEditBDE *IEdtLYR = nullptr;
    QLineEdit *EditDATE = nullptr;
    QLabel *LblRKDate = nullptr;
    QDateEdit *RKDate = nullptr;
    QLabel *LblRKDH = nullptr;
    QLineEdit *UMEdtRKDH = nullptr;
    QLabel *LabKC = nullptr;
    QWidget *gridArea = nullptr;
    WzDataGrid *DBGridEh1 = nullptr;
    OutDocumentGridDelegate *delegate = nullptr;
};

// Builds the header panel and the grid area into the window's layout (the grid area
// stretched); the receiver and recipient lookups send their keys to the window's event
// filter. The grid shows the lines of `lines` in `columns`, edited through the
// out-document delegate.
OutDocumentInputWidgets MakeOutDocumentInputWidgets(QWidget *window, QVBoxLayout *layout,
                                                    const OutDocumentHeaderCaptions &captions,
                                                    const QList<WzGridColumn> &columns,
                                                    OutDocumentLineModel *lines);
