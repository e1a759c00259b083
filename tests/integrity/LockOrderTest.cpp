// Pairs of routines that move stock, or rewrite other documents' lines, run from two
// workstations at once, a hundred rounds each (or until one deadlocks): the
// modifications of posted stock-ins and stock-outs, the reversals, price adjustments
// confirmed several at a time, the total stocktake's audit and the cancel of the
// stocktaking state, and the formal month close against a posting into its month. Each
// round both hold their first lock before they go on. Every round both finish or one is
// refused with the program's own message, never "deadlock detected"; the stock ledger
// holds at the end.
#include "PairRunner.h"

#include "pricing/PriceAdjustData.h"
#include "stocktake/MonthCloseData.h"

#include "documents/DocumentReversal.h"
#include "documents/OutDocumentStore.h"
#include "stockin/StockInModification.h"
#include "documents/StockInWorkflow.h"
#include "stockout/StockOutCorrection.h"
#include "stocktake/TotalStocktake.h"

#include <QSqlQuery>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRounds = 100;

const QString kChanged = u"单据已被其他用户修改，请刷新后重试！"_s;
const QString kNotCounting = u"现在不是盘点状态,不必进行该操作."_s;
const QString kCutOff = u"单据已在结账日期之前，不能修改！"_s;
const QString kCloseChanged = u"本月数据在预结后有变动，请重新预结！"_s;

// Both sides of a pair, the documents of the round made by prepare, and what each side
// may be refused with (the first line of what it came to).
struct Pair
{
    std::function<void(int round)> prepare;
    PairRunner::Side a, b;
    QStringList refusalsA, refusalsB;
    // After each round, with the two outcomes: a failure text, "" when all is well.
    std::function<QString(const std::array<QString, 2> &)> afterRound;
};

