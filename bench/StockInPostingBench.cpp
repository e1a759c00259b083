// Time of a 50-line stock-in from the first insert to posted stock, in one transaction:
//
//   StockIn/BareSql      the statements alone, straight on the connection: document
//                        number, header insert, 50 prepared line inserts, the status update and SP_WZ_RKDTJ0,
//                        commit. What the database costs.
//   StockIn/ProgramPath  the same document the way the program saves and confirms it:
//                        the input window's save (StockInSaver: number, header,
//                        item matching, lines, each statement under its
//                        savepoint on the data module's session, commit), then
//                        StockInWorkflow::confirmStockIn. Making the lines (picking and
//                        typing) is not timed.
//
// Afterwards both times and their ratio are printed. The lines spread over the five
// valid item rows of the test fixture and twenty batch numbers, so after the
// first rounds most lines add to an existing batch and a few create one, as in a
// storeroom that is in use.
//
// Needs the test cluster: run it through scripts/bench.sh
// (scripts/bench.sh --benchmark_filter=StockIn), or with the WZ_TEST_* variables of a
// cluster that scripts/test.sh would set up.
#include "common/SqlSession.h"
#include "common/UnitDB.h"
#include "stockin/StockInLineRules.h"
#include "stockin/StockInSave.h"
#include "stockin/StockInWorkflow.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kLines = 50;
constexpr qlonglong kStore = 101;
constexpr qlonglong kUser = 9001;

struct Material
{
    qlonglong wzid, wzdmid;
    QString name, size, unit, packageUnit;
    long double perPackage, packagePrice, retail;
};

// One stored line as the save writes it: values in the insert's column order after
// RCKMXH and RCKID0.
using LineValues = QVariantList;

const QString kHeaderInsert
    = u"insert into WZ_RCK000 (RCKID0, RCKLB0, KFBMBH, RCKLX0, SHBMBH, SHBMMC, FHBMBH, FHBMMC,"
      " RCKDH0, KDRQ00, KDSJ00, RKYGBH, QRRQBC) values (?, '1', ?, '01', ?, '物资总库', 1,"
      " '测试医药有限公司', ?, to_char(clock_timestamp(), 'YYYYMMDD'),"
      " to_char(clock_timestamp(), 'HH24:MI:SS'), ?, ?)"_s;

const QString kLineInsert
    = u"insert into WZ_RCKMX0 (RCKMXH, RCKID0, FPH000, FPRQ00, WZID00, WZMC00, WZSXMC, CJID00,"
      " CJMC00, GJMC00, GG0000, PH0000, SCRQ00, YXQ000, SXRQ00, WZDW00, CRKSL0, CGJ000, KL0000,"
      " ZJE000, CKPFJ0, WZDMID, ZBQNM0, ZBXH00, PZWH00, FPDWQK, BZ0000, CKLSJ0, ZHL000, BZDJ00,"
      " BZDW00, QGKSBH, XZZD01, XZZD02, XZZD03, XZZD04, MJPH00, TXM000)"
      " values (nextval('SQ_WZ_RCKMX0_RCKMXH'), ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?,"
      " ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s;

const QString kConfirm
    = u"update WZ_RCK000 set ZTBZ00 = '2', QRJSR0 = ?,"
      " QRRQ00 = to_char(clock_timestamp(), 'YYYYMMDD'),"
      " QRSJ00 = to_char(clock_timestamp(), 'HH24:MI:SS') where RCKID0 = ?"_s;

QString fixed(long double v, int decimals)
{
    return QString::number(double(v), 'f', decimals);
}

std::vector<Material> loadMaterials(SqlSession &db)
{
    std::vector<Material> list;
    QSqlQuery q = db.select(u"select x.WZID00, x.WZDMID, d.WZMC00, x.WZGG00, x.JLDW00, x.BZDW00,"
                            " x.BZBHSL, x.RKDJ00, x.LSJ000 from WZ_WZXX00 x"
                            " join BM_WZDM00 d on d.WZDMID = x.WZDMID"
                            " where x.SFYX00 = 'Y' order by x.WZID00"_s);
    while (q.next())
        list.push_back({q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toString(),
                        q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
                        q.value(6).toString().toDouble(), q.value(7).toString().toDouble(),
                        q.value(8).toString().toDouble()});
    if (list.empty())
        throw std::runtime_error("the template database has no materials");
    return list;
}

