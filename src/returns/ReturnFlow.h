#pragma once

#include "returns/ReturnSettings.h"

#include <QString>
#include <QtGlobal>

class TfrmDB;

// What follows the save of a new return, each step after its own question (through
// the presenter) and its own commit: the confirmation (the database moves the stock)
// with the department ledger copy, the print, the audit and, for a loan return, the
// loss registered from it and audited at once. chosenDate ('YYYYMMDD') is the return
// date of site variant "3". Returns false when the loss audit found a shortage (the
// decrement reported it): the save ends there.
bool RunReturnAfterSave(TfrmDB &dm, qint64 docId, bool loanReturn, const ReturnSettings &s,
                        const QString &chosenDate);

// The loss of a confirmed loan return, each step after its question: "是否直接登记报损？",
// then (loans on) "是否执行报损审核？", both asked before anything is written; the loss
// registered as entered, or registered and audited with the decrement in one
// transaction, then the print question of the audited loss. False after a shortage:
// nothing of the loss stays and the decrement reported it, naming the material. Throws
// DbError (rolled back); the return stays confirmed either way.
bool RegisterLoanReturnLoss(TfrmDB &dm, qint64 returnId, const ReturnSettings &s);

// The print of a confirmed return: the return note of its template when entry 7 of
// CustomFormatFlags is not "N", else the stock-in note.
void PrintConfirmedReturn(qint64 docId, const ReturnSettings &s);
// The print of an audited loss: by its template when entry 5 is not "N", else drawn.
void PrintReturnLoss(qint64 lossId, const ReturnSettings &s);
