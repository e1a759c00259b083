// The rules of the stock-out input that need no window: a picked row taken into a line,
// the worked-out amounts, the line cap, the checks before a save, and the save itself.
#include "StockOutData.h"

#include "common/db/UnitDB.h"
#include "documents/OutDocumentRules.h"
#include "documents/OutDocumentStore.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QSet>

using namespace Qt::StringLiterals;

// GoogleTest finds this overload by argument-dependent lookup. QString lives in the global
// namespace, so the function has to stand outside the unnamed namespace below, or failed
// comparisons would not print the text in quotes.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// A stock row as the stock lookup returns it: the 29 values in their order.
QStringList stockRow(const QString &price, const QString &retail, const QString &markup)
{
    // All 29 places are filled with empty strings first, so a place not set below reads as "no
    // value". FillLineFromStock goes by position, so moving an index here feeds a value to another
    // field without any error.
    QStringList v;
    for (int i = 0; i < 29; ++i)
        v << QString();
    v[0] = u"一次性使用无菌注射器"_s;
    v[1] = u"5ml"_s;
    v[3] = u"支"_s;
    // Place 4 is the issue price, 12 the retail price and 20 the markup. Only these three vary
    // between the cases; the other places hold fixed values that the test looks for again in the
    // filled line.
    v[4] = price;
    v[5] = u"40"_s;
    v[8] = u"1"_s;
    v[10] = u"P001"_s;
    v[12] = retail;
    v[17] = u"77"_s;
    v[19] = u"0.5000"_s;
    v[20] = markup;
    v[26] = u"灭菌批A"_s;
    return v;
}

// The line starts with a retail price of 9.99, so each case shows whether the fill empties,
// replaces or keeps it. The batch's own 0.60 is not what ends up in the line: with a markup the
// price is derived from the issue price.
TEST(StockOutLineFromStock, RetailPriceFollowsTheBatch)
{
    struct Case
    {
        const char *what;
        QString retail, markup;
        int decimals;
        QString expected;
    };
    // With a markup of 0.1 the expected price is 0.55555 × 1.1 = 0.611105, giving 0.61 or 0.6111.
    // The four-decimal case also fixes the order of rounding: starting from the already rounded
    // 0.5556 would give 0.61116 and so 0.6112.
    const Case cases[] = {
        {"no retail price on the batch", u""_s, u"0.1"_s, 2, u""_s},
        {"retail and markup", u"0.60"_s, u"0.1"_s, 2, u"0.61"_s},
        {"retail and markup, 4 decimals", u"0.60"_s, u"0.1"_s, 4, u"0.6111"_s},
        {"retail without markup keeps the line's", u"0.60"_s, u""_s, 2, u"9.99"_s},
    };
    for (const Case &c : cases) {
        OutDocumentSettings s;
        s.decimals = c.decimals;
        // Only the second of the extension fields is switched to be taken from the material. That
        // is why XZZD02 must receive place 26 of the row while XZZD01 stays empty.
        s.extFieldFromMaterial[1] = u"Y"_s;
        OutDocumentLine line;
        line[CkField::LSJ000] = u"9.99"_s;
        ASSERT_TRUE(FillLineFromStock(line, stockRow(u"0.55555"_s, c.retail, c.markup), s)) << c.what;
        EXPECT_EQ(line[CkField::LSJ000], c.expected) << c.what;
        // The issue price is expected at four decimals in every case, also where the settings ask
        // for two. The decimals setting governs the retail price here, not this one.
        EXPECT_EQ(line[CkField::CKPFJ0], u"0.5556"_s) << c.what;
        EXPECT_EQ(line[CkField::KCID00], u"77"_s);
        EXPECT_EQ(line[CkField::JCS000], u"40"_s);
        EXPECT_EQ(line[CkField::CGJ000], u"0.5000"_s);
        EXPECT_EQ(line[CkField::XZZD02], u"灭菌批A"_s);
        EXPECT_EQ(line[CkField::XZZD01], QString());
    }
    OutDocumentLine untouched;
    untouched[CkField::WZMC00] = u"旧"_s;
    // A row of 6 values is too short to be a stock row. The fill must refuse it before it writes
    // anything, so the name already in the line survives.
    EXPECT_FALSE(FillLineFromStock(untouched, QStringList(6, u"x"_s), OutDocumentSettings {}));
    EXPECT_EQ(untouched[CkField::WZMC00], u"旧"_s);
}

