/*
 * Holds the rules and the SQL of the equipment stock-in document, from its texts and grid columns
 * to loading, checking, saving and deleting. A new document takes its id and number from
 * StartEquipmentDocument, gets lines through ApplyPickedAsset or ReadOpenOrder, and is checked by
 * ValidateEquipmentLines, which may remove a row and so belongs before SaveEquipmentStockIn.
 * Saving and deleting each run in one transaction and report a DbError as an outcome naming the
 * step reached. The purchase order links them: saving sets its CGJHBZ to '1' and keeps its id in
 * BZ0000, where deleting finds it to set '0' again.
 */
#include "purchasing/EquipmentStockIn.h"

#include "common/text/AmountRounding.h"
#include "common/db/DbError.h"
#include "common/db/SqlSession.h"
#include "documents/DocumentEntry.h"
#include "documents/DocumentStatus.h"

#include <QSqlQuery>

#include <algorithm>

using namespace Qt::StringLiterals;

QString EquipmentStockInTitle()
{
    return u"入  库  单"_s;
}

QString NotEquipmentStoreroomMessage()
{
    return u"所在部门不是仓库，无法进行入库处理！"_s;
}

QString EquipmentNothingToModifyMessage()
{
    return u"没有找到要修改的内容！"_s;
}

QString EquipmentAuditedNoModifyMessage()
{
    return u"该入库单已经审核无法修改"_s;
}

QString EquipmentAuditedNoDeleteMessage()
{
    return u"该入库单已经审核无法删除"_s;
}

QString EquipmentNoDocumentToDeleteMessage()
{
    return u"入库单号不存在删除失效！"_s;
}

QString EquipmentDeleteQuestion()
{
    return u"删除当前入库单所有数据，真的吗?"_s;
}

QString EquipmentNoAssetLineMessage()
{
    return u"无法定位你要添加附件的资产主件！"_s;
}

QString EquipmentNothingToSaveMessage()
{
    return u"没找到保存的内容！"_s;
}

QString EquipmentSaveFailedMessage()
{
    return u"保存数据出错!"_s;
}

QString EquipmentLinesSaveFailedMessage()
{
    return u"明细保存失败，请检查后重新保存！"_s;
}

QString EquipmentAccessoryUpdateFailedMessage()
{
    return u"更新附件明细时出错！"_s;
}

QString EquipmentOrderTakenMessage()
{
    return u"该采购单已被其他入库单调用，请重新选择采购单！"_s;
}

QString EquipmentSecondOrderMessage()
{
    return u"本入库单已经调用过采购单，不能再次调用！"_s;
}

QString EquipmentModeText(EquipmentEditState state)
{
    switch (state) {
    case EquipmentEditState::Add:
        return u"增加"_s;
    case EquipmentEditState::Modify:
        return u"修改"_s;
    case EquipmentEditState::Browse:
        break;
    }
    return u"浏览"_s;
}

// Every value other than '2' and '3' reads as unaudited, an empty one included.
QString EquipmentStatusText(const QString &SHBZ00)
{
    const QString s = SHBZ00.trimmed();
    if (s == u"3"_s)
        return u"已作废"_s;
    if (s == u"2"_s)
        return u"已审核"_s;
    return u"未审核"_s;
}

// ---- the lines grid --------------------------------------------------------------------

const QString kMoneyFormat = u"0.00##"_s;

// The order matters beyond display: EquipmentLineEnterField walks this list from left to right,
// and ValidateEquipmentLines counts blanks over it, so a column added here also shifts the meaning
// of its limit of 7.
QStringList EquipmentLineGridFields()
{
    return {u"FPH000"_s, u"ZWPM00"_s, u"SBBH00"_s, u"GG0000"_s, u"XH0000"_s,
            u"SL0000"_s, u"JLDW00"_s, u"DJ0000"_s, u"ZJE000"_s, u"CJMC00"_s,
            u"FJBZ00"_s, u"HTH000"_s, u"BZ0000"_s};
}

// LoadEquipmentLines puts these names straight into its select, so each must be a column of
// vw_SB_RCKMX0.
QStringList EquipmentLineFields()
{
    return EquipmentLineGridFields()
        + QStringList {u"RCMXID"_s, u"RCKID0"_s, u"RKDH00"_s, u"SBID00"_s, u"CJID00"_s,
                       u"CXBZ00"_s};
}

