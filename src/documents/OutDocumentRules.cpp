/*
 * Holds the rules of the stock-out entry window: its texts, its lookups, the filling of a line
 * from a picked row, the amounts, and the check before saving. A lookup option fixes the order of
 * its columns, and the matching fill function reads the picked row by position, so the two must be
 * changed together. Prices and quantities travel as text and are turned into long double only to
 * calculate, then formatted back. ValidateStockOut reads the database for batch limits but changes
 * nothing; it reports the first problem found, with the row and field to go to.
 */
#include "documents/OutDocumentRules.h"

#include "common/text/AmountRounding.h"
#include "common/db/SqlSession.h"
#include "common/text/TextRoutines.h"
#include "documents/DocumentStatus.h"
#include "documents/LineEntryRules.h"

#include <QHash>
#include <QSqlQuery>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// QStringList::value returns an empty string beyond the end, so a picked row with fewer columns
// leaves the later fields blank instead of reading out of range.
QString at(const QStringList &values, int i)
{
    return values.value(i);
}

bool present(const QString &text)
{
    return !text.trimmed().isEmpty();
}

// Retail price from the issue price and the markup, to 4 decimals, from their texts.
QString retailFromMarkup(const QString &price, const QString &markup)
{
    // The markup is a fraction, not a percentage: price 3.3333 with markup 0.15 gives 3.833295,
    // rounded to 3.8333.
    return FormatFixed(RoundAmount(DecimalOrZero(price) * (1.0L + DecimalOrZero(markup)), 4), 4);
}

// Blank text stays blank instead of turning into a zero price, so "no price" and "price 0" remain
// distinct.
QString roundedTo(const QString &text, int decimals)
{
    if (!present(text))
        return {};
    return FormatFixed(RoundAmount(DecimalOrZero(text), decimals), decimals);
}

QString priceTimesQuantity(const QString &price, const QString &quantity, int decimals)
{
    return FormatFixed(RoundAmount(DecimalOrZero(price) * DecimalOrZero(quantity), decimals),
                       decimals);
}

// Row -1 means the problem belongs to the whole document and not to one line.
StockOutCheck refuse(const QString &message, int row, CkField field)
{
    StockOutCheck check;
    check.message = message;
    check.row = row;
    check.field = field;
    return check;
}

} // namespace

QString StockOutWindowCaption()
{
    return u"物资出库"_s;
}

QString StockOutTitle()
{
    return u"出   库   单"_s;
}

QString StockOutAddHint()
{
    return u"增加 Ctrl+Del删除一行   Ins 插入一行"_s;
}

QString StockOutModifyHint()
{
    return u"修改 Ctrl+Del删除一行   Ins 插入一行"_s;
}

QString StockOutBrowseHint()
{
    return u"  Ctrl+Del删除一行   Ins 插入一行"_s;
}

QString ReceiverRequiredMessage()
{
    return u"接受科室不能为空!"_s;
}

QString RecipientRequiredMessage()
{
    return u"领用人不能为空，请重新输入！"_s;
}

QString OverStockOnEnterMessage()
{
    return u"出库数量已大于库存数，请修改！"_s;
}

// The text ties yes to going back to edit and no to deleting the lines with quantity zero; code
// that handles the answer has to keep to that.
QString StockOutZeroQuantityQuestion()
{
    return u"本单有记录为零，不能保存，是否修改？,选择是：修改，否：删除数量为零的记录！"_s;
}

QString StockOutSavedMessage(const QString &number)
{
    return u"出库单["_s + number + u"]保存成功！"_s;
}

QString StockOutChangedMessage()
{
    return DocumentChangedMessage();
}

QString StockOutNothingToModifyMessage()
{
    return u"没有找到要修改的内容！"_s;
}

QString StockOutConfirmedNoModifyMessage()
{
    return u"该出库单已经确认过，无法修改"_s;
}

QString StockOutMissingOnDeleteMessage()
{
    return u"出库单号不存在删除失效！"_s;
}

QString StockOutConfirmedNoDeleteMessage()
{
    return u"该出库单已经确认过，无法删除"_s;
}

QString DeleteStockOutQuestion()
{
    return u"删除当前出库单所有数据，真的吗?"_s;
}

QString DeleteStockOutFailedMessage()
{
    return u"出库明细删除出错！"_s;
}

QString StockOutNotSavedQuestion()
{
    return NotSavedQuestion();
}

