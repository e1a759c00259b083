// The payment notice and the cash reimbursement form: the notice number and its stamps
// at site variant "9", the refusals of mixed selections, and the master row handed to
// the template.

#include "DocumentPrintFixture.h"

#include "printing/DocumentPrints.h"
#include "printing/PaymentForms.h"
#include "printing/TFrm_Tpl_Preview.h"
#include "support/TestText.h"

#include <QSqlRecord>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Kind = ScriptedPresenter::Kind;

TEST(PaymentForms, NoticeNumbersAndNumberSlices)
{
    // The number is three characters of prefix followed by six digits of sequence: "7" is filled
    // with zeros on the left to "007", "1234" is cut to its first three characters, and 42 becomes
    // "000042".
    EXPECT_EQ(utf8(PaymentNoticeNumber(u"7"_s, 1)), "007000001");
    EXPECT_EQ(utf8(PaymentNoticeNumber(u"1234"_s, 123456)), "123123456");
    EXPECT_EQ(utf8(PaymentNoticeNumber(u"101"_s, 42)), "101000042");

    // A list is cut into three slices of at most 80 characters, so 200 characters give 80, 80 and
    // 40.
    const QString list200 = QString(200, u'1');
    EXPECT_EQ(NoticeNumberSlices(list200),
              (QStringList {QString(80, u'1'), QString(80, u'1'), QString(40, u'1')}));
    // These 25 characters fit into the first slice; a slice with nothing to hold is a single
    // blank, not an empty string.
    EXPECT_EQ(NoticeNumberSlices(u"126121600001,126121600002"_s),
              (QStringList {u"126121600001,126121600002"_s, u" "_s, u" "_s}));
    // Three slices hold 240 characters, so the last ten of 250 are dropped.
    const QStringList cut = NoticeNumberSlices(QString(250, u'2'));
    EXPECT_EQ(cut.join(QString()).size(), 240);
    EXPECT_EQ(NoticeNumberSlices(QString(120, u'3'))[2], u" "_s);
}

// Resets the shared parameters around each test, so that a site variant or template flag set by
// one test does not reach the next.
class PaymentFormsTest : public DocumentPrintTest
{
protected:
    void SetUp() override
    {
        DocumentPrintTest::SetUp();
        resetWzParams();
        // "N" at a flag's place means that the form has no template. A test enables the notice at
        // index 3 and the cash form at index 4.
        wzParams().CustomFormatFlags.fill(u"N"_s);
    }
    void TearDown() override
    {
        resetWzParams();
        DocumentPrintTest::TearDown();
    }

    // Audited stock-ins of the fixture supplier, one syringe line each, committed.
    QList<qlonglong> auditedDocs(int count)
    {
        QList<qlonglong> docs;
        for (int i = 0; i < count; ++i) {
            const qlonglong doc = addDoc(u"1"_s, u"01"_s, u"3"_s);
            addLine(doc, 1, u"1"_s, u"50"_s, u"50"_s, u"FP%1"_s.arg(i));
            docs << doc;
        }
        // Committed because stampOf reads through checkValue, which sees only committed rows.
        his().commit();
        return docs;
    }

    static QString idList(const QList<qlonglong> &docs)
    {
        QStringList ids;
        for (qlonglong d : docs)
            ids << QString::number(d);
        return ids.join(u',');
    }

    QString stampOf(qlonglong doc)
    {
        // concat treats null as empty, so a document without stamps reads "///" and a stamped one
        // "007000001/1/8/8". Date and time are compared by length because their values depend on
        // the clock.
        return checkValue(u"select concat(FKDXH0, '/', FKZT00, '/', length(FKRQ00),"
                          " '/', length(FKSJ00)) from WZ_RCK000 where RCKID0 = ?"_s,
                          {doc});
    }

    // Prints and returns the number of template previews shown.
    int notice(const QList<qlonglong> &docs, const QString &prefix = u"7"_s)
    {
        int previews = 0;
        // Each call installs a new handler and starts its count at zero. Only the template preview
        // is counted, so a refusal that shows some other dialog still returns 0.
        scripted().onModal([&previews](QDialog *dialog) {
            if (qobject_cast<TFrm_Tpl_Preview *>(dialog))
                ++previews;
            // The preview is dismissed, not accepted; the stamps that the tests find are therefore
            // written without the clerk confirming anything in it.
            return int(QDialog::Rejected);
        });
        PrintPaymentNotice(idList(docs), u"1"_s, prefix);
        return previews;
    }
};

