// Every kind of work that moves stock, from many workstations at once, through the
// program's own code: 8 and 50 clients for WZ_BENCH_SECONDS (15) seconds each, each
// client doing one operation after another, picked at random:
//
//   issue          a 10-line issue to a ward, saved and confirmed          (25 %)
//   receipt        a 10-line issue to the other storeroom, received there   (10 %)
//   stock-in       a 5-line stock-in, saved and confirmed                  (15 %)
//   in-modify      修改 of a line of one of its confirmed stock-ins           (10 %)
//   out-modify     修改 of a line of one of its confirmed issues              (10 %)
//   reversal       更正 of a line of one of its issues or stock-ins           (10 %)
//   adjustments    two price adjustments of two batches each, confirmed in  (15 %)
//                  one click
//   stocktake      a total stocktake of some forty item rows with two         (5 %)
//                  losses counted, then audited or (one in three) cancelled
//
// Half the clients work in 物资总库 (101), half in 器械库 (102); lines are drawn from
// the first 1,000 stocked item rows of the dictionary, one in two from 50 popular ones,
// so that the operations keep meeting on the same items, batches and documents. The
// database is a copy of the hospital's five-year history that scripts/bench.sh keeps
// (its documents, lines and batches are what the routines look rows up among, and its
// tables are large enough that their statistics stay as they are during a run, as on a
// hospital's server); without it, a copy of the test template, whose tables grow from
// empty during the run.
//
// Per level: operations per second, p50/p95/worst of one operation, what each kind
// did and its mean time, the refusals the program gives when two of them met (an
// adjustment a cancel deleted, an audit of a stocktake cancelled meanwhile), the
// failures and how many of them were deadlocks. Targets: no failure, no deadlock; 50 clients do at least as many
// operations per second as 8. Then the ledger check.
//
// Needs the test cluster: run it through scripts/bench.sh (--benchmark_filter=Mixed).
#include "BenchData.h"
#include "ClientRuns.h"
#include "HistoryData.h"
#include "StockInBenchInput.h"
#include "StockLookupRows.h"

#include "common/db/DbError.h"
#include "common/db/SqlSession.h"
#include "common/db/UnitDB.h"
#include "documents/DocumentReversal.h"
#include "documents/OutDocumentRules.h"
#include "documents/OutDocumentStore.h"
#include "documents/StockInWorkflow.h"
#include "pricing/PriceAdjustStore.h"
#include "stockin/StockInLineRules.h"
#include "stockin/StockInModification.h"
#include "stockin/StockInSave.h"
#include "stockout/StockOutCorrection.h"
#include "stockout/StockOutWorkflow.h"
#include "stocktake/TotalStocktake.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr qlonglong kStores[2] = {101, 102};
constexpr qlonglong kWard = 201;
constexpr qlonglong kUser = 8801;
constexpr int kStocked = 1000;
constexpr int kPopular = 50;
using Clock = std::chrono::steady_clock;

// Points the copy made below at the five-year history when scripts/bench.sh described
// it; whether it did.
bool copyTheHistory()
{
    if (!bench::history::described())
        return false;
    qputenv("WZ_TEST_PGHOST", qgetenv("WZ_HISTORY_PGHOST"));
    qputenv("WZ_TEST_PGPORT", "5432");
    qputenv("WZ_TEST_TEMPLATE", qgetenv("WZ_HISTORY_DATABASE"));
    qputenv("WZ_TEST_INI_DIR", qgetenv("WZ_HISTORY_INI_DIR"));
    return true;
}

enum Kind { Issue, Receipt, StockIn, InModify, OutModify, Reversal, Adjustments, Stocktake, Kinds };
const char *const kNames[Kinds] = {"issue",    "receipt",  "stock-in",    "in-modify",
                                   "out-modify", "reversal", "adjustments", "stocktake"};
const int kWeights[Kinds] = {25, 10, 15, 10, 10, 10, 15, 5};