class LockOrderTest : public MonthCloseFixture<PriceAdjustFixture<StockOutTest>>,
                      public ::testing::WithParamInterface<int>
{
public:
    using Make = Pair (LockOrderTest::*)();
    struct Case
    {
        const char *name;
        Make make;
    };
    static const Case kCases[];

protected:
    // The first step of a side acting on a document: its header, locked.
    static std::function<void(SqlSession &)> header(const qlonglong *doc)
    {
        return [doc](SqlSession &db) {
            db.exec(u"select 1 from WZ_RCK000 where RCKID0 = ? for update"_s, {*doc});
        };
    }

    static std::function<void(SqlSession &)> adjustmentHeader(const qlonglong *id)
    {
        return [id](SqlSession &db) {
            db.exec(u"select 1 from WZ_PCTJ00 where TJLSH0 = ? for update"_s, {*id});
        };
    }

    // An out-document confirmed through the program on the workstation.
    std::function<QString(TfrmDB &)> confirmOn(const qlonglong *doc)
    {
        return [this, doc](TfrmDB &dm) {
            return StockOutWorkflow(dm).confirm(confirmation(*doc)).message;
        };
    }

    // A confirmed stock-in of gauze (item row 3, 5 units a package, 12.00 a package) of
    // the given packages, posted: its document, line and batch.
    void postedStockIn(const QString &packages, const QString &number)
    {
        m_in = addDoc();
        m_inLine = addLine(m_in, {3, QString::number(packages.toInt() * 5), u"5"_s, u"12.00"_s,
                                  QString::number(packages.toInt() * 12) + u".00"_s,
                                  u"'"_s + number + u"'"_s});
        his().commit();
        StockInWorkflow(*m_dm).confirmStockIn(m_in, kStore, kUser);
        m_inBatch = checkValue(u"select KCID00 from WZ_RCKMX0 where RCKMXH = ?"_s, {m_inLine})
                        .toLongLong();
    }

    // 修改 of the stock-in's line by one package up (even rounds) or down (odd ones).
    std::function<QString(TfrmDB &)> modifyStockIn()
    {
        return [this](TfrmDB &dm) {
            ModifiedLine l;
            l.lineId = m_inLine;
            l.oldQuantity = m_inPackages;
            l.newQuantity = m_inPackagesNew;
            l.packagePrice = u"12"_s;
            l.amount = QString::number(m_inPackagesNew.toInt() * 12) + u".00"_s;
            const ModificationResult r
                = SaveStockInModification(dm, m_in, kStore, {l}, {}, m_today);
            return r.outcome == ModificationResult::Outcome::Saved ? QString()
                                                                   : r.message + u'\n' + r.detail;
        };
    }

    void nextStockInQuantity(int round)
    {
        m_inPackages = checkValue(u"select trim_scale(CRKSL0 / 5) from WZ_RCKMX0 where RCKMXH = ?"_s,
                                  {m_inLine});
        m_inPackagesNew = QString::number(m_inPackages.toInt() + (round % 2 == 0 ? 1 : -1));
    }

    // An issue of one unit of the batch, confirmed and posted: its document and line.
    void postedIssue(qlonglong batch)
    {
        m_doc = outDoc(u"21"_s, kWard, {{batch, u"1"_s}});
        ASSERT_EQ(confirm(m_doc), QString());
        m_line = checkValue(u"select RCKMXH from WZ_RCKMX0 where RCKID0 = ?"_s, {m_doc}).toLongLong();
    }

    std::function<QString(TfrmDB &)> reverseLine()
    {
        return [this](TfrmDB &dm) {
            ReverseDocumentLines(dm, ReversalProcedure::Stock, m_doc,
                                 QString::number(m_line) + u'*', kClerk, kStore);
            return QString();
        };
    }

    // The stock-in's modification against the confirmation of a later issue of its batch,
    // whose line (not posted yet) lies among those whose balances the modification moves.
    Pair stockInModificationAndConfirmation()
    {
        postedStockIn(u"200"_s, u"LO1"_s);
        Pair p;
        p.prepare = [this](int round) {
            nextStockInQuantity(round);
            m_doc = outDoc(u"21"_s, kWard, {{m_inBatch, u"1"_s}});
        };
        p.a = {header(&m_in), modifyStockIn()};
        p.b = {header(&m_doc), confirmOn(&m_doc)};
        return p;
    }

    // The stock-out's modification against the reversal of a later posted line of its batch.
    Pair stockOutModificationAndReversal()
    {
        const qlonglong b = batch(1, u"10000"_s, u"5000.00"_s, u"LO2"_s);
        m_out = outDoc(u"21"_s, kWard, {{b, u"5"_s}});
        EXPECT_EQ(confirm(m_out), QString());
        m_outLine = checkValue(u"select RCKMXH from WZ_RCKMX0 where RCKID0 = ?"_s, {m_out}).toLongLong();
        m_outPrice = checkValue(u"select trim_scale(CKPFJ0) from WZ_RCKMX0 where RCKMXH = ?"_s,
                                {m_outLine});
        Pair p;
        p.prepare = [this, b](int round) {
            m_outQty = checkValue(u"select trim_scale(CRKSL0) from WZ_RCKMX0 where RCKMXH = ?"_s,
                                  {m_outLine});
            m_outQtyNew = QString::number(m_outQty.toInt() + (round % 2 == 0 ? 1 : -1));
            postedIssue(b);
        };
        p.a = {header(&m_out), [this](TfrmDB &dm) {
                   ModifiedStockOutLine l;
                   l.lineId = m_outLine;
                   l.oldQuantity = m_outQty;
                   l.newQuantity = m_outQtyNew;
                   l.price = m_outPrice;
                   const StockOutModificationResult r
                       = SaveStockOutModification(dm, m_out, kStore, {l}, 2);
                   return r.saved ? QString() : r.message + u'\n' + r.detail;
               }};
        p.b = {header(&m_doc), reverseLine()};
        return p;
    }

    // The stock-in's modification against the reversal of a later issue of its batch.
    Pair stockInModificationAndReversal()
    {
        postedStockIn(u"200"_s, u"LO3"_s);
        Pair p;
        p.prepare = [this](int round) {
            nextStockInQuantity(round);
            postedIssue(m_inBatch);
        };
        p.a = {header(&m_in), modifyStockIn()};
        p.b = {header(&m_doc), reverseLine()};
        return p;
    }

    // Two adjustments confirmed in one click, the first of the item row whose lock comes
    // later, against an issue of both item rows.
    Pair twoAdjustmentsAndAnIssue()
    {
        const qlonglong gauze = batch(3, u"1000"_s, u"1200.00"_s, u"AX"_s);
        const qlonglong syringes = batch(1, u"1000"_s, u"500.00"_s, u"AY"_s);
        const bool gauzeLater
            = checkValue(u"select hashtext(concat(?::bigint, ':', 3)) > hashtext(concat(?::bigint, ':', 1))"_s,
                         {kStore, kStore})
              == u"true"_s;
        Pair p;
        p.prepare = [this, gauze, syringes, gauzeLater](int round) {
            const bool up = round % 2 == 0;
            const qlonglong x = adjustment({line(gauze, up ? u"13"_s : u"12"_s, u"1.5"_s)});
            const qlonglong y = adjustment({line(syringes, up ? u"55"_s : u"50"_s, u"0.6"_s)});
            m_ids = gauzeLater ? QList<qint64> {x, y} : QList<qint64> {y, x};
            m_doc = outDoc(u"21"_s, kWard, {{gauze, u"1"_s}, {syringes, u"1"_s}});
        };
        p.a = {{}, [this](TfrmDB &dm) {
                   const PriceAdjustConfirmResult r
                       = ConfirmPriceAdjustments(dm.dbHis(), m_ids, kClerk, kStore);
                   return r.outcome == PriceAdjustConfirmResult::Outcome::Confirmed
                              ? QString()
                              : r.message + u'\n' + r.detail;
               }};
        p.b = {header(&m_doc), confirmOn(&m_doc)};
        return p;
    }

    // Two adjustments of one batch confirmed in one click rewrite an open issue's line
    // twice; the second rewrite checks the line's foreign key against the issue's header.
    void twoAdjustmentsOfOneBatch(qlonglong gauze, int round)
    {
        const bool up = round % 2 == 0;
        const qlonglong x = adjustment({line(gauze, up ? u"13"_s : u"12"_s, u"1.5"_s)});
        const qlonglong y = adjustment({line(gauze, up ? u"14"_s : u"11"_s, u"1.5"_s)});
        m_ids = {x, y};
        m_doc = outDoc(u"21"_s, kWard, {{gauze, u"1"_s}});
    }

    std::function<QString(TfrmDB &)> confirmAdjustments()
    {
        return [this](TfrmDB &dm) {
            const PriceAdjustConfirmResult r
                = ConfirmPriceAdjustments(dm.dbHis(), m_ids, kClerk, kStore);
            return r.outcome == PriceAdjustConfirmResult::Outcome::Confirmed
                       ? QString()
                       : r.message + u'\n' + r.detail;
        };
    }

    std::function<void(SqlSession &)> adjustmentHeaders()
    {
        return [this](SqlSession &db) {
            db.exec(u"select 1 from WZ_PCTJ00 where TJLSH0 in (?, ?)"
                    " order by TJLSH0 for update"_s,
                    {m_ids.value(0), m_ids.value(1)});
        };
    }

    // ... against the confirmation of that issue, which holds its header as its own
    // update of the status does.
    Pair twoAdjustmentsOfABatchAndItsOpenIssue()
    {
        const qlonglong gauze = batch(3, u"1000"_s, u"1200.00"_s, u"AO"_s);
        Pair p;
        p.prepare = [this, gauze](int round) { twoAdjustmentsOfOneBatch(gauze, round); };
        p.a = {adjustmentHeaders(), confirmAdjustments()};
        p.b = {[this](SqlSession &db) {
                   db.exec(u"select 1 from WZ_RCK000 where RCKID0 = ? for no key update"_s, {m_doc});
               },
               confirmOn(&m_doc)};
        return p;
    }

    // ... against the delete of that issue, which holds its header for the delete and
    // then removes its lines.
    Pair twoAdjustmentsOfABatchAndTheDeleteOfItsIssue()
    {
        const qlonglong gauze = batch(3, u"1000"_s, u"1200.00"_s, u"AD"_s);
        Pair p;
        p.prepare = [this, gauze](int round) { twoAdjustmentsOfOneBatch(gauze, round); };
        p.a = {adjustmentHeaders(), confirmAdjustments()};
        p.b = {header(&m_doc), [this](TfrmDB &dm) {
                   const StockOutDeleteResult r = DeleteStockOut(
                       dm.dbHis(), QString::number(m_doc), kStore, OutDocumentKind::StockOut);
                   return r.outcome == StockOutDeleteResult::Outcome::Deleted ? QString()
                                                                               : r.errorText;
               }};
        return p;
    }

    // A total stocktake of the whole storeroom with one unit of syringes missing.
    void stocktakeWithALoss()
    {
        const TotalStartResult r = StartTotalStocktake(his(), kStore, kClerk, {}, u"<全部>"_s,
                                                       u"<全部>"_s, u"<全部>"_s);
        ASSERT_EQ(r.outcome, TotalStart::Started);
        m_sheet = r.sheetId;
        his().exec(u"update WZ_PDMX00 set SWS000 = ZMS000 - 0.01, YKS000 = -0.01"
                   " where PDID00 = ? and WZID00 = 1"_s,
                   {m_sheet});
        his().commit();
    }

    std::function<QString(TfrmDB &)> cancelStocktake()
    {
        return [](TfrmDB &dm) {
            return CancelStocktake(dm.dbHis(), kStore) == CancelOutcome::Cancelled ? QString()
                                                                                   : kNotCounting;
        };
    }

    // The audit of the storeroom's total stocktake against the cancel of its stocktaking.
    Pair stocktakeAuditAndCancel()
    {
        batch(1, u"1000"_s, u"500.00"_s, u"ST"_s);
        Pair p;
        p.prepare = [this](int) { stocktakeWithALoss(); };
        p.a = {[this](SqlSession &db) {
                   db.exec(u"select 1 from WZ_PD0000 where PDID00 = ? for update"_s, {m_sheet});
               },
               [this](TfrmDB &dm) {
                   AuditTotalStocktake(dm.dbHis(), m_sheet, kClerk, u"盘点"_s);
                   return QString();
               }};
        p.b = {{}, cancelStocktake()};
        p.refusalsA = {kChanged};
        p.refusalsB = {kNotCounting};
        p.afterRound = [this](const std::array<QString, 2> &) {
            const QString state
                = checkValue(u"select coalesce(FYBZ00, '0') from BM_BMBM00 where BMBH00 = ?"_s, {kStore});
            return state == u"0"_s ? QString() : u"stocktaking state left at "_s + state;
        };
        return p;
    }

    // The confirmation of an open adjustment against the cancel of the stocktaking state,
    // which deletes the storeroom's open adjustments.
    Pair adjustmentAndCancel()
    {
        const qlonglong gauze = batch(3, u"1000"_s, u"1200.00"_s, u"AC"_s);
        batch(1, u"1000"_s, u"500.00"_s, u"ST"_s);
        Pair p;
        p.prepare = [this, gauze](int round) {
            stocktakeWithALoss();
            m_adjustment = adjustment({line(gauze, round % 2 == 0 ? u"13"_s : u"12"_s, u"1.5"_s)});
        };
        p.a = {adjustmentHeader(&m_adjustment), [this](TfrmDB &dm) {
                   const PriceAdjustConfirmResult r
                       = ConfirmPriceAdjustments(dm.dbHis(), {m_adjustment}, kClerk, kStore);
                   return r.outcome == PriceAdjustConfirmResult::Outcome::Confirmed
                              ? QString()
                              : r.message + u'\n' + r.detail;
               }};
        p.b = {{}, cancelStocktake()};
        p.refusalsB = {kNotCounting};
        return p;
    }

    // The formal close of the storeroom's next month against the posting of an issue
    // dated on the month's last day: both never succeed together.
    Pair formalCloseAndPosting()
    {
        const qlonglong b = batch(1, u"100000"_s, u"50000.00"_s, u"MC"_s);
        dateStockIn(b, u"20150105"_s, u"10:00:00"_s);
        Pair p;
        p.prepare = [this, b](int) {
            m_month = checkValue(u"select wz_month_to_close(?)"_s, {kStore});
            ASSERT_EQ(preliminary(), QString());
            m_monthEnd = checkValue(u"select wz_month_end(?)"_s, {m_month});
            m_doc = outDoc(u"21"_s, kWard, {{b, u"1"_s}});
        };
        p.a = {header(&m_doc), [this](TfrmDB &dm) {
                   SqlSession &db = dm.dbHis();
                   try {
                       db.exec(u"update WZ_RCK000 set ZTBZ00 = '2', QRJSR0 = ?, QRRQ00 = ?,"
                               " QRSJ00 = '23:59:59' where RCKID0 = ?"_s,
                               {kClerk, m_monthEnd, m_doc});
                       db.commit();
                   } catch (const DbError &e) {
                       return QString(RaisedMessage(e.databaseText()) + u'\n' + e.databaseText());
                   }
                   return QString();
               }};
        p.b = {{}, [this](TfrmDB &dm) {
                   SqlSession &db = dm.dbHis();
                   const QString refusal
                       = db.scalar(u"select AS_YHMSG0 from SP_WZ_YJZSJZ(?, ?)"_s, {kStore, m_month})
                             .toString();
                   if (!refusal.isEmpty())
                       return refusal;
                   db.commit();
                   return QString();
               }};
        p.refusalsA = {kCutOff};
        p.refusalsB = {kCloseChanged};
        p.afterRound = [](const std::array<QString, 2> &o) {
            return o[0].isEmpty() && o[1].isEmpty()
                       ? u"the close and a posting into its month both went through"_s
                       : QString();
        };
        return p;
    }

    // Every formally closed month of the storeroom as a fresh computation gives it.
    void closedMonthsHold()
    {
        const QStringList ends = checkRows(u"select distinct JZRQ00 from WZ_ZJYB00 where YKBMBH = ?"
                                           " and ZTBZ00 = '1' order by 1"_s,
                                           {kStore});
        for (const QString &end : ends) {
            EXPECT_EQ(checkRows(u"select left(trim(l.caption), 50), l.opening, l.increase,"
                                " l.decrease, l.closing, l.code, l.ord"
                                " from wz_close_period_start(?, ?) s,"
                                " lateral wz_monthly_lines(?, s.p_date, s.p_time, ?, '23:59:59') l"
                                " order by l.ord"_s,
                                {kStore, end, kStore, end}),
                      checkRows(u"select trim(LB0000), QCJC00, BQZJ00, BQJS00, BQJC00, WZDMID, TJPX00"
                                " from WZ_ZJYB00 where YKBMBH = ? and JZRQ00 = ? order by TJPX00"_s,
                                {kStore, end}))
                << "month ending " << end.toStdString();
        }
    }

    bool lockWaiting(int pid)
    {
        return checkValue(u"select count(*) from pg_stat_activity where pid = ?"
                          " and wait_event_type = 'Lock'"_s,
                          {pid})
               == u"1"_s;
    }

    static bool refusedWith(const QString &outcome, const QStringList &allowed)
    {
        return allowed.contains(outcome.section(u'\n', 0, 0))
               || allowed.contains(RaisedMessage(outcome));
    }

    QString m_today;
    qlonglong m_in = 0, m_inLine = 0, m_inBatch = 0;
    QString m_inPackages, m_inPackagesNew;
    qlonglong m_out = 0, m_outLine = 0;
    QString m_outQty, m_outQtyNew, m_outPrice;
    qlonglong m_doc = 0, m_line = 0;
    QList<qint64> m_ids;
    qlonglong m_sheet = 0, m_adjustment = 0;
    QString m_month, m_monthEnd;
};