// Line i of round n: its number of packages and its batch number, the same in both
// paths.
int packagesOf(int i, int round)
{
    return 1 + (i + round) % 5;
}

QString batchOf(int i, int round, size_t materialCount)
{
    return u"B%1"_s.arg((i / int(materialCount) + round) % 20, 2, 10, QLatin1Char('0'));
}

// The 50 lines of round n.
std::vector<LineValues> documentLines(const std::vector<Material> &materials, int round)
{
    std::vector<LineValues> lines;
    for (int i = 0; i < kLines; ++i) {
        const Material &m = materials[size_t(i) % materials.size()];
        const long double packages = packagesOf(i, round);
        const QString batch = batchOf(i, round, materials.size());
        const QString unitPrice = fixed(m.packagePrice / m.perPackage, 4);
        lines.push_back({u"FP%1"_s.arg(round), u"20240601"_s, m.wzid, m.name, u"卫生材料"_s, 1,
                         u"测试医用制品有限公司"_s, u"中国"_s, m.size, batch, u"20240101"_s, 24,
                         u"20260101"_s, m.unit, fixed(packages * m.perPackage, 0), unitPrice, 1,
                         fixed(packages * m.packagePrice, 2), unitPrice, m.wzdmid, QVariant(),
                         QString(), QString(), u"1"_s, QString(), fixed(m.retail, 4),
                         fixed(m.perPackage, 0), fixed(m.packagePrice, 2), m.packageUnit, 201,
                         QString(), QString(), QString(), QString(), QString(), QString()});
    }
    return lines;
}

qlonglong nextDocId(SqlSession &db)
{
    return db.scalar(u"select nextval('SQ_WZ_RCK000_RCKID0')"_s).toLongLong();
}

void execOrThrow(QSqlQuery &q)
{
    if (!q.exec())
        throw std::runtime_error(q.lastError().text().toStdString());
}

void bareSql(benchmark::State &state, SqlSession *bare, const std::vector<Material> *materials)
{
    int round = 0;
    QSqlDatabase db = bare->database();
    for (auto _ : state) {
        state.PauseTiming();
        const std::vector<LineValues> lines = documentLines(*materials, round++);
        const qlonglong id = nextDocId(*bare);
        state.ResumeTiming();

        QSqlQuery q(db);
        if (!q.exec(u"BEGIN"_s))
            throw std::runtime_error("BEGIN failed");
        if (!q.exec(u"select SF_WZ_GETDJH('WZ_RCK000', '1')"_s) || !q.next())
            throw std::runtime_error("no document number");
        const QString number = q.value(0).toString();
        q.prepare(kHeaderInsert);
        for (const QVariant &v : QVariantList{id, kStore, kStore, number, kUser, QVariant()})
            q.addBindValue(v);
        execOrThrow(q);
        QSqlQuery line(db);
        line.prepare(kLineInsert);
        for (const LineValues &values : lines) {
            line.addBindValue(id);
            for (const QVariant &v : values)
                line.addBindValue(SqlSession::bindable(v));
            execOrThrow(line);
        }
        q.prepare(kConfirm);
        q.addBindValue(kUser);
        q.addBindValue(id);
        execOrThrow(q);
        q.prepare(u"select * from SP_WZ_RKDTJ0(?, 0, ?, ?, '0')"_s);
        q.addBindValue(id);
        q.addBindValue(kUser);
        q.addBindValue(kStore);
        execOrThrow(q);
        if (!q.exec(u"COMMIT"_s))
            throw std::runtime_error("COMMIT failed");
    }
}