QList<WzGridColumn> EquipmentLineColumns()
{
    WzGridColumn accessories = ReadOnlyColumn(u"FJBZ00"_s, u"附件"_s, 60);
    accessories.pickList = {{u"1"_s, u"有附件"_s}, {u"2"_s, u"无附件"_s}};
    accessories.alignment = Qt::AlignCenter;
    // Reopens a column for typing. The columns wrapped in it are the ones EquipmentTypedLineFields
    // lists, and the two must be changed together.
    auto typed = [](WzGridColumn c) {
        c.readOnly = false;
        return c;
    };
    return {
        WithFooter(typed(ReadOnlyColumn(u"FPH000"_s, u"发票号"_s, 100)), FooterKind::Text,
                   u"合计金额："_s),
        ReadOnlyColumn(u"ZWPM00"_s, u"资产名称"_s, 150),
        ReadOnlyColumn(u"SBBH00"_s, u"资产编号"_s, 80),
        ReadOnlyColumn(u"GG0000"_s, u"规格"_s, 90),
        ReadOnlyColumn(u"XH0000"_s, u"型号"_s, 90),
        typed(NumberColumn(u"SL0000"_s, u"数量"_s, 60)),
        ReadOnlyColumn(u"JLDW00"_s, u"单位"_s, 45),
        typed(NumberColumn(u"DJ0000"_s, u"单价"_s, 90, kMoneyFormat)),
        WithFooter(NumberColumn(u"ZJE000"_s, u"金额"_s, 100, kMoneyFormat), FooterKind::Sum),
        ReadOnlyColumn(u"CJMC00"_s, u"供货商"_s, 180),
        accessories,
        typed(ReadOnlyColumn(u"HTH000"_s, u"合同号"_s, 100)),
        typed(ReadOnlyColumn(u"BZ0000"_s, u"备注"_s, 140)),
    };
}

QSet<QString> EquipmentTypedLineFields()
{
    return {u"FPH000"_s, u"SL0000"_s, u"DJ0000"_s, u"HTH000"_s, u"BZ0000"_s};
}

// Judges one character by itself, not the text it would produce. A minus sign is refused for
// quantity and price, and columns without a rule of their own take everything.
bool EquipmentLineAcceptsKey(const QString &field, QChar c)
{
    if (field == u"FPH000"_s)
        return c.isDigit() || isAsciiLetter(c);
    if (field == u"SL0000"_s || field == u"DJ0000"_s)
        return c.isDigit() || c == u'.';
    return true;
}

QString EquipmentLineEnterField(const QString &field)
{
    static const QStringList path = {u"FPH000"_s, u"ZWPM00"_s, u"SL0000"_s, u"DJ0000"_s,
                                     u"CJMC00"_s};
    const QStringList grid = EquipmentLineGridFields();
    // CJMC00 is at index 9, so it and the columns after it end the line, as does an unknown field.
    // From any column before it the loop below finds a target, because CJMC00 itself is on the
    // path.
    const qsizetype at = grid.indexOf(field);
    if (at < 0 || at >= grid.indexOf(u"CJMC00"_s))
        return {};
    // The next column on the entry path to the right of this one.
    for (qsizetype i = at + 1; i < grid.size(); ++i) {
        // From ZWPM00 only path columns count: SBBH00, GG0000 and XH0000 are passed over and
        // SL0000 is next. From the other columns the nearest one to the right is taken unless it
        // is JLDW00 or ZJE000, so SBBH00 leads to GG0000, while SL0000 skips JLDW00 and leads to
        // DJ0000.
        if (path.contains(grid[i]) || (field != u"ZWPM00"_s && grid[i] != u"JLDW00"_s
                                       && grid[i] != u"ZJE000"_s))
            return grid[i];
    }
    return {};
}

// Changes to other fields return at once, so callers can pass whichever field was edited. The
// amount is written only when PositiveProduct gives a text; otherwise the line keeps the amount it
// had.
void DeriveEquipmentLine(EquipmentRowModel &lines, int row, const QString &field)
{
    if (field != u"SL0000"_s && field != u"DJ0000"_s)
        return;
    const QString amount = PositiveProduct(lines.value(row, u"SL0000"_s), lines.value(row, u"DJ0000"_s));
    if (!amount.isEmpty())
        lines.setValue(row, u"ZJE000"_s, amount);
}