// An issued row has its own layout: the name is at 1, the batch at 2, the quantity at 13, the
// issue price at 14, the retail price at 16 and the markup at 17. These places must not be mixed
// up with those of stockRow.
TEST(StockOutLineFromIssued, TakesTheIssuedRow)
{
    QStringList v(31);
    v[1] = u"一次性使用无菌注射器"_s;
    v[2] = u"77"_s;
    v[13] = u"8"_s;
    v[14] = u"0.55555"_s;
    v[17] = u"0.1"_s;
    OutDocumentSettings s;
    OutDocumentLine line;
    ASSERT_TRUE(FillLineFromIssued(line, v, s));
    // No retail price on the issue: derived, then rounded to the amount decimals; the
    // issue price stays as it was issued.
    EXPECT_EQ(line[CkField::LSJ000], u"0.61"_s);
    EXPECT_EQ(line[CkField::CKPFJ0], u"0.55555"_s);
    EXPECT_EQ(line[CkField::JCS000], u"8"_s);
    // A retail price on the issue wins over the derivation, though the markup is still set: 0.7
    // comes out as 0.70, padded to two decimals, and not as the derived 0.61.
    v[16] = u"0.7"_s;
    ASSERT_TRUE(FillLineFromIssued(line, v, s));
    EXPECT_EQ(line[CkField::LSJ000], u"0.70"_s);
    // A name of blanks alone counts as missing, and the row is refused.
    v[1] = u"  "_s;
    EXPECT_FALSE(FillLineFromIssued(line, v, s));
}

// The amount is multiplied out first and rounded last: 0.5556 × 3 = 1.6668, which is 1.67 at two
// decimals. A line without a retail price yields a formatted 0.00 rather than an empty text.
TEST(StockOutAmounts, RoundedToTheDecimalsInForce)
{
    OutDocumentLine line;
    line[CkField::CKPFJ0] = u"0.5556"_s;
    line[CkField::CRKSL0] = u"3"_s;
    EXPECT_EQ(LineAmount(line, 2), u"1.67"_s);
    EXPECT_EQ(LineAmount(line, 4), u"1.6668"_s);
    EXPECT_EQ(LineRetailAmount(line, 2), u"0.00"_s);
    line[CkField::LSJ000] = u"0.61"_s;
    EXPECT_EQ(LineRetailAmount(line, 2), u"1.83"_s);
    // Quantities are judged at two decimals: 0.004 becomes 0.00 and counts as zero, while 0.01 is
    // the smallest step that does not.
    EXPECT_TRUE(QuantityRoundsToZero(u"0.004"_s));
    EXPECT_FALSE(QuantityRoundsToZero(u"0.01"_s));
}

// The question comes up when the number passed in reaches the cap less one, which suits a row
// counted from 0: 11 for the twelve lines that apply under "N", 4 for a cap of 5. A setting that
// is neither "N" nor a number asks nothing, even at 40.
TEST(StockOutLineCap, QuestionAtTheEndOfALine)
{
    EXPECT_EQ(StockOutLineCapQuestion(10, u"N"_s), QString());
    EXPECT_EQ(StockOutLineCapQuestion(11, u"N"_s), u"单据最多只能输入十二条，是否保存？"_s);
    EXPECT_EQ(StockOutLineCapQuestion(3, u"5"_s), QString());
    EXPECT_EQ(StockOutLineCapQuestion(4, u"5"_s), u"单据最多只能输入5条，是否保存？"_s);
    EXPECT_EQ(StockOutLineCapQuestion(40, u"x"_s), QString());
}

