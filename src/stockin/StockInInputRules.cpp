/*
 * Turns parameters into the columns, lookups, choice lists and texts of the stock-in input.
 * StockInWindowSettings::current() gathers the session, parameter and deployment values once, and
 * the other functions work from that object instead of reading parameters themselves.
 * StockInColumnOverrides() holds the rules for columns that depend on parameters, and
 * StockInDesignColumns() lays them over the fixed layout. The material lookup is shaped by
 * ApplyMaterialLookupParameters() and gets its row filter from PrepareMaterialLookupOnOpen(). The
 * loaders read through the SqlSession they are given, and the functions at the end return fixed
 * texts.
 */
#include "stockin/StockInInputRules.h"

#include "common/text/AmountRounding.h"
#include "common/session/DeploymentSettings.h"
#include "common/session/Parameters.h"
#include "common/session/Session.h"
#include "common/db/SqlSession.h"
#include "common/session/WzParams.h"
#include "stockin/StockInDocument.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

// Settings before any parameter is read: the flagged columns are on, flag 10 (the FPDWQK column)
// is off, and the four extension fields are off, since the caption "N" means not used.
StockInWindowSettings::StockInWindowSettings()
{
    columnFlags.fill(u"Y"_s);
    columnFlags[10] = u"N"_s;
    extFieldCaptions.fill(u"N"_s);
}

// A snapshot by value: parameters changed later do not reach an object already made.
StockInWindowSettings StockInWindowSettings::current()
{
    StockInWindowSettings s;
    const SessionValues &sv = session();
    s.deptId = sv.DeptId;
    const WzParameters &p = wzParams();
    s.decimals = AmountDecimals(p.WZ_SYDJJEBLSWXS);
    s.siteVariant = p.WZ_YYGXH;
    s.columnFlags = p.StockInColumnFlags;
    s.showMarkup = p.WZ_SFXSJCL;
    s.showRetailPrice = p.WZ_SFXSLSJ;
    s.extFieldCaptions = p.ExtFieldCaptions;
    s.buyersByNature = p.WZ_RKXZ;
    s.defaultBuyer = p.WZ_CGYMRBH;
    s.buyerInputMode = p.WZ_RKLYRSRFS;
    s.storeroomMaterials = p.WZ_SFKFGL;
    s.registrationNumbers = GetCS(u"WZ_WZRKZJMJPHTXM"_s, u"N"_s);
    s.hideBatchAndMarkup = GetCS(u"WZ_RKDSRYCPHJCL"_s, u"N"_s);
    s.showManufacturer = GetCS(u"WZ_WZRCKDSFXZSCCJ"_s, u"N"_s);
    s.stockInMaterialView = GetCS(u"WZ_WZRKWZQZZD"_s, u"N"_s);
    s.specReadOnly = GetCS(u"WZ_WZRKDSRGGXHSFBKXG"_s, u"N"_s);
    s.suppliersOfStoreroom = GetCS(u"WZ_WZSCCJGHDWSFBMXZ"_s, u"N"_s);
    s.supplierEnterToInvoice = GetCS(u"WZ_WZRKSFDWFPH"_s, u"N"_s);
    s.allMaterialsDepts = GetCS(u"WZ_RKDSRXSQBPM"_s, QString());
    s.invoiceArrivalDefault = GetCS(u"WZ_RKFPDWQKMRZ"_s, u"2"_s);
    s.takeLatestSupplier = GetCS(u"WZ_RKDSRQZXGHDWSCCJ"_s, QString());
    const QString wide = deployment().StockInWideApprovalHospital;
    // The test for empty matters: without it an unset deployment name would equal an empty
    // hospital name and widen the column.
    s.wideApprovalColumn = !wide.isEmpty() && wide == sv.HospitalName;
    return s;
}

