/*
 * Holds the accessory rows of one stock-in line apart from any widget: reading them from
 * SB_RCKFJ0, deciding which fields take which keys, deriving amounts, checking rows and writing
 * them back. LoadAccessories yields the records; a picked asset enters a row through
 * ApplyPickedAccessory and typed numbers work on through DeriveAccessory, both acting on an
 * EquipmentRowModel. SaveAccessories takes the removed, changed and new rows of such a model. It
 * does not run ValidateAccessoryLines itself, so the check has to come before it.
 */
#include "purchasing/EquipmentAccessories.h"

#include "common/db/DbError.h"
#include "common/db/SqlSession.h"
#include "purchasing/EquipmentStockIn.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

QString AccessoriesTitle()
{
    return u"入 库 单 附 件"_s;
}

QString AccessoryAuditedNoAddMessage()
{
    return u"该入库单已经审核无法增加"_s;
}

QString AccessoryDeleteQuestion()
{
    return u"真的要删除吗?"_s;
}

QString AccessorySaveFailedMessage()
{
    return u"保存数据出错!"_s;
}

QString AccessoryDeleteFailedMessage()
{
    return u"删除数据出错!"_s;
}

QStringList AccessoryFields()
{
    // Same names in the same order as the select list of LoadAccessories, which passes this list
    // along with its query; change the two together.
    return {u"FJSBMC"_s, u"SBBH00"_s, u"GG0000"_s, u"XH0000"_s, u"DJ0000"_s,
            u"DJSL00"_s, u"JLDW00"_s, u"SL0000"_s, u"ZJE000"_s, u"FJMXID"_s,
            u"RCMXID"_s, u"SBID00"_s, u"CXBZ00"_s};
}

QList<WzGridColumn> AccessoryColumns()
{
    // Lifts the read-only mark. The columns wrapped in it are the four fields of
    // AccessoryTypedFields, so a column opened here belongs in that set too.
    auto typed = [](WzGridColumn c) {
        c.readOnly = false;
        return c;
    };
    return {
        // Narrow enough that every column fits the dialog's 808 pixels.
        WithFooter(ReadOnlyColumn(u"FJSBMC"_s, u"附件名称"_s, 110), FooterKind::Text,
                   u"合计金额："_s),
        ReadOnlyColumn(u"SBBH00"_s, u"资产编号"_s, 60),
        typed(ReadOnlyColumn(u"GG0000"_s, u"规格"_s, 64)),
        typed(ReadOnlyColumn(u"XH0000"_s, u"型号"_s, 64)),
        WithFooter(typed(NumberColumn(u"DJ0000"_s, u"单价"_s, 62, kMoneyFormat)), FooterKind::Sum),
        typed(NumberColumn(u"DJSL00"_s, u"单件数量"_s, 56)),
        ReadOnlyColumn(u"JLDW00"_s, u"单位"_s, 32),
        NumberColumn(u"SL0000"_s, u"数量"_s, 44),
        ReadOnlyColumn(u"JLDW00"_s, u"单位"_s, 32),
        WithFooter(NumberColumn(u"ZJE000"_s, u"金额"_s, 70, kMoneyFormat), FooterKind::Sum),
    };
}

QSet<QString> AccessoryTypedFields()
{
    return {u"GG0000"_s, u"XH0000"_s, u"DJ0000"_s, u"DJSL00"_s};
}

bool AccessoryAcceptsKey(const QString &field, QChar c)
{
    if (field == u"DJ0000"_s)
        return c.isDigit() || c == u'.';
    if (field == u"DJSL00"_s)
        return c.isDigit();
    return true;
}

QString AccessoryEnterField(const QString &field)
{
    static const QStringList path = {u"FJSBMC"_s, u"SBBH00"_s, u"GG0000"_s, u"XH0000"_s,
                                     u"DJ0000"_s, u"DJSL00"_s, u"JLDW00"_s};
    const qsizetype at = path.indexOf(field);
    // The last field and an unknown one both give empty text. Without the first test an unknown
    // field (index -1) would lead to path[0], the name.
    if (at < 0 || at + 1 >= path.size())
        return {};
    return path[at + 1];
}

