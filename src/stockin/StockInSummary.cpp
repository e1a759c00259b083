/*
 * Builds the queries behind the summary window's supplier, document and line lists, and turns a
 * selection of document ids into a notice, a category summary or a finance file. The list
 * functions only compose SQL with its parameters, while the notice, category and finance functions
 * run theirs on the session passed in. Both header lists share one condition whose placeholder is
 * the storeroom, so that id is the first parameter. Finance lines are produced first and written
 * to disk by a separate call.
 */
#include "stockin/StockInSummary.h"

#include "common/db/DbError.h"
#include "common/session/DeploymentSettings.h"
#include "common/text/Gbk.h"
#include "common/text/HisPublic.h"
#include "common/session/SessionLoader.h"
#include "common/db/SqlSession.h"
#include "printing/BandedLayout.h"
#include "printing/DocumentPrintText.h"

#include <QDir>
#include <QSaveFile>
#include <QSqlQuery>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Every list reads audited and corrected stock-ins of the storeroom.
const QString kSummaryDocuments = u"RCKLB0 = '1' and ZTBZ00 in ('3', '5') and KFBMBH = ?"_s;

QString text(const QSqlQuery &q, int column)
{
    return q.value(column).isNull() ? QString() : q.value(column).toString().trimmed();
}

} // namespace

SummaryList ChooseSummaryList(bool site9, bool paidChosen)
{
    // Outside site "9" the paid choice has no effect.
    if (!site9)
        return SummaryList::UnpaidDated;
    return paidChosen ? SummaryList::Paid : SummaryList::UnpaidAll;
}

DocumentListQuery SummarySupplierQuery(qint64 deptId, bool site9, bool paidChosen)
{
    DocumentListQuery q;
    // Distinct works on the pair of id and trimmed name, so a supplier stored under two names
    // appears once for each.
    q.sql = u"select distinct FHBMBH, trim(FHBMMC) as FHBMMC\n"
            "  from WZ_RCK000\n"
            " where "_s
        + kSummaryDocuments + u" and FHBMBH is not null\n"_s;
    if (site9) {
        // A null payment state counts as unpaid; without coalesce the comparison would yield null
        // and drop those rows.
        q.sql += paidChosen ? u"   and FKZT00 = '1'\n"_s
                            : u"   and coalesce(FKZT00, ' ') <> '1'\n"_s;
    }
    q.sql += u" order by FHBMBH, FHBMMC"_s;
    q.params = {deptId};
    return q;
}

DocumentListQuery SummaryDocumentQuery(SummaryList list, qint64 deptId,
                                      const DocumentListDates &dates,
                                      const QString &supplierCode)
{
    const bool paid = list == SummaryList::Paid;
    DocumentListQuery q;
    q.sql = u"select RCKDH0, BMMC00, RCKBMC, KDRQ00, BZ0000, RCKID0, KFBMBH, CXBZ00, FKDXH0,"
            " case when FKZT00 = '1' then '已付款' else '未付款' end as FKQK00,"_s;
    q.sql += paid ? u" FKRQ00 as QRRQ00,"_s : u" QRRQ00,"_s;
    q.sql += list == SummaryList::UnpaidDated ? u" CGYGXM,"_s : u" trim(FHBMMC) as CGYGXM,"_s;
    q.sql += u" FHBMBH, trim(FHBMMC) as FHBMMC\n"
             "  from VW_WZ_RCK000\n"
             " where "_s
        + kSummaryDocuments + u"\n"_s;
    // Placeholders are positional: storeroom first, then the two dates if the list has them, then
    // the supplier. A new condition must append its value at the matching place.
    q.params = {deptId};
    switch (list) {
    case SummaryList::Paid:
        // Between includes both the start and the end date.
        q.sql += u"   and RCKLX0 <> '27' and FKZT00 = '1' and FKRQ00 between ? and ?\n"_s;
        q.params << dates.start << dates.end;
        break;
    case SummaryList::UnpaidDated:
        q.sql += u"   and RCKLX0 <> '07' and coalesce(FKZT00, ' ') <> '1'"
                 " and QRRQ00 between ? and ?\n"_s;
        q.params << dates.start << dates.end;
        break;
    case SummaryList::UnpaidAll:
        q.sql += u"   and RCKLX0 <> '07' and coalesce(FKZT00, ' ') <> '1'\n"_s;
        break;
    }
    const QString supplier = supplierCode.trimmed();
    if (!supplier.isEmpty()) {
        // The code is bound as text and cast by the database, so it has to be a whole number.
        q.sql += u"   and FHBMBH = ?::bigint\n"_s;
        q.params << supplier;
    }
    // RCKID0 comes last to keep the order stable when numbers repeat.
    q.sql += paid ? u" order by FKDXH0, RCKDH0, RCKID0"_s : u" order by RCKDH0, RCKID0"_s;
    return CustomPlanned(q);
}