// Lines come from real batches in the database through lineOf, then go either to validate, which
// only checks them, or through input to save, which writes a document. Both take m_settings as it
// stands at the call, so a test changes a setting before the call it should affect.
class StockOutRulesTest : public StockOutTest
{
protected:
    // A line as the stock lookup fills it from the batch, with the quantity typed.
    OutDocumentLine lineOf(qlonglong kcid, const QString &quantity)
    {
        // The column list is built from the lookup's own option, so the values arrive in the order
        // FillLineFromStock expects. A select written out by hand could drift from it unnoticed.
        const TQueryOption o = StockLookupOption(m_settings);
        QStringList columns;
        for (int i = 0; i < o.usedFieldCount(); ++i)
            columns << o.fieldName(i);
        QSqlQuery q = his().select(u"select "_s + columns.join(u',')
                                       + u" from VW_WZ_CKKCCX where KCID00 = ?"_s,
                                   {kcid});
        OutDocumentLine line;
        // ASSERT macros return without a value and cannot be used in a function that returns a
        // line. The failure is therefore recorded by hand and an empty line handed back.
        if (!q.next()) {
            ADD_FAILURE() << "no batch " << kcid;
            return line;
        }
        QStringList values;
        for (int i = 0; i < columns.size(); ++i)
            values << (q.value(i).isNull() ? QString() : q.value(i).toString());
        EXPECT_TRUE(FillLineFromStock(line, values, m_settings));
        line[CkField::CRKSL0] = quantity;
        return line;
    }

    // The type goes in by its name, not its code, since the checks for returns and losses are told
    // apart by that text. An empty receiver id also empties the receiver's text, as if nothing had
    // been picked.
    StockOutCheck validate(const std::vector<OutDocumentLine> &lines, const QString &type = u"领用"_s,
                           const QString &receiver = u"201"_s)
    {
        StockOutCheckInput input;
        input.typeName = type;
        input.receiverId = receiver;
        input.receiverText = receiver.isEmpty() ? QString() : u"内科"_s;
        input.recipientId = QString::number(kWardStaff);
        input.lines = lines;
        return ValidateStockOut(his(), input, m_settings);
    }

    // Each zero-quantity question uses up the next answer in the list, whichever row it is about.
    // When the list runs out the answer is false, meaning No: leave the line out.
    StockOutSaveResult save(StockOutDocumentInput input, const QList<bool> &zeroAnswers = {})
    {
        int asked = 0;
        return StockOutSaver(*m_dm, m_settings).save(input, [&](int) {
            return zeroAnswers.value(asked++, false);
        });
    }

    // Code and name of the type are passed separately and nothing here ties them together. A test
    // that asks for another type has to give both, as with "32" and "退库".
    StockOutDocumentInput input(const std::vector<OutDocumentLine> &lines,
                                const QString &type = u"21"_s, const QString &typeName = u"领用"_s)
    {
        StockOutDocumentInput in;
        in.typeCode = type;
        in.typeName = typeName;
        in.receiverId = QString::number(kWard);
        in.receiverName = u"内科"_s;
        in.recipientId = QString::number(kWardStaff);
        in.lines = lines;
        return in;
    }

    // GoogleTest builds a new fixture object for each test, so this initializer runs anew every
    // time. Tests may change the cap, the site or the storeroom without resetting them afterwards.
    OutDocumentSettings m_settings = [] {
        OutDocumentSettings s;
        s.deptId = kStore;
        s.deptName = u"物资总库"_s;
        s.userId = kClerk;
        return s;
    }();
};

// Lines of one batch are checked together against its stock: 6 and 6 of a batch of
// 10 are refused at the second line, 6 and 4 pass.
TEST_F(StockOutRulesTest, LinesOfOneBatchAreCheckedTogether)
{
    const qlonglong syringes = batch(1, u"10"_s, u"5.00"_s);
    StockOutCheck check = validate({lineOf(syringes, u"6"_s), lineOf(syringes, u"6"_s)});
    EXPECT_FALSE(check.ok);
    EXPECT_EQ(check.message, u"一次性使用无菌注射器:出库数量不能大于本批次库存数!"_s);
    // Rows count from 0. The first 6 fits the stock of 10; the second brings the total to 12, so
    // the fault is reported at row 1, where the user has to correct it.
    EXPECT_EQ(check.row, 1);
    EXPECT_EQ(check.field, CkField::CRKSL0);
    EXPECT_TRUE(validate({lineOf(syringes, u"6"_s), lineOf(syringes, u"4"_s)}).ok);
}