const LockOrderTest::Case LockOrderTest::kCases[] = {
    {"StockInModificationAndConfirmation", &LockOrderTest::stockInModificationAndConfirmation},
    {"StockOutModificationAndReversal", &LockOrderTest::stockOutModificationAndReversal},
    {"StockInModificationAndReversal", &LockOrderTest::stockInModificationAndReversal},
    {"TwoAdjustmentsAndAnIssue", &LockOrderTest::twoAdjustmentsAndAnIssue},
    {"TwoAdjustmentsOfABatchAndItsOpenIssue", &LockOrderTest::twoAdjustmentsOfABatchAndItsOpenIssue},
    {"TwoAdjustmentsOfABatchAndTheDeleteOfItsIssue",
     &LockOrderTest::twoAdjustmentsOfABatchAndTheDeleteOfItsIssue},
    {"StocktakeAuditAndCancel", &LockOrderTest::stocktakeAuditAndCancel},
    {"AdjustmentAndCancel", &LockOrderTest::adjustmentAndCancel},
    {"FormalCloseAndPosting", &LockOrderTest::formalCloseAndPosting},
};

TEST_P(LockOrderTest, BothFinishOrOneIsRefused)
{
    m_today = serverDate();
    Pair pair = (this->*kCases[GetParam()].make)();
    ASSERT_FALSE(HasFatalFailure());
    PairRunner runner(m_db->mainParams(), m_db->name(), [this](int pid) { return lockWaiting(pid); });
    int done = 0, refused = 0;
    for (int round = 0; round < kRounds; ++round) {
        pair.prepare(round);
        ASSERT_FALSE(HasFatalFailure()) << "round " << round;
        const std::array<QString, 2> outcome = runner.run(pair.a, pair.b, round);
        bool deadlock = false;
        for (int side = 0; side < 2; ++side) {
            const QString &o = outcome[size_t(side)];
            deadlock = deadlock || o.contains(u"deadlock"_s);
            if (o.isEmpty())
                ++done;
            else if (refusedWith(o, side == 0 ? pair.refusalsA : pair.refusalsB))
                ++refused;
            else
                ADD_FAILURE() << "round " << round << ", side " << side << ": " << o.toStdString();
        }
        if (pair.afterRound) {
            const QString wrong = pair.afterRound(outcome);
            EXPECT_EQ(wrong, QString()) << "round " << round;
        }
        if (deadlock || HasFailure())
            break;
    }
    EXPECT_EQ(done + refused, 2 * kRounds);
    EXPECT_GT(done, 0);
    closedMonthsHold();
}

INSTANTIATE_TEST_SUITE_P(Pairs, LockOrderTest,
                         ::testing::Range(0, int(std::size(LockOrderTest::kCases))),
                         [](const ::testing::TestParamInfo<int> &param) {
                             return std::string(LockOrderTest::kCases[param.param].name);
                         });

} // namespace