QString ConfirmStockOutAfterSaveQuestion()
{
    return u"是否直接确认，并减少库存？"_s;
}

// No filter is set here; SetReceiverFilter adds the one for the chosen out-type. BMID00 is hidden
// but needed, as it is the id that documents store in SHBMBH.
TQueryOption ReceiverLookupOption()
{
    TQueryOption o;
    o.TableName = u"VW_WZ_CJBM00"_s;
    o.addField(u"BMMC00"_s, u"名称"_s, 150);
    o.addField(u"BMBH00"_s, u"编码"_s, 70);
    o.addField(u"PYSM00"_s, u"拼音编码"_s, 80);
    o.addField(u"WBSM00"_s, u"五笔编码"_s, 80);
    o.addField(u"BMID00"_s, u"BMID00"_s, 0, false);
    o.searchIn(u"BMBH00"_s, u"BMMC00"_s);
    return o;
}

// Text and parameters are cleared first and then set as a pair, so that a filter from an earlier
// out-type cannot leave a value without a placeholder. A type that meets none of the conditions
// ends with no filter.
void SetReceiverFilter(TQueryOption &option, const QString &typeName,
                       const OutDocumentSettings &settings)
{
    const QString type = typeName.trimmed();
    option.FilterStr.clear();
    option.FilterParams.clear();
    if (type == QString::fromUtf16(kTypeIssue)) {
        option.FilterStr = u" YWCJBZ = 'N'"_s;
    } else if (OutDocumentSettings::yes(settings.receiversPerDept)) {
        // Receivers with no XZBMBH, or with 0 there, are offered to every department along with
        // the department's own.
        option.FilterStr = u" (XZBMBH=? or coalesce(XZBMBH,0)=0) "_s;
        option.FilterParams = {settings.deptId};
    }
    // Runs last and replaces whatever was set above, the department filter included. With variant
    // 4 and type 销售出库, only a receiver whose trimmed name is 销售出库 remains.
    if (settings.variant(u"4") && (type == u"销售出库"_s || type == u"加工出库"_s)) {
        option.FilterStr = u" YWCJBZ = 'Y' and trim(BMMC00) = ?"_s;
        option.FilterParams = {type};
    }
}

TQueryOption RecipientLookupOption()
{
    TQueryOption o;
    o.TableName = u"BM_YGBM00"_s;
    o.addField(u"ZWXM00"_s, u"姓名"_s, 100);
    o.addField(u"XKH000"_s, u"胸卡号"_s, 80);
    o.addField(u"PYSM00"_s, u"拼音编码"_s, 80);
    o.addField(u"WBSM00"_s, u"五笔编码"_s, 80);
    o.addField(u"YGBH00"_s, u"YGBH00"_s, 0, false);
    o.searchIn(u"XKH000"_s, u"ZWXM00"_s);
    return o;
}