bool ApplyPickedAsset(EquipmentRowModel &lines, int row, const QStringList &values,
                      const QString &text, const QString &docId, const QString &number)
{
    // Nine values are needed because the asset id is read from index 8. The test comes before the
    // first setValue, so a refused pick leaves the line untouched.
    if (values.size() < 9 || text.trimmed().isEmpty() || row < 0 || row >= lines.count())
        return false;
    lines.setValue(row, u"ZWPM00"_s, values[0].trimmed());
    lines.setValue(row, u"JLDW00"_s, values[1].trimmed());
    lines.setValue(row, u"GG0000"_s, values[2].trimmed());
    lines.setValue(row, u"DJ0000"_s, values[3].trimmed());
    lines.setValue(row, u"XH0000"_s, values[4].trimmed());
    lines.setValue(row, u"SBBH00"_s, values[5].trimmed());
    lines.setValue(row, u"SBID00"_s, values[8].trimmed());
    // A stored line keeps the flag of the accessories it has.
    if (lines.value(row, u"FJBZ00"_s).isEmpty())
        lines.setValue(row, u"FJBZ00"_s, u"2"_s);
    lines.setValue(row, u"RCKID0"_s, docId);
    lines.setValue(row, u"RKDH00"_s, number.trimmed());
    // The pick has just replaced the price, so the amount is derived as if the price had been
    // typed. On a line with no quantity yet, the amount follows once SL0000 is entered and
    // derived.
    DeriveEquipmentLine(lines, row, u"DJ0000"_s);
    return true;
}

// Changes the lines as well as checking them, and stops at the first fault, giving its row and
// field. An empty grid passes with ok still true, also when its one line has just been dropped
// here.
EquipmentLineCheck ValidateEquipmentLines(EquipmentRowModel &lines)
{
    EquipmentLineCheck check;
    if (lines.count() > 0) {
        const int last = lines.count() - 1;
        const QStringList grid = EquipmentLineGridFields();
        const auto empty = std::count_if(grid.begin(), grid.end(), [&](const QString &f) {
            return lines.value(last, f).trimmed().isEmpty();
        });
        // A line with 5 of its 13 values filled has 8 blanks and goes; one with 6 filled has 7
        // blanks, stays, and must pass the checks below. Only the last line is treated this way,
        // and values of spaces alone count as blank.
        if (empty > 7) {
            lines.removeRow(last);
            check.droppedLast = true;
        }
    }
    // The order decides which gap is reported first when a line has several; the quantity, tested
    // separately because zero is refused too, comes before all of them.
    static const QList<QPair<QString, QString>> required = {{u"ZWPM00"_s, u"资产名称"_s},
                                                            {u"DJ0000"_s, u"单价"_s},
                                                            {u"ZJE000"_s, u"金额"_s},
                                                            {u"FJBZ00"_s, u"附件标志"_s}};
    for (int row = 0; row < lines.count(); ++row) {
        if (DecimalOrZero(lines.value(row, u"SL0000"_s)) == 0.0L) {
            // The assignment replaces the whole result, so droppedLast is passed along; otherwise
            // the caller would not learn that a row has gone from the grid.
            check = {false, check.droppedLast, row, u"SL0000"_s, u"数量不能为零或为空!"_s};
            return check;
        }
        for (const auto &[field, label] : required) {
            if (lines.value(row, field).trimmed().isEmpty()) {
                check = {false, check.droppedLast, row, field, label + u"不能为空!"_s};
                return check;
            }
        }
    }
    return check;
}

// ---- reading -------------------------------------------------------------------------

ChoiceList LoadEquipmentStockInTypes(SqlSession &db)
{
    return ReadChoices(db, u"select RCLXID, RCLXMC from vw_SB_RCKLX0 where RCKBZ0 = '1'"
                          " order by RCLXID"_s);
}

ChoiceList LoadEquipmentStorerooms(SqlSession &db)
{
    return ReadChoices(db, u"select BMBH00, BMMC00 from vw_SB_BMBM00 where BMXZ00 = 'b'"
                          " order by BH0000, BMBH00"_s);
}