double seconds()
{
    const QByteArray env = qgetenv("WZ_BENCH_SECONDS");
    return env.isEmpty() ? 15.0 : std::max(1.0, env.toDouble());
}

OutDocumentSettings outSettings(int store)
{
    return bench::storeroomClerk(kStores[store]);
}

StockInSettings inSettings(int store)
{
    StockInSettings s = bench::stockInSettings();
    s.userId = kUser;
    s.deptId = kStores[store];
    s.deptName = outSettings(store).deptName;
    return s;
}


struct Workload
{
    ConnectionParams where;
    std::vector<QStringList> rows[2]; // the stock lookup's rows of each storeroom
    std::vector<qlonglong> batches[2];  // the same batches' ids, in the same order
    std::vector<QStringList> materials; // the stocked item rows as the stock-in picks them
};

struct RunResult
{
    std::array<int, Kinds> done {};
    std::array<double, Kinds> doneMs {}; // the time the done ones took, summed
    int refused = 0, failed = 0, deadlocks = 0, lockTimeouts = 0;
    std::vector<std::string> errors;
    std::vector<double> latenciesMs;
};

// What one client keeps of its own documents, for the modifications and reversals.
struct Mine
{
    struct Line
    {
        qlonglong doc = 0, line = 0;
        QString quantity, price; // out: units and issue price; in: packages and package price
    };
    std::vector<Line> issues, stockIns;
};

class Client
{
public:
    Client(const Workload &w, int index)
        : m_w(w), m_store(index % 2), m_dm(u"_mixed_bench_%1"_s.arg(index)),
          m_random(unsigned(index) * 7919u + 17u)
    {
    }

    bool open(std::string *error)
    {
        QString e;
        if (m_dm.dbHis().open(m_w.where, &e))
            return true;
        *error = e.toStdString();
        return false;
    }

    // One operation; "" when done, "~" + the message when the program refused it as the
    // other workstation's work requires, else the failure.
    QString run(Kind kind)
    {
        switch (kind) {
        case Issue: return issue(false);
        case Receipt: return issue(true);
        case StockIn: return stockIn();
        case InModify: return modifyStockIn();
        case OutModify: return modifyIssue();
        case Reversal: return reverse();
        case Adjustments: return adjust();
        case Stocktake: return stocktake();
        default: return u"?"_s;
        }
    }

    Kind pick()
    {
        int r = int(m_random() % 100);
        for (int k = 0; k < Kinds; ++k) {
            if (r < kWeights[k])
                return Kind(k);
            r -= kWeights[k];
        }
        return Issue;
    }

private:
    // One in two from the popular ones.
    size_t pickIndex(size_t size)
    {
        const size_t hot = std::min<size_t>(kPopular, size);
        return m_random() % 2 == 0 ? m_random() % hot : m_random() % size;
    }

    const QStringList &row() { return m_w.rows[m_store][pickIndex(m_w.rows[m_store].size())]; }

    qlonglong store() const { return kStores[m_store]; }

    QString issue(bool toStore)
    {
        const OutDocumentSettings s = outSettings(m_store);
        StockOutDocumentInput input;
        input.typeCode = u"21"_s;
        input.typeName = u"领用"_s;
        input.receiverId = QString::number(toStore ? kStores[1 - m_store] : kWard);
        input.receiverName = toStore ? outSettings(1 - m_store).deptName : u"内科"_s;
        for (int i = 0; i < 10; ++i) {
            OutDocumentLine line;
            FillLineFromStock(line, row(), s);
            line[CkField::CRKSL0] = QString::number(1 + int(m_random() % 5));
            input.lines.push_back(line);
        }
        const StockOutSaveResult saved = StockOutSaver(m_dm, s).save(input, {});
        if (saved.outcome != StockOutSaveResult::Outcome::Saved)
            return saved.errorText;
        StockOutConfirmation c;
        c.docId = saved.docId.toLongLong();
        c.storeId = store();
        c.userId = kUser;
        c.userCode = s.userCode;
        c.storeReceipt = toStore;
        const StockOutRefusal refusal = StockOutWorkflow(m_dm).confirm(c);
        if (refusal.refused())
            return refusal.message;
        if (!toStore)
            remember(c.docId, false);
        return {};
    }