// The positions of these columns are a contract with FillLineFromStock: WZMC00 is 0, WZID00 is 8,
// KCID00 is 17, BZDW00 is 24. Hidden columns count too, so a new one may not be inserted in
// between without renumbering there.
TQueryOption StockLookupOption(const OutDocumentSettings &settings)
{
    // The compact layout hides batch number and markup and widens some of the remaining columns.
    // The manufacturer is hidden with them unless its own setting asks for it.
    const bool compact = OutDocumentSettings::yes(settings.hideBatchAndMarkup);
    const bool withMaker = OutDocumentSettings::yes(settings.lookupManufacturer);
    TQueryOption o;
    o.TableName = u"VW_WZ_CKKCCX"_s;
    o.addField(u"WZMC00"_s, u"名称"_s, 170);
    o.addField(u"GG0000"_s, u"规格"_s, compact ? 70 : 90);
    o.addField(u"WZXH00"_s, u"型号"_s, compact ? 70 : 60);
    o.addField(u"JLDW00"_s, u"单位"_s, 40);
    o.addField(u"CKPFJ0"_s, u"单价"_s, compact ? 70 : 60);
    o.addField(u"KCZSL0"_s, u"库存数"_s, compact ? 75 : 60);
    o.addField(u"PYSM00"_s, u"PYSM00"_s, 0, false);
    o.addField(u"WBSM00"_s, u"WBSM00"_s, 0, false);
    o.addField(u"WZID00"_s, u"WZID00"_s, 0, false);
    o.addField(u"GJMC00"_s, u"GJMC00"_s, 0, false);
    o.addField(u"PH0000"_s, u"批号"_s, 80, !compact);
    o.addField(u"SXRQ00"_s, u"SXRQ00"_s, 0, false);
    o.addField(u"CKLSJ0"_s, u"CKLSJ0"_s, 0, false);
    o.addField(u"CJID00"_s, u"CJID00"_s, 0, false);
    o.addField(u"CJMC00"_s, u"生产厂家"_s, 120, !compact || withMaker);
    o.addField(u"WZSXMC"_s, u"WZSXMC"_s, 0, false);
    o.addField(u"YXQ000"_s, u"YXQ000"_s, 0, false);
    o.addField(u"KCID00"_s, u"KCID00"_s, 0, false);
    o.addField(u"WZLBMC"_s, u"物资类别"_s, withMaker ? 70 : 80);
    o.addField(u"CGJ000"_s, u"CGJ000"_s, 0, false);
    o.addField(u"WZJCL0"_s, u"加成率"_s, 50, !compact);
    o.addField(u"GGXH00"_s, u"GGXH00"_s, 0, false);
    o.addField(u"CGJBZ0"_s, u"CGJBZ0"_s, 0, false);
    o.addField(u"BZBHSL"_s, u"BZBHSL"_s, 0, false);
    o.addField(u"BZDW00"_s, u"BZDW00"_s, 0, false);
    AddExtFieldColumns(o);
    o.searchIn(u"WZDMBM"_s, u"WZMC00"_s);
    o.RecordNumber = 30;
    // Only batches of the login storeroom; the view offers only those holding stock.
    o.FilterStr = u"KCBMBH=?"_s;
    o.FilterParams = {settings.deptId};
    return o;
}

// The positions are a contract with FillLineFromIssued and differ from the stock lookup: the code
// stands first, so the name is 1, KCID00 is 2 and BZDW00 is 26.
TQueryOption IssuedLookupOption(const OutDocumentSettings &settings, const QString &recipientId)
{
    TQueryOption o;
    o.TableName = u"vw_wz_ckkssl"_s;
    o.addField(u"wzdmbm"_s, u"物资代码"_s, 80);
    o.addField(u"wzmc00"_s, u"名称"_s, 150);
    o.addField(u"kcid00"_s, u"kcid00"_s, 0, false);
    o.addField(u"wzlbmc"_s, u"物资类别"_s, 80);
    o.addField(u"wzsxmc"_s, u"wzsxmc"_s, 0, false);
    o.addField(u"wzid00"_s, u"wzid00"_s, 0, false);
    o.addField(u"cjid00"_s, u"cjid00"_s, 0, false);
    o.addField(u"cjmc00"_s, u"cjmc00"_s, 0, false);
    o.addField(u"WZGG00"_s, u"规格"_s, 80);
    o.addField(u"wzxh00"_s, u"型号"_s, 60);
    o.addField(u"wzdw00"_s, u"单位"_s, 40);
    o.addField(u"yxq000"_s, u"yxq000"_s, 0, false);
    o.addField(u"sxrq00"_s, u"sxrq00"_s, 0, false);
    o.addField(u"crksl0"_s, u"出库数量"_s, 60);
    o.addField(u"ckpfj0"_s, u"出库价"_s, 60);
    o.addField(u"cgj000"_s, u"cgj000"_s, 0, false);
    o.addField(u"lsj000"_s, u"lsj000"_s, 0, false);
    o.addField(u"wzjcl0"_s, u"wzjcl0"_s, 0, false);
    o.addField(u"ph0000"_s, u"ph0000"_s, 0, false);
    o.addField(u"pysm00"_s, u"拼音码"_s, 70);
    o.addField(u"wbsm00"_s, u"五笔码"_s, 70);
    o.addField(u"kfbmbh"_s, u"kfbmbh"_s, 0, false);
    o.addField(u"gjmc00"_s, u"gjmc00"_s, 0, false);
    o.addField(u"GGXH00"_s, u"GGXH00"_s, 0, false);
    o.addField(u"CGJBZ0"_s, u"CGJBZ0"_s, 0, false);
    o.addField(u"BZBHSL"_s, u"BZBHSL"_s, 0, false);
    o.addField(u"BZDW00"_s, u"BZDW00"_s, 0, false);
    AddExtFieldColumns(o);
    o.InputFieldBM = u"wzdmbm"_s;
    o.InputFieldMC = u"DMMC00"_s;
    o.InputFieldPYM = u"pysm00"_s;
    o.InputFieldWBM = u"wbsm00"_s;
    o.RecordNumber = 30;
    // What the recipient holds from this storeroom's batches: another storeroom's batch
    // cannot take the goods back.
    o.FilterStr = u"CGYGBH=? and kfbmbh=?"_s;
    // A recipient id that is blank or not a number becomes 0 here.
    o.FilterParams = {recipientId.trimmed().toLongLong(), settings.deptId};
    return o;
}

