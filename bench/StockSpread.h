#pragma once

// The stock a hospital's storeroom issues from, for the benchmarks of issues and
// requisitions: kSpreadItems item rows of the benchmark dictionary (BenchData.h) in
// storeroom 101, one to three batches each (about 4,000 batches), received as one
// stock-in posted by SP_WZ_RKDTJ0, each batch holding more than any run issues.
// Documents mostly take item rows no other document takes at the moment, with a few
// popular ones that many share: a line is one of the kPopularItems first item rows one
// time in kPopularOneIn, else any of the others.

#include "BenchData.h"

#include "common/db/SqlSession.h"
#include "components/QueryOption.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <random>
#include <stdexcept>
#include <vector>

namespace bench {

constexpr int kSpreadItems = 2000;
constexpr int kPopularItems = 50;
constexpr int kPopularOneIn = 20;

// Receives the stock into storeroom kStore (the dictionary must be filled).
inline void receiveSpread(SqlSession &db)
{
    using namespace Qt::StringLiterals;
    const qlonglong doc = db.scalar(u"select nextval('SQ_WZ_RCK000_RCKID0')"_s).toLongLong();
    db.exec(u"insert into WZ_RCK000 (RCKID0, RCKLB0, KFBMBH, RCKLX0, SHBMBH, FHBMBH, FHBMMC,"
            " RCKDH0, RKYGBH) values (?, '1', ?, '01', ?, 1, '测试医药有限公司',"
            " '9' || lpad(?::text, 11, '0'), 9001)"_s,
            {doc, kStore, kStore, doc});
    db.exec(u"insert into WZ_RCKMX0 (RCKID0, WZID00, WZDMID, WZMC00, GG0000, CJID00, PH0000,"
            " WZDW00, BZDW00, ZHL000, CRKSL0, BZDJ00, CGJ000, CKPFJ0, CKLSJ0, KL0000, ZJE000)"
            " select ?, x.WZID00, x.WZDMID, d.WZMC00, x.WZGG00, x.CJID00, 'B' || b, x.JLDW00,"
            "        x.BZBHSL, x.BZBHSL, 1000000, x.RKDJ00, x.RKDJ00 / x.BZBHSL,"
            "        x.CKDJ00, x.LSJ000, 1, 1000000 * x.RKDJ00 / x.BZBHSL"
            "   from WZ_WZXX00 x"
            "   join BM_WZDM00 d on d.WZDMID = x.WZDMID"
            "  cross join generate_series(1, 1 + x.WZID00::integer % 3) b"
            "  where x.WZID00 >= ? and x.WZID00 < ? and x.SFYX00 = 'Y'"
            "  order by x.WZID00, b"_s,
            {doc, kFirstMaterial, kFirstMaterial + kSpreadItems});
    db.exec(u"update WZ_RCK000 set ZTBZ00 = '2', QRJSR0 = 9001,"
            " QRRQ00 = to_char(clock_timestamp(), 'YYYYMMDD'),"
            " QRSJ00 = to_char(clock_timestamp(), 'HH24:MI:SS') where RCKID0 = ?"_s,
            {doc});
    db.exec(u"select * from SP_WZ_RKDTJ0(?, 0, 9001, ?, '0')"_s, {doc, kStore});
    db.exec(u"update WZ_RCK000 set ZTBZ00 = '3', SHJSR0 = 9001,"
            " SHRQ00 = to_char(clock_timestamp(), 'YYYYMMDD'),"
            " SHSJ00 = to_char(clock_timestamp(), 'HH24:MI:SS') where RCKID0 = ?"_s,
            {doc});
    db.exec(u"Commit"_s);
    for (const char *table : {"WZ_KC0000", "WZ_RCKMX0", "WZ_RCK000"})
        db.exec(u"analyze "_s + QString::fromLatin1(table));
    db.exec(u"Commit"_s);
}

// The rows of a stock view of the storeroom, as a lookup over it returns them (its
// used fields, in order), split into the popular item rows and the others; pick()
// draws a line's row.
class StockSpread
{
public:
    StockSpread(SqlSession &db, const TQueryOption &lookup, const QString &view)
    {
        using namespace Qt::StringLiterals;
        QStringList columns;
        for (int i = 0; i < lookup.usedFieldCount(); ++i)
            columns << lookup.fieldName(i);
        const qsizetype item = columns.indexOf(u"WZID00"_s);
        QSqlQuery q = db.select(u"select "_s + columns.join(u',') + u" from "_s + view
                                    + u" where KCBMBH = ? order by WZID00"_s,
                                {kStore});
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < columns.size(); ++i)
                values << (q.value(i).isNull() ? QString() : q.value(i).toString());
            const bool popular = values.value(item).toLongLong() < kFirstMaterial + kPopularItems;
            (popular ? m_popular : m_others).push_back(values);
        }
        if (item < 0 || m_popular.empty() || m_others.empty())
            throw std::runtime_error("no stock to draw from");
    }

    const QStringList &pick(std::mt19937 &random) const
    {
        const auto &from = random() % kPopularOneIn == 0 ? m_popular : m_others;
        return from[random() % from.size()];
    }
    size_t rows() const { return m_popular.size() + m_others.size(); }
    size_t popularRows() const { return m_popular.size(); }

private:
    std::vector<QStringList> m_popular;
    std::vector<QStringList> m_others;
};

} // namespace bench