// Each case puts one spoiled copy behind a good line. Row 1 in the result proves that the check
// passed over the good line and stopped at the bad one.
TEST_F(StockOutRulesTest, ChecksBeforeASave)
{
    const qlonglong syringes = batch(1, u"100"_s, u"50.00"_s);
    const OutDocumentLine good = lineOf(syringes, u"1"_s);
    struct Case
    {
        const char *what;
        std::function<void(OutDocumentLine &)> change;
        QString message;
        CkField field;
    };
    // The order of the checks matters for "too much": 1000000000 also exceeds the batch's 100, yet
    // the range message is expected and not the stock one. For "stock 0" the field to go to is the
    // name, since that is where another batch is picked. 20240230 has the right shape but is no
    // day of the calendar.
    const Case cases[] = {
        {"blank name", [](OutDocumentLine &l) { l[CkField::WZMC00] = u" "_s; },
         u"WZMC00物资名称不能为空!"_s, CkField::WZMC00},
        {"no quantity", [](OutDocumentLine &l) { l[CkField::CRKSL0].clear(); },
         u"CRKSL0出入库数量不能为空!"_s, CkField::CRKSL0},
        {"stock 0", [](OutDocumentLine &l) { l[CkField::JCS000] = u"0"_s; },
         u"JCS000为零(即库存为零)不能出库!请您修改下"_s, CkField::WZMC00},
        {"too much", [](OutDocumentLine &l) { l[CkField::CRKSL0] = u"1000000000"_s; },
         u"CRKSL0超过有效范围!"_s, CkField::CRKSL0},
        {"bad sterilisation date", [](OutDocumentLine &l) { l[CkField::MJRQ00] = u"20240230"_s; },
         u"一次性使用无菌注射器:失效日期错误!"_s, CkField::MJRQ00},
    };
    for (const Case &c : cases) {
        OutDocumentLine bad = good;
        c.change(bad);
        const StockOutCheck check = validate({good, bad});
        EXPECT_FALSE(check.ok) << c.what;
        EXPECT_EQ(check.message, c.message) << c.what;
        EXPECT_EQ(check.row, 1) << c.what;
        EXPECT_EQ(check.field, c.field) << c.what;
    }

    const StockOutCheck noReceiver = validate({good}, u"领用"_s, QString());
    EXPECT_EQ(noReceiver.message, u"接受科室不能为空!"_s);
    EXPECT_TRUE(noReceiver.focusReceiver);
    // A loss needs no receiver, so the same empty input that has just failed passes under this
    // type.
    EXPECT_TRUE(validate({good}, u"报损"_s, QString()).ok);
    // A document without lines fails silently: not ok, but with no message to show.
    EXPECT_FALSE(validate({}).ok);
    EXPECT_TRUE(validate({}).message.isEmpty());

    // One category per document where the site asks for it.
    const qlonglong catheters = batch(5, u"10"_s, u"80.00"_s);
    OutDocumentLine other = lineOf(catheters, u"1"_s);
    // The category is compared by its text in WZSXMC, set by hand here so that it surely differs.
    // The pair passes until the setting is "Y", so the refusal comes from the setting alone.
    other[CkField::WZSXMC] = u"医用耗材"_s;
    EXPECT_TRUE(validate({good, other}).ok);
    m_settings.oneCategoryOnly = u"Y"_s;
    EXPECT_EQ(validate({good, other}).message, u"同一张出库单只能保存相同类别的物资!"_s);
}

