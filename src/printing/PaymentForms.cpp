/*
 * Prints a payment notice or a cash reimbursement form for a selection of stock-in documents. Both
 * entry points lead to printPaymentForm, which runs StampPaymentSelection and PaymentFormMaster in
 * one transaction, commits, and hands the finished statement to the template printer. The stamping
 * comes first because at site "9" the master row is built from the notice number it returns. The
 * SQL of the master row is assembled in pieces, and its bound values must be appended in the same
 * order as the placeholders.
 */
#include "printing/PaymentForms.h"

#include "common/db/DbError.h"
#include "common/text/HisPublic.h"
#include "common/messages/Messages.h"
#include "common/db/SqlSession.h"
#include "common/db/UnitDB.h"
#include "printing/DocumentPrintSettings.h"
#include "printing/DocumentPrintText.h"
#include "printing/DocumentPrints.h"

#include <QSqlQuery>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// Counted in characters of the joined list, so a cut can fall in the middle of a document number.
constexpr int kSliceLength = 80;

const QString kOneSupplier = u"请选择同一供货单位的入库单！"_s;
const QString kMixedStamps = u"所选入库单的付款状态不一致，请重新选择！"_s;
const QString kDocumentsGone = u"单据已被其他用户修改，请刷新后重试！"_s;

// Null becomes an empty text and padding blanks are dropped, so values that differ only in these
// compare equal in the checks below.
QString text(const QSqlQuery &q, int column)
{
    return q.value(column).isNull() ? QString() : q.value(column).toString().trimmed();
}

// The documents' numbers in the order of the selection.
QString documentNumbers(SqlSession &db, const QList<qint64> &ids)
{
    // The ids are bound twice, once for the order and once for the filter. Without matching rows
    // string_agg gives null, which text() turns into an empty list.
    QSqlQuery q = db.select(u"select string_agg(trim(RCKDH0), ',' order by"
                            " array_position(?::bigint[], RCKID0))"
                            " from WZ_RCK000 where RCKID0 = any(?::bigint[])"_s,
                            {BigintArrayLiteral(ids), BigintArrayLiteral(ids)});
    return q.next() ? text(q, 0) : QString();
}

// The list is looked up by notice number, not by the selected ids, so the number must already be
// stamped in this session.
QString numbersOfNotice(SqlSession &db, const QString &noticeNumber)
{
    QSqlQuery q = db.select(u"select SP_WZ_RCKDH0_TJ(?::text)"_s, {noticeNumber});
    return q.next() ? text(q, 0) : QString();
}

// The selection's total rounded to cents (half to even), in figures and in capitals.
QStringList totalTexts(SqlSession &db, const QList<qint64> &ids)
{
    QSqlQuery q = db.select(u"select coalesce(sum(ZJE000), 0) from WZ_RCKMX0"
                            " where RCKID0 = any(?::bigint[])"_s,
                            {BigintArrayLiteral(ids)});
    const QString sum = q.next() ? text(q, 0) : u"0"_s;
    // The capitals are made from the rounded figures, so both always state the same amount: 10.125
    // gives 10.12 in both, 10.135 gives 10.14. Callers rely on the order, figures first.
    const QString figures = RoundDecimalText(sum, 2, DecimalRounding::HalfToEven);
    return {figures, SignedAmountWords(figures)};
}

// Counts different invoice numbers, not lines: three lines with "A1", "A1 " and "B2" give 2. Blank
// and null numbers are left out.
int invoiceCount(SqlSession &db, const QList<qint64> &ids)
{
    QSqlQuery q = db.select(u"select count(distinct trim(FPH000)) from WZ_RCKMX0"
                            " where RCKID0 = any(?::bigint[]) and trim(FPH000) <> ''"_s,
                            {BigintArrayLiteral(ids)});
    return q.next() ? q.value(0).toInt() : 0;
}

// What differs between the two forms outside the SQL; entry serves both to check that a template
// is set and to fetch it.
struct FormTexts
{
    int entry;
    QString missingTemplate;
    QString failure;
};

FormTexts formTexts(PaymentForm form)
{
    if (form == PaymentForm::Notice)
        return {3, u"没有汇款单自定义打印模板，请联系管理员!"_s, u"付款通知单打印出错！请重新打印"_s};
    return {4, u"没有现金报销申请单自定义打印模板，请联系管理员!"_s,
            u"现金报销申请单打印出错！请重新打印"_s};
}