void DeriveAccessory(EquipmentRowModel &rows, int row, const QString &field,
                     const QString &lineQuantity)
{
    // The quantity has to be set before the amount, which is read back from it: 2 per unit on a
    // line of 3 gives SL0000 6, and at a price of 10 ZJE000 becomes 60. A new price alone skips
    // this step and multiplies the quantity already there.
    if (field == u"DJSL00"_s)
        rows.setValue(row, u"SL0000"_s, DecimalProduct(rows.value(row, u"DJSL00"_s), lineQuantity));
    if (field == u"DJSL00"_s || field == u"DJ0000"_s || field == u"SL0000"_s)
        rows.setValue(row, u"ZJE000"_s,
                      DecimalProduct(rows.value(row, u"SL0000"_s), rows.value(row, u"DJ0000"_s)));
}

AccessoryPick ApplyPickedAccessory(EquipmentRowModel &rows, int row, const QStringList &values,
                                   const QString &text, const QString &lineId)
{
    // Blank text wins over whatever values holds. Only the asset's own fields and the line id are
    // emptied; size, model, price and quantities stay in the row.
    if (text.trimmed().isEmpty()) {
        for (const QString &f : {u"SBID00"_s, u"FJSBMC"_s, u"JLDW00"_s, u"RCMXID"_s, u"SBBH00"_s})
            rows.setValue(row, f, {});
        return AccessoryPick::Cleared;
    }
    // The asset id is read from index 5, so a shorter list is no pick and must return before the
    // row is touched.
    if (values.size() < 6)
        return AccessoryPick::KeepOpen;
    rows.setValue(row, u"FJSBMC"_s, values[0].trimmed());
    rows.setValue(row, u"JLDW00"_s, values[1].trimmed());
    rows.setValue(row, u"SBBH00"_s, values[2].trimmed());
    rows.setValue(row, u"SBID00"_s, values[5].trimmed());
    rows.setValue(row, u"RCMXID"_s, lineId);
    return AccessoryPick::Picked;
}

AccessoryCheck ValidateAccessoryLines(const EquipmentRowModel &rows)
{
    // The size and the amount carry no label of their own: the warning names their
    // columns, as the stock-in line check does for its unlabelled fields.
    static const QList<QPair<QString, QString>> required
        = {{u"FJSBMC"_s, u"附件名称"_s}, {u"GG0000"_s, u"GG0000"_s}, {u"DJ0000"_s, u"单价"_s},
           {u"DJSL00"_s, u"单件数量"_s}, {u"SL0000"_s, u"数量"_s}, {u"ZJE000"_s, u"ZJE000"_s}};
    // Stops at the first gap, row by row and within a row in the order of the list, so the caller
    // gets one cell to go to. Blanks count as empty, while "0" passes. Asset code and model may
    // stay empty. A model without rows is ok.
    for (int row = 0; row < rows.count(); ++row) {
        for (const auto &[field, label] : required) {
            if (rows.value(row, field).trimmed().isEmpty())
                return {false, row, field, label + u"不能为空!"_s};
        }
    }
    return {};
}

QList<EquipmentRecord> LoadAccessories(SqlSession &db, qint64 lineId)
{
    // The left join keeps an accessory whose asset is not in the view; it then comes with an empty
    // SBBH00.
    QSqlQuery q = db.select(u"select f.FJSBMC, s.SBBH00, f.GG0000, f.XH0000, f.DJ0000, f.DJSL00,"
                            " f.JLDW00, f.SL0000, f.ZJE000, f.FJMXID, f.RCMXID, f.SBID00, f.CXBZ00"
                            "  from SB_RCKFJ0 f left join vw_SB_SBBM00 s on s.SBID00 = f.SBID00"
                            " where f.RCMXID = ? and f.CXBZ00 = 'Z' order by f.FJMXID"_s,
                            {lineId});
    return ReadEquipmentRecords(q, AccessoryFields());
}