// 12 lines save and 13 do not while no cap is set; with a cap of N, N lines save.
TEST_F(StockOutRulesTest, LineCap)
{
    // Thirteen lines of 1 stay well under the batch's 100, so the stock check cannot be what
    // refuses them.
    const qlonglong syringes = batch(1, u"100"_s, u"50.00"_s);
    const std::vector<OutDocumentLine> twelve(12, lineOf(syringes, u"1"_s));
    std::vector<OutDocumentLine> thirteen = twelve;
    thirteen.push_back(twelve.front());
    EXPECT_TRUE(validate(twelve).ok);
    EXPECT_EQ(validate(thirteen).message, u"一张单据最多允许输入十二条物资!"_s);
    m_settings.lineCap = u"3"_s;
    EXPECT_TRUE(validate({twelve.begin(), twelve.begin() + 3}).ok);
    EXPECT_EQ(validate({twelve.begin(), twelve.begin() + 4}).message,
              u"一张单据最多允许输入3条物资!"_s);
}

// A return to stock at site "8" cannot exceed what the recipient holds of the batch;
// elsewhere it has no limit.
TEST_F(StockOutRulesTest, ReturnsAtSite8AreLimitedByWhatWasIssued)
{
    // The ward is issued 5. A return of 6 passes while the site variant is unset; under "8" it is
    // refused, as 6 is more than the 5 held, and 5 passes. The holding is that of the recipient
    // which validate fills in.
    const qlonglong syringes = batch(1, u"100"_s, u"50.00"_s);
    ASSERT_EQ(confirm(outDoc(u"21"_s, kWard, {{syringes, u"5"_s}})), QString());
    OutDocumentLine back = lineOf(syringes, u"6"_s);
    EXPECT_TRUE(validate({back}, u"退库"_s).ok);
    m_settings.siteVariant = u"8"_s;
    EXPECT_EQ(validate({back}, u"退库"_s).message,
              u"一次性使用无菌注射器:出库数量不能大于本批次库存数!"_s);
    back[CkField::CRKSL0] = u"5"_s;
    EXPECT_TRUE(validate({back}, u"退库"_s).ok);
    // The issued-rows view shows what the recipient holds of the batch.
    EXPECT_EQ(checkValue(u"select crksl0 from vw_wz_ckkssl where kcid00 = ? and CGYGBH = ?"_s,
                         {syringes, kWardStaff}),
              u"5"_s);
}

TEST_F(StockOutRulesTest, SaveWritesHeaderAndLines)
{
    const qlonglong syringes = batch(1, u"100"_s, u"50.00"_s);
    const qlonglong gauze = batch(3, u"100"_s, u"120.00"_s);
    OutDocumentLine first = lineOf(syringes, u"4"_s);
    // The blanks around the note must be gone in the stored row, which is expected to hold just
    // "备注".
    first[CkField::BZ0000] = u"  备注 "_s;
    const StockOutSaveResult r = save(input({first, lineOf(gauze, u"3"_s)}));
    ASSERT_EQ(r.outcome, StockOutSaveResult::Outcome::Saved) << r.errorText.toStdString();
    EXPECT_EQ(r.linesSaved, 2);
    EXPECT_TRUE(r.number.startsWith(u'2'));
    EXPECT_EQ(r.number.size(), 12);
    // concat_ws skips nulls, so the text ending in the state "1" with no further separator shows
    // that QRRQBC is still null: the document is entered, not confirmed.
    EXPECT_EQ(checkValue(u"select concat_ws('|', RCKLB0, KFBMBH, RCKLX0, FHBMBH, trim(FHBMMC),"
                         " SHBMBH, trim(SHBMMC), trim(RCKDH0), RKYGBH, CGYGBH, ZTBZ00, QRRQBC)"
                         " from WZ_RCK000 where RCKID0 = ?"_s,
                         {r.docId.toLongLong()}),
              u"2|101|21|101|物资总库|201|内科|"_s + r.number + u"|8801|8802|1"_s);
    // The amounts follow from the batches: 4 × 0.50 = 2.00 and 3 × 1.20 = 3.60. BZDJ00 is the
    // price times ZHL000, that is 0.50 × 100 = 50.00 and 1.20 × 10 = 12.00.
    EXPECT_EQ(checkRows(u"select KCID00, CRKSL0, ZJE000, CKPFJ0, CGJ000, CKLSJ0, BZDJ00, ZHL000,"
                        " WZDMID, BZ0000, YXQ000, JZJE00 from WZ_RCKMX0 where RCKID0 = ?"
                        " order by RCKMXH"_s,
                        {r.docId.toLongLong()}),
              (QStringList {QString::number(syringes)
                                + u"|4|2.00|0.5000|0.5000|0.55|50.00|100|1|备注|0|"_s,
                            QString::number(gauze) + u"|3|3.60|1.2000|1.2000|1.20|12.00|10|2||0|"_s}));
}