// The fill functions expect these columns after the fixed ones, from position 25 in the stock
// lookup and from 27 in the issued one, counting from 0.
void ShowExtFieldsInLookup(TQueryOption &option, int firstColumn, const OutDocumentSettings &settings)
{
    ShowExtFieldColumns(option, firstColumn, settings.extFieldCaptions);
}

// Copies a batch picked through StockLookupOption into the line. It returns false with the line
// untouched when the row is too short to be a real pick. The quantity CRKSL0 is not set here.
bool FillLineFromStock(OutDocumentLine &line, const QStringList &values,
                       const OutDocumentSettings &settings)
{
    if (values.size() < 7)
        return false;
    line[CkField::WZMC00] = at(values, 0);
    line[CkField::GG0000] = at(values, 1);
    line[CkField::WZXH00] = at(values, 2);
    line[CkField::WZDW00] = at(values, 3);
    line[CkField::CKPFJ0] = at(values, 4);
    line[CkField::JCS000] = at(values, 5);
    line[CkField::WZID00] = at(values, 8);
    line[CkField::GJMC00] = at(values, 9);
    line[CkField::PH0000] = at(values, 10);
    line[CkField::SXRQ00] = at(values, 11);
    line[CkField::CJID00] = at(values, 13);
    line[CkField::CJMC00] = at(values, 14);
    line[CkField::WZSXMC] = at(values, 15);
    line[CkField::KCID00] = at(values, 17);
    line[CkField::WZLBMC] = at(values, 18);
    line[CkField::CGJ000] = at(values, 19);
    line[CkField::WZJCL0] = at(values, 20);
    line[CkField::GGXH00] = at(values, 21);
    line[CkField::CGJBZ0] = at(values, 22);
    line[CkField::BZBHSL] = at(values, 23);
    line[CkField::BZDW00] = at(values, 24);
    // Only fields configured to come from the material are overwritten; the others keep what the
    // line already holds.
    for (int k = 0; k < 4; ++k) {
        if (OutDocumentSettings::yes(settings.extFieldFromMaterial[size_t(k)]))
            line[ckExtField(k)] = at(values, 25 + k);
    }
    // The batch's retail price decides whether the line has one; the batch's own
    // value is not taken.
    const QString batchRetail = at(values, 12);
    const QString markup = at(values, 20);
    // A batch without a retail price leaves the line without one, even if it has a markup.
    // Otherwise the price is worked out from the issue price as picked, before that is rounded
    // below: 10 with markup 0.15 gives 11.5.
    if (!present(batchRetail))
        line[CkField::LSJ000].clear();
    else if (present(markup))
        line[CkField::LSJ000] = retailFromMarkup(at(values, 4), markup);
    line[CkField::CKPFJ0] = roundedTo(line[CkField::CKPFJ0], 4);
    // The retail price is rounded a second time, from 4 decimals to the configured number: 3.8333
    // becomes 3.83 with 2 decimals.
    line[CkField::LSJ000] = roundedTo(line[CkField::LSJ000], settings.decimals);
    return true;
}

