#include "stocktake/CountSheets.h"

#include "common/db/SqlHelpers.h"
#include "common/db/SqlSession.h"
#include "common/text/AmountRounding.h"

#include <QSqlQuery>
#include <QStringList>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The lines' values column by column, as text arrays to bind ("" is stored as null).
QString column(const QList<CountLine> &lines, QString (*value)(const CountLine &))
{
    QStringList values;
    values.reserve(lines.size());
    for (const CountLine &l : lines)
        values << value(l);
    return textArrayLiteral(values);
}

// A typed count, or "" for a line nobody counted.
QString typedCount(const CountLine &l)
{
    if (!l.countEdited)
        return {};
    const QString t = l.counted.trimmed();
    return t.isEmpty() ? u"0"_s : t;
}

// The sheet, locked, when it is still open and of the storeroom.
bool lockOpenSheet(SqlSession &db, qint64 sheetId, qint64 storeroom)
{
    QSqlQuery q = db.exec(u"select 1 from WZ_PD0000 where PDID00 = ? and PDBMBH = ?"
                          " and PDBZ00 = '0' and coalesce(PDLX00, '0') = '0' for update"_s,
                          {sheetId, storeroom});
    return q.next();
}

} // namespace

namespace {

QString text(const QSqlQuery &q, const char *field)
{
    return q.value(QString::fromLatin1(field)).toString();
}

} // namespace

QList<CountLine> ReadStockSnapshot(SqlSession &db, qint64 storeroom, const QString &codePrefix,
                                   bool wholeDictionary)
{
    const QString view = wholeDictionary ? u"VW_WZ_PMZDPD"_s : u"VW_WZ_KCZSDJ"_s;
    QSqlQuery q = db.select(u"select * from "_s + view
                                + u" where WZDMBM like ? and KCBMBH = ? order by WZDMID, WZID00"_s,
                            {likePrefixPattern(codePrefix), storeroom});
    QList<CountLine> lines;
    while (q.next()) {
        CountLine l;
        l.wzid = q.value(u"WZID00"_s).toLongLong();
        l.WZMC00 = text(q, "WZMC00");
        l.WZSXMC = text(q, "WZSXMC");
        l.WZGG00 = text(q, "GG0000");
        l.WZXH00 = text(q, "WZXH00");
        l.WZDW00 = text(q, "JLDW00");
        l.BZDW00 = text(q, "BZDW00");
        l.GGXH00 = text(q, "GGXH00");
        l.WZDMBM = text(q, "WZDMBM");
        l.PYSM00 = text(q, "PYSM00");
        l.WBSM00 = text(q, "WBSM00");
        l.HGH000 = text(q, "HGH000");
        l.PH0000 = text(q, "PH0000");
        l.XZZD01 = text(q, "XZZD01");
        l.XZZD02 = text(q, "XZZD02");
        l.XZZD03 = text(q, "XZZD03");
        l.XZZD04 = text(q, "XZZD04");
        l.DJ0000 = text(q, "CKPFJ0");
        l.DJ0001 = text(q, "CKLSJ1");
        l.packagePrice = text(q, "PFJBZ0");
        l.packageRetail = text(q, "LSJBZ0");
        l.ZMS000 = text(q, "KCZSL0");
        l.bookPackages = text(q, "KCSL00");
        l.ZMJE00 = text(q, "KCZJE0");
        l.ZMJE01 = text(q, "LSZJE0");
        l.counted = text(q, "SWS000");
        l.differencePackages = text(q, "YKS000");
        l.SWJE00 = text(q, "SWJE00");
        l.YKJE00 = text(q, "YKJE00");
        l.SWJE01 = text(q, "SWJE01");
        l.YKJE01 = text(q, "YKJE01");
        lines << l;
    }
    return lines;
}