// One list serves as the select's columns and as the keys of the record, so a header field added
// below must be added to the list as well. The result is empty when the view has no row for docId.
std::optional<EquipmentHeader> LoadEquipmentHeader(SqlSession &db, qint64 docId)
{
    static const QStringList fields = {u"RCKID0"_s, u"RCKDH0"_s, u"LXID00"_s, u"CKBH00"_s,
                                       u"CBR000"_s, u"CBRXM0"_s, u"YSR000"_s, u"YSRXM0"_s,
                                       u"BGY000"_s, u"BGYXM0"_s, u"DJRQ00"_s, u"DJSJ00"_s,
                                       u"SHBZ00"_s, u"BZ0000"_s};
    QSqlQuery q = db.select(u"select "_s + fields.join(u", "_s)
                                + u" from vw_SB_RCK000 where RCKID0 = ?"_s,
                            {docId});
    const QList<EquipmentRecord> rows = ReadEquipmentRecords(q, fields);
    if (rows.isEmpty())
        return std::nullopt;
    const EquipmentRecord &r = rows.first();
    EquipmentHeader h;
    h.RCKID0 = r.value(u"RCKID0"_s);
    h.RCKDH0 = r.value(u"RCKDH0"_s);
    h.LXID00 = r.value(u"LXID00"_s);
    h.CKBH00 = r.value(u"CKBH00"_s);
    h.CBR000 = r.value(u"CBR000"_s);
    h.CBRXM0 = r.value(u"CBRXM0"_s);
    h.YSR000 = r.value(u"YSR000"_s);
    h.YSRXM0 = r.value(u"YSRXM0"_s);
    h.BGY000 = r.value(u"BGY000"_s);
    h.BGYXM0 = r.value(u"BGYXM0"_s);
    h.DJRQ00 = r.value(u"DJRQ00"_s);
    h.DJSJ00 = r.value(u"DJSJ00"_s);
    h.SHBZ00 = r.value(u"SHBZ00"_s);
    h.BZ0000 = r.value(u"BZ0000"_s);
    return h;
}

// Sorting by RCMXID gives the order of entry because SaveEquipmentStockIn draws that id from a
// sequence for each inserted line.
QList<EquipmentRecord> LoadEquipmentLines(SqlSession &db, qint64 docId)
{
    const QStringList fields = EquipmentLineFields();
    QSqlQuery q = db.select(u"select "_s + fields.join(u", "_s)
                                + u" from vw_SB_RCKMX0 where RCKID0 = ? and CXBZ00 = 'Z'"
                                  " order by RCMXID"_s,
                            {docId});
    return ReadEquipmentRecords(q, fields);
}

// The conditions on DJLX00, CKBH00, LRR000 and SHBZ00 are the same ones SaveEquipmentStockIn puts
// on its header update. If they drift apart, a document could be listed that can't be saved.
QList<qint64> OpenEquipmentStockIns(SqlSession &db, qint64 storeroom, qint64 userId)
{
    QSqlQuery q = db.select(u"select RCKID0 from SB_RCK000 where DJLX00 = '1' and CKBH00 = ?"
                            " and LRR000 = ? and SHBZ00 = '1' order by RCKID0"_s,
                            {storeroom, userId});
    QList<qint64> ids;
    while (q.next())
        ids << q.value(0).toLongLong();
    return ids;
}

QString ReadEquipmentStatus(SqlSession &db, qint64 docId)
{
    return db.scalar(u"select SHBZ00 from SB_RCK000 where RCKID0 = ?"_s, {docId}).toString().trimmed();
}

NewEquipmentDocument StartEquipmentDocument(SqlSession &db)
{
    NewEquipmentDocument doc;
    // A sequence value is never handed out again, even if the document is abandoned, so ids may
    // have gaps.
    doc.id = db.scalar(u"select nextval('SQ_SB_RCK000_RCKID0')"_s).toLongLong();
    Transaction transaction(db);
    QSqlQuery q = db.exec(u"select P_RETURN from SP_SB_GETLSH(?)"_s, {u"SBRCKBH"_s});
    // When the procedure returns no row the number stays empty, and the id is still returned.
    if (q.next())
        doc.number = q.value(0).toString().trimmed();
    transaction.commit();
    return doc;
}

