#pragma once

#include "stockout/RequisitionStore.h"

#include <QString>

class SqlSession;

// The special requisition audit ("特殊请领审核"): the stock-outs processing held in '6'
// for it, of every storeroom, with the requisitions that made them. Passing releases
// the stock-out as an ordinary entered one ('1'); returning voids it ('4') and gives
// the requisition back to the storeroom's processing ('1'). Each is one transaction
// that changes exactly the rows it expects, else nothing is written and the
// changed-elsewhere message is thrown (DbError); so of two auditors acting on one held
// stock-out at once, one wins.

// The processed requisitions whose stock-out (WZRCID) is held, by approval.
RequisitionQuery HeldRequisitionList();
// A requisition's lines with the stock (KCSL00) of the storeroom's first batch of the
// line's material and size at the line's price, in the measuring unit the lines are
// asked and issued in.
RequisitionQuery HeldRequisitionLines(qint64 number, qint64 storeroom);

// '6' -> '1'.
void PassHeldStockOut(SqlSession &db, qint64 docId);
// The stock-out '6' -> '4', then its requisition '2' -> '1'.
void ReturnHeldStockOut(SqlSession &db, qint64 docId, qint64 number);

QString PassQuestion();
QString PassedMessage();
