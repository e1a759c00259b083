// The checks before a requisition is saved, against the stock, the quotas and the
// month's requisitions in the test database.
#include "RequisitionData.h"

#include "common/db/DbError.h"
#include "stockout/RequisitionRules.h"

using namespace Qt::StringLiterals;

static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

class RequisitionRulesTest : public RequisitionTest
{
protected:
    RequisitionSettings settings() const
    {
        RequisitionSettings s;
        s.deptId = kDept;
        s.userId = kClerk;
        s.extFieldCaptions = {u"N"_s, u"N"_s, u"N"_s, u"N"_s};
        s.lineCap = m_lineCap;
        s.anyPrice = m_anyPrice;
        return s;
    }

    RequisitionCheck validate(const std::vector<RequisitionLine> &lines, qint64 modified = 0,
                              qint64 storeroom = kStore)
    {
        RequisitionCheckInput input;
        input.storeroom = storeroom;
        input.lines = lines;
        input.modifiedNumber = modified;
        return ValidateRequisition(his(), input, settings());
    }

    QString m_lineCap = u"N"_s;
    QString m_anyPrice = u"N"_s;
};

TEST_F(RequisitionRulesTest, QuotaAndStockBoundTheQuantity)
{
    setQuota(1, u"5"_s);
    setQuota(3, u"0"_s); // no limit
    struct Case
    {
        RequisitionLine line;
        bool ok;
    };
    RequisitionLine otherBatch = gauze(u"1"_s);
    otherBatch[ReqField::PH0000] = QString(); // only batches without a number count
    RequisitionLine otherPrice = gauze(u"1"_s);
    otherPrice[ReqField::CKPFJ0] = u"1.3"_s;
    RequisitionLine noStockPrice = gauze(u"50"_s);
    noStockPrice[ReqField::CKPFJ0] = QString(); // no price condition
    const Case cases[] = {
        {syringes(u"5"_s), true},     {syringes(u"6"_s), false},     {syringes(u"4.5"_s), true},
        {gauze(u"50"_s), true},       {gauze(u"50.01"_s), false},    {otherBatch, false},
        {otherPrice, false},          {noStockPrice, true},
    };
    for (const Case &c : cases) {
        const RequisitionCheck check = validate({c.line});
        EXPECT_EQ(check.ok, c.ok) << c.line[ReqField::WZMC00].toStdString() << " "
                                  << c.line[ReqField::WZSL00].toStdString();
        if (!c.ok) {
            EXPECT_EQ(check.message, u"请领数量大于库存数量或配置定额，无法保存!"_s);
            EXPECT_EQ(check.row, 0);
            EXPECT_EQ(check.field, ReqField::WZSL00);
        }
    }
    // The stock of another storeroom does not count.
    EXPECT_FALSE(validate({gauze(u"1"_s)}, 0, 102).ok);
    // With every price counted, the price of the line is no condition.
    m_anyPrice = u"Y"_s;
    EXPECT_TRUE(validate({otherPrice}).ok);
}

TEST_F(RequisitionRulesTest, LinesAreCheckedInOrder)
{
    RequisitionCheckInput none;
    none.lines = {syringes(u"1"_s)};
    const RequisitionCheck noStoreroom = ValidateRequisition(his(), none, settings());
    EXPECT_EQ(noStoreroom.message, u"请领仓库不能为空!"_s);
    EXPECT_TRUE(noStoreroom.focusStoreroom);

    RequisitionLine noMaterial = syringes(u"1"_s);
    noMaterial[ReqField::WZID00].clear();
    const struct
    {
        std::vector<RequisitionLine> lines;
        QString message;
        int row;
        ReqField field;
    } cases[] = {
        {{syringes(u"1"_s), syringes(u""_s)}, u"请领数量不能为空或为零!"_s, 1, ReqField::WZSL00},
        {{syringes(u"0"_s)}, u"请领数量不能为空或为零!"_s, 0, ReqField::WZSL00},
        {{syringes(u"0.00"_s)}, u"请领数量不能为空或为零!"_s, 0, ReqField::WZSL00},
        {{gauze(u"1"_s), noMaterial}, u"请选择物质!"_s, 1, ReqField::WZMC00},
    };
    for (const auto &c : cases) {
        const RequisitionCheck check = validate(c.lines);
        EXPECT_FALSE(check.ok);
        EXPECT_EQ(check.message, c.message);
        EXPECT_EQ(check.row, c.row);
        EXPECT_EQ(check.field, c.field);
    }
    // No lines at all: refused without a word.
    const RequisitionCheck empty = validate({});
    EXPECT_FALSE(empty.ok);
    EXPECT_TRUE(empty.message.isEmpty());
}

TEST_F(RequisitionRulesTest, LineCap)
{
    m_lineCap = u"2"_s;
    EXPECT_TRUE(validate({syringes(u"1"_s), gauze(u"1"_s)}).ok);
    const RequisitionCheck overCap = validate({syringes(u"1"_s), gauze(u"1"_s), gauze(u"2"_s)});
    EXPECT_EQ(overCap.message, u"一张单据最多允许输入2条物资!"_s);
    EXPECT_EQ(overCap.row, 2) << "the first line beyond the cap";
    m_lineCap = u"十二"_s;
    EXPECT_EQ(validate({syringes(u"1"_s)}).message, u"系统参数WZ_CRKDSR_XZJLS设置有误！"_s);

    EXPECT_FALSE(ParseRequisitionLineCap(u"x"_s).valid);
    EXPECT_FALSE(ParseRequisitionLineCap(u" N "_s).most.has_value());
    EXPECT_EQ(ParseRequisitionLineCap(u"12"_s).most, 12);
    EXPECT_TRUE(RequisitionLineCapQuestion(10, 12).isEmpty());
    EXPECT_EQ(RequisitionLineCapQuestion(11, 12), u"单据最多只能输入12条，是否保存？"_s);
}