QList<CountLine> ReadSheetLines(SqlSession &db, qint64 sheetId)
{
    QSqlQuery q = db.select(u"select * from VW_WZ_PDMX00 where PDID00 = ? order by PDMXID"_s,
                            {sheetId});
    QList<CountLine> lines;
    while (q.next()) {
        CountLine l;
        l.lineId = q.value(u"PDMXID"_s).toLongLong();
        l.wzid = q.value(u"WZID00"_s).toLongLong();
        l.WZMC00 = text(q, "WZMC00");
        l.WZSXMC = text(q, "WZSXMC");
        l.WZGG00 = text(q, "WZGG00");
        l.WZXH00 = text(q, "WZXH00");
        l.WZDW00 = text(q, "WZDW00");
        l.BZDW00 = text(q, "BZDW00");
        l.GGXH00 = text(q, "GGXH00");
        l.WZDMBM = text(q, "WZDMBM");
        l.PYSM00 = text(q, "PYSM00");
        l.WBSM00 = text(q, "WBSM00");
        l.HGH000 = text(q, "HGH000");
        l.PH0000 = text(q, "PH0000");
        l.XZZD01 = text(q, "XZZD01");
        l.XZZD02 = text(q, "XZZD02");
        l.XZZD03 = text(q, "XZZD03");
        l.XZZD04 = text(q, "XZZD04");
        l.BZ0000 = text(q, "BZ0000");
        l.DJ0000 = text(q, "DJ0000");
        l.DJ0001 = text(q, "DJ0001");
        l.packagePrice = text(q, "DJBZ00");
        l.packageRetail = text(q, "DJBZ01");
        l.ZMS000 = text(q, "ZMS000");
        l.bookPackages = text(q, "ZMSBZ0");
        l.ZMJE00 = text(q, "ZMJE00");
        l.ZMJE01 = text(q, "ZMJE01");
        l.counted = text(q, "SWSBZ0");
        l.differencePackages = text(q, "YKSBZ0");
        l.SWJE00 = text(q, "SWJE00");
        l.YKJE00 = text(q, "YKJE00");
        l.SWJE01 = text(q, "SWJE01");
        l.YKJE01 = text(q, "YKJE01");
        lines << l;
    }
    return lines;
}

bool EnterCount(CountLine &line, const QString &text, int amountDecimals, QString *message)
{
    const QString typed = text.trimmed();
    long double counted = 0;
    if (!typed.isEmpty() && !ParseDecimal(typed, &counted)) {
        *message = u"实物数量必须是数字！"_s;
        return false;
    }
    const int d = amountDecimals;
    const long double difference = counted - DecimalOrZero(line.bookPackages);
    // Round half to even, as the current rounding mode does.
    const long double shown = std::nearbyint(difference * 100) / 100;
    const long double loss = RoundAmount(difference * DecimalOrZero(line.packagePrice), d);
    const long double lossRetail = RoundAmount(difference * DecimalOrZero(line.packageRetail), d);
    const long double countedAmount = RoundAmount(DecimalOrZero(line.ZMJE00) + loss, d);
    const long double countedRetail = RoundAmount(DecimalOrZero(line.ZMJE01) + lossRetail, d);
    line.differencePackages = FormatNumber(shown);
    line.YKJE00 = FormatFixed(loss, d);
    line.YKJE01 = FormatFixed(lossRetail, d);
    line.SWJE00 = FormatFixed(countedAmount, d);
    line.SWJE01 = FormatFixed(countedRetail, d);
    line.counted = typed;
    line.countEdited = true;
    return true;
}

QString StaleSheetMessage()
{
    return u"单据已被其他用户修改，请刷新后重试！"_s;
}