    QString stockIn()
    {
        const StockInSettings s = inSettings(m_store);
        const StockInLineRules rules(s, &m_dm.dbHis());
        std::vector<StockInLine> lines;
        for (int i = 0; i < 5; ++i) {
            const QStringList &values = m_w.materials[pickIndex(m_w.materials.size())];
            StockInLine line;
            if (rules.ApplyPickedMaterial(line, values) != StockInLineRules::Pick::Applied)
                continue;
            rules.typed(line, LineField::BZSL00, QString::number(1 + int(m_random() % 5)));
            line[LineField::PH0000] = u"B1"_s;
            lines.push_back(line);
        }
        const StockInSaveResult saved
            = StockInSaver(m_dm, s).save(bench::purchaseStockIn(std::move(lines)), {});
        if (saved.outcome != StockInSaveResult::Outcome::Saved)
            return saved.errorText;
        StockInWorkflow(m_dm).confirmStockIn(saved.docId.toLongLong(), store(), kUser);
        remember(saved.docId.toLongLong(), true);
        return {};
    }

    void remember(qlonglong doc, bool in)
    {
        QSqlQuery q = m_dm.dbHis().select(
            in ? u"select RCKMXH, trim_scale(CRKSL0 / coalesce(nullif(ZHL000, 0), 1)),"
                 " trim_scale(BZDJ00) from WZ_RCKMX0 where RCKID0 = ? order by RCKMXH limit 1"_s
               : u"select RCKMXH, trim_scale(CRKSL0), trim_scale(CKPFJ0) from WZ_RCKMX0"
                 " where RCKID0 = ? order by RCKMXH limit 1"_s,
            {doc});
        if (q.next())
            (in ? m_mine.stockIns : m_mine.issues)
                .push_back({doc, q.value(0).toLongLong(), q.value(1).toString(),
                            q.value(2).toString()});
        m_dm.dbHis().rollback();
    }

    // A modification's new quantity: one more, or (one time in two) one less.
    int nextQuantity(const Mine::Line &l)
    {
        const int now = l.quantity.toInt();
        return now > 1 && m_random() % 2 == 0 ? now - 1 : now + 1;
    }

    QString modifyStockIn()
    {
        if (m_mine.stockIns.empty())
            return stockIn();
        Mine::Line &l = m_mine.stockIns[m_random() % m_mine.stockIns.size()];
        const long double price = l.price.toDouble();
        const int next = nextQuantity(l);
        ModifiedLine m;
        m.lineId = l.line;
        m.oldQuantity = l.quantity;
        m.newQuantity = QString::number(next);
        m.packagePrice = l.price;
        m.amount = QString::number(double(next * price), 'f', 2);
        const ModificationResult r
            = SaveStockInModification(m_dm, l.doc, store(), {m}, {}, u"20991231"_s);
        if (r.outcome != ModificationResult::Outcome::Saved)
            return r.message + u' ' + r.detail;
        l.quantity = m.newQuantity;
        return {};
    }

    QString modifyIssue()
    {
        if (m_mine.issues.empty())
            return issue(false);
        Mine::Line &l = m_mine.issues[m_random() % m_mine.issues.size()];
        const int next = nextQuantity(l);
        ModifiedStockOutLine m;
        m.lineId = l.line;
        m.oldQuantity = l.quantity;
        m.newQuantity = QString::number(next);
        m.price = l.price;
        const StockOutModificationResult r = SaveStockOutModification(m_dm, l.doc, store(), {m}, 2);
        if (!r.saved)
            return r.message + u' ' + r.detail;
        l.quantity = m.newQuantity;
        return {};
    }