TEST_F(RequisitionRulesTest, MonthlyCapCountsTheMonthsRequisitionsOnce)
{
    // Without a cap row nothing is added up.
    storedRequisition(u"2000"_s, u"1"_s);
    EXPECT_TRUE(validate({syringes(u"400"_s)}).ok);
    his().exec(u"delete from WZ_QLD000"_s);
    his().commit();

    setQuota(kCapRow, u"1000"_s);
    // 800 this month in any state; last month's and another department's do not count.
    const qlonglong open = storedRequisition(u"500"_s, u"1"_s);
    storedRequisition(u"300"_s, u"1"_s, u"2"_s);
    storedRequisition(u"900"_s, u"1"_s, u"0"_s, u"20000115"_s);
    storedRequisition(u"900"_s, u"1"_s, u"0"_s, {}, 202);

    // 400 syringes at 0.50 = 200: the month reaches the cap, which is allowed.
    EXPECT_TRUE(validate({syringes(u"300"_s), syringes(u"100"_s)}).ok);
    const RequisitionCheck over = validate({syringes(u"400.02"_s)});
    EXPECT_FALSE(over.ok);
    EXPECT_EQ(over.message, u"请领总金额1000.01元,大于科室每月配置金额1000元,无法保存!"_s);
    EXPECT_EQ(over.field, ReqField::WZSL00);

    // The cursor goes to the line that took the month past the cap, not to the last.
    const RequisitionCheck middle
        = validate({syringes(u"300"_s), syringes(u"100.02"_s), gauze(u"1"_s)});
    EXPECT_FALSE(middle.ok);
    EXPECT_EQ(middle.row, 1);

    // Modifying the open requisition: its stored 500 are replaced by the lines checked,
    // so 700 fit beside the other 300 and 700.01 do not.
    EXPECT_TRUE(validate({syringes(u"1400"_s)}, open).ok);
    EXPECT_EQ(validate({syringes(u"1400.02"_s)}, open).message,
              u"请领总金额1000.01元,大于科室每月配置金额1000元,无法保存!"_s);
}

TEST_F(RequisitionRulesTest, LookupRowFillsTheLine)
{
    RequisitionSettings s = settings();
    s.extFieldCaptions[1] = u"灭菌批号"_s;
    const QStringList row {u"一次性使用无菌注射器"_s, u"5ml"_s, u"卫生材料"_s, u"带针"_s,
                           u"0.5000"_s, u"2000"_s, u"支"_s, u"ycxsy"_s, u"gwtt"_s, u"1"_s,
                           u"101"_s, u"5ml带针"_s, u" P001 "_s, u" a "_s, u" b "_s,
                           u"c"_s, u"d"_s};
    RequisitionLine line;
    line[ReqField::WZSL00] = u"3"_s;
    ASSERT_TRUE(FillLineFromLookup(line, row, s));
    EXPECT_EQ(line[ReqField::WZMC00], u"一次性使用无菌注射器"_s);
    EXPECT_EQ(line[ReqField::WZGG00], u"5ml"_s);
    EXPECT_EQ(line[ReqField::WZXH00], u"带针"_s);
    EXPECT_EQ(line[ReqField::WZDJ00], u"0.5000"_s);
    EXPECT_EQ(line[ReqField::CKPFJ0], u"0.5000"_s);
    EXPECT_EQ(line[ReqField::WZDW00], u"支"_s);
    EXPECT_EQ(line[ReqField::WZID00], u"1"_s);
    EXPECT_EQ(line[ReqField::GGXH00], u"5ml带针"_s);
    EXPECT_EQ(line[ReqField::PH0000], u"P001"_s);
    EXPECT_EQ(line[ReqField::XZZD01], QString()); // not in use
    EXPECT_EQ(line[ReqField::XZZD02], u"b"_s);
    EXPECT_EQ(line[ReqField::WZSL00], u"3"_s);
    // Six values or fewer are no pick.
    RequisitionLine untouched;
    EXPECT_FALSE(FillLineFromLookup(untouched, row.mid(0, 6), s));
    EXPECT_TRUE(untouched.isBlank());

    // The lookup reads the chosen storeroom's stock, with the extra fields in use shown.
    TQueryOption option = RequisitionMaterialLookupOption(s);
    EXPECT_EQ(option.TableName, u"VW_WZ_KCZS00"_s);
    EXPECT_EQ(option.usedFieldCount(), 17);
    PrepareRequisitionLookupOnOpen(option, s, kStore);
    EXPECT_EQ(option.FilterParams, QVariantList {kStore});
    EXPECT_TRUE(option.fieldVisible(14));
    EXPECT_EQ(option.fieldCaption(14), u"灭菌批号"_s);
    EXPECT_FALSE(option.fieldVisible(13));
    s.siteVariant = u"2"_s;
    EXPECT_EQ(RequisitionMaterialLookupOption(s).TableName, u"VW_WZ_KCZS01"_s);
}

} // namespace