// The lines as the user makes them in the input window (the material picked from the
// lookup, the quantity typed, a batch number), for the same materials, quantities and
// batch numbers as the bare statements of the round.
std::vector<StockInLine> windowLines(SqlSession &db, const StockInSettings &settings,
                                     const std::vector<Material> &materials, int round)
{
    const StockInLineRules rules(settings, &db);
    std::vector<StockInLine> lines;
    for (int i = 0; i < kLines; ++i) {
        const Material &m = materials[size_t(i) % materials.size()];
        QSqlQuery q = db.select(u"select * from VW_WZ_WZXZ00 where WZID00 = ?"_s, {m.wzid});
        if (!q.next())
            throw std::runtime_error("material not in the lookup");
        QStringList values;
        for (int f = 0; f < 30; ++f)
            values << (q.isNull(f) ? QString() : q.value(f).toString());
        StockInLine line;
        if (rules.ApplyPickedMaterial(line, values) != StockInLineRules::Pick::Applied)
            throw std::runtime_error("material not taken");
        rules.typed(line, LineField::BZSL00, QString::number(packagesOf(i, round)));
        line[LineField::PH0000] = batchOf(i, round, materials.size());
        line[LineField::FPH000] = u"FP%1"_s.arg(round);
        line[LineField::QGKSBH] = u"201"_s;
        lines.push_back(line);
    }
    return lines;
}

void programPath(benchmark::State &state, TfrmDB *dm, const std::vector<Material> *materials)
{
    int round = 0;
    StockInSettings settings;
    settings.userId = kUser;
    settings.deptId = kStore;
    settings.deptName = u"物资总库"_s;
    StockInWorkflow flow(*dm);
    for (auto _ : state) {
        state.PauseTiming();
        StockInDocumentInput input;
        input.state = StockInEditState::Add;
        input.typeCode = u"01"_s;
        input.typeName = u"采购入库"_s;
        input.buyerId = QString::number(kUser);
        input.supplierText = u"测试医药有限公司"_s;
        input.supplierId = u"1"_s;
        input.supplierPicked = true;
        input.lines = windowLines(dm->dbHis(), settings, *materials, round++);
        state.ResumeTiming();

        // 保存 and then 确认, as the input window runs them when the user confirms
        // right after saving.
        StockInSaver saver(*dm, settings);
        const StockInSaveResult saved = saver.save(input, {});
        if (saved.outcome != StockInSaveResult::Outcome::Saved)
            throw std::runtime_error("save failed: " + saved.errorText.toStdString());
        flow.confirmStockIn(saved.docId.toLongLong(), kStore, kUser);
    }
}

// Prints the runs as the console reporter does and keeps their real times.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs)
            if (r.run_type == Run::RT_Iteration)
                m_ms[r.run_name.function_name] = r.GetAdjustedRealTime();
    }
    double ms(const std::string &name) const
    {
        const auto it = m_ms.find(name);
        return it == m_ms.end() ? 0 : it->second;
    }

private:
    std::map<std::string, double> m_ms;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    try {
        TestDatabase database;
        SqlSession bare(u"posting_bench_bare"_s, SqlSession::Mode::AutoCommit);
        TfrmDB dm(u"_posting_bench"_s);
        QString error;
        if (!bare.open(database.mainParams(), &error) || !dm.dbHis().open(database.mainParams(), &error))
            throw std::runtime_error(error.toStdString());
        const std::vector<Material> materials = loadMaterials(bare);

        benchmark::RegisterBenchmark("StockIn/BareSql", bareSql, &bare, &materials)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark("StockIn/ProgramPath", programPath, &dm, &materials)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);

        const double sql = reporter.ms("StockIn/BareSql");
        const double program = reporter.ms("StockIn/ProgramPath");
        std::printf("\n50-line stock-in, insert to posted stock, one transaction:\n"
                    "  bare SQL      %8.2f ms\n  program path  %8.2f ms\n",
                    sql, program);
        if (sql > 0 && program > 0)
            std::printf("  ratio program / bare SQL  %.2f\n", program / sql);
        const qlonglong posted = bare.scalar(u"select count(*) from WZ_RCKMX0"
                                             " where KCID00 is not null"_s)
                                     .toLongLong();
        std::printf("  lines posted in all: %lld, batches: %lld\n", posted,
                    bare.scalar(u"select count(*) from WZ_KC0000"_s).toLongLong());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