// "退库" lines go in negative whatever was typed; "报损" without a receiver is addressed to
// the storeroom itself.
TEST_F(StockOutRulesTest, SaveSignsAndLossReceiver)
{
    const qlonglong syringes = batch(1, u"100"_s, u"50.00"_s);
    // The line is typed as 4 and stored as -4, and the amount takes the sign along: -4 × 0.50 =
    // -2.00.
    const StockOutSaveResult back = save(input({lineOf(syringes, u"4"_s)}, u"32"_s, u"退库"_s));
    ASSERT_EQ(back.outcome, StockOutSaveResult::Outcome::Saved);
    EXPECT_EQ(checkValue(u"select CRKSL0 || '|' || ZJE000 from WZ_RCKMX0 where RCKID0 = ?"_s,
                         {back.docId.toLongLong()}),
              u"-4|-2.00"_s);

    StockOutDocumentInput loss = input({lineOf(syringes, u"1"_s)}, u"27"_s, u"报损"_s);
    loss.receiverId.clear();
    loss.receiverName.clear();
    const StockOutSaveResult saved = save(loss);
    ASSERT_EQ(saved.outcome, StockOutSaveResult::Outcome::Saved);
    // The receiver's id becomes the storeroom's, 101, but its name is the type's name "报损" and not
    // that of the storeroom.
    EXPECT_EQ(checkValue(u"select SHBMBH || '|' || trim(SHBMMC) from WZ_RCK000 where RCKID0 = ?"_s,
                         {saved.docId.toLongLong()}),
              u"101|报损"_s);
}

// Zero-quantity lines: No leaves each out (all of them: no document); Yes writes nothing.
TEST_F(StockOutRulesTest, ZeroQuantityLines)
{
    const qlonglong syringes = batch(1, u"100"_s, u"50.00"_s);
    const OutDocumentLine zero = lineOf(syringes, u"0"_s);
    const OutDocumentLine one = lineOf(syringes, u"1"_s);
    const int before = checkCount(u"WZ_RCK000"_s);

    // One Yes is enough to stop the save, although the other line is good; the unchanged header
    // count shows that no document was begun and left behind.
    const StockOutSaveResult corrected = save(input({one, zero}), {true});
    EXPECT_EQ(corrected.outcome, StockOutSaveResult::Outcome::CorrectZeroLines);
    EXPECT_EQ(checkCount(u"WZ_RCK000"_s), before);

    const StockOutSaveResult dropped = save(input({zero, one, zero}), {false, false});
    ASSERT_EQ(dropped.outcome, StockOutSaveResult::Outcome::Saved);
    // The dropped rows are positions in the lines as passed in, 0 and 2, not positions after
    // earlier ones were taken out. A caller can match them to its own rows.
    EXPECT_EQ(dropped.droppedRows, (QList<int> {0, 2}));
    EXPECT_EQ(checkCount(u"WZ_RCKMX0"_s, u"RCKID0 = ?"_s, {dropped.docId.toLongLong()}), 1);

    // With its only line dropped the save still reports Saved and a number of 12 characters.
    // Callers must look at documentRemoved to learn that no header stands behind that id.
    const StockOutSaveResult none = save(input({zero}), {false});
    ASSERT_EQ(none.outcome, StockOutSaveResult::Outcome::Saved);
    EXPECT_TRUE(none.documentRemoved);
    EXPECT_EQ(none.number.size(), 12);
    EXPECT_EQ(checkCount(u"WZ_RCK000"_s, u"RCKID0 = ?"_s, {none.docId.toLongLong()}), 0);
}

