#pragma once

#include "components/GridColumn.h"
#include "components/QueryOption.h"
#include "documents/DocumentQueryLists.h"
#include "documents/OutDocumentSettings.h"

#include <QList>
#include <QString>

class SqlSession;

// The rules of the transfer input that need no window: its texts, the type it offers,
// its lookups and grid columns. Lines, checks and the save are the out-documents'
// (documents/OutDocumentRules.h, documents/OutDocumentStore.h) with the transfer's kind.

QString TransferWindowCaption();    // "调拨出库"
QString TransferTitle();            // "调   拨   单"
QString TransferNothingToModifyMessage();
QString TransferConfirmedNoModifyMessage();
QString TransferMissingOnDeleteMessage();
QString TransferConfirmedNoDeleteMessage();
QString DeleteTransferQuestion();
QString DeleteTransferFailedMessage();
QString TransferZeroQuantityQuestion();
QString TransferSavedMessage(const QString &number);
QString TransferNotSavedQuestion();

// The type list: transfer out ('36') only.
QList<ComboEntry> TransferTypeEntries(SqlSession &db);
// The receivers: the storerooms of vw_wz_DBBM00 (BMID00 the fifth value of a pick).
TQueryOption TransferReceiverLookupOption();
// The batches of the login storeroom that hold stock, as the stock-out's lookup picks
// them, without the manufacturer and category columns.
TQueryOption TransferStockLookupOption(const OutDocumentSettings &settings);
// The settings a transfer's checks run with: no sterilisation date, no one-category rule.
OutDocumentSettings TransferCheckSettings(OutDocumentSettings settings);
// Whether Enter in the receiver moves on to the applicant: not at site "4", and only at
// the hospital the setting ApplicantFocusHospitalId names.
bool ReceiverEnterFocusesApplicant(const OutDocumentSettings &settings);