namespace {

// Blanks around the value are ignored, but the letter is not: "y", an empty value and anything
// else count as no.
bool isY(const QString &value)
{
    return value.trimmed() == u"Y"_s;
}

// fieldName is the key that lineFieldByName() turns back into a LineField, so columns are matched
// by it and the caption may change freely.
WzGridColumn column(LineField field, int width, bool readOnly = false)
{
    WzGridColumn c;
    c.fieldName = lineFieldName(field);
    c.caption = lineFieldCaption(field);
    c.width = width;
    c.readOnly = readOnly;
    return c;
}

WzGridColumn numberColumn(LineField field, int width, bool readOnly = false)
{
    WzGridColumn c = column(field, width, readOnly);
    c.alignment = Qt::AlignRight | Qt::AlignVCenter;
    return c;
}

WzGridColumn dateColumn(LineField field)
{
    WzGridColumn c = column(field, 80);
    c.ymdDate = true;
    return c;
}

// Entry k belongs to extFieldCaptions[k] and to position 25 + k of the material lookup, so the
// order must not change.
constexpr LineField kExtFields[]
    = {LineField::XZZD01, LineField::XZZD02, LineField::XZZD03, LineField::XZZD04};

// The entries of WZ_WZRK_XSZD that switch columns, in the list's order.
constexpr LineField kFlaggedColumns[] = {
    LineField::FPH000, LineField::PZWH00, LineField::CJMC00, LineField::FPRQ00,
    LineField::LSJ000, LineField::PH0000, LineField::SCRQ00, LineField::YXQ000,
};

// Position p (from 1) of the lookup's field list.
void setField(TQueryOption &o, int p, std::optional<bool> shown, int width = 0,
              const QString &caption = {})
{
    // Each field takes four entries, with caption, width and the shown mark at offsets 1 to 3.
    // Position 3 starts at 8, so its caption is entry 9, its width 10 and its mark 11.
    const qsizetype at = qsizetype(p - 1) * 4;
    // A position beyond the list is skipped, so a shorter field list is not written past its end.
    if (at + 3 >= o.FieldList.size())
        return;
    // An empty caption, a width of 0 and a missing shown value each mean: leave that entry as it
    // is.
    if (!caption.isEmpty())
        o.FieldList[at + 1] = caption;
    if (width > 0)
        o.FieldList[at + 2] = QString::number(width);
    if (shown)
        o.FieldList[at + 3] = *shown ? u"是"_s : u"否"_s;
}

// NULL and blank text both come back as an empty string, so callers cannot tell them apart.
QString trimmedValue(const QSqlQuery &q, int i)
{
    return q.isNull(i) ? QString() : q.value(i).toString().trimmed();
}

} // namespace

// Lists the columns in display order with their design widths. The overrides come last, so the
// parameters win over what is set here.
QList<WzGridColumn> StockInDesignColumns(const StockInWindowSettings &s,
                                         const QList<QPair<QString, QString>> &tenderPeriods)
{
    WzGridColumn invoice = column(LineField::FPH000, 80);
    invoice.footerKind = FooterKind::Text;
    invoice.footerText = u"合计："_s;
    WzGridColumn name = column(LineField::WZMC00, 133, true);
    name.footerKind = FooterKind::Count;
    WzGridColumn amount = numberColumn(LineField::ZJE000, 70, true);
    amount.displayFormat = AmountDisplayFormat(s.decimals);
    amount.footerKind = FooterKind::Sum;
    WzGridColumn arrival = column(LineField::FPDWQK, 66);
    // Code and shown text: "2" is displayed as an empty cell, while "0" and "1" have words.
    arrival.pickList = {{u"2"_s, QString()}, {u"0"_s, u"未到"_s}, {u"1"_s, u"已到"_s}};
    WzGridColumn period = column(LineField::ZBQNM0, 61);
    period.pickList = tenderPeriods;
    WzGridColumn batch = column(LineField::PH0000, 80);
    batch.alignment = Qt::AlignRight | Qt::AlignVCenter;

    QList<WzGridColumn> columns = {
        invoice,
        column(LineField::PZWH00, s.wideApprovalColumn ? 160 : 100),
        name,
        column(LineField::GGXH00, 156),
        column(LineField::GG0000, 63),
        column(LineField::WZXH00, 60),
        column(LineField::BZDW00, 41, true),
        numberColumn(LineField::BZSL00, 48),
        numberColumn(LineField::CGJBZ0, 69),
        numberColumn(LineField::WZJCL0, 49, true),
        numberColumn(LineField::LSJ000, 65, true),
        amount,
        arrival,
        dateColumn(LineField::FPRQ00),
        column(LineField::CJMC00, 199),
        batch,
        dateColumn(LineField::SCRQ00),
        numberColumn(LineField::YXQ000, 81),
        dateColumn(LineField::SXRQ00),
        column(LineField::GJMC00, 60, true),
        column(LineField::ZBXH00, 86),
        period,
        column(LineField::QGKSMC, 106),
        column(LineField::BZ0000, 133),
        column(LineField::XZZD01, 80),
        column(LineField::XZZD02, 80),
        column(LineField::XZZD03, 80),
        column(LineField::XZZD04, 80),
        column(LineField::MJPH00, 120),
        column(LineField::TXM000, 120),
        column(LineField::ZBDW00, 100),
        numberColumn(LineField::ZBDJ00, 65),
    };
    // These four start hidden, and StockInColumnOverrides() has no entry for them, so no parameter
    // brings them into view.
    for (WzGridColumn &c : columns) {
        const auto field = lineFieldByName(c.fieldName);
        if (field == LineField::MJPH00 || field == LineField::TXM000 || field == LineField::ZBDW00
            || field == LineField::ZBDJ00)
            c.visible = false;
    }
    // An override without a visibility or with an empty caption leaves that part of the design
    // column unchanged.
    for (const StockInColumnOverride &o : StockInColumnOverrides(s)) {
        for (WzGridColumn &c : columns) {
            if (c.fieldName != lineFieldName(o.field))
                continue;
            if (o.visible)
                c.visible = *o.visible;
            if (!o.caption.isEmpty())
                c.caption = o.caption;
        }
    }
    return columns;
}