// A modified document keeps its number and gets its lines anew, but only while it is an
// entered out-document of this storeroom; its requisition lines follow the new lines.
TEST_F(StockOutRulesTest, ModifySaveAndDeleteOnlyWhileEntered)
{
    const qlonglong syringes = batch(1, u"100"_s, u"50.00"_s);
    const StockOutSaveResult r = save(input({lineOf(syringes, u"4"_s)}));
    ASSERT_EQ(r.outcome, StockOutSaveResult::Outcome::Saved);
    const qlonglong requisition = his().scalar(u"select nextval('SQ_WZ_QLD000_KSQLDH')"_s).toLongLong();
    his().exec(u"insert into WZ_QLD000 (KSQLDH, KSQLBZ, CKBMBH, QLBMBH) values (?, '1', 101, 201)"_s,
               {requisition});
    his().exec(u"insert into WZ_QLDMX0 (KSQLDH, WZID00, WZSL00) values (?, 1, 9)"_s, {requisition});
    his().exec(u"update WZ_RCK000 set KSQLDH = ? where RCKID0 = ?"_s,
               {QString::number(requisition), r.docId.toLongLong()});
    his().commit();

    // Both new lines are of the material the requisition asks for. Its line must then show 7 + 2 =
    // 9 as SFSL00 and point to the later of the two new lines, the one with the highest RCKMXH.
    StockOutDocumentInput change = input({lineOf(syringes, u"7"_s), lineOf(syringes, u"2"_s)});
    change.state = StockOutEditState::Modify;
    change.docId = r.docId;
    change.docNumber = r.number;
    change.receiverId = u"202"_s;
    change.receiverName = u"外科"_s;
    const StockOutSaveResult m = save(change);
    ASSERT_EQ(m.outcome, StockOutSaveResult::Outcome::Saved) << m.errorText.toStdString();
    EXPECT_EQ(checkValue(u"select trim(RCKDH0) || '|' || SHBMBH from WZ_RCK000 where RCKID0 = ?"_s,
                         {r.docId.toLongLong()}),
              r.number + u"|202"_s);
    EXPECT_EQ(checkRows(u"select CRKSL0 from WZ_RCKMX0 where RCKID0 = ? order by RCKMXH"_s,
                        {r.docId.toLongLong()}),
              (QStringList {u"7"_s, u"2"_s}));
    EXPECT_EQ(checkValue(u"select SFSL00 || '|' || (RCKMXH = (select max(RCKMXH) from WZ_RCKMX0"
                         " where RCKID0 = ?)) from WZ_QLDMX0 where KSQLDH = ?"_s,
                         {r.docId.toLongLong(), requisition}),
              u"9|true"_s);

    // Confirmed meanwhile: neither changed nor deleted.
    ASSERT_EQ(confirm(r.docId.toLongLong()), QString());
    change.lines = {lineOf(syringes, u"1"_s)};
    EXPECT_EQ(save(change).outcome, StockOutSaveResult::Outcome::ChangedElsewhere);
    EXPECT_EQ(DeleteStockOut(his(), r.docId, kStore).outcome,
              StockOutDeleteResult::Outcome::ChangedElsewhere);
    // The two lines are still there, so the refused save did not clear the old lines before it
    // noticed the changed state.
    EXPECT_EQ(checkCount(u"WZ_RCKMX0"_s, u"RCKID0 = ?"_s, {r.docId.toLongLong()}), 2);

    // Another storeroom's document, or a transfer out, is not this window's to delete.
    const qlonglong transfer = outDoc(u"36"_s, kOtherStore, {{syringes, u"1"_s}});
    EXPECT_EQ(DeleteStockOut(his(), QString::number(transfer), kStore).outcome,
              StockOutDeleteResult::Outcome::ChangedElsewhere);
    const qlonglong mine = outDoc(u"21"_s, kWard, {{syringes, u"1"_s}});
    // The wrong storeroom is tried first, while the document exists; after the successful delete
    // below, a refusal would prove nothing about the storeroom.
    EXPECT_EQ(DeleteStockOut(his(), QString::number(mine), kOtherStore).outcome,
              StockOutDeleteResult::Outcome::ChangedElsewhere);
    EXPECT_EQ(DeleteStockOut(his(), QString::number(mine), kStore).outcome,
              StockOutDeleteResult::Outcome::Deleted);
    EXPECT_EQ(checkCount(u"WZ_RCK000"_s, u"RCKID0 = ?"_s, {mine}), 0);
}

