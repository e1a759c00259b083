// The rules the stock-in input window is laid out by: its columns by the parameters,
// its lookups, its header lists, the supplier a new document starts with and the
// walk through the unconfirmed documents.
#include "documents/StockInDocs.h"

#include "documents/DocumentEntry.h"
#include "stockin/StockInInputRules.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Gives a pointer into the caller's list, found by comparing the stored field name with
// lineFieldName(field). It is good only while that list lives unchanged, so the tests keep the
// columns in a local before they look anything up. The tests dereference the result directly, so
// the fields they ask for must be among the design columns; a missing one gives null.
const WzGridColumn *findColumn(const QList<WzGridColumn> &columns, LineField field)
{
    for (const WzGridColumn &c : columns) {
        if (c.fieldName == lineFieldName(field))
            return &c;
    }
    return nullptr;
}

// The fields shown, in design order.
QStringList shownFields(const QList<WzGridColumn> &columns)
{
    QStringList shown;
    for (const WzGridColumn &c : columns) {
        if (c.visible)
            shown << c.fieldName;
    }
    return shown;
}

TEST(StockInInputRules, DefaultColumns)
{
    const QList<WzGridColumn> columns = StockInDesignColumns(StockInWindowSettings {}, {});
    // Hidden columns stay in the list with their visible flag off, so the size is the full column
    // count whatever the parameters show.
    EXPECT_EQ(columns.size(), kLineColumnCount);
    // Joined into one string, the check covers both which columns are shown and their order.
    EXPECT_EQ(shownFields(columns).join(u','),
              u"FPH000,PZWH00,WZMC00,GG0000,WZXH00,BZDW00,BZSL00,CGJBZ0,ZJE000,FPRQ00,CJMC00,"
              "PH0000,SCRQ00,YXQ000,SXRQ00,GJMC00,ZBXH00,ZBQNM0,QGKSMC,BZ0000"_s);
    const WzGridColumn *amount = findColumn(columns, LineField::ZJE000);
    EXPECT_EQ(amount->displayFormat, u"0.00"_s);
    EXPECT_EQ(amount->footerKind, FooterKind::Sum);
    EXPECT_TRUE(amount->readOnly);
    EXPECT_EQ(findColumn(columns, LineField::FPH000)->footerText, u"合计："_s);
    EXPECT_EQ(findColumn(columns, LineField::WZMC00)->footerKind, FooterKind::Count);
    EXPECT_EQ(findColumn(columns, LineField::PZWH00)->caption, u"批准文号"_s);
    EXPECT_EQ(findColumn(columns, LineField::PZWH00)->width, 100);
    EXPECT_TRUE(findColumn(columns, LineField::SCRQ00)->ymdDate);
}

