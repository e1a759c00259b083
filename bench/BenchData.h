#pragma once

// The fixed workload of the benchmarks: a material dictionary of 100,000 item rows in
// storeroom 101 of the test template (one product each, codes half of digits and half
// of a letter and digits, names of two to six characters out of 600 common ones,
// pinyin and wubi initials of two to six letters), added to the template's own
// dictionary, then analysed.

#include "common/db/SqlSession.h"

#include <QString>
#include <QVariant>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace bench {

constexpr int kMaterials = 100000;
constexpr qlonglong kFirstMaterial = 100000; // WZDMID and WZID00 of the first row
constexpr qlonglong kStore = 101;

inline void fillMaterials(SqlSession &db)
{
    using namespace Qt::StringLiterals;
    std::fprintf(stderr, "filling a dictionary of %d materials ...\n", kMaterials);
    db.exec(u"insert into BM_WZDM00 (WZDMID, WZDMBM, WZMC00, PYSM00, WBSM00, WZSX00, KFBMBH)"
            " select ? + i,"
            "   case when i % 2 = 0 then '' else chr(65 + i % 26) end"
            "     || lpad(((i::bigint * 7919) % 1000000)::text, 6, '0') || lpad(i::text, 5, '0'),"
            "   (select string_agg(chr(19968 + abs(hashtext('n' || i || '.' || g)) % 600), '')"
            "      from generate_series(1, 2 + i % 5) g),"
            "   (select string_agg(chr(97 + abs(hashtext('p' || i || '.' || g)) % 26), '')"
            "      from generate_series(1, 2 + i % 5) g),"
            "   (select string_agg(chr(97 + abs(hashtext('w' || i || '.' || g)) % 25), '')"
            "      from generate_series(1, 2 + (i + 1) % 4) g),"
            "   '1', ?"
            " from generate_series(0, ? - 1) i"_s,
            {kFirstMaterial, kStore, kMaterials});
    db.exec(u"insert into WZ_WZXX00 (WZID00, WZDMID, SXDM00, WZGG00, WZXH00, BZDW00, JLDW00,"
            " BZBHSL, RKDJ00, CKDJ00, LSJ000, WZJCL0, CJID00, GHDWID, SFXS00, SFYX00)"
            " select d.WZDMID, d.WZDMID, '1', 'G' || (d.WZDMID % 97), null, '盒', '支', 10,"
            "        10 + d.WZDMID % 90, (10 + d.WZDMID % 90) / 10.0, (10 + d.WZDMID % 90) / 10.0,"
            "        0, 1, 1, 'Y', case when d.WZDMID % 50 = 0 then 'N' else 'Y' end"
            "   from BM_WZDM00 d where d.WZDMID >= ?"_s,
            {kFirstMaterial});
    db.exec(u"Commit"_s);
    db.exec(u"analyze BM_WZDM00"_s);
    db.exec(u"analyze WZ_WZXX00"_s);
    db.exec(u"analyze WZ_ZDBG00"_s);
    db.exec(u"Commit"_s);
}

// Whether the filter of the command line ("--benchmark_filter=Name", as scripts/bench.sh
// passes it on) leaves out the benchmark of that name.
// Fills `items` materials from `firstItem` on in the bench storeroom, each with one item
// row and `batchesPerItem` batches of 100 units at 2.00 (retail price per unit as given,
// null when none), then analyses the three tables and commits.
inline void fillItemBatches(SqlSession &db, qlonglong firstItem, int items, int batchesPerItem,
                            const QString &codePrefix, const QString &name,
                            const QString &pinyin, const QVariant &retailPrice = {})
{
    using namespace Qt::StringLiterals;
    std::fprintf(stderr, "filling %d batches ...\n", items * batchesPerItem);
    db.exec(u"insert into BM_WZDM00 (WZDMID, WZDMBM, WZMC00, PYSM00, WZSX00, KFBMBH)"
            " select ? + i, ?::text || lpad(i::text, 9, '0'), ?::text || i, ?::text || i, '1', ?"
            "   from generate_series(0, ? - 1) i"_s,
            {firstItem, codePrefix, name, pinyin, kStore, items});
    db.exec(u"insert into WZ_WZXX00 (WZID00, WZDMID, SXDM00, WZGG00, BZDW00, JLDW00, BZBHSL,"
            " RKDJ00, CKDJ00, LSJ000, WZJCL0, CJID00, GHDWID, SFXS00, SFYX00)"
            " select d.WZDMID, d.WZDMID, '1', '普通', '箱', '个', 10, 20, 2, 2, 0, 1, 1, 'Y', 'Y'"
            "   from BM_WZDM00 d where d.WZDMID >= ?"_s,
            {firstItem});
    db.exec(u"insert into WZ_KC0000 (KCBMBH, WZDMID, WZID00, WZMC00, PH0000, CGJ000, CKPFJ0,"
            " CKLSJ0, KCZSL0, ZHL000, BZKCSL, BZDJ00, KCZJE0)"
            " select ?, x.WZDMID, x.WZID00, ?::text, 'B' || b, 2, 2, ?::numeric, 100, 10, 10, 20, 200"
            "   from WZ_WZXX00 x cross join generate_series(0, ? - 1) b"
            "  where x.WZID00 >= ?"_s,
            {kStore, name, retailPrice, batchesPerItem, firstItem});
    db.exec(u"Commit"_s);
    for (const char *table : {"WZ_KC0000", "WZ_WZXX00", "BM_WZDM00"})
        db.exec(u"analyze "_s + QString::fromLatin1(table));
    db.exec(u"Commit"_s);
}