// Copies goods the recipient holds, picked through IssuedLookupOption, into a line that takes them
// back. Besides a short row it also refuses one with a blank name, and leaves the line untouched
// in both cases.
bool FillLineFromIssued(OutDocumentLine &line, const QStringList &values,
                        const OutDocumentSettings &settings)
{
    if (values.size() < 7 || !present(at(values, 1)))
        return false;
    line[CkField::WZMC00] = at(values, 1);
    line[CkField::KCID00] = at(values, 2);
    line[CkField::WZLBMC] = at(values, 3);
    line[CkField::WZSXMC] = at(values, 4);
    line[CkField::WZID00] = at(values, 5);
    line[CkField::CJID00] = at(values, 6);
    line[CkField::CJMC00] = at(values, 7);
    line[CkField::GG0000] = at(values, 8);
    line[CkField::WZXH00] = at(values, 9);
    line[CkField::WZDW00] = at(values, 10);
    line[CkField::SXRQ00] = at(values, 12);
    // For goods taken back, the stock field holds the issued quantity from the lookup, not what
    // the storeroom has.
    line[CkField::JCS000] = at(values, 13);
    line[CkField::CKPFJ0] = at(values, 14);
    line[CkField::CGJ000] = at(values, 15);
    // The retail price recorded at issue wins; only when it is blank is one derived from price and
    // markup. This is the reverse of FillLineFromStock, which does not take the recorded value.
    line[CkField::LSJ000] = present(at(values, 16))
        ? at(values, 16)
        : retailFromMarkup(at(values, 14), at(values, 17));
    line[CkField::WZJCL0] = at(values, 17);
    line[CkField::PH0000] = at(values, 18);
    line[CkField::GJMC00] = at(values, 22);
    line[CkField::GGXH00] = at(values, 23);
    line[CkField::CGJBZ0] = at(values, 24);
    line[CkField::BZBHSL] = at(values, 25);
    line[CkField::BZDW00] = at(values, 26);
    // The test differs from the stock case: here each extra field in use is copied, wherever its
    // value first came from.
    for (int k = 0; k < 4; ++k) {
        if (settings.extFieldInUse(k))
            line[ckExtField(k)] = at(values, 27 + k);
    }
    line[CkField::LSJ000] = roundedTo(line[CkField::LSJ000], settings.decimals);
    return true;
}

// Multiplies the prices as they stand in the line and rounds only the product, so 2.5 times 3
// gives 7.5 at the given decimals. A negative quantity gives a negative amount.
QString LineAmount(const OutDocumentLine &line, int decimals)
{
    return priceTimesQuantity(line[CkField::CKPFJ0], line[CkField::CRKSL0], decimals);
}

QString LineRetailAmount(const OutDocumentLine &line, int decimals)
{
    return priceTimesQuantity(line[CkField::LSJ000], line[CkField::CRKSL0], decimals);
}

// Compares after rounding to 2 decimals, so 0.004 and -0.004 count as zero while 0.01 does not.
bool QuantityRoundsToZero(const QString &quantity)
{
    return RoundAmount(DecimalOrZero(quantity), 2) == 0.0L;
}

// Returns the question to ask before saving, or an empty string when there is nothing to ask. An
// unusable setting asks nothing here, since ValidateStockOut refuses it with its own message.
QString StockOutLineCapQuestion(int lineCount, const QString &lineCap)
{
    // With "N", 10 lines raise no question and 11 or 12 do; from 13 on ValidateStockOut refuses
    // the document.
    if (lineCap.trimmed() == u"N"_s)
        return lineCount > 10 ? u"单据最多只能输入十二条，是否保存？"_s : QString();
    const RequisitionLineCap cap = ParseRequisitionLineCap(lineCap);
    if (!cap.valid || !cap.most)
        return {};
    return RequisitionLineCapQuestion(lineCount, *cap.most);
}