qint64 CreateCountSheet(SqlSession &db, qint64 storeroom, qint64 userId, const QString &category,
                        const QList<CountLine> &lines)
{
    Transaction work(db);
    const qint64 id = db.scalar(u"select nextval('SQ_WZ_PD0000_PDID00')"_s).toLongLong();
    db.exec(u"insert into WZ_PD0000 (PDID00, PDBMBH, PDRQ00, PDSJ00, PDRBH0, WZSXMC)"
            " values (?, ?, to_char(clock_timestamp(), 'YYYYMMDD'),"
            " to_char(clock_timestamp(), 'HH24:MI:SS'), ?, ?)"_s,
            {id, storeroom, userId, category.trimmed()});
    if (!lines.isEmpty()) {
        // A line nobody counted keeps the book quantity the snapshot started it at.
        db.exec(
            u"insert into WZ_PDMX00 (PDID00, WZID00, WZMC00, WZSXMC, WZGG00, WZXH00, WZDW00,"
            " DJ0000, ZMS000, ZMJE00, SWS000, SWJE00, YKS000, YKJE00, HGH000, BZ0000, PH0000,"
            " XZZD01, XZZD02, XZZD03, XZZD04, DJ0001, ZMJE01, SWJE01, YKJE01)"
            " select ?, u.wzid::bigint, nullif(u.mc, ''), nullif(trim(u.sx), ''), nullif(trim(u.gg), ''),"
            "        nullif(u.xh, ''), nullif(trim(u.dw), ''), nullif(u.dj, '')::numeric, c.book,"
            "        nullif(u.zmje, '')::numeric, c.counted, nullif(u.swje, '')::numeric,"
            "        c.counted - c.book, nullif(u.ykje, '')::numeric, nullif(u.hgh, ''),"
            "        nullif(u.bz, ''), nullif(u.ph, ''), nullif(u.z1, ''), nullif(u.z2, ''),"
            "        nullif(u.z3, ''), nullif(u.z4, ''), nullif(u.dj1, '')::numeric,"
            "        nullif(u.zmje1, '')::numeric, nullif(u.swje1, '')::numeric,"
            "        nullif(u.ykje1, '')::numeric"
            "   from unnest(?::text[], ?::text[], ?::text[], ?::text[], ?::text[], ?::text[],"
            "               ?::text[], ?::text[], ?::text[], ?::text[], ?::text[], ?::text[],"
            "               ?::text[], ?::text[], ?::text[], ?::text[], ?::text[], ?::text[],"
            "               ?::text[], ?::text[], ?::text[], ?::text[], ?::text[])"
            "        with ordinality as u(wzid, mc, sx, gg, xh, dw, dj, zms, zmje, cnt, swje, ykje,"
            "                             hgh, bz, ph, z1, z2, z3, z4, dj1, zmje1, swje1, ykje1, n)"
            "   left join WZ_WZXX00 x on x.WZID00 = u.wzid::bigint"
            "  cross join lateral (select coalesce(nullif(u.zms, '')::numeric, 0) as book,"
            "                             case when nullif(u.cnt, '') is null"
            "                                  then coalesce(nullif(u.zms, '')::numeric, 0)"
            "                                  else u.cnt::numeric"
            "                                       * coalesce(nullif(x.BZBHSL, 0), 1) end as counted) c"
            "  order by u.n"_s,
            {id,
             column(lines, [](const CountLine &l) { return QString::number(l.wzid); }),
             column(lines, [](const CountLine &l) { return l.WZMC00; }),
             column(lines, [](const CountLine &l) { return l.WZSXMC; }),
             column(lines, [](const CountLine &l) { return l.WZGG00; }),
             column(lines, [](const CountLine &l) { return l.WZXH00; }),
             column(lines, [](const CountLine &l) { return l.WZDW00; }),
             column(lines, [](const CountLine &l) { return l.DJ0000; }),
             column(lines, [](const CountLine &l) { return l.ZMS000; }),
             column(lines, [](const CountLine &l) { return l.ZMJE00; }),
             column(lines, typedCount),
             column(lines, [](const CountLine &l) { return l.SWJE00; }),
             column(lines, [](const CountLine &l) { return l.YKJE00; }),
             column(lines, [](const CountLine &l) { return l.HGH000; }),
             column(lines, [](const CountLine &l) { return l.BZ0000.trimmed(); }),
             column(lines, [](const CountLine &l) { return l.PH0000; }),
             column(lines, [](const CountLine &l) { return l.XZZD01; }),
             column(lines, [](const CountLine &l) { return l.XZZD02; }),
             column(lines, [](const CountLine &l) { return l.XZZD03; }),
             column(lines, [](const CountLine &l) { return l.XZZD04; }),
             column(lines, [](const CountLine &l) { return l.DJ0001; }),
             column(lines, [](const CountLine &l) { return l.ZMJE01; }),
             column(lines, [](const CountLine &l) { return l.SWJE01; }),
             column(lines, [](const CountLine &l) { return l.YKJE01; })});
    }
    work.commit();
    return id;
}

