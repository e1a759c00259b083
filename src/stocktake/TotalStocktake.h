#pragma once

#include "stocktake/CountSheets.h"

#include <QList>
#include <QString>
#include <QtGlobal>

class SqlSession;

// Total stocktakes (物资总量盘点): the whole stock of a storeroom, or of one category of
// it, counted per item row in packages. Starting one puts the storeroom into the
// stocktaking state ('3') and writes an open sheet of kind '1'; the counts are saved back
// line by line; the audit (SP_WZ_ZLPDSH) posts the differences and ends the state. The
// lines travel as CountLine (bookPackages, packagePrice ... in packages) so that the count
// entry of the count sheets (EnterCount, CountLineModel) serves them unchanged.

// The storeroom's stocktake state (BM_BMBM00.FYBZ00): '0' normal (also for no value),
// '3' stocktaking, '5' price adjustment. Empty for a department without a row.
QString StocktakeState(SqlSession &db, qint64 storeroom);

// The scope prefix of the three category levels chosen in the scope dialog (codes, empty
// for "<全部>"): the second level's code replaces the first's, the third's is appended.
QString StocktakeScopePrefix(const QString &level1, const QString &level2, const QString &level3);

// Whether the storeroom holds stock of an item row whose code starts with the prefix.
bool HasStockToCount(SqlSession &db, qint64 storeroom, const QString &prefix);

enum class TotalStart {
    Started, // a new sheet is open, the state is '3'
    AlreadyCounting, // the state was '3' (another workstation started first): no sheet
    PriceAdjusting, // the state is '5'
    NothingToCount, // no stock in the scope: nothing changed
};
struct TotalStartResult
{
    TotalStart outcome = TotalStart::NothingToCount;
    qint64 sheetId = 0;
};
// Starts a total stocktake in one transaction: the state '3' by a guarded update (only
// from a state other than '3' and '5', exactly one row), the header with the three scope
// names and kind '1', the lines by one INSERT ... SELECT of VW_WZ_ZLPD00. Throws DbError;
// nothing is written then.
TotalStartResult StartTotalStocktake(SqlSession &db, qint64 storeroom, qint64 userId,
                                     const QString &prefix, const QString &level1Name,
                                     const QString &level2Name, const QString &level3Name);

// The storeroom's open total-stocktake sheet: its id, number, date and scope names; id 0
// when there is none.
struct TotalSheetHeader
{
    qint64 id = 0;
    QString number, date, level1, level2, level3; // date as stored, 'YYYYMMDD'
};
TotalSheetHeader ReadOpenTotalSheet(SqlSession &db, qint64 storeroom);
// The open total-stocktake sheets of the storeroom (id, number), oldest first.
QList<QPair<qint64, QString>> OpenTotalSheets(SqlSession &db, qint64 storeroom);
// The header of one open total-stocktake sheet of the storeroom; id 0 when it is not.
TotalSheetHeader ReadTotalSheet(SqlSession &db, qint64 sheetId, qint64 storeroom);

// The sheet's lines (VW_WZ_ZLPDMX) in line order, in packages; with skipZero only those
// whose book or counted quantity is not 0.
QList<CountLine> ReadTotalLines(SqlSession &db, qint64 sheetId, bool skipZero);

// Saves the counted values and reasons of the lines in one statement, in packages as
// typed; a line whose count was not typed keeps its stored values. False (nothing
// changed) unless the sheet is the storeroom's open total stocktake. Throws DbError.
bool SaveTotalStocktake(SqlSession &db, qint64 sheetId, qint64 storeroom,
                        const QList<CountLine> &lines);
// Deletes the storeroom's open total stocktake with its lines and returns the state to
// '0', one transaction. False when the sheet is not that. Throws DbError.
bool DeleteTotalStocktake(SqlSession &db, qint64 sheetId, qint64 storeroom);

enum class CancelOutcome { Cancelled, NotCounting };
// Ends the stocktaking or price-adjustment state: '0', the storeroom's open sheets and
// open price-adjustment drafts deleted with their lines, one transaction. Throws DbError.
CancelOutcome CancelStocktake(SqlSession &db, qint64 storeroom);

// Audits the sheet: the remark (trimmed) stored, then SP_WZ_ZLPDSH, committed. Throws
// DbError (rolled back) with the database's message when the audit is refused.
void AuditTotalStocktake(SqlSession &db, qint64 sheetId, qint64 userId, const QString &remark);