// Only reads: the order is neither locked nor marked here, so several documents can be filled from
// it at once. SaveEquipmentStockIn settles which of them gets it. An id that is not numeric is
// answered like an order that is gone.
std::optional<EquipmentOrderLines> ReadOpenOrder(SqlSession &db, const QString &orderId,
                                                 const QString &docId, const QString &number)
{
    const auto id = numericId(orderId);
    if (!id)
        return std::nullopt;
    QSqlQuery order = db.select(u"select CGLXID from SB_CGJH00 where CGJHID = ? and CGJHBZ = '0'"_s, {*id});
    if (!order.next())
        return std::nullopt;
    EquipmentOrderLines result;
    result.typeId = order.value(0).toString().trimmed();
    static const QStringList fields = {u"SBID00"_s, u"SBBH00"_s, u"ZWPM00"_s, u"CJID00"_s,
                                       u"CJMC00"_s, u"GG0000"_s, u"XH0000"_s, u"SL0000"_s,
                                       u"JLDW00"_s, u"DJ0000"_s};
    // The columns stand in the order of the fields list, whose names differ in one place: m.SBMC00
    // is filed under ZWPM00. The left join keeps order lines whose asset has no row in SB_SBBM00,
    // with an empty SBBH00.
    QSqlQuery q = db.select(
        u"select m.SBID00, s.SBBH00, m.SBMC00, m.CJID00, m.CJMC00, m.GG0000, m.XH0000,"
        " m.SL0000, m.JLDW00, m.DJ0000"
        "  from vw_SB_CGJHMX m left join SB_SBBM00 s on s.SBID00 = m.SBID00"
        " where m.CGJHID = ? order by m.CGMXID"_s,
        {*id});
    result.lines = ReadEquipmentRecords(q, fields);
    // Adds what the order doesn't hold: the document's id and number, the flag '2' for no
    // accessories, and 'Z', the value LoadEquipmentLines filters on. The amount is worked out
    // anew, so quantity 3 at price 2.5 gives 7.5.
    for (EquipmentRecord &line : result.lines) {
        line.insert(u"RCKID0"_s, docId);
        line.insert(u"RKDH00"_s, number.trimmed());
        line.insert(u"FJBZ00"_s, u"2"_s);
        line.insert(u"CXBZ00"_s, u"Z"_s);
        line.insert(u"ZJE000"_s, PositiveProduct(line.value(u"SL0000"_s), line.value(u"DJ0000"_s)));
    }
    return result;
}

// ---- writing -------------------------------------------------------------------------

namespace {

// Thrown within SaveEquipmentStockIn to leave the transaction's scope before its commit; a type
// separate from DbError keeps a lost order apart from a database error.
struct OrderTaken
{
};
struct ChangedElsewhere
{
};

// Returns the values in the order of the fields, which is the order in which the placeholders are
// bound.
QVariantList lineValues(const EquipmentRowModel &lines, int row, const QStringList &fields)
{
    QVariantList values;
    for (const QString &f : fields)
        values << lines.value(row, f).trimmed();
    return values;
}

} // namespace

