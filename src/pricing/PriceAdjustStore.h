#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <vector>

class SqlSession;
class TfrmDB;

// Batch price adjustments (WZ_PCTJ00 / WZ_PCTJMX) as the adjustment windows write and
// confirm them. An adjustment is changed, deleted or confirmed only while it is still
// open ('0'); otherwise nothing is written and PriceAdjustChangedMessage() says why.

QString PriceAdjustChangedMessage();

// One line as the input grid holds it: the batch and its old prices as picked, the
// typed new prices and the markup derived from them. Numbers travel as text.
struct PriceAdjustLine
{
    QString KCID00;
    QString PH0000;
    QString WZID00;
    QString WZMC00;
    QString GG0000;
    QString KCSL00; // stock in measuring units when picked
    QString BZKCSL; // stock in packages when picked
    QString BZBHSL; // units per package
    QString BZDW00; // package unit
    QString BZDJ00; // old package purchase price
    QString CGJ000;
    QString CKPFJ0;
    QString CKLSJ0;
    QString XBZDJ0; // typed
    QString XCKLSJ; // typed
    QString XWZJCL; // derived markup
    QString BZ0000;
    // Shown only, not stored by the save.
    QString TJLSH0;
    QString WZXH00;
    QString GGXH00;
    QString WZSXMC;
    QString JLDW00;
    QString HGH000;
};

struct PriceAdjustSaveInput
{
    bool modify = false;
    QString id; // modify: the adjustment shown
    qint64 store = 0;
    qint64 user = 0;
    QString perStoreroomNumbers; // WZ_DJHSFACKFL
    std::vector<PriceAdjustLine> lines;
};

struct PriceAdjustSaveResult
{
    enum class Outcome { Saved, ChangedElsewhere, Failed };
    Outcome outcome = Outcome::Failed;
    QString id;
    QString number;
    QString errorText;
};

// Saves in one transaction on the data module's main session: a new adjustment (id
// from SQ_WZ_PCTJ00_TJLSH0, number from the series "WZ_PCTJ00", or "WZ_PCTJ00_" +
// storeroom when perStoreroomNumbers is "Y") or the open adjustment being modified
// (its lines replaced, entry date, time and maker renewed), then one line per grid
// line. XCKPFJ and XCGJ00 are XBZDJ0 / BZBHSL, unrounded.
PriceAdjustSaveResult SavePriceAdjustment(TfrmDB &dm, const PriceAdjustSaveInput &input);

enum class PriceAdjustDeleteOutcome { Deleted, ChangedElsewhere, Failed };
// Deletes the open adjustment id of the storeroom with its lines; *error gets the
// database's text on failure.
PriceAdjustDeleteOutcome DeletePriceAdjustment(SqlSession &db, qint64 id, qint64 store,
                                               QString *error = nullptr);

// Whether the adjustment is confirmed ('1'): what 修改 and 删除 ask before they start.
bool IsPriceAdjustConfirmed(SqlSession &db, qint64 id);

struct PriceAdjustConfirmResult
{
    enum class Outcome { Confirmed, Refused, Failed };
    Outcome outcome = Outcome::Failed;
    QString message; // Refused: P_YHMSG0; Failed: the database's text
    QString detail;  // Refused: P_SYSMSG
    qint64 refusedId = 0;
};

// Confirms the adjustments in the order given, all in one transaction through
// SP_WZ_PCTJQR: either all of them are applied and committed or, at the first refusal
// or error, none.
PriceAdjustConfirmResult ConfirmPriceAdjustments(SqlSession &db, const QList<qint64> &ids,
                                                 qint64 user, qint64 store);

// The open adjustments of the storeroom, in id order.
QList<qint64> OpenPriceAdjustments(SqlSession &db, qint64 store);

// The lines of the storeroom's open adjustments in id order (then batch order), of the
// one adjustment id when given.
std::vector<PriceAdjustLine> LoadOpenPriceAdjustLines(SqlSession &db, qint64 store,
                                                      std::optional<qint64> id = std::nullopt);