// Gives one entry per column that depends on parameters: the eight flagged ones, the markup, the
// three specification columns, FPDWQK and the four extension fields. Columns not named here keep
// their design state.
QList<StockInColumnOverride> StockInColumnOverrides(const StockInWindowSettings &s)
{
    QList<StockInColumnOverride> overrides;
    const bool variant9 = s.variant(u"9");
    // Flag i belongs to kFlaggedColumns[i]; both follow the order of the parameter list and have
    // to be changed together.
    for (int i = 0; i < 8; ++i) {
        const LineField field = kFlaggedColumns[i];
        bool shown = isY(s.columnFlags[size_t(i)]);
        // The retail price needs two yeses: its own flag "Y" with showRetailPrice "N" still hides
        // the column.
        if (field == LineField::LSJ000)
            shown = shown && isY(s.showRetailPrice);
        overrides << StockInColumnOverride {field, shown, {}};
    }
    overrides << StockInColumnOverride {LineField::WZJCL0, isY(s.showMarkup), {}};
    // Variant "9" shows GGXH00 alone; elsewhere GG0000 and WZXH00 take its place, so the two forms
    // are never shown together.
    overrides << StockInColumnOverride {LineField::GGXH00, variant9, {}};
    overrides << StockInColumnOverride {LineField::GG0000, !variant9, {}};
    overrides << StockInColumnOverride {LineField::WZXH00, !variant9, {}};
    overrides << StockInColumnOverride {
        LineField::FPDWQK, isY(s.columnFlags[10]) || s.variant(u"4"), {}};
    for (int k = 0; k < 4; ++k) {
        // One parameter is both switch and caption: "N" hides the field, and any other text shows
        // it under that text. An empty one shows it under its design caption.
        const QString caption = s.extFieldCaptions[size_t(k)].trimmed();
        const bool shown = caption != u"N"_s;
        overrides << StockInColumnOverride {kExtFields[k], shown, shown ? caption : QString()};
    }
    if (variant9 || isY(s.registrationNumbers)) {
        // The approval number keeps its visibility from its own flag above.
        for (StockInColumnOverride &o : overrides) {
            // Changes the caption of the existing entry; a second entry for the same column would
            // have to repeat its visibility.
            if (o.field == LineField::PZWH00)
                o.caption = u"注册证号"_s;
        }
    }
    return overrides;
}