// The header goes first because its update or insert decides whether the document may be written
// at all; the lines follow as removed, changed, then new. The stage and row variables live outside
// the try so that the catch can tell how far the save had come.
EquipmentSaveResult SaveEquipmentStockIn(SqlSession &db, EquipmentEditState state, bool newHeader,
                                         const EquipmentHeaderInput &header,
                                         const EquipmentRowModel &lines)
{
    enum class Stage { Header, Lines, Accessories };
    Stage stage = Stage::Header;
    int row = -1;
    EquipmentSaveResult result;
    try {
        Transaction transaction(db);
        // Add state alone is not enough: once the header has been stored, a further save passes
        // newHeader as false and takes the update branch, so the order is not claimed and the
        // header not inserted twice.
        if (state == EquipmentEditState::Add && newHeader) {
            if (!header.orderId.isEmpty()) {
                // The order goes to this document only while nobody took it meanwhile.
                const QSqlQuery taken = db.exec(u"update SB_CGJH00 set CGJHBZ = '1'"
                                                " where CGJHID = ? and CGJHBZ = '0'"_s,
                                                {header.orderId});
                // Test and change are one statement. Once another save has committed '1', this
                // update matches 0 rows and the save ends before its header is inserted.
                if (taken.numRowsAffected() != 1)
                    throw OrderTaken {};
            }
            // The order id is stored in BZ0000, the only link from the document back to its order.
            // SHBZ00 is not among the columns, so its starting value comes from the database.
            db.exec(u"insert into SB_RCK000 (RCKID0, RCKDH0, LXID00, DJLX00, CKBH00, BGY000,"
                    " CBR000, YSR000, LRR000, DJRQ00, DJSJ00, BZ0000)"
                    " values (?, ?, ?, '1', ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                    {header.docId, header.number.trimmed(), header.typeId, header.storeroomId,
                     header.keeperId, header.buyerId, header.receiverId, header.userId,
                     header.date, header.time, header.orderId});
        } else {
            // Only while the document is still unaudited, and only one of this storeroom
            // that this user entered, as the window lists them; the update locks it until
            // the save is over.
            const QSqlQuery updated
                = db.exec(u"update SB_RCK000 set LXID00 = ?, BGY000 = ?, CKBH00 = ?, CBR000 = ?,"
                          " YSR000 = ?, DJRQ00 = ?, DJSJ00 = ?"
                          " where RCKID0 = ? and DJLX00 = '1' and SHBZ00 = '1'"
                          " and CKBH00 = ? and LRR000 = ?"_s,
                          {header.typeId, header.keeperId, header.storeroomId, header.buyerId,
                           header.receiverId, header.date, header.time, header.docId,
                           header.storeroomId, header.userId});
            // No match means the document is gone, is no longer at '1', or belongs to another
            // storeroom or user. The storeroom is both set and matched with the same value, so a
            // save can't move a document to another one.
            if (updated.numRowsAffected() != 1)
                throw ChangedElsewhere {};
        }

        stage = Stage::Lines;
        // The row is still -1 during these deletes, so a failure here is reported as LinesFailed
        // without a line.
        for (const QString &id : lines.removedIds()) {
            // The accessories go with their line, and only those of this document.
            db.exec(u"delete from SB_RCKFJ0 where RCMXID = ? and RCMXID in"
                    " (select RCMXID from SB_RCKMX0 where RCKID0 = ?)"_s,
                    {id, header.docId});
            // Has to come after the accessories' delete, whose subselect looks the line up in
            // SB_RCKMX0; with the line gone first, it would match nothing and leave them behind.
            db.exec(u"delete from SB_RCKMX0 where RCMXID = ? and RCKID0 = ?"_s, {id, header.docId});
        }
        // This order is bound by position in both statements below. The update then adds number,
        // line id and document id; the insert adds flag, document id and number. A field added
        // here needs its place in both.
        static const QStringList written = {u"HTH000"_s, u"FPH000"_s, u"SBID00"_s, u"ZWPM00"_s,
                                            u"CJID00"_s, u"GG0000"_s, u"XH0000"_s, u"SL0000"_s,
                                            u"JLDW00"_s, u"DJ0000"_s, u"ZJE000"_s, u"BZ0000"_s};
        for (const int r : lines.changedRows()) {
            row = r;
            QVariantList params = lineValues(lines, r, written);
            params << header.number.trimmed() << lines.value(r, u"RCMXID"_s) << header.docId;
            const QSqlQuery updated = db.exec(
                u"update SB_RCKMX0 set HTH000 = ?, FPH000 = ?, SBID00 = ?, ZWPM00 = ?, CJID00 = ?,"
                " GG0000 = ?, XH0000 = ?, SL0000 = ?, JLDW00 = ?, DJ0000 = ?, ZJE000 = ?,"
                " BZ0000 = ?, RKDH00 = ? where RCMXID = ? and RCKID0 = ?"_s,
                params);
            // A line deleted meanwhile matches 0 rows. Throwing DbError reports it as LinesFailed
            // with this row and gives up the whole save, header included.
            if (updated.numRowsAffected() != 1)
                throw DbError(u"明细已被其他用户删除"_s);
            const QString quantity = lines.value(r, u"SL0000"_s).trimmed();
            // Compares with the values as loaded, and as numbers: going from 2 to 2.00 calls
            // nothing, going from 2 to 3 on a line loaded with flag '1' passes the line id and 3.
            // A changed price alone leaves the accessories as they are.
            if (lines.loadedValue(r, u"FJBZ00"_s) == u"1"_s
                && DecimalOrZero(quantity) != DecimalOrZero(lines.loadedValue(r, u"SL0000"_s))) {
                // The stage is switched for this one call, so that its failure is told apart from
                // a failing line, and set back for the lines that follow.
                stage = Stage::Accessories;
                db.exec(u"select SP_SB_GXRCKFJ0(?, ?)"_s, {lines.value(r, u"RCMXID"_s), quantity});
                stage = Stage::Lines;
            }
        }
        for (const int r : lines.newRows()) {
            row = r;
            QVariantList params = lineValues(lines, r, written);
            const QString flag = lines.value(r, u"FJBZ00"_s).trimmed();
            params << (flag.isEmpty() ? u"2"_s : flag) << header.docId << header.number.trimmed();
            // The new RCMXID is drawn inside the statement and the lines are const, so the ids are
            // not handed back; they become known by loading the document again.
            db.exec(u"insert into SB_RCKMX0 (RCMXID, HTH000, FPH000, SBID00, ZWPM00, CJID00,"
                    " GG0000, XH0000, SL0000, JLDW00, DJ0000, ZJE000, BZ0000, FJBZ00, RCKID0,"
                    " RKDH00) values (nextval('SQ_SB_RCKMX0_MXID00'), ?, ?, ?, ?, ?, ?, ?, ?, ?,"
                    " ?, ?, ?, ?, ?, ?)"_s,
                    params);
        }
        // Stays inside the try, so a DbError raised by the commit is also caught; it then counts
        // as LinesFailed with the last line written.
        transaction.commit();
    } catch (const OrderTaken &) {
        result.outcome = EquipmentSaveResult::Outcome::OrderTaken;
        return result;
    } catch (const ChangedElsewhere &) {
        result.outcome = EquipmentSaveResult::Outcome::ChangedElsewhere;
        return result;
    } catch (const DbError &e) {
        result.errorText = e.serverTextOrMessage();
        result.row = stage == Stage::Header ? -1 : row;
        switch (stage) {
        case Stage::Header:
            result.outcome = EquipmentSaveResult::Outcome::HeaderFailed;
            break;
        case Stage::Lines:
            result.outcome = EquipmentSaveResult::Outcome::LinesFailed;
            break;
        case Stage::Accessories:
            result.outcome = EquipmentSaveResult::Outcome::AccessoriesFailed;
            break;
        }
        return result;
    }
    result.outcome = EquipmentSaveResult::Outcome::Saved;
    return result;
}