// One batch ('B1', 1,000,000 units) of each of the first `count` valid item rows of the
// dictionary in the storeroom, brought in by one audited stock-in as goods arrive.
inline void stockFirstMaterials(SqlSession &db, qlonglong store, int count)
{
    using namespace Qt::StringLiterals;
    const qlonglong doc = db.scalar(u"select nextval('SQ_WZ_RCK000_RCKID0')"_s).toLongLong();
    db.exec(u"insert into WZ_RCK000 (RCKID0, RCKLB0, KFBMBH, RCKLX0, SHBMBH, FHBMBH, FHBMMC,"
            " RCKDH0, RKYGBH) values (?, '1', ?, '01', ?, 1, '测试医药有限公司',"
            " '9' || lpad(?::text, 11, '0'), 9001)"_s,
            {doc, store, store, doc});
    db.exec(u"insert into WZ_RCKMX0 (RCKID0, WZID00, WZDMID, WZMC00, GG0000, CJID00, PH0000,"
            " WZDW00, BZDW00, ZHL000, CRKSL0, BZDJ00, CGJ000, CKPFJ0, CKLSJ0, KL0000, ZJE000)"
            " select ?, x.WZID00, x.WZDMID, d.WZMC00, x.WZGG00, x.CJID00, 'B1', x.JLDW00,"
            " x.BZDW00, x.BZBHSL, 1000000, x.RKDJ00, p.unit, p.unit, x.LSJ000, 1, 1000000 * p.unit"
            " from WZ_WZXX00 x join BM_WZDM00 d on d.WZDMID = x.WZDMID"
            " cross join lateral (select round(x.RKDJ00 / x.BZBHSL, 4) as unit) p"
            " where x.WZID00 >= ? and x.SFYX00 = 'Y' order by x.WZID00 limit ?"_s,
            {doc, kFirstMaterial, count});
    db.exec(u"update WZ_RCK000 set ZTBZ00 = '2', QRJSR0 = 9001 where RCKID0 = ?"_s, {doc});
    db.exec(u"select * from SP_WZ_RKDTJ0(?, 0, 9001, ?, '0')"_s, {doc, store});
    db.exec(u"update WZ_RCK000 set ZTBZ00 = '3', SHJSR0 = 9001 where RCKID0 = ?"_s, {doc});
    db.exec(u"Commit"_s);
}

inline bool filteredOut(int argc, char **argv, const QString &name)
{
    using namespace Qt::StringLiterals;
    const QString filter = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    return filter.startsWith(u"--benchmark_filter="_s)
        && !filter.mid(19).contains(name, Qt::CaseInsensitive);
}

// The smallest, middle and largest of some times.
struct Spread
{
    double min = 0, median = 0, max = 0;
};

inline Spread spread(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
}

// The load of the machine when a run starts, for the figures' context.
inline void printLoad()
{
    double load[3] = {0, 0, 0};
    if (FILE *f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf %lf %lf", &load[0], &load[1], &load[2]) != 3)
            load[0] = load[1] = load[2] = -1;
        std::fclose(f);
    }
    std::printf("load average %.2f %.2f %.2f\n", load[0], load[1], load[2]);
}

} // namespace bench