DocumentListQuery SummaryLinesQuery(qint64 docId)
{
    // The left join keeps a line whose item row is missing; its BZDW00 is then null.
    return {u"select m.RCKMXH, m.FPH000, m.FPRQ00, m.WZMC00, m.GGXH00, m.GG0000, m.WZXH00,"
            " m.WZLBMC, x.BZDW00, m.CGJBZ0 as CGJ000, m.BZSL00 as CRKSL0, m.ZJE000,"
            " m.PH0000, m.YXQ000, m.CXBZ00\n"
            "  from VW_WZ_RCKMX0 m\n"
            "  left join WZ_WZXX00 x on x.WZID00 = m.WZID00\n"
            " where m.RCKID0 = ?\n"
            " order by m.RCKMXH"_s,
            {docId}};
}

QStringList NoticeNumberLines(const QStringList &numbers)
{
    // Always gives two entries, so callers may index both: five numbers A to E become "A,B,C" and
    // "D,E", and three or fewer leave the second empty. The limit of six is not enforced here, as
    // everything after the third goes on the second line.
    return {numbers.mid(0, 3).join(u','), numbers.mid(3).join(u',')};
}

void FillBuiltInNotice(BandedReport &report, SqlSession &db, const QList<qint64> &ids,
                       const BuiltInNotice &notice)
{
    // An empty selection still yields one row, with the sum 0 from coalesce.
    QSqlQuery q = db.select(u"select coalesce(sum(ZJE000), 0) from VW_WZ_RCKMX0"
                            " where RCKID0 = any(?::bigint[])"_s,
                            {BigintArrayLiteral(ids)});
    const QString sum = q.next() ? text(q, 0) : u"0"_s;
    const QStringList lines = NoticeNumberLines(notice.numbers);
    report.setMemoText(u"QRLabYY"_s, notice.hospital);
    report.setMemoText(u"QRLabDATE"_s, notice.date);
    report.setMemoText(u"QRLabUSER"_s, notice.user);
    report.setMemoText(u"QRLabRKDH1"_s, lines[0]);
    report.setMemoText(u"QRLabRKDH2"_s, lines[1]);
    report.setMemoText(u"QRLabSKDW"_s, notice.supplierName);
    report.setMemoText(u"QRLabGHDW"_s, notice.supplierCode);
    // Words and figures both start from the sum rounded to 2 decimals, so the two amounts on the
    // notice agree.
    report.setMemoText(u"QRLabFKJE"_s, SignedAmountWords(RoundDecimalText(sum, 2)));
    report.setMemoText(u"QRLabXXJE"_s, RoundDecimalText(sum, 2));
}

