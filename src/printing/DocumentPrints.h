#pragma once

#include <QString>

// The document prints of the whole program: every window that prints a stock-movement
// document, a purchase plan, a price adjustment or a payment form calls one of these
// entry points, with the arguments in the order given here. Each entry point is complete
// in itself: it reads what it needs on the main session, shows its own messages and
// errors, and returns nothing. A print never writes to the caller's transaction and
// never rolls it back; callers commit their work before they print. A document id that
// is not a whole number prints nothing.
//
// A print goes one of three ways:
// - through a print template of the template engine (templates in the database), chosen
//   per document kind by the list parameter WZ_DJSFSYZDYGS (CustomFormatFlags, entries
//   from 0; "N" = no template, anything else = the template's number);
// - through a layout file of the program's "layouts" folder, named after the document
//   kind ("库存物资入库单" ...);
// - as a note drawn row by row (the hand-drawn notes), sent straight to the printer
//   while "取消打印" can stop it; the preview opens only where no printer is installed.
//
// Entries of CustomFormatFlags:
//    0 purchase plan                    7 return to store (退库)
//    1 stock-in                         8 supplier return (退货)
//    2 stock-out                        9 stock-in note goes to the template of entry 1
//    3 payment notice                  10 stock-out note goes to the template of entry 2
//    4 cash reimbursement form         11, 12 the item ledger's two pages
//    5 loss report                     13, 14 unused
//    6 count sheet
// Entries 9 and 10 are switches: only whether they are "N" counts.
//
// Modes and types the callers pass:
// - mode of a template print: "0" shows the preview, any other text prints at once;
// - type of a layout-file print: 1 preview, 2 opens the layout file for editing (the
//   administrator only), any other value only loads the file;
// - reversal of a hand-drawn note: 0 the note, 1 the reversal note (冲销单) with its
//   remarks row. Callers pass 1 for corrected documents (status '5').
//
// How a window picks the print of a document (x = 1 stock-in, 2 stock-out):
// 1. status '5': the hand-drawn note of the direction with reversal 1 unless
//    WZ_RCKDAEJFLDY is "Y", then the direction's layout file with type 1;
// 2. type name "退库": entry 7 set: PrintStoreReturnNote(id, "0"); else as 4 without the
//    template;
// 3. type name "退货入库" (stock-in) or "退货" (stock-out) and entry 8 set:
//    PrintVendorReturnNote(id, "0", 1);
// 4. entry x set: the direction's template print with "0"; else the hand-drawn note
//    (reversal 0) unless WZ_RCKDAEJFLDY is "Y", then the layout file with type 1.

// ---------------------------------------------------------------------------------------
// Hand-drawn notes

// The stock-in note "库存物资入库单" (reversal 0) or "库存物资入库冲销单" (reversal 1); when
// entry 9 is set, PrintStockInNoteByTemplate(docId, "0") instead.
void PrintStockInNote(const QString &docId, int reversal);
// The correction note "库存物资入库更正单" of a modified stock-in; flag has no effect.
void PrintStockInCorrectionNote(const QString &docId, int flag = 0);
// The stock-out note "库存物资出库单" (reversal 0) or "库存物资出库冲销单" (reversal 1); when
// entry 10 is set, PrintStockOutNoteByTemplate(docId, "0") instead.
void PrintStockOutNote(const QString &docId, int reversal);
// The correction note "库存物质出库更正单" of a modified stock-out; flag has no effect.
void PrintStockOutCorrectionNote(const QString &docId, int flag = 0);
// The purchase plan "库存物资采购计划单" by its plan number CGJHDH; withTitle has no effect.
void PrintPurchasePlanNote(const QString &planNo, bool withTitle = true);
// The loss report "报损单"; flag has no effect.
void PrintLossNote(const QString &docId, int flag = 0);

// ---------------------------------------------------------------------------------------
// Template prints: nothing when their entry is "N"

// Entry 0, the plan by its plan number.
void PrintPurchasePlanByTemplate(const QString &planNo, const QString &mode);
// Entry 1.
void PrintStockInByTemplate(const QString &docId, const QString &mode);
// Entry 2.
void PrintStockOutByTemplate(const QString &docId, const QString &mode);
// Entry 5.
void PrintLossByTemplate(const QString &docId, const QString &mode);
// Entry 7: a return to store (退库) through its template; a failure says
// "退库单打印出错！请重新打印".
void PrintStoreReturnNote(const QString &docId, const QString &mode);
// Tests entry 9, prints with the template of entry 1.
void PrintStockInNoteByTemplate(const QString &docId, const QString &mode);
// Tests entry 10, prints with the template of entry 2.
void PrintStockOutNoteByTemplate(const QString &docId, const QString &mode);

// ---------------------------------------------------------------------------------------
// Layout-file prints (LayoutFilePrints.h): a missing file says
// "<file>不存在，请联系管理员！"; a blank id prints nothing. The lines are the dataset
// "frxDBDataset1"; errors show under "错误" ("打印错误" for the supplier return).

// A supplier return: the layout file "库存物资退货单" when it exists (type as above), else
// the template of entry 8 with mode (nothing when that entry is "N"); nothing without an
// id on either route.
void PrintVendorReturnNote(const QString &docId, const QString &mode, int type);
// The stock-in note from "库存物资入库单", its lines grouped by category.
void PrintStockInNoteFr3(const QString &docId, int unused, int type);
// The stock-out note from "库存物资出库单", its lines grouped by category.
void PrintStockOutNoteFr3(const QString &docId, int unused, int type);
// Price adjustments from "库存物资调价单": adjustment numbers TJLSH0 joined by ",".
void PrintPriceAdjustNoteFr3(const QString &tjlshList, int unused, int type);
// The return approval form "退货审批单" of a supplier return: its named texts filled from
// the document and its supplier; type 1 preview, any other value prints at once.
void PrintReturnApprovalFr3(const QString &docId, int type);

// ---------------------------------------------------------------------------------------
// Payment forms of the stock-in summary (template entries 3 and 4; PaymentForms.h)
// Without their template they say so and print nothing. At site variant "9" the
// selection is stamped first (one notice number for all its documents, reused when they
// carry one, and the payment date) and the stamps are committed before the sheet prints;
// a selection of several suppliers, or of documents whose stamps differ, is refused
// with nothing changed.

// The payment notice of the stock-ins idList (RCKID0 joined by ","); prefix is the login
// department id as text (the first part of a notice number at site variant "9").
void PrintPaymentNotice(const QString &idList, const QString &unused, const QString &prefix,
                        int unused2 = 0);
// The cash reimbursement form; docNumbers are the documents' numbers joined by ",".
void PrintCashReimbursementForm(const QString &idList, const QString &docNumbers,
                                const QString &unused, const QString &prefix, int unused2 = 0);
