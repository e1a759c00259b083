// The Excel import of the material dictionary on a dictionary of 100,000 materials: a
// sheet of 5,000 rows under ten level-2 categories (as .xlsx) read and staged, then
// checked and saved as 5,000 products with their item rows. Targets: read and staged
// under 5 s, saved under 10 s. Three rounds, each saving its sheet again (new codes
// after the earlier rounds' ones).
//
// Needs the test cluster: run it through scripts/bench.sh (--benchmark_filter=Import),
// or with the WZ_TEST_* variables of a cluster that scripts/test.sh would set up.

#include "BenchData.h"

#include "common/db/SqlSession.h"
#include "common/db/UnitDB.h"
#include "masterdata/MaterialImport.h"
#include "support/SheetFiles.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRows = 5000;
constexpr int kRounds = 3;
constexpr double kStageTarget = 5.0;
constexpr double kSaveTarget = 10.0;

// The result holds kRows + 1 rows, because the column titles come first. The cells depend on the
// row index alone, so every run builds the same sheet.
SheetCells benchSheet()
{
    const QString names = u"医用脱脂纱布棉签口罩手套注射器输液针导尿管引流袋敷贴胶带绷带消毒液"_s;
    SheetCells rows {{u"二级编号"_s, u"三级编号"_s, u"名称"_s, u"规格"_s, u"型号"_s,
                      u"包装单位"_s, u"计量单位"_s, u"包装/计量"_s, u"单价"_s, u"序号"_s}};
    for (int i = 0; i < kRows; ++i) {
        // Names have 2 to 6 characters picked from the 33 above by stepping, with the modulo
        // keeping the index in range: i = 1 takes characters 7, 20 and 0. The pattern repeats
        // after 165 rows, so names recur with other specifications and models.
        QString name;
        for (int k = 0; k < 2 + i % 5; ++k)
            name += names.at((i * 7 + k * 13) % names.size());
        // For i = 123 this gives category 804, 规格26, M6, 4 units to the package, price 21.5 and
        // serial number 124. Prices run from 5.0 to 49.5 in steps of a half.
        rows.append({double(801 + i % 10), u"01"_s, name, u"规格%1"_s.arg(i % 97),
                     u"M%1"_s.arg(i % 13), u"盒"_s, u"支"_s, double(1 + i % 20),
                     double(10 + i % 90) / 2.0, double(i + 1)});
    }
    return rows;
}

// The steady clock is used because a change of the system time cannot distort the interval.
double seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (bench::filteredOut(argc, argv, u"Import"_s))
        return 0;
    try {
        TestDatabase database;
        TfrmDB dm(u"_import_bench"_s);
        QString error;
        if (!dm.dbHis().open(database.mainParams(), &error))
            throw std::runtime_error(error.toStdString());
        frmDB = &dm;
        SqlSession &db = dm.dbHis();
        bench::fillMaterials(db);
        db.exec(u"insert into BM_WZSX00 (WZSXBH, WZSXMC) values ('8', '导入类别')"_s);
        // Creates categories 801 to 810, the same numbers the sheet's first column cycles through;
        // change both together.
        db.exec(u"insert into BM_WZYJFL (YJFLID, YJFLBH, YJFLMC)"
                " select 800 + g, (800 + g)::text, '导入' || g from generate_series(1, 10) g"_s);
        db.exec(u"Commit"_s);

        // The folder is deleted with this object, so it has to outlive all the rounds, each of
        // which reads the file again.
        QTemporaryDir folder;
        const QString path = QDir(folder.path()).filePath(u"材料.xlsx"_s);
        if (!writeXlsxFile(path, u"材料"_s, benchSheet()))
            throw std::runtime_error("the sheet could not be written");
        const ImportOwner owner {0, u"BENCH"_s};

        bench::printLoad();
        std::printf("Excel import of %d rows (.xlsx, %lld bytes) on %d materials\n", kRows,
                    qlonglong(QFileInfo(path).size()), bench::kMaterials);
        std::vector<double> staging;
        std::vector<double> saving;
        // The dictionary grows by kRows with each round, so the third starts with 10,000 more
        // products than the first.
        for (int round = 0; round < kRounds; ++round) {
            auto start = std::chrono::steady_clock::now();
            QString readError;
            const QList<ImportRow> rows = readImportSheet(path, &readError);
            // The title row must not be counted here: 5,001 sheet rows have to come back as 5,000.
            if (!readError.isEmpty() || rows.size() != kRows)
                throw std::runtime_error(readError.toStdString());
            {
                // The commit falls inside the measured time, as the clock is read only after this
                // block.
                Transaction t(db);
                stageImportRows(db, owner, rows);
                t.commit();
            }
            staging.push_back(seconds(start));

            start = std::chrono::steady_clock::now();
            const QList<ImportRow> staged = loadStagingRows(db, owner);
            // A true result means that at least one row was rejected, which ends the benchmark
            // before anything of this round is saved.
            if (ValidateImportRows(db, staged))
                throw std::runtime_error("a row failed the checks");
            QStringList codes;
            {
                Transaction t(db);
                codes = saveImportRows(db, owner, staged, bench::kStore);
                t.commit();
            }
            saving.push_back(seconds(start));
            std::printf("round %d: read and staged %.2f s, saved %.2f s (codes %s .. %s)\n",
                        round + 1, staging.back(), saving.back(),
                        qPrintable(codes.first()), qPrintable(codes.last()));
        }
        const bench::Spread s = bench::spread(staging);
        const bench::Spread v = bench::spread(saving);
        std::printf("%-22s %8s %8s %8s  %s\n", "figure", "min_s", "median_s", "max_s", "target");
        // The slowest round decides: 4.1, 4.3 and 5.2 s would print MISSED despite the median. A
        // missed target leaves the exit code at 0.
        std::printf("%-22s %8.2f %8.2f %8.2f  < %.0f s %s\n", "read and staged", s.min, s.median,
                    s.max, kStageTarget, s.max < kStageTarget ? "met" : "MISSED");
        std::printf("%-22s %8.2f %8.2f %8.2f  < %.0f s %s\n", "checked and saved", v.min, v.median,
                    v.max, kSaveTarget, v.max < kSaveTarget ? "met" : "MISSED");
        // Cleared while dm still exists, since dm is destroyed at the end of this block.
        frmDB = nullptr;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\nRun the benchmarks through scripts/bench.sh.\n", e.what());
        return 1;
    }
    return 0;
}