TEST_F(PaymentFormsTest, SiteNineNoticeStampsTheSelectionWithOneNumber)
{
    wzParams().WZ_YYGXH = u"9"_s;
    wzParams().CustomFormatFlags[3] = u"940"_s;
    const QList<qlonglong> docs = auditedDocs(3);
    EXPECT_EQ(notice(docs), 1);
    for (qlonglong doc : docs)
        EXPECT_EQ(utf8(stampOf(doc)), "007000001/1/8/8") << doc;
    // The loop above checks only the lengths of date and time, so the values of one document are
    // kept here to show that the second print leaves them as they were.
    const QString firstDate
        = checkValue(u"select FKRQ00 || FKSJ00 from WZ_RCK000 where RCKID0 = ?"_s, {docs[0]});

    // A second print of the same documents keeps their number and their date.
    EXPECT_EQ(notice(docs), 1);
    for (qlonglong doc : docs)
        EXPECT_EQ(utf8(stampOf(doc)), "007000001/1/8/8") << doc;
    EXPECT_EQ(checkValue(u"select FKRQ00 || FKSJ00 from WZ_RCK000 where RCKID0 = ?"_s, {docs[0]}),
              firstDate);
    EXPECT_FALSE(scripted().count(Kind::ErrorDialog));

    // The next selection draws the next number.
    const QList<qlonglong> more = auditedDocs(1);
    notice(more);
    // Number 2 also proves that the reprint drew nothing from the sequence; had it done so, this
    // selection would carry 007000003.
    EXPECT_EQ(utf8(stampOf(more[0])), "007000002/1/8/8");
}