// Names the specification columns of both forms, so the lock holds whichever of them the variant
// shows.
QSet<LineField> StockInParameterReadOnlyFields(const StockInWindowSettings &s)
{
    if (isY(s.specReadOnly))
        return {LineField::GG0000, LineField::WZXH00, LineField::GGXH00};
    return {};
}

// Columns whose field name is no LineField are left out, so the result can be shorter than the
// input.
QList<ColumnCaption> CurrentColumnCaptions(const QList<GridColumnState> &columns)
{
    QList<ColumnCaption> captions;
    for (const GridColumnState &c : columns) {
        if (const auto field = lineFieldByName(c.fieldName))
            captions << ColumnCaption {*field, c.caption};
    }
    return captions;
}

// The order of the blocks counts, as later ones overwrite earlier ones. With both
// hideBatchAndMarkup and showManufacturer on, position 14 is first set to 80 and ends at 70. Most
// switches that are off restore nothing, so layout should arrive with its default fields.
void ApplyMaterialLookupParameters(MaterialLookupLayout &layout, const StockInWindowSettings &s)
{
    TQueryOption &o = layout.option;
    if (isY(s.hideBatchAndMarkup)) {
        o.TableName = u"VW_WZ_WZXZ00_HGLJG0"_s;
        setField(o, 3, true, 0, u"单位"_s);
        setField(o, 21, false);
        setField(o, 22, false);
        setField(o, 18, std::nullopt, 75);
        setField(o, 6, std::nullopt, 70);
        setField(o, 7, std::nullopt, 70);
        setField(o, 17, std::nullopt, 75);
        setField(o, 14, std::nullopt, 80);
    }
    if (isY(s.showManufacturer)) {
        setField(o, 14, std::nullopt, 70);
        setField(o, 20, true);
    }
    if (isY(s.stockInMaterialView)) {
        // Replaces the view chosen above when both switches are on.
        o.TableName = u"VW_WZ_WZRKXX"_s;
    } else {
        setField(o, 29, false);
        setField(o, 30, false);
    }
}

// Sets the row filter anew at each opening instead of adding to it, so the same option can be
// prepared repeatedly.
void PrepareMaterialLookupOnOpen(TQueryOption &option, const StockInWindowSettings &s)
{
    const QString dept = QString::number(s.deptId);
    // Commas around both sides make whole numbers match: in "12,35" department 35 is found as
    // ",35," but 3 is not. A blank after a comma in the parameter would prevent the match.
    const QString list = u","_s + s.allMaterialsDepts + u","_s;
    const bool seesAll = list.contains(u","_s + dept + u","_s);
    if (isY(s.storeroomMaterials) && !seesAll) {
        option.FilterStr = u"KFBMBH=?"_s;
        // One value for the single placeholder in FilterStr; the two have to change together,
        // which is why the other branch clears the list.
        option.FilterParams = {s.deptId};
    } else {
        option.FilterStr = u"SFYX00='Y'"_s;
        option.FilterParams.clear();
    }
    for (int k = 0; k < 4; ++k) {
        const QString caption = s.extFieldCaptions[size_t(k)].trimmed();
        if (caption != u"N"_s)
            setField(option, 25 + k, true, 40, caption);
    }
}

// The field order is relied on elsewhere: the header reads the name at 0 and GHDWID at 4, and
// FindLatestSupplier() selects its supplier row in the same order.
TQueryOption SupplierLookupOption(const StockInWindowSettings &s)
{
    TQueryOption o;
    o.TableName = u"VW_BM_WZGHDW"_s;
    o.addField(u"GHDWMC"_s, u"名称"_s, 220);
    o.addField(u"GHDWBH"_s, u"编码"_s, 70);
    o.addField(u"KHYY00"_s, u"开户银行"_s, 120, false);
    o.addField(u"YHZH00"_s, u"银行账号"_s, 120, false);
    o.addField(u"GHDWID"_s, u"ID"_s, 40, false);
    o.addField(u"PYSM00"_s, u"拼音编码"_s, 80);
    o.addField(u"WBSM00"_s, u"五笔编码"_s, 80);
    o.searchIn(u"GHDWBH"_s, u"GHDWMC"_s);
    if (isY(s.suppliersOfStoreroom)) {
        // Suppliers with no department or department 0 belong to every storeroom, so they stay in
        // beside the storeroom's own.
        o.FilterStr = u" (BMBH00=? or coalesce(BMBH00,0)=0) "_s;
        o.FilterParams = {s.deptId};
    }
    return o;
}