    QString reverse()
    {
        std::vector<Mine::Line> &pool = m_random() % 2 == 0 && !m_mine.stockIns.empty()
                                            ? m_mine.stockIns
                                            : m_mine.issues;
        if (pool.empty())
            return issue(false);
        const Mine::Line l = pool.back();
        pool.pop_back();
        ReverseDocumentLines(m_dm, ReversalProcedure::Stock, l.doc, QString::number(l.line) + u'*',
                             kUser, store());
        return {};
    }

    PriceAdjustLine adjustmentLine(qlonglong kcid)
    {
        PriceAdjustLine l;
        QSqlQuery q = m_dm.dbHis().select(
            u"select k.KCID00, k.PH0000, k.WZID00, k.WZMC00, k.GG0000, k.KCZSL0, k.BZKCSL,"
            " k.ZHL000, k.BZDJ00, k.CGJ000, k.CKPFJ0, k.CKLSJ0 from WZ_KC0000 k where k.KCID00 = ?"_s,
            {kcid});
        if (!q.next())
            return l;
        QString *fields[] = {&l.KCID00, &l.PH0000, &l.WZID00, &l.WZMC00, &l.GG0000, &l.KCSL00,
                             &l.BZKCSL, &l.BZBHSL, &l.BZDJ00, &l.CGJ000, &l.CKPFJ0, &l.CKLSJ0};
        for (int i = 0; i < 12; ++i)
            *fields[i] = q.value(i).toString();
        // A new package price a cent or two either way, the retail price as it is.
        const double now = l.BZDJ00.toDouble();
        l.XBZDJ0 = QString::number(std::max(0.01, now + (m_random() % 2 == 0 ? 0.01 : -0.01)), 'f', 2);
        l.XCKLSJ = l.CKLSJ0.isEmpty() ? u"1"_s : l.CKLSJ0;
        return l;
    }

    QString adjust()
    {
        QList<qint64> ids;
        for (int a = 0; a < 2; ++a) {
            std::vector<PriceAdjustLine> lines;
            std::vector<qlonglong> seen;
            for (int i = 0; i < 2; ++i) {
                const std::vector<qlonglong> &batches = m_w.batches[m_store];
                const qlonglong kcid = batches[pickIndex(batches.size())];
                if (std::find(seen.begin(), seen.end(), kcid) != seen.end())
                    continue;
                seen.push_back(kcid);
                PriceAdjustLine l = adjustmentLine(kcid);
                if (!l.KCID00.isEmpty())
                    lines.push_back(l);
            }
            m_dm.dbHis().rollback();
            if (lines.empty())
                continue;
            PriceAdjustSaveInput in;
            in.store = store();
            in.user = kUser;
            in.perStoreroomNumbers = u"N"_s;
            in.lines = lines;
            const PriceAdjustSaveResult saved = SavePriceAdjustment(m_dm, in);
            if (saved.outcome != PriceAdjustSaveResult::Outcome::Saved)
                return saved.errorText;
            ids << saved.id.toLongLong();
        }
        const PriceAdjustConfirmResult r = ConfirmPriceAdjustments(m_dm.dbHis(), ids, kUser, store());
        if (r.outcome == PriceAdjustConfirmResult::Outcome::Refused && r.message.contains(u"不存在"_s))
            return u"~"_s + r.message; // deleted by a cancel of the stocktaking state
        return r.outcome == PriceAdjustConfirmResult::Outcome::Confirmed ? QString()
                                                                        : r.message + u' ' + r.detail;
    }

