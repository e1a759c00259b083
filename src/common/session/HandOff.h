#pragma once

#include <QString>

// Values a list or confirmation window leaves for the entry window it opens by name;
// the entry window reads them when it is shown.
struct HandOffValues
{
    QString EditDocId;    // WZ_RCK000.RCKID0 of the in or out document to open
    QString RkEditMode;   // "ADD" / "MODIFY": stock-in, return, supplier-return entry
    QString CkEditMode;   // "ADD" / "MODIFY": stock-out and transfer entry
    QString QldEditMode;  // "ADD" / "MODIFY": requisition entry
    QString QldEditNo;    // requisition number KSQLDH
    QString BsdEditMode;  // "ADD" / "MODIFY" / "BROWSE": loss report entry
    QString CgjhEditMode; // "ADD" / "MODIFY" / "OperBrowse": purchase-plan entry
    QString CgjhEditNo;   // plan number CGJHDH
    QString SbRkDocId;    // equipment stock-in document
    QString SbRkDetailId; // equipment stock-in line
    QString SbCgjhId;     // picked equipment purchase order
    // Requesting-department pattern of the requisition processing list (QLBMBH like):
    // the lamp board sets a department, closing processing or the special audit "%".
    QString ReqDeptFilter = QStringLiteral("%");
    QString LastDbError;  // last dataset update error, the detail of the next error dialog
};

HandOffValues &handOff();
void resetHandOff();