// Both forms: stamps (site "9") and builds the master row in one transaction, commits,
// then prints. The stamps stay when the print fails afterwards.
void printPaymentForm(PaymentForm form, const QString &idList, const QString &docNumbers,
                      const QString &prefix)
{
    const DocumentPrintSettings s = DocumentPrintSettings::current();
    const FormTexts t = formTexts(form);
    // Tested before the database is touched, so a missing template leaves no stamps behind.
    if (!s.templateSet(t.entry)) {
        ShowError(t.missingTemplate);
        return;
    }
    const std::optional<QList<qint64>> ids = DocumentIdList(idList);
    if (!ids)
        return;
    PaymentFormInput input;
    input.form = form;
    input.ids = *ids;
    input.docNumbers = docNumbers;
    input.site9 = s.siteVariant.trimmed() == u"9"_s;
    input.amountDecimals = s.amountDecimals;
    TemplateStatement master;
    try {
        SqlSession &db = hisDb();
        Transaction work(db);
        const PaymentStamp stamp = StampPaymentSelection(db, input.ids, prefix, input.site9);
        if (!stamp.refusal.isEmpty()) {
            // The rollback comes before the message so that the row locks are not held while the
            // user reads it.
            work.rollback();
            ShowWarning(stamp.refusal);
            return;
        }
        // Must be set before the master is built, which looks up the document list by this number
        // at site "9".
        input.noticeNumber = stamp.noticeNumber;
        master = PaymentFormMaster(db, input);
        work.commit();
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, t.failure, e.fullText());
        return;
    }
    // Runs after the commit, so no row stays locked during printing.
    PrintByTemplate(master, PaymentFormDetail(), u"0"_s, s.templateOf(t.entry));
}

} // namespace

// Prefix "12" with value 345 gives "012000345". A value of more than six digits is kept whole and
// makes the number longer.
QString PaymentNoticeNumber(const QString &prefix, qint64 sequenceValue)
{
    return prefix.left(3).rightJustified(3, u'0')
        + QString::number(sequenceValue).rightJustified(6, u'0');
}

// A list of 170 characters gives slices of 80, 80 and 10; one of 80 gives the full slice and two
// blanks. An empty list leaves the first slice empty, not blank.
QStringList NoticeNumberSlices(const QString &numbers)
{
    QStringList slices;
    for (int i = 0; i < 3; ++i) {
        const QString part = numbers.mid(i * kSliceLength, kSliceLength);
        slices << (part.isEmpty() && i > 0 ? u" "_s : part);
    }
    return slices;
}

// Every refusal is returned before the first update, and the caller owns the transaction and
// decides on commit or rollback. The row locks last until then, at every site.
PaymentStamp StampPaymentSelection(SqlSession &db, const QList<qint64> &ids,
                                   const QString &prefix, bool site9)
{
    PaymentStamp stamp;
    // Locked in id order, so that two workstations stamping the same documents queue
    // and the second one finds the first one's number.
    QSqlQuery q = db.exec(u"select RCKID0, FKDXH0, FKRQ00, FHBMBH from WZ_RCK000"
                          " where RCKID0 = any(?::bigint[]) order by RCKID0 for update"_s,
                          {BigintArrayLiteral(ids)});
    QSet<QString> suppliers;
    QSet<QString> stamps;
    QString number;
    bool dated = false;
    int found = 0;
    while (q.next()) {
        ++found;
        suppliers << text(q, 3);
        // These two keep the values of the last row read. That is enough because they are used
        // only after the check that all rows carry the same stamp.
        number = text(q, 1);
        dated = !text(q, 2).isEmpty();
        // Number and date are compared together: "012000345|Y" beside "|N" makes two entries and
        // is refused at site "9". Only the presence of a date counts, not which day it is.
        stamps << number + u'|' + (dated ? u"Y"_s : u"N"_s);
    }
    // Compared with the distinct ids, because the query returns a row once even if its id was
    // selected twice: 5, 5, 7 expects 2 rows.
    if (found != QSet<qint64>(ids.begin(), ids.end()).size()) {
        stamp.refusal = kDocumentsGone;
        return stamp;
    }
    if (suppliers.size() > 1) {
        stamp.refusal = kOneSupplier;
        return stamp;
    }
    if (!site9)
        return stamp;
    if (stamps.size() > 1) {
        stamp.refusal = kMixedStamps;
        return stamp;
    }
    const QString idArray = BigintArrayLiteral(ids);
    // Date and number are filled independently, so documents that have a date but no number keep
    // their date. clock_timestamp() gives the moment of the update; now() would give the start of
    // the transaction, before any wait for locks.
    if (!dated) {
        db.exec(u"update WZ_RCK000 set FKRQ00 = to_char(clock_timestamp(), 'YYYYMMDD'),"
                " FKSJ00 = to_char(clock_timestamp(), 'HH24:MI:SS')"
                " where RCKID0 = any(?::bigint[])"_s,
                {idArray});
    }
    if (number.isEmpty()) {
        // A sequence does not go back on rollback, so an abandoned stamping leaves a gap in the
        // numbers.
        const qint64 next = db.scalar(u"select nextval('sq_wz_rck000_fkdxh0')"_s).toLongLong();
        number = PaymentNoticeNumber(prefix.trimmed(), next);
        db.exec(u"update WZ_RCK000 set FKDXH0 = ?, FKZT00 = '1' where RCKID0 = any(?::bigint[])"_s,
                {number, idArray});
    }
    stamp.noticeNumber = number;
    return stamp;
}