QString ReadLineDocumentStatus(SqlSession &db, qint64 lineId)
{
    // Takes no lock, so the state may change after this read; SaveAccessories reads it again under
    // a lock.
    return db.scalar(u"select h.SHBZ00 from SB_RCK000 h join SB_RCKMX0 m on m.RCKID0 = h.RCKID0"
                     " where m.RCMXID = ?"_s,
                     {lineId})
        .toString()
        .trimmed();
}

namespace {

// Thrown to leave the save when the document's state forbids it. It shares no base with DbError,
// so the two handlers keep the outcomes apart.
struct Audited
{
};

} // namespace

AccessorySaveResult SaveAccessories(SqlSession &db, qint64 lineId, const EquipmentRowModel &rows)
{
    AccessorySaveResult result;
    try {
        Transaction transaction(db);
        // The document stays unaudited until the save is over.
        QSqlQuery state = db.exec(u"select h.SHBZ00 from SB_RCK000 h"
                                  " where h.RCKID0 = (select RCKID0 from SB_RCKMX0 where RCMXID = ?)"
                                  " for update"_s,
                                  {lineId});
        // Only state '1' lets the save go on. A line id without a document ends here as Audited
        // too, before anything is written.
        if (!state.next() || state.value(0).toString().trimmed() != u"1"_s)
            throw Audited {};
        // Matching the line id as well keeps the delete within this line. A row that is already
        // gone is no error here, unlike in the updates below.
        for (const QString &id : rows.removedIds())
            db.exec(u"delete from SB_RCKFJ0 where FJMXID = ? and RCMXID = ?"_s, {id, lineId});
        // The order must match the placeholders of both statements below; each appends its own
        // last values (row id and line id, or line id alone).
        auto values = [&](int r) {
            QVariantList v;
            for (const QString &f : {u"SBID00"_s, u"FJSBMC"_s, u"GG0000"_s, u"XH0000"_s,
                                     u"SL0000"_s, u"JLDW00"_s, u"DJ0000"_s, u"ZJE000"_s,
                                     u"DJSL00"_s})
                v << rows.value(r, f).trimmed();
            return v;
        };
        for (const int r : rows.changedRows()) {
            const QSqlQuery updated
                = db.exec(u"update SB_RCKFJ0 set SBID00 = ?, FJSBMC = ?, GG0000 = ?, XH0000 = ?,"
                          " SL0000 = ?, JLDW00 = ?, DJ0000 = ?, ZJE000 = ?, DJSL00 = ?"
                          " where FJMXID = ? and RCMXID = ?"_s,
                          values(r) << rows.value(r, u"FJMXID"_s) << lineId);
            // No row hit means the accessory no longer exists under this line. Throwing skips the
            // commit, so the save fails as a whole instead of losing this one edit.
            if (updated.numRowsAffected() != 1)
                throw DbError(u"附件已被其他用户删除"_s);
        }
        for (const int r : rows.newRows()) {
            db.exec(u"insert into SB_RCKFJ0 (FJMXID, SBID00, FJSBMC, GG0000, XH0000, SL0000,"
                    " JLDW00, DJ0000, ZJE000, DJSL00, RCMXID)"
                    " values (nextval('SQ_SB_RCKFJ0_FJMXID'), ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                    values(r) << lineId);
        }
        // Comes after the deletes and inserts because it looks at the rows as they now stand:
        // removing the last 'Z' accessory turns the flag to '2', adding the first turns it to '1'.
        db.exec(u"update SB_RCKMX0 set FJBZ00 = case when exists (select 1 from SB_RCKFJ0"
                " where RCMXID = ? and CXBZ00 = 'Z') then '1' else '2' end where RCMXID = ?"_s,
                {lineId, lineId});
        transaction.commit();
    } catch (const Audited &) {
        result.outcome = AccessorySaveResult::Outcome::Audited;
        return result;
    } catch (const DbError &e) {
        // The outcome is still Failed from its default, so only the text needs setting.
        result.errorText = e.serverTextOrMessage();
        return result;
    }
    result.outcome = AccessorySaveResult::Outcome::Saved;
    return result;
}