TEST_F(PaymentFormsTest, MixedSelectionsAreRefusedAndChangeNothing)
{
    wzParams().WZ_YYGXH = u"9"_s;
    wzParams().CustomFormatFlags[3] = u"940"_s;
    const QList<qlonglong> docs = auditedDocs(4);
    // Stamps only the first document, which gives the cases below one stamped document to mix with
    // unstamped ones.
    notice({docs[0]});
    const QString stamped = stampOf(docs[0]);
    ASSERT_EQ(utf8(stamped), "007000001/1/8/8");

    struct Case
    {
        const char *name;
        QList<qlonglong> selection;
        const char *message;
    };
    // Paired with docs[1], which is unstamped too, this document differs in its supplier alone, so
    // the third case can only be refused for that reason.
    his().exec(u"update WZ_RCK000 set FHBMBH = 2, FHBMMC = '另一公司' where RCKID0 = ?"_s, {docs[3]});
    his().commit();
    // The mixed pair is tried in both orders, so the refusal cannot depend on which document is
    // looked at first.
    const Case cases[] = {
        {"stamped and unstamped", {docs[0], docs[1]}, "所选入库单的付款状态不一致，请重新选择！"},
        {"unstamped and stamped", {docs[1], docs[0]}, "所选入库单的付款状态不一致，请重新选择！"},
        {"two suppliers", {docs[1], docs[3]}, "请选择同一供货单位的入库单！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The first two cases expect the same message; without clearing, the second could pass on
        // the message recorded for the first.
        scripted().clear();
        EXPECT_EQ(notice(c.selection), 0);
        EXPECT_TRUE(scripted().shown(QString::fromUtf8(c.message)));
        EXPECT_EQ(stampOf(docs[0]), stamped);
        EXPECT_EQ(utf8(stampOf(docs[1])), "///");
        EXPECT_EQ(utf8(stampOf(docs[3])), "///");
    }
    // Documents of two notice numbers are refused as well.
    notice({docs[1]});
    scripted().clear();
    // Both documents now have the same payment state and differ only in their numbers, 007000001
    // and 007000002.
    EXPECT_EQ(notice({docs[0], docs[1]}), 0);
    EXPECT_TRUE(scripted().shown(u"所选入库单的付款状态不一致，请重新选择！"_s));
    EXPECT_EQ(utf8(stampOf(docs[1])), "007000002/1/8/8");
    // Two notices were printed and the sequence stands at 2, so no refused selection used up a
    // number.
    EXPECT_EQ(utf8(checkValue(u"select last_value from sq_wz_rck000_fkdxh0"_s)), "2");
}

TEST_F(PaymentFormsTest, WithoutTemplateNothingPrintsAndNothingIsStamped)
{
    // At this site a printed notice would be stamped, so the missing stamps below come from the
    // missing template; the flags are still "N".
    wzParams().WZ_YYGXH = u"9"_s;
    const QList<qlonglong> docs = auditedDocs(1);
    EXPECT_EQ(notice(docs), 0);
    EXPECT_TRUE(scripted().shown(u"没有汇款单自定义打印模板，请联系管理员!"_s));
    PrintCashReimbursementForm(idList(docs), u"x"_s, u"1"_s, u"7"_s, 0);
    EXPECT_TRUE(scripted().shown(u"没有现金报销申请单自定义打印模板，请联系管理员!"_s));
    EXPECT_EQ(utf8(stampOf(docs[0])), "///");
}

TEST_F(PaymentFormsTest, OtherSitesStampNothing)
{
    // The template is enabled but the site variant keeps its reset value: the preview opens as
    // usual and only the stamping is left out.
    wzParams().CustomFormatFlags[3] = u"940"_s;
    const QList<qlonglong> docs = auditedDocs(2);
    EXPECT_EQ(notice(docs), 1);
    for (qlonglong doc : docs)
        EXPECT_EQ(utf8(stampOf(doc)), "///");
}

TEST_F(PaymentFormsTest, CashFormStampsAreCommitted)
{
    wzParams().WZ_YYGXH = u"9"_s;
    wzParams().CustomFormatFlags[4] = u"940"_s;
    const QList<qlonglong> docs = auditedDocs(2);
    int previews = 0;
    // Counts every dialog, not just the template preview, so the expected 1 also means that no
    // message was shown.
    scripted().onModal([&previews](QDialog *) {
        ++previews;
        return int(QDialog::Rejected);
    });
    PrintCashReimbursementForm(idList(docs), u"a,b"_s, u"1"_s, u"7"_s, 0);
    EXPECT_EQ(previews, 1);
    EXPECT_FALSE(his().inTransaction());
    // check() sees only what was committed.
    for (qlonglong doc : docs)
        EXPECT_EQ(utf8(stampOf(doc)), "007000001/1/8/8");
}

TEST_F(PaymentFormsTest, MasterRowOfBothForms)
{
    nameCategoriesAB();
    const qlonglong a = addDoc(u"1"_s, u"01"_s, u"3"_s);
    // The amount ends in a half on purpose. In the breakdown by category it becomes 100.01, while
    // the total is rounded only after adding: 100.005 + 34.56 + 1100 = 1234.565. The printed parts
    // thus add up to one cent more than the printed total.
    addLine(a, 1, u"2"_s, u"50"_s, u"100.005"_s, u"FPA"_s);
    addLine(a, 3, u"1"_s, u"12"_s, u"34.56"_s, u"FPA"_s);
    const qlonglong b = addDoc(u"1"_s, u"01"_s, u"3"_s);
    addLine(b, 5, u"1"_s, u"1100"_s, u"1100"_s, QString());
    his().commit();
    // Expected order is the highest id first, which is b before a, as in input.ids. The numbers
    // are trimmed before they are joined.
    const QString numbers = checkValue(u"select string_agg(trim(RCKDH0), ',' order by"
                                       " RCKID0 desc) from WZ_RCK000 where RCKID0 in (?, ?)"_s,
                                       {a, b});

    PaymentFormInput input;
    input.ids = {b, a};
    input.docNumbers = u"N1,N2"_s;
    // The form is left at its default, which gives the payment notice; the cash form is selected
    // further down.
    QSqlQuery q = his().select(PaymentFormMaster(his(), input).sql,
                               PaymentFormMaster(his(), input).values);
    ASSERT_TRUE(q.next());
    QSqlRecord r = q.record();
    // 1234.565 is rounded half to even.
    EXPECT_EQ(utf8(r.value(u"RMBXX0"_s).toString()), "1234.56");
    EXPECT_EQ(utf8(r.value(u"RMBDX0"_s).toString()), "壹仟贰佰叁拾肆元伍角陆分");
    // Invoices are counted once each: two lines share FPA, and the line without an invoice number
    // adds nothing.
    EXPECT_EQ(r.value(u"FPZS00"_s).toInt(), 1);
    EXPECT_EQ(utf8(r.value(u"HKSY00"_s).toString()),
              "其中：A(a1:100.01,a2:34.56);B(b1:1100.00)");
    EXPECT_EQ(r.value(u"FKDHZ0"_s).toString(), numbers);
    // The list of numbers fits into the first slice, so the second is the single blank that
    // NoticeNumberSlices gives.
    EXPECT_EQ(utf8(r.value(u"FKDHZ1"_s).toString()), " ");
    EXPECT_EQ(utf8(r.value(u"DWQC00"_s).toString()), "测试医药有限公司");
    EXPECT_EQ(utf8(r.value(u"ZWQRRQ"_s).toString()), "2024年03月16日");
    EXPECT_EQ(r.value(u"RCKID0"_s).toLongLong(), b);
    // The column is absent from the row, not merely null.
    EXPECT_EQ(r.indexOf(u"FKDH00"_s), -1);

    input.form = PaymentForm::CashReimbursement;
    input.site9 = true;
    input.noticeNumber = u"007000009"_s;
    // Left uncommitted: the statement below runs on the same connection and sees the change.
    his().exec(u"update WZ_RCK000 set FKDXH0 = '007000009' where RCKID0 in (?, ?)"_s, {a, b});
    const TemplateStatement cash = PaymentFormMaster(his(), input);
    q = his().select(cash.sql, cash.values);
    ASSERT_TRUE(q.next());
    r = q.record();
    EXPECT_EQ(utf8(r.value(u"HKSY00"_s).toString()), "A(a1:100.01,a2:34.56);B(b1:1100.00)");
    EXPECT_EQ(utf8(r.value(u"RKDH00"_s).toString()), "入库单号:N1,N2");
    // The cash form shows the notice number without its leading zeros.
    EXPECT_EQ(r.value(u"FKDH00"_s).toString(), u"7000009"_s);
    EXPECT_EQ(r.indexOf(u"FKDHZ1"_s), -1);
    // The numbers of the notice, in number order.
    QStringList sorted = numbers.split(u',');
    sorted.sort();
    EXPECT_EQ(r.value(u"FKDHZ0"_s).toString(), sorted.join(u','));
}

} // namespace