// Checks run from the receiver through the setting and the lines to the line count, and the first
// failure ends them. A bad line is therefore reported before an excessive number of lines. The ok
// flag is set only at the very end.
StockOutCheck ValidateStockOut(SqlSession &db, const StockOutCheckInput &input,
                               const OutDocumentSettings &settings)
{
    const QString type = input.typeName.trimmed();
    const bool returnToStock = type == QString::fromUtf16(kTypeReturnToStock);
    // Both the text and the id are needed: text typed without picking an entry leaves no id to
    // save. A loss has no receiver, so it skips this test.
    if (type != QString::fromUtf16(kTypeLoss)
        && (input.receiverText.trimmed().isEmpty() || input.receiverId.trimmed().isEmpty())) {
        StockOutCheck check;
        check.message = ReceiverRequiredMessage();
        check.focusReceiver = true;
        return check;
    }
    const RequisitionLineCap cap = ParseRequisitionLineCap(settings.lineCap);
    if (!cap.valid)
        return refuse(LineCapSettingMessage(), -1, CkField::WZMC00);

    // What the lines before take from each batch.
    QHash<QString, long double> taken;
    // Guarded because front() on an empty list is undefined; an empty document gets this far and
    // is refused only at the end.
    const QString firstCategory
        = input.lines.empty() ? QString() : input.lines.front()[CkField::WZSXMC];
    for (int row = 0; row < int(input.lines.size()); ++row) {
        const OutDocumentLine &line = input.lines[size_t(row)];
        const QString name = line[CkField::WZMC00].trimmed();
        if (name.isEmpty())
            return refuse(u"WZMC00物资名称不能为空!"_s, row, CkField::WZMC00);
        const QString quantityText = line[CkField::CRKSL0].trimmed();
        if (quantityText.isEmpty())
            return refuse(u"CRKSL0出入库数量不能为空!"_s, row, CkField::CRKSL0);
        // The sign is dropped, so a line of -3 counts as 3 against its batch and cannot make room
        // for another line.
        const long double quantity = std::fabs(DecimalOrZero(quantityText));
        if (!returnToStock) {
            // A blank stock figure passes, leaving the decision to the batch check below; only a
            // figure that is present and zero is refused. Goods taken back skip this, as they do
            // not draw on stock.
            const QString stock = line[CkField::JCS000].trimmed();
            if (!stock.isEmpty() && DecimalOrZero(stock) == 0.0L)
                return refuse(u"JCS000为零(即库存为零)不能出库!请您修改下"_s, row, CkField::WZMC00);
            if (quantity > 999999999.0L)
                return refuse(u"CRKSL0超过有效范围!"_s, row, CkField::CRKSL0);
        }
        if (!IsValidDate8(line[CkField::MJRQ00]))
            return refuse(name + u":失效日期错误!"_s, row, CkField::MJRQ00);
        // The names are compared exactly, without trimming, against the first line's.
        if (OutDocumentSettings::yes(settings.oneCategoryOnly)
            && line[CkField::WZSXMC] != firstCategory)
            return refuse(u"同一张出库单只能保存相同类别的物资!"_s, row, CkField::WZMC00);

        // Goods taken back are held against what was issued only under variant 8; otherwise their
        // quantity has no upper limit here.
        if (returnToStock && !settings.variant(u"8"))
            continue;
        const QString batch = line[CkField::KCID00].trimmed();
        bool batchOk = false;
        const qlonglong batchId = batch.toLongLong(&batchOk);
        QVariant limit;
        // A line without a numeric batch id gets limit 0, so any quantity above zero is refused.
        if (!batchOk) {
            limit = u"0"_s;
        } else if (returnToStock) {
            // The limit is what this recipient holds of the batch from this storeroom, the same
            // conditions as in IssuedLookupOption. Read as text, the sum reaches DecimalOrZero
            // with its decimal digits intact.
            limit = db.scalar(u"select coalesce(sum(crksl0), 0)::text from vw_wz_ckkssl"
                              " where kcid00 = ? and CGYGBH = ? and kfbmbh = ?"_s,
                              {batchId, input.recipientId.trimmed().toLongLong(), settings.deptId});
        } else {
            limit = db.scalar(u"select coalesce(KCZSL0, 0)::text from WZ_KC0000 where KCID00 = ?"_s,
                              {batchId});
        }
        // A batch not seen before starts at 0, and later lines add to it. With 10 in stock, lines
        // of 6 and 5 from one batch each fit alone, but the second brings the sum to 11 and is
        // refused on its row; 6 and 4 pass, since the limit itself is allowed.
        long double &sum = taken[batch];
        sum += quantity;
        if (sum > DecimalOrZero(limit.toString()))
            return refuse((input.nameInBatchMessage ? name + u":"_s : QString())
                              + u"出库数量不能大于本批次库存数!"_s,
                          row, CkField::CRKSL0);
    }

    const int count = int(input.lines.size());
    if (settings.lineCap.trimmed() == u"N"_s && count >= 13)
        return refuse(u"一张单据最多允许输入十二条物资!"_s, -1, CkField::WZMC00);
    // The cap is inclusive: with a cap of 10, 10 lines pass and 11 are refused.
    if (cap.most && count > *cap.most)
        return refuse(LineCapExceededMessage(*cap.most), -1, CkField::WZMC00);
    // An empty document is refused with an empty message, so the caller has to go by ok and not by
    // whether there is text to show.
    if (count == 0)
        return refuse({}, -1, CkField::WZMC00);
    StockOutCheck ok;
    ok.ok = true;
    return ok;
}