// What each parameter does to the columns: shown or hidden, and captions.
TEST(StockInInputRules, ColumnsByParameters)
{
    struct Case
    {
        // The case's name goes into SCOPED_TRACE, so a failure inside the shared loop tells which
        // parameter set caused it.
        const char *name;
        std::function<void(StockInWindowSettings &)> set;
        // Only the columns a parameter is expected to touch are listed; a case says nothing about
        // the others.
        QList<LineField> shown;
        QList<LineField> hidden;
        QList<QPair<LineField, QString>> captions;
    };
    const Case cases[] = {
        {"site variant 9",
         [](StockInWindowSettings &s) { s.siteVariant = u"9"_s; },
         {LineField::GGXH00},
         {LineField::GG0000, LineField::WZXH00},
         {{LineField::PZWH00, u"注册证号"_s}}},
        {"site variant 4",
         [](StockInWindowSettings &s) { s.siteVariant = u"4"_s; },
         {LineField::FPDWQK},
         {},
         {}},
        {"registration numbers",
         [](StockInWindowSettings &s) { s.registrationNumbers = u"Y"_s; },
         {},
         {},
         {{LineField::PZWH00, u"注册证号"_s}}},
        {"invoice arrival entry",
         [](StockInWindowSettings &s) { s.columnFlags[10] = u"Y"_s; },
         {LineField::FPDWQK},
         {},
         {}},
        {"flags hide their columns",
         [](StockInWindowSettings &s) {
             // Flag 4 is left out because it belongs to the retail price, which has cases of its
             // own below. WZMC00 is expected to stay visible even with all of these flags off.
             for (int i : {0, 1, 2, 3, 5, 6, 7})
                 s.columnFlags[size_t(i)] = u"N"_s;
         },
         {LineField::WZMC00},
         {LineField::FPH000, LineField::PZWH00, LineField::CJMC00, LineField::FPRQ00,
          LineField::PH0000, LineField::SCRQ00, LineField::YXQ000},
         {}},
        {"retail price needs both switches",
         [](StockInWindowSettings &s) { s.showRetailPrice = u"Y"_s; },
         {LineField::LSJ000},
         {},
         {}},
        {"retail price flag off",
         [](StockInWindowSettings &s) {
             // With showRetailPrice alone the column appears, as the case before shows. Here the
             // same switch is on and flag 4 set to "N" still hides the column, so either of the
             // two can keep it away.
             s.showRetailPrice = u"Y"_s;
             s.columnFlags[4] = u"N"_s;
         },
         {},
         {LineField::LSJ000},
         {}},
        {"markup",
         [](StockInWindowSettings &s) { s.showMarkup = u"Y"_s; },
         {LineField::WZJCL0},
         {},
         {}},
        {"free fields with captions",
         [](StockInWindowSettings &s) {
             // The list index picks the free field: the first entry belongs to XZZD01, the third
             // to XZZD03. "N" keeps a field hidden, other text shows it and becomes its caption,
             // with blanks at the ends dropped, so "批次 " gives "批次".
             s.extFieldCaptions = {u"批次 "_s, u"N"_s, u"产地"_s, u"N"_s};
         },
         {LineField::XZZD01, LineField::XZZD03},
         {LineField::XZZD02, LineField::XZZD04},
         {{LineField::XZZD01, u"批次"_s}, {LineField::XZZD03, u"产地"_s}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh settings for each round, so what one case sets cannot leak into the next.
        StockInWindowSettings s;
        c.set(s);
        const QList<WzGridColumn> columns = StockInDesignColumns(s, {});
        for (LineField f : c.shown)
            EXPECT_TRUE(findColumn(columns, f)->visible) << lineFieldName(f).toStdString();
        for (LineField f : c.hidden)
            EXPECT_FALSE(findColumn(columns, f)->visible) << lineFieldName(f).toStdString();
        for (const auto &[f, caption] : c.captions)
            EXPECT_EQ(findColumn(columns, f)->caption, caption);
        // The overrides a stored layout is corrected by say the same.
        for (const StockInColumnOverride &o : StockInColumnOverrides(s)) {
            // An override may leave visibility open, in which case there is nothing to compare.
            // Where it is given, it must agree with the column built from the same settings;
            // otherwise a stored layout and a new one would show different columns.
            if (o.visible) {
                EXPECT_EQ(findColumn(columns, o.field)->visible, *o.visible);
            }
        }
    }
}

TEST(StockInInputRules, DesignDetails)
{
    StockInWindowSettings s;
    s.wideApprovalColumn = true;
    s.decimals = 4;
    // The second argument holds pairs of stored value and text, which come back unchanged as the
    // pick list of ZBQNM0.
    const QList<WzGridColumn> columns = StockInDesignColumns(s, {{u"1"_s, u"2024年度集中采购"_s}});
    EXPECT_EQ(findColumn(columns, LineField::PZWH00)->width, 160);
    EXPECT_EQ(findColumn(columns, LineField::ZJE000)->displayFormat, u"0.0000"_s);
    EXPECT_EQ(findColumn(columns, LineField::ZBQNM0)->pickList,
              (QList<QPair<QString, QString>> {{u"1"_s, u"2024年度集中采购"_s}}));
    // The stored value "0" is turned into its text by the column itself. The default settings
    // leave FPDWQK hidden, yet its column is in the list and can be asked.
    EXPECT_EQ(columnDisplayText(*findColumn(columns, LineField::FPDWQK), u"0"_s), u"未到"_s);

    EXPECT_TRUE(StockInParameterReadOnlyFields(StockInWindowSettings {}).isEmpty());
    s.specReadOnly = u"Y"_s;
    // GGXH00 is in the set beside GG0000 and WZXH00 because site variant 9 shows it in their
    // place; the read-only rule therefore holds with either set of columns.
    EXPECT_EQ(StockInParameterReadOnlyFields(s),
              (QSet<LineField> {LineField::GG0000, LineField::WZXH00, LineField::GGXH00}));
}

TEST(StockInInputRules, CurrentCaptionsFollowTheGrid)
{
    // The third state names no known line field and must be dropped, so three states give two
    // captions. The second has a caption different from the design's "批准文号", which proves that the
    // text is taken from the grid.
    const QList<GridColumnState> states = {{0, u"FPH000"_s, u"发票号"_s, 80, true},
                                           {1, u"PZWH00"_s, u"注册证号"_s, 100, false},
                                           {2, u"NOSUCH"_s, u"别的"_s, 50, true}};
    const QList<ColumnCaption> captions = CurrentColumnCaptions(states);
    ASSERT_EQ(captions.size(), 2);
    EXPECT_EQ(captions[1].field, LineField::PZWH00);
    EXPECT_EQ(captions[1].caption, u"注册证号"_s);
}

// Fields by position (from 1): caption, width, shown.
struct FieldState
{
    int position;
    QString caption;
    int width;
    bool shown;
};

// Checks just the positions listed. Positions count from 1 while the option's accessors count from
// 0, so position 29 reads index 28. The EXPECT checks let the loop go on, so one run reports every
// field that differs.
void expectFields(const TQueryOption &o, const QList<FieldState> &fields)
{
    for (const FieldState &f : fields) {
        SCOPED_TRACE(f.position);
        EXPECT_EQ(o.fieldCaption(f.position - 1), f.caption);
        EXPECT_EQ(o.fieldWidth(f.position - 1), f.width);
        EXPECT_EQ(o.fieldVisible(f.position - 1), f.shown);
    }
}

TEST(StockInInputRules, MaterialLookupByParameters)
{
    {
        // The parameters are applied to the layout in place, so each block starts from a new
        // design layout.
        MaterialLookupLayout layout = MaterialLookupLayout::design();
        ApplyMaterialLookupParameters(layout, StockInWindowSettings {});
        EXPECT_EQ(layout.option.TableName, u"VW_WZ_WZXZ00"_s);
        expectFields(layout.option,
                     {{29, u"中标单价"_s, 50, false},
                      {30, u"中标单位"_s, 90, false},
                      {21, u"批号"_s, 50, true}});
    }
    {
        // All three switches are on together to show how they combine: hideBatchAndMarkup and
        // stockInMaterialView each choose a view, and only one can be the table name.
        StockInWindowSettings s;
        s.hideBatchAndMarkup = u"Y"_s;
        s.showManufacturer = u"Y"_s;
        s.stockInMaterialView = u"Y"_s;
        MaterialLookupLayout layout = MaterialLookupLayout::design();
        ApplyMaterialLookupParameters(layout, s);
        // The stock-in view wins over the one without batches.
        EXPECT_EQ(layout.option.TableName, u"VW_WZ_WZRKXX"_s);
        expectFields(layout.option,
                     {{3, u"单位"_s, 40, true},
                      {21, u"批号"_s, 50, false},
                      {22, u"加成率"_s, 40, false},
                      {18, u"库存"_s, 75, true},
                      {6, u"规格"_s, 70, true},
                      {7, u"型号"_s, 70, true},
                      {17, u"中标期"_s, 75, false},
                      {14, u"出库单价"_s, 70, false},
                      {20, u"生产厂家"_s, 100, true},
                      {29, u"中标单价"_s, 50, true}});
    }
    {
        StockInWindowSettings s;
        s.hideBatchAndMarkup = u"Y"_s;
        MaterialLookupLayout layout = MaterialLookupLayout::design();
        ApplyMaterialLookupParameters(layout, s);
        // With the stock-in view off, the view without batches is used. Position 14 is hidden here
        // as well, but with width 80 instead of the 70 it has in the block above.
        EXPECT_EQ(layout.option.TableName, u"VW_WZ_WZXZ00_HGLJG0"_s);
        expectFields(layout.option, {{14, u"出库单价"_s, 80, false}});
    }
}

TEST(StockInInputRules, MaterialLookupOnOpening)
{
    struct Case
    {
        QString storeroomMaterials;
        QString allMaterialsDepts;
        QString filter;
        QVariantList params;
    };
    // The storeroom filter applies only when storeroomMaterials is "Y" and the department is not
    // in the list of exceptions. Entries must be compared whole: department 101 is part of the
    // text "1010", and a plain substring search would wrongly lift the filter.
    const Case cases[] = {
        {u"N"_s, {}, u"SFYX00='Y'"_s, {}},
        {u"Y"_s, {}, u"KFBMBH=?"_s, {qint64(101)}},
        {u"Y"_s, u"102,1010"_s, u"KFBMBH=?"_s, {qint64(101)}}, // 1010 is not 101
        {u"Y"_s, u"102,101"_s, u"SFYX00='Y'"_s, {}},
    };
    for (const Case &c : cases) {
        StockInWindowSettings s;
        s.deptId = 101;
        s.storeroomMaterials = c.storeroomMaterials;
        s.allMaterialsDepts = c.allMaterialsDepts;
        // The first caption belongs to lookup position 25 and the second to 26. "N" leaves
        // position 25 hidden, while the real caption shows position 26 under that name.
        s.extFieldCaptions = {u"N"_s, u"灭菌日期"_s, u"N"_s, u"N"_s};
        TQueryOption o = MaterialLookupLayout::design().option;
        PrepareMaterialLookupOnOpen(o, s);
        EXPECT_EQ(o.FilterStr, c.filter) << c.allMaterialsDepts.toStdString();
        EXPECT_EQ(o.FilterParams, c.params);
        expectFields(o, {{26, u"灭菌日期"_s, 40, true}, {25, u"自由字段01"_s, 30, false}});
    }
}

TEST(StockInInputRules, LookupPicks)
{
    // The name is at index 0 and the id at index 4, stored with a trailing blank. The pick returns
    // the id trimmed, "1". Blank text gives an empty result, and so does a row cut to four values,
    // which has no index 4.
    const QStringList row = {u"测试医药有限公司"_s, u"00001"_s, {}, {}, u"1 "_s, u"csyy"_s};
    EXPECT_EQ(LookupPickValue(row, u"测试医药有限公司"_s, 5, 4), u"1"_s);
    EXPECT_EQ(LookupPickValue(row, u"  "_s, 5, 4), QString());
    EXPECT_EQ(LookupPickValue(row.mid(0, 4), u"测试医药有限公司"_s, 5, 4), QString());

    StockInWindowSettings s;
    s.deptId = 101;
    // The two lookups have opposite defaults: suppliers are unfiltered until suppliersOfStoreroom
    // is "Y", whereas buyers are filtered until buyersByNature is "N".
    EXPECT_TRUE(SupplierLookupOption(s).FilterStr.isEmpty());
    EXPECT_EQ(BuyerLookupOption(s).FilterStr.trimmed(), u"YGXZ00 like '%6%'"_s);
    s.suppliersOfStoreroom = u"Y"_s;
    s.buyersByNature = u"N"_s;
    EXPECT_EQ(SupplierLookupOption(s).FilterParams, (QVariantList {qint64(101)}));
    EXPECT_TRUE(BuyerLookupOption(s).FilterStr.isEmpty());
}

TEST(StockInInputRules, StepsThroughTheDocuments)
{
    const QList<qint64> ids = {11, 12, 13};
    struct Case
    {
        QString current;
        int step;
        // No value means there is no document in that direction; the walk stops at either end and
        // does not wrap round.
        std::optional<qint64> expected;
    };
    // A current id that is not in the list counts as index 0. A step of 1 from "" therefore gives
    // index 1, document 12, and a step of -1 from "99" leaves the list and gives nothing.
    const Case cases[] = {
        {u"12"_s, -1, 11},           {u"12"_s, 1, 13}, {u"11"_s, -1, std::nullopt},
        {u"13"_s, 1, std::nullopt},  {u""_s, 1, 12}, // not among them: from the first
        {u"99"_s, -1, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StepDocument(ids, c.current, c.step), c.expected)
            << c.current.toStdString() << ' ' << c.step;
    EXPECT_EQ(StepDocument({}, u"1"_s, 1), std::nullopt);
}

TEST(StockInInputRules, DefaultBuyer)
{
    // Names and values are parallel lists, and the result is an index into both. "N" stands for no
    // particular buyer and takes the first one, but an empty list still gives -1, as does an id
    // that is not found. Blanks around the id are ignored.
    const ChoiceList buyers {{u"采购甲"_s, u"采购乙"_s}, {u"9101"_s, u"9102"_s}};
    EXPECT_EQ(DefaultBuyerIndex(buyers, u"N"_s), 0);
    EXPECT_EQ(DefaultBuyerIndex(buyers, u" 9102"_s), 1);
    EXPECT_EQ(DefaultBuyerIndex(buyers, u"9999"_s), -1);
    EXPECT_EQ(DefaultBuyerIndex(ChoiceList {}, u"N"_s), -1);
}

// Adds nothing to StockInDocTest, whose database helpers the tests below use; it only gives them a
// suite name of their own. GoogleTest does not let TEST and TEST_F share one.
class StockInInputDbTest : public StockInDocTest
{
};

TEST_F(StockInInputDbTest, HeaderLists)
{
    const ChoiceList types = LoadStockInTypes(his());
    // Must stop the test when the list is empty, since first() below needs an element.
    ASSERT_FALSE(types.values.isEmpty());
    EXPECT_EQ(types.values.first(), u"01"_s);
    EXPECT_EQ(types.names.at(types.values.indexOf(u"02"_s)), u"退货入库"_s);

    // Both employees are in department 101 and differ in YGXZ00, so only the nature filter can
    // separate them: '6' is a buyer, '1' is not.
    his().exec(
        u"insert into BM_YGBM00 (YGBH00, XKH000, ZWXM00, BMBH00, CZBZ00, YGXZ00) values"
        " (9101, 'CG01', '采购甲', 101, '1', '6'), (9102, 'KF01', '库管乙', 101, '1', '1')"_s);
    StockInWindowSettings s;
    EXPECT_EQ(LoadBuyers(his(), s).names, QStringList {u"采购甲"_s});
    s.buyersByNature = u"N"_s;
    const ChoiceList all = LoadBuyers(his(), s);
    // Without the filter other staff may be listed too, so this looks for the two rows' data
    // instead of comparing the whole list.
    EXPECT_TRUE(all.names.contains(u"库管乙"_s));
    EXPECT_TRUE(all.values.contains(u"9101"_s));

    EXPECT_EQ(LoadTenderPeriods(his()),
              (QList<QPair<QString, QString>> {{u"1"_s, u"2024年度集中采购"_s}}));
}

// A new document starts with the supplier of the storeroom's latest stock-in, but only
// of one made on the newest creation date of the whole table.
TEST_F(StockInInputDbTest, LatestSupplier)
{
    EXPECT_FALSE(FindLatestSupplier(his(), kStore).has_value());

    const qlonglong older = addDoc();
    const qlonglong doc = addDoc();
    // A supplier different from the older document's shows which of the two was picked.
    his().exec(
        u"update WZ_RCK000 set FHBMBH = 2, FHBMMC = '测试器械贸易有限公司' where RCKID0 = ?"_s,
        {doc});
    addLine(doc, {3, u"10"_s, u"10"_s, u"12.00"_s, u"12.00"_s});
    addLine(doc, {5, u"1"_s, u"1"_s, u"8.00"_s, u"8.00"_s});
    // The voided document is the last one added, yet it must be passed over when the supplier is
    // chosen.
    const qlonglong voided = addDoc();
    his().exec(u"update WZ_RCK000 set ZTBZ00 = '4' where RCKID0 = ?"_s, {voided});

    std::optional<LatestSupplier> latest = FindLatestSupplier(his(), kStore);
    ASSERT_TRUE(latest.has_value());
    EXPECT_EQ(latest->docId, QString::number(doc));
    EXPECT_EQ(latest->supplierName, u"测试器械贸易有限公司"_s);
    EXPECT_EQ(latest->supplierId, u"2"_s);
    EXPECT_EQ(latest->supplierRow.value(0), u"测试器械贸易有限公司"_s);
    // The row has the shape used in the LookupPicks test: name at index 0, id at index 4.
    EXPECT_EQ(latest->supplierRow.value(4), u"2"_s);
    // The last line's manufacturer (row 5 is made by manufacturer 1).
    EXPECT_EQ(latest->manufacturerId, u"1"_s);
    EXPECT_EQ(latest->manufacturerName, u"测试医用制品有限公司"_s);

    // A newer document of another storeroom makes the older dates count no more.
    his().exec(u"update WZ_RCK000 set KDRQ00 = '20000101' where RCKID0 in (?, ?)"_s, {older, doc});
    // The voided document still has the newest creation date. It supplies no supplier itself, but
    // its date counts, so the two backdated documents no longer qualify.
    EXPECT_FALSE(FindLatestSupplier(his(), kStore).has_value());
    addDoc(u"01"_s, 102);
    // Backdating the voided document too leaves the one of department 102 alone on the newest
    // date, so the empty result now comes from the other storeroom's document.
    his().exec(u"update WZ_RCK000 set KDRQ00 = '20000101' where RCKID0 = ?"_s, {voided});
    EXPECT_FALSE(FindLatestSupplier(his(), kStore).has_value());
}

} // namespace