// The stage holds the outcome to report if the next statement fails. It starts as OrderFailed,
// which therefore also covers an error while reading and locking the header.
EquipmentDeleteResult DeleteEquipmentStockIn(SqlSession &db, qint64 docId, qint64 storeroom,
                                             qint64 userId)
{
    EquipmentDeleteResult result;
    auto stage = EquipmentDeleteResult::Outcome::OrderFailed;
    try {
        Transaction transaction(db);
        // The lock lasts until the transaction ends, so the status can't change between the test
        // below and the deletes. BZ0000 is read for the order id that saving put there.
        QSqlQuery doc = db.exec(u"select SHBZ00, BZ0000 from SB_RCK000 where RCKID0 = ?"
                                " and DJLX00 = '1' and CKBH00 = ? and LRR000 = ? for update"_s,
                                {docId, storeroom, userId});
        if (!doc.next()) {
            result.outcome = EquipmentDeleteResult::Outcome::Missing;
            return result;
        }
        // Anything but '1' blocks the delete, so a voided document ('3') is answered as Audited
        // too. Returning here leaves without a commit.
        if (doc.value(0).toString().trimmed() != u"1"_s) {
            result.outcome = EquipmentDeleteResult::Outcome::Audited;
            return result;
        }
        // The order the document was filled from may be called again.
        if (const auto order = numericId(doc.value(1).toString()))
            db.exec(u"update SB_CGJH00 set CGJHBZ = '0' where CGJHID = ? and CGJHBZ = '1'"_s, {*order});
        stage = EquipmentDeleteResult::Outcome::AccessoriesFailed;
        // The lines must still exist at this point, because the subselect finds the accessories
        // through them.
        db.exec(u"delete from SB_RCKFJ0 where RCMXID in"
                " (select RCMXID from SB_RCKMX0 where RCKID0 = ?)"_s,
                {docId});
        // Also stands for the header's delete and the commit, which have no outcome of their own.
        stage = EquipmentDeleteResult::Outcome::LinesFailed;
        db.exec(u"delete from SB_RCKMX0 where RCKID0 = ?"_s, {docId});
        db.exec(u"delete from SB_RCK000 where RCKID0 = ?"_s, {docId});
        transaction.commit();
    } catch (const DbError &e) {
        result.outcome = stage;
        result.errorText = e.serverTextOrMessage();
        return result;
    }
    result.outcome = EquipmentDeleteResult::Outcome::Deleted;
    return result;
}