bool SaveCountSheet(SqlSession &db, qint64 sheetId, qint64 storeroom, const QList<CountLine> &lines)
{
    Transaction work(db);
    if (!lockOpenSheet(db, sheetId, storeroom))
        return false;
    if (!lines.isEmpty()) {
        // Lines whose count was typed get the new quantity and amounts; the reason of
        // every line is written as it stands.
        const QString units = u"u.packages * coalesce((select nullif(x.BZBHSL, 0) from WZ_WZXX00 x"
                              " where x.WZID00 = m.WZID00), 1)"_s;
        db.exec(u"update WZ_PDMX00 m"
                "    set SWS000 = case when u.typed then "_s + units + u" else m.SWS000 end,"
                "        YKS000 = case when u.typed then "_s + units + u" - coalesce(m.ZMS000, 0)"
                "                      else m.YKS000 end,"
                "        SWJE00 = case when u.typed then u.swje else m.SWJE00 end,"
                "        YKJE00 = case when u.typed then u.ykje else m.YKJE00 end,"
                "        SWJE01 = case when u.typed then u.swje1 else m.SWJE01 end,"
                "        YKJE01 = case when u.typed then u.ykje1 else m.YKJE01 end,"
                "        BZ0000 = u.bz"
                "   from (select id::bigint as id, nullif(cnt, '') is not null as typed,"
                "                nullif(cnt, '')::numeric as packages,"
                "                nullif(swje, '')::numeric as swje, nullif(ykje, '')::numeric as ykje,"
                "                nullif(swje1, '')::numeric as swje1,"
                "                nullif(ykje1, '')::numeric as ykje1, nullif(bz, '') as bz"
                "           from unnest(?::text[], ?::text[], ?::text[], ?::text[], ?::text[],"
                "                       ?::text[], ?::text[])"
                "                as v(id, cnt, swje, ykje, swje1, ykje1, bz)) u"
                "  where m.PDID00 = ? and m.PDMXID = u.id"_s,
                {column(lines, [](const CountLine &l) { return QString::number(l.lineId); }),
                 column(lines, typedCount),
                 column(lines, [](const CountLine &l) { return l.SWJE00; }),
                 column(lines, [](const CountLine &l) { return l.YKJE00; }),
                 column(lines, [](const CountLine &l) { return l.SWJE01; }),
                 column(lines, [](const CountLine &l) { return l.YKJE01; }),
                 column(lines, [](const CountLine &l) { return l.BZ0000.trimmed(); }), sheetId});
    }
    work.commit();
    return true;
}

bool DeleteCountSheet(SqlSession &db, qint64 sheetId, qint64 storeroom)
{
    Transaction work(db);
    if (!lockOpenSheet(db, sheetId, storeroom))
        return false;
    db.exec(u"delete from WZ_PD0000 where PDID00 = ?"_s, {sheetId});
    work.commit();
    return true;
}

bool ConfirmCountSheet(SqlSession &db, qint64 sheetId, qint64 storeroom, qint64 userId,
                       const QString &remark)
{
    Transaction work(db);
    if (!lockOpenSheet(db, sheetId, storeroom))
        return false;
    db.exec(u"update WZ_PD0000"
            "    set PDBZ00 = '1', QRRQ00 = to_char(clock_timestamp(), 'YYYYMMDD'),"
            "        QRSJ00 = to_char(clock_timestamp(), 'HH24:MI:SS'), QRRBH0 = ?,"
            "        YKJE00 = (select coalesce(sum(YKJE00), 0) from WZ_PDMX00 where PDID00 = ?),"
            "        BZ0000 = nullif(?, '')"
            "  where PDID00 = ?"_s,
            {userId, sheetId, remark.trimmed(), sheetId});
    work.commit();
    return true;
}

bool IsStocktaking(SqlSession &db, qint64 storeroom)
{
    return db.scalar(u"select count(*) from BM_BMBM00 where BMBH00 = ? and FYBZ00 = '3'"_s,
                     {storeroom})
               .toLongLong()
        > 0;
}

StocktakeSwitch SwitchStocktake(SqlSession &db, qint64 storeroom, bool start)
{
    Transaction work(db);
    QSqlQuery q = db.exec(u"select coalesce(FYBZ00, '0') from BM_BMBM00 where BMBH00 = ?"
                          " for update"_s,
                          {storeroom});
    const bool counting = q.next() && q.value(0).toString() == u"3"_s;
    if (start && counting)
        return StocktakeSwitch::AlreadyStarted;
    if (!start && !counting)
        return StocktakeSwitch::AlreadyEnded;
    if (!start
        && db.scalar(u"select count(*) from WZ_PD0000 where PDBMBH = ? and PDBZ00 = '0'"
                     " and coalesce(PDLX00, '0') = '1'"_s,
                     {storeroom})
                   .toLongLong()
            > 0)
        return StocktakeSwitch::OpenTotalStocktake;
    db.exec(u"update BM_BMBM00 set FYBZ00 = ? where BMBH00 = ?"_s,
            {start ? u"3"_s : u"0"_s, storeroom});
    work.commit();
    return start ? StocktakeSwitch::Started : StocktakeSwitch::Ended;
}

QString StocktakeSwitchMessage(StocktakeSwitch outcome)
{
    switch (outcome) {
    case StocktakeSwitch::Started:
    case StocktakeSwitch::Ended:
        return u"设置成功！"_s;
    case StocktakeSwitch::AlreadyStarted:
        return u"库房已由其他用户设为盘点状态！"_s;
    case StocktakeSwitch::AlreadyEnded:
        return u"库房的盘点状态已由其他用户结束！"_s;
    case StocktakeSwitch::OpenTotalStocktake:
        return u"物资总量盘点尚未审核，不能结束盘点状态！"_s;
    }
    return {};
}