ReportDataset RunCategorySummary(SqlSession &db, const QList<qint64> &ids,
                                 QString *userMessage, QString *systemMessage)
{
    const QString table = ReportTableName();
    // The runs are this summary's alone and live only inside its transaction: they are
    // deleted before it commits, and a failure rolls them back.
    Transaction work(db);
    // The sequence value marks this run's input rows in the report table and keeps them apart from
    // those of other runs.
    const qint64 input = db.scalar(u"select nextval('SQ_WZ_TEMP00_TJID00')"_s).toLongLong();
    // The ids are bound twice, once to filter and once for array_position, which inserts the lines
    // in the order of the selection and then by line number.
    db.exec(u"insert into "_s + table
                + u" (TJID00, WZSXMC, WZGG00, WZMC00, JCS000)"
                  " select ?, m.WZSXMC, m.WZSXBH, left(m.WZEJFL, 30), m.ZJE000"
                  "   from VW_WZ_RCKMX0 m where m.RCKID0 = any(?::bigint[])"
                  "  order by array_position(?::bigint[], m.RCKID0), m.RCKMXH"_s,
            {input, BigintArrayLiteral(ids), BigintArrayLiteral(ids)});
    // The procedure takes the input run and returns one row with the id of the result run and its
    // two messages. Both output pointers are written on success too, so they must not be null.
    QSqlQuery call = db.exec(u"select * from SP_WZ_RKDHZ0(?)"_s, {input});
    call.next();
    const qint64 result = call.value(u"AD_ID0000"_s).toLongLong();
    *userMessage = call.value(u"AS_YHMSG0"_s).toString().trimmed();
    *systemMessage = call.value(u"AS_SYSMSG"_s).toString();
    // Leaving here skips the commit, so the transaction is rolled back and the input rows go with
    // it.
    if (!userMessage->isEmpty())
        return {};
    QSqlQuery rows = db.exec(u"select WZMC00, WZSXMC, SJCJE0 from "_s + table
                                 + u" where TJID00 = ? order by TJPX00"_s,
                             {result});
    // The result rows are read into the dataset before the delete below removes them along with
    // the input rows.
    ReportDataset data = ReportDataset::fromQuery(rows);
    db.exec(u"delete from "_s + table + u" where TJID00 in (?, ?)"_s, {input, result});
    work.commit();
    return data;
}

QStringList FinanceFileLines(SqlSession &db, const QList<qint64> &ids)
{
    // Characters 5 and 6 of the date are the month: "20240315" gives "03". The inner join means a
    // document without lines adds nothing, and a month without any lines gets no row.
    QSqlQuery q = db.select(u"select substr(h.QRRQ00, 5, 2) as YF0000, sum(m.ZJE000)"
                            "  from WZ_RCK000 h join WZ_RCKMX0 m on m.RCKID0 = h.RCKID0"
                            " where h.RCKID0 = any(?::bigint[]) and h.ZTBZ00 in ('2', '3', '5')"
                            " group by substr(h.QRRQ00, 5, 2)"
                            " order by 1"_s,
                            {BigintArrayLiteral(ids)});
    QStringList lines;
    while (q.next()) {
        // The sum is null when every amount of the month is null; it is written as 0.
        const QString total = q.value(1).isNull() ? u"0"_s : NumberText(text(q, 1));
        lines << text(q, 0) + u"月份购进库存物资 123 "_s + total + u" *** ***"_s;
    }
    return lines;
}

QString FinanceFileFolder()
{
    // A setting of blanks only counts as not set.
    const QString configured = deployment().FinanceFileFolder.trimmed();
    if (!configured.isEmpty())
        return configured;
    return QDir::home().filePath(u"财务接口文件"_s);
}

bool WriteFinanceFile(const QString &folder, const QStringList &lines, QString *error)
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        *error = u"无法建立文件夹 "_s + folder;
        return false;
    }
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += toGbk(line) + "\r\n";
    // Written beside the old file and renamed over it: a failure keeps the old one whole.
    QSaveFile file(QDir(folder).filePath(QString::fromUtf16(kFinanceFileName)));
    // The order matters: commit runs only after a complete write, and it is what replaces the old
    // file. With no lines the write of 0 bytes succeeds, and an empty file replaces the old one.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}