// Name first and staff number second, as buyerPicked() in the header expects.
TQueryOption BuyerLookupOption(const StockInWindowSettings &s)
{
    TQueryOption o;
    o.TableName = u"vw_bm_ygbm00"_s;
    o.addField(u"ZWXM00"_s, u"员工姓名"_s, 90);
    o.addField(u"YGBH00"_s, u"员工编号"_s, 70);
    o.addField(u"PYSM00"_s, u"拼音首码"_s, 70);
    o.addField(u"WBSM00"_s, u"五笔首码"_s, 70);
    // The staff number is a number; the staff's own code is what a clerk types.
    o.searchIn(u"XKH000"_s, u"ZWXM00"_s);
    // The same condition as in LoadBuyers(), so the lookup and the list restrict buyers alike; it
    // accepts any value containing the character 6.
    if (isY(s.buyersByNature))
        o.FilterStr = u" YGXZ00 like '%6%'"_s;
    return o;
}

TQueryOption DepartmentLookupOption()
{
    TQueryOption o;
    o.TableName = u"BM_BMBM00"_s;
    o.FilterStr = u"flag00='1'"_s;
    o.addField(u"BMMC00"_s, u"部门名称"_s, 120);
    o.addField(u"BH0000"_s, u"编号"_s, 60);
    o.addField(u"PYSM00"_s, u"拼音码"_s, 70);
    o.addField(u"WBSM00"_s, u"五笔码"_s, 70);
    o.addField(u"BMBH00"_s, u"ID"_s, 40, false);
    o.searchIn(u"BH0000"_s, u"BMMC00"_s);
    return o;
}

// The filter picks the approval number entries out of a table that tells its kinds of entry apart
// by ZDMC00.
TQueryOption ApprovalNumberLookupOption()
{
    TQueryOption o;
    o.TableName = u"BM_TYZD00"_s;
    o.FilterStr = u"ZDMC00='批准文号'"_s;
    o.addField(u"MC0000"_s, u"名称"_s, 200);
    o.addField(u"PYSM00"_s, u"拼音码"_s, 80);
    o.addField(u"WBSM00"_s, u"五笔码"_s, 80);
    o.addField(u"NBBH00"_s, u"ID"_s, 40, false);
    // Searched by its text code: the inner number is a number column.
    o.searchIn(u"BH0000"_s, u"MC0000"_s);
    return o;
}

// The code is selected first and the name second, giving the values and names of the list. The
// sorting also decides the default type, since the header preselects the first row.
ChoiceList LoadStockInTypes(SqlSession &db)
{
    return ReadChoices(db,
                   u"SELECT RCKBBH,RCKBMC FROM BM_RCKLB0 "
                   "WHERE RCKBZ0 = '1' AND SFYX00 = 'Y' order by RCKBBH"_s);
}

ChoiceList LoadBuyers(SqlSession &db, const StockInWindowSettings &s)
{
    QString sql = u"SELECT YGBH00,ZWXM00 FROM BM_YGBM00 "_s;
    if (isY(s.buyersByNature))
        sql += u"WHERE YGXZ00 like '%6%' "_s;
    // The pieces of the statement end in a blank, so the order by can follow directly with or
    // without the condition.
    return ReadChoices(db, sql + u"order by YGBH00"_s);
}

// "N" means no particular buyer is set and takes the first one. Otherwise the id is looked up:
// with the values 5 and 8, "8" gives 1 and "9" gives -1, which selects nobody.
int DefaultBuyerIndex(const ChoiceList &buyers, const QString &defaultBuyer)
{
    if (defaultBuyer == u"N"_s)
        return buyers.values.isEmpty() ? -1 : 0;
    return int(buyers.values.indexOf(defaultBuyer.trimmed()));
}