TemplateStatement PaymentFormMaster(SqlSession &db, const PaymentFormInput &input)
{
    const bool notice = input.form == PaymentForm::Notice;
    // The choice follows the site, not the form: both forms list the documents by notice number at
    // site "9" and by selection elsewhere.
    const QString numbers = input.site9 ? numbersOfNotice(db, input.noticeNumber)
                                        : documentNumbers(db, input.ids);
    const CategoryBreakdown breakdown
        = BuildCategoryBreakdown(ReadCategorySums(input.ids), input.amountDecimals);
    const QStringList total = totalTexts(db, input.ids);

    TemplateStatement st;
    QString columns;
    // The two forms name different columns ahead of the shared ones. Each branch must add one
    // value per placeholder, since binding goes by position.
    if (notice) {
        const QStringList slices = NoticeNumberSlices(numbers);
        columns = u"?::text as FKDHZ0, ?::text as FKDHZ1, ?::text as FKDHZ2,"
                  " ?::text as HKSY00,"_s;
        st.values << slices[0] << slices[1] << slices[2]
                  << QString(u"其中："_s + breakdown.text + u")"_s);
    } else {
        columns = u"?::text as FKDHZ0, ?::text as HKSY00, ?::text as RKDH00,"_s;
        st.values << numbers << QString(breakdown.text + u")"_s)
                  << QString(u"入库单号:"_s + input.docNumbers);
    }
    columns += u" ?::text as RMBDX0, ?::text as RMBXX0, ?::integer as FPZS00,"_s;
    // Capitals first, then figures, matching RMBDX0 and RMBXX0.
    st.values << total[1] << total[0] << invoiceCount(db, input.ids);
    if (input.site9) {
        // The number as a number: its leading zeros do not print.
        columns += u" ?::numeric as FKDH00,"_s;
        st.values << input.noticeNumber;
    }
    // One sheet is printed for the whole selection, so the view's own columns come from the
    // document selected first; array_position keeps that choice independent of the order in the
    // table.
    st.sql = u"select "_s + columns
        + u" trim(a.FHBMMC) as DWQC00, wz_zwrq(a.KDRQ00) as ZWKDRQ,"
          " wz_zwrq(a.QRRQ00) as ZWQRRQ, wz_zwrq(a.SHRQ00) as ZWSHRQ, a.*"
          " from VW_WZ_RCK000 a where a.RCKID0 = any(?::bigint[])"
          " order by array_position(?::bigint[], a.RCKID0) limit 1"_s;
    st.values << BigintArrayLiteral(input.ids) << BigintArrayLiteral(input.ids);
    return st;
}

TemplateStatement PaymentFormDetail()
{
    return {u"select 1"_s, {}};
}

void PrintPaymentNotice(const QString &idList, const QString &unused, const QString &prefix,
                        int unused2)
{
    Q_UNUSED(unused);
    Q_UNUSED(unused2);
    // The notice has no column for the window's joined numbers, so none are passed on.
    printPaymentForm(PaymentForm::Notice, idList, QString(), prefix);
}

void PrintCashReimbursementForm(const QString &idList, const QString &docNumbers,
                                const QString &unused, const QString &prefix, int unused2)
{
    Q_UNUSED(unused);
    Q_UNUSED(unused2);
    printPaymentForm(PaymentForm::CashReimbursement, idList, docNumbers, prefix);
}