    QString stocktake()
    {
        SqlSession &db = m_dm.dbHis();
        const TotalStartResult started
            = StartTotalStocktake(db, store(), kUser, u"B"_s, u"<全部>"_s, u"<全部>"_s, u"<全部>"_s);
        if (started.outcome != TotalStart::Started)
            return u"~"_s + u"盘点已在进行"_s;
        db.exec(u"update WZ_PDMX00 set SWS000 = ZMS000 - 0.1, YKS000 = -0.1 where PDMXID in"
                " (select PDMXID from WZ_PDMX00 where PDID00 = ? order by PDMXID limit 2)"_s,
                {started.sheetId});
        db.commit();
        if (m_random() % 3 == 0) {
            return CancelStocktake(db, store()) == CancelOutcome::Cancelled
                ? QString()
                : u"~现在不是盘点状态,不必进行该操作."_s;
        }
        try {
            AuditTotalStocktake(db, started.sheetId, kUser, u"盘点"_s);
        } catch (const DbError &e) {
            if (e.databaseText().contains(u"单据已被其他用户修改"_s))
                return u"~"_s + e.databaseText(); // cancelled by another workstation
            throw;
        }
        return {};
    }

    const Workload &m_w;
    int m_store;
    TfrmDB m_dm;
    std::mt19937 m_random;
    Mine m_mine;
};

void client(const Workload &w, int index, Clock::time_point until, RunResult &result)
{
    Client c(w, index);
    std::string error;
    if (!c.open(&error)) {
        ++result.failed;
        result.errors.push_back(error);
        return;
    }
    while (Clock::now() < until) {
        const Kind kind = c.pick();
        const auto start = Clock::now();
        QString outcome;
        try {
            outcome = c.run(kind);
        } catch (const DbError &e) {
            outcome = e.message() + u' ' + e.databaseText();
        }
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (outcome.isEmpty()) {
            ++result.done[kind];
            result.doneMs[kind] += ms;
            result.latenciesMs.push_back(ms);
        } else if (outcome.startsWith(u'~')) {
            ++result.refused;
        } else {
            ++result.failed;
            if (outcome.contains(u"deadlock"_s))
                ++result.deadlocks;
            if (outcome.contains(DocumentBusyMessage()) || outcome.contains(u"lock timeout"_s))
                ++result.lockTimeouts;
            if (result.errors.size() < 3)
                result.errors.push_back(std::string(kNames[kind]) + ": " + outcome.toStdString());
        }
    }
}

std::map<int, double> g_rates; // clients -> operations per second

// Each level starts from the database in the same state: the row versions the level
// before left on the tables the mix writes cleared and their statistics taken, as the
// server's autovacuum does between one busy hour and the next. (Without it the second
// level starts on the popular item rows' thousands of dead versions.)
void settle(const Workload &w)
{
    SqlSession db(u"mixed_bench_settle"_s, SqlSession::Mode::AutoCommit);
    QString error;
    if (!db.open(w.where, &error))
        throw std::runtime_error(error.toStdString());
    db.exec(u"vacuum (analyze) WZ_KC0000, WZ_KCWZ00, WZ_RCK000, WZ_RCKMX0, WZ_YDSY00,"
            " WZ_CKRKGL, WZ_CKRKMXGL, WZ_DJHKZ0, WZ_DJHDQ0, WZ_PCTJ00, WZ_PCTJMX, WZ_PD0000,"
            " WZ_PDMX00, WZ_QLDMX0"_s);
}

