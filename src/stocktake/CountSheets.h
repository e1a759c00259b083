#pragma once

#include <QList>
#include <QString>
#include <QVariantList>
#include <QtGlobal>

class SqlSession;

// Count sheets of a storeroom: the lines as the windows hold them, the count entry
// that computes a line's differences as the clerk types, and the sheet's writes, each
// one transaction. Quantities are shown and typed per package and stored per measuring
// unit (the material's BZBHSL units a package).

// One line of a count sheet. Numbers travel as texts (nothing passes through a double).
struct CountLine
{
    qint64 lineId = 0; // PDMXID of a stored line; 0 on a new sheet
    qint64 wzid = 0;
    QString WZMC00, WZSXMC, WZGG00, WZXH00;
    QString WZDW00; // the measuring unit
    QString BZDW00, GGXH00, WZDMBM, PYSM00, WBSM00; // package unit, joined size, code, initials
    QString HGH000, PH0000, XZZD01, XZZD02, XZZD03, XZZD04;
    QString BZ0000; // reason of the difference
    QString DJ0000, DJ0001; // purchase and retail price per measuring unit
    QString packagePrice, packageRetail; // the same per package
    QString ZMS000; // book quantity, measuring units
    QString bookPackages; // book quantity, packages
    QString ZMJE00, ZMJE01; // book amounts, purchase and retail
    QString counted; // counted quantity in packages, as typed ("" counts as 0)
    QString differencePackages; // counted less book in packages, to 2 decimals
    QString SWJE00, YKJE00, SWJE01, YKJE01;
    bool countEdited = false; // the counted quantity was typed since the line was read
};

// The storeroom's stock as a new count sheet starts from, materials whose code starts
// with the prefix (any text: it is matched literally), by material code: the stock
// groups (VW_WZ_KCZSDJ), or with wholeDictionary every valid material the storeroom
// keeps, zero stock included (VW_WZ_PMZDPD). Counted values start at the book values.
QList<CountLine> ReadStockSnapshot(SqlSession &db, qint64 storeroom, const QString &codePrefix,
                                   bool wholeDictionary);
// The stored lines of a sheet in line order (VW_WZ_PDMX00), counted values as stored.
QList<CountLine> ReadSheetLines(SqlSession &db, qint64 sheetId);

// What a typed counted quantity does to a line: D = counted - book (packages);
// the shown difference is D to 2 decimals (ties to even); the P&L amounts are
// RoundAmount(D x package price) at purchase and retail price, the counted amounts
// the book amounts plus them. An empty text counts as 0. A text that is not a plain
// number ("abc", "1e3") changes nothing: false, with the message for the clerk.
bool EnterCount(CountLine &line, const QString &text, int amountDecimals, QString *message);

// The message for a sheet that another workstation confirmed or deleted meanwhile.
QString StaleSheetMessage();

// Writes a new open count sheet of the storeroom with all its lines in one statement
// (counted quantities stored as packages x BZBHSL, the difference as counted less book
// in measuring units); returns its id. Throws DbError; nothing is written then.
qint64 CreateCountSheet(SqlSession &db, qint64 storeroom, qint64 userId, const QString &category,
                        const QList<CountLine> &lines);

// Saves the counted values and reasons of a stored sheet's lines in one statement;
// lines whose count was not typed keep their stored quantities and amounts. False when
// the sheet is no longer open or not of this storeroom (nothing changes). Throws DbError.
// What a save of typed counts writes besides the quantities, as set clauses of the update
// of WZ_PDMX00 m from the typed values u (typed, swje, ykje, swje1, ykje1, bz): the
// counted amounts and differences where the count was typed, the reason on every line.
QString CountedAmountsSet();
// The lines' values of those five columns (swje, ykje, swje1, ykje1, bz), as text arrays.
QVariantList CountedAmountColumns(const QList<CountLine> &lines);
bool SaveCountSheet(SqlSession &db, qint64 sheetId, qint64 storeroom, const QList<CountLine> &lines);

// Deletes an open sheet of the storeroom with its lines; false when it is no longer open
// or not of this storeroom. Throws DbError.
bool DeleteCountSheet(SqlSession &db, qint64 sheetId, qint64 storeroom);

// Confirms an open sheet of the storeroom: confirmer, server date and time, the total of
// the lines' P&L amounts (0 without lines) and the remark. Posts no stock. False when
// the sheet is no longer open or not of this storeroom. Throws DbError.
bool ConfirmCountSheet(SqlSession &db, qint64 sheetId, qint64 storeroom, qint64 userId,
                       const QString &remark);

// The storeroom's stocktake state (BM_BMBM00.FYBZ00): '3' while it is counted.
bool IsStocktaking(SqlSession &db, qint64 storeroom);

enum class StocktakeSwitch {
    Started, // the state is now '3'
    Ended, // the state is now '0'
    AlreadyStarted, // another workstation started it first
    AlreadyEnded, // another workstation ended it first
    OpenTotalStocktake, // an open total stocktake keeps the state on
};
// Starts or ends the stocktake state after re-reading it under a row lock. Throws DbError.
StocktakeSwitch SwitchStocktake(SqlSession &db, qint64 storeroom, bool start);
// What the clerk is told of the outcome.
QString StocktakeSwitchMessage(StocktakeSwitch outcome);
