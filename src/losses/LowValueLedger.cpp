/*
 * Supplies the low-value distribution ledger with its texts, its run and the data for its prints.
 * A run comes first: its rows lie in WZ_TEMP00 under a run id, and LedgerRows is the query that
 * reads them back by that id. The print form is filled from that same query, so it shows the
 * figures the run stored.
 */
#include "losses/LowValueLedger.h"

#include "common/db/SqlSession.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

QString LedgerCaption()
{
    return u"低值易耗分布帐"_s;
}

QString LedgerTitle()
{
    return u"低值易耗品分布账"_s;
}

QString LedgerPrintFailedMessage()
{
    return u"打印出现故障!请稍后重试!"_s;
}

LedgerMaterial ReadLedgerMaterial(SqlSession &db, qint64 wzid)
{
    QSqlQuery q = db.select(u"select WZMC00, WZGG00, WZXH00, JLDW00 from VW_WZ_WZXX00"
                            " where WZID00 = ?"_s,
                            {wzid});
    if (!q.next())
        return {};
    const auto text = [&](int i) { return q.value(i).toString().trimmed(); };
    // Filled by position, so the select must keep its columns in the order name, specification,
    // model, unit.
    return {QString::number(wzid), text(0), text(1), text(2), text(3)};
}

LedgerRun RunDistributionLedger(SqlSession &db, qint64 wzid, const QDate &start, const QDate &end,
                                const QString &kind)
{
    const DocumentListDates dates = ListQueryDates(start, end);
    return RunReportRoutine(db, u"SP_WZ_DHPMFB"_s, {wzid, dates.start, dates.end, kind});
}

// Quantities come back as text: trim_scale drops trailing zeros, so 12.500 reads 12.5, while 0
// becomes null and leaves its cell blank.
DocumentListQuery LedgerRows(qint64 runId)
{
    return {u"select KSMC00, QRRQ00,"
            " case when ZJSL00 = 0 then null else trim_scale(ZJSL00)::text end as ZJSL00,"
            " case when JSSL00 = 0 then null else trim_scale(JSSL00)::text end as JSSL00,"
            " case when JCS000 = 0 then null else trim_scale(JCS000)::text end as JCS000"
            " from WZ_TEMP00 where TJID00 = ?\n"
            " order by TJPX00"_s,
            {runId}};
}

GridPrintTexts LedgerGridPrintTexts(const LedgerMaterial &material, const QString &userName,
                                    const QDate &today)
{
    GridPrintTexts t;
    t.title = LedgerTitle();
    t.subtitle = u"品名:"_s + material.WZMC00 + u"  规格:"_s + material.WZGG00 + u"  型号:"_s
        + material.WZXH00 + u"  计量单位:"_s + material.JLDW00;
    t.footer = u"操作员:"_s + userName + u"        制表时间:"_s + today.toString(u"yyyy-MM-dd"_s);
    return t;
}

// The item is read again by wzid and not from the run, so the caller has to pass the wzid that
// runId was made for.
void FillLedgerReport(BandedReport &report, SqlSession &db, qint64 runId, qint64 wzid,
                      const QString &hospitalName)
{
    const DocumentListQuery rows = LedgerRows(runId);
    QSqlQuery q1 = db.select(rows.sql, rows.params);
    const ReportDataset ledger = ReportDataset::fromQuery(q1);
    report.setDataset(u"Query1"_s, ledger);
    QSqlQuery q2 = db.select(u"select WZMC00, WZGG00, WZXH00, JLDW00 from VW_WZ_WZXX00"
                             " where WZID00 = ?"_s,
                             {wzid});
    report.setDataset(u"Query2"_s, ReportDataset::fromQuery(q2));
    report.setMemoText(u"QRLabYY"_s, hospitalName);
}