// The documents of one storeroom are numbered in one series whoever numbers them: the
// program's save (which takes the switch as the database reads it), the receipt of an
// issue from another storeroom and a reversal. With the rows "N" then "Y" the switch
// is on, and all three count on in the storeroom's series.
TEST_F(StockOutRulesTest, OneStoreroomsDocumentsShareOneSeries)
{
    setParam(u"WZ_DJHSFACKFL"_s, u"N"_s);
    setParam(u"WZ_DJHSFACKFL"_s, u"Y"_s);
    const qlonglong syringes = batch(1, u"100"_s, u"50.00"_s);
    // Confirming with storeReceipt also books the 10 into the other storeroom. That receipt is the
    // first document of its series, and the batch it creates there is what the next issue draws
    // on.
    const qlonglong issue = outDoc(u"25"_s, kOtherStore, {{syringes, u"10"_s}});
    ASSERT_EQ(confirm(issue, [](StockOutConfirmation &c) { c.storeReceipt = true; }), QString());
    const qlonglong received = checkValue(u"select RKRCID from WZ_CKRKGL where CKRCID = ?"_s,
                                          {issue})
                                   .toLongLong();
    const qlonglong there = checkValue(u"select KCID00 from WZ_KC0000 where KCBMBH = ?"_s,
                                       {kOtherStore})
                                .toLongLong();

    // From here on the test acts as the other storeroom. The settings must change before the save,
    // and the confirmation below needs the same storeroom in storeId.
    m_settings.deptId = kOtherStore;
    m_settings.deptName = u"器械库"_s;
    m_settings.numbersPerStoreroom = TfrmDB::numbersPerStoreroom(his());
    EXPECT_EQ(m_settings.numbersPerStoreroom, u"Y"_s);
    const StockOutSaveResult saved = save(input({lineOf(there, u"4"_s)}));
    ASSERT_EQ(saved.outcome, StockOutSaveResult::Outcome::Saved) << saved.errorText.toStdString();
    ASSERT_EQ(confirm(saved.docId.toLongLong(),
                      [](StockOutConfirmation &c) { c.storeId = kOtherStore; }),
              QString());
    {
        // The procedure takes the lines to reverse as a text in which each line id is followed by
        // "*". The block ends the transaction before the numbers are read back.
        Transaction tx(his());
        his().exec(u"select * from SP_WZ_WZCWGZ(?, ?, 0, ?, ?)"_s,
                   {saved.docId,
                    QString(checkValue(u"select RCKMXH from WZ_RCKMX0 where RCKID0 = ?"_s,
                                       {saved.docId.toLongLong()})
                            + u'*'),
                    kClerk, kOtherStore});
        tx.commitReleasingLocks();
    }

    const QStringList numbers = checkRows(
        u"select trim(RCKDH0) from WZ_RCK000 where KFBMBH = ? order by RCKID0"_s, {kOtherStore});
    // Receipt, issue and reversal make three documents. Putting their numbers into a set shows
    // that no two are alike, and the first by id must be the receipt.
    ASSERT_EQ(numbers.size(), 3);
    EXPECT_EQ(QSet<QString>(numbers.begin(), numbers.end()).size(), 3) << numbers.join(u' ').toStdString();
    EXPECT_EQ(numbers[0], checkValue(u"select trim(RCKDH0) from WZ_RCK000 where RCKID0 = ?"_s,
                                     {received}));
    // One counter row for the whole table, standing at 3, shows that all three were counted on the
    // key of storeroom 102 and that none of them went to another series.
    EXPECT_EQ(checkRows(u"select DJHLX0, XH0000 from WZ_DJHKZ0 order by DJHLX0"_s),
              QStringList {u"WZ_RCK000_102|3"_s});
}

} // namespace