void run(benchmark::State &state, const Workload *w)
{
    const int n = int(state.range(0));
    const double length = seconds();
    RunResult total;
    settle(*w);
    for (auto _ : state) {
        const auto until = Clock::now() + std::chrono::milliseconds(qint64(length * 1000));
        const std::vector<RunResult> results = bench::runClients<RunResult>(
            n, [&](int i, RunResult &r) { client(*w, i, until, r); });
        for (const RunResult &r : results) {
            for (size_t k = 0; k < size_t(Kinds); ++k) {
                total.done[k] += r.done[k];
                total.doneMs[k] += r.doneMs[k];
            }
            total.refused += r.refused;
            total.failed += r.failed;
            total.deadlocks += r.deadlocks;
            total.lockTimeouts += r.lockTimeouts;
            for (const std::string &e : r.errors)
                if (total.errors.size() < 5)
                    total.errors.push_back(e);
            total.latenciesMs.insert(total.latenciesMs.end(), r.latenciesMs.begin(),
                                     r.latenciesMs.end());
        }
    }
    std::sort(total.latenciesMs.begin(), total.latenciesMs.end());
    const double rate = double(total.latenciesMs.size()) / length;
    g_rates[n] = rate;
    state.counters["ops_per_s"] = rate;
    state.counters["p50_ms"] = bench::quantile(total.latenciesMs, 0.50);
    state.counters["p95_ms"] = bench::quantile(total.latenciesMs, 0.95);
    state.counters["worst_ms"] = total.latenciesMs.empty() ? 0.0 : total.latenciesMs.back();
    state.counters["refused"] = total.refused;
    state.counters["failed"] = total.failed;
    state.counters["deadlocks"] = total.deadlocks;
    state.counters["lock_timeouts"] = total.lockTimeouts;
    std::string kinds;
    for (size_t k = 0; k < size_t(Kinds); ++k) {
        const int done = total.done[k];
        const int meanMs = done ? int(total.doneMs[k] / done + 0.5) : 0;
        kinds += std::string(k ? ", " : "") + kNames[k] + " " + std::to_string(done) + " (mean "
            + std::to_string(meanMs) + " ms)";
    }
    std::fprintf(stderr, "%d clients: %s\n", n, kinds.c_str());
    for (const std::string &e : total.errors)
        std::fprintf(stderr, "  failure: %s\n", e.c_str());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (bench::filteredOut(argc, argv, u"Mixed"_s))
        return 0;
    benchmark::Initialize(&argc, argv);
    try {
        const bool history = copyTheHistory();
        TestDatabase database;
        SqlSession db(u"mixed_bench_setup"_s);
        QString error;
        if (!db.open(database.mainParams(), &error))
            throw std::runtime_error(error.toStdString());
        bench::fillMaterials(db);
        Workload w;
        w.where = database.mainParams();
        for (int store = 0; store < 2; ++store) {
            bench::stockFirstMaterials(db, kStores[store], kStocked);
            w.rows[store] = bench::stockLookupRows(db, outSettings(store));
            if (w.rows[store].empty())
                throw std::runtime_error("no stock to issue");
            QSqlQuery b = db.select(u"select KCID00 from VW_WZ_CKKCCX where KCBMBH = ?"
                                    " order by KCID00"_s,
                                    {kStores[store]});
            while (b.next())
                w.batches[store].push_back(b.value(0).toLongLong());
        }
        QSqlQuery q = db.select(u"select * from VW_WZ_WZXZ00 where WZID00 in (select WZID00"
                                " from WZ_KC0000 where KCBMBH = ?) and SFYX00 = 'Y' order by WZID00"_s,
                                {kStores[0]});
        while (q.next()) {
            QStringList values;
            for (int f = 0; f < 30; ++f)
                values << (q.isNull(f) ? QString() : q.value(f).toString());
            w.materials.push_back(values);
        }
        db.exec(u"analyze"_s);
        db.exec(u"Commit"_s);
        std::printf("database: %s, %lld posted lines\n",
                    history ? "a copy of the five-year history" : "a copy of the test template",
                    db.scalar(u"select count(*) from WZ_RCKMX0 where JZJE00 is not null"_s)
                        .toLongLong());
        bench::printLoad();

        for (int clients : {8, 50})
            benchmark::RegisterBenchmark(("Mixed/Clients:" + std::to_string(clients)).c_str(), run, &w)
                ->Arg(clients)
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        benchmark::RunSpecifiedBenchmarks();
        if (g_rates.count(8) && g_rates.count(50) && g_rates[8] > 0)
            std::printf("50 clients / 8 clients: %.2f (target >= 1)\n", g_rates[50] / g_rates[8]);

        const qlonglong wrong = db.scalar(u"select count(*) from SF_WZ_KCHD00()"_s).toLongLong();
        std::printf("ledger check: %s\n", wrong == 0 ? "holds" : "batches wrong");
        bench::printLoad();
        if (wrong != 0)
            return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