// Pairs of id and name, in the form the pick list of the ZBQNM0 column takes.
QList<QPair<QString, QString>> LoadTenderPeriods(SqlSession &db)
{
    QList<QPair<QString, QString>> periods;
    QSqlQuery q = db.select(u"Select ZBQNM0,ZBQMC0 from WZ_ZBQZD0 order by ZBQNM0"_s);
    while (q.next())
        periods << qMakePair(trimmedValue(q, 0), trimmedValue(q, 1));
    return periods;
}

// Returns the supplier of a recent stock-in of the storeroom; among the rows that qualify, the
// highest RCKID0 wins. The inner join drops documents whose supplier is not in the supplier view,
// so a supplier that can no longer be looked up is not proposed.
std::optional<LatestSupplier> FindLatestSupplier(SqlSession &db, qint64 storeroom)
{
    QSqlQuery q
        = db.select(u"select a.RCKID0, a.FHBMMC, a.FHBMBH, b.GHDWMC, b.GHDWBH, b.KHYY00, b.YHZH00,"
                    " b.GHDWID, b.PYSM00, b.WBSM00"
                    "  from WZ_RCK000 a join VW_BM_WZGHDW b on a.FHBMBH = b.GHDWID"
                    " where a.RCKLB0 = '1' and a.KFBMBH = ? and a.ZTBZ00 <> '4'"
                    "   and a.KDRQ00 in (select max(KDRQ00) from WZ_RCK000)"
                    " order by a.RCKID0 desc limit 1"_s,
                    {storeroom});
    if (!q.next())
        return std::nullopt;
    LatestSupplier latest;
    latest.docId = trimmedValue(q, 0);
    latest.supplierName = trimmedValue(q, 1);
    latest.supplierId = trimmedValue(q, 2);
    // Columns 3 to 9 are the seven fields of SupplierLookupOption() in its order, so the row reads
    // like one picked in the lookup and value 0 is the name.
    for (int i = 3; i <= 9; ++i)
        latest.supplierRow << trimmedValue(q, i);

    // The line with the highest RCKMXH stands for the document. The left join keeps that line when
    // its manufacturer is not on file; the id then remains and the name is empty.
    QSqlQuery line = db.select(u"select a.CJID00, b.SCCJZW from WZ_RCKMX0 a"
                               "  left join BM_WZSCCJ b on a.CJID00 = b.CJID00"
                               " where a.RCKID0 = ? order by a.RCKMXH desc limit 1"_s,
                               {latest.docId.toLongLong()});
    // A document without lines still yields its supplier, with both manufacturer fields empty.
    if (line.next()) {
        latest.manufacturerId = trimmedValue(line, 0);
        latest.manufacturerName = trimmedValue(line, 1);
    }
    return latest;
}

QString StockInWindowCaption()
{
    return u"物资入库"_s;
}

QString StockInTitle()
{
    return u"入   库   单"_s;
}

// Begins with two blanks where the hints for adding and modifying carry the word for their state;
// the key help after it is the same in all three.
QString StockInBrowseHint()
{
    return u"  Ctrl+Del删除一行   Ins 插入一行"_s;
}

QString StockInAddHint()
{
    return u"增加 Ctrl+Del删除一行   Ins 插入一行"_s;
}

QString StockInModifyHint()
{
    return u"修改 Ctrl+Del删除一行   Ins 插入一行"_s;
}

QString NothingToModifyMessage()
{
    return u"没有找到要修改的内容！"_s;
}

QString ConfirmedNoModifyMessage()
{
    return u"该入库单已经确认过，无法修改"_s;
}

QString NoDocumentToDeleteMessage()
{
    return u"出库单号不存在删除失效！"_s;
}

QString ConfirmedNoDeleteMessage()
{
    return u"该出库单已经确认过，无法删除"_s;
}

QString DeleteDocumentQuestion()
{
    return u"删除当前出库单所有数据，真的吗?"_s;
}

QString DeleteFailedMessage()
{
    return u"出库明细删除出错！"_s;
}

QString CancelEditQuestion()
{
    return u"还未保存,您真的要取消吗？"_s;
}

QString CloseUnsavedQuestion()
{
    return u"还未保存,您真的要退出吗？"_s;
}

QString DigitsOnlyMessage()
{
    return u"只能输入数字"_s;
}
