/*
 * Supplies the column layouts and the SQL for the grids of adjustment lines, and fills an item
 * model with the rows read. A caller binds parameters in the order of the placeholders and passes
 * a line query with them to ReadPriceAdjustLines, which copies the fields of each row and appends
 * the figures PriceAdjustLineTotals gets from them. Column lists and model headers use the same
 * upper-case field names, so a name changed in one place must change in the other.
 */
#include "pricing/PriceAdjustLines.h"

#include "common/db/SqlSession.h"
#include "common/text/AmountRounding.h"
#include "pricing/PriceAdjustRules.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardItemModel>

using namespace Qt::StringLiterals;

namespace {

// The order must match the one in which ReadPriceAdjustLines appends the totals to a row. Swapping
// two names here would put figures under the wrong header without any error.
const QStringList kCalculated {u"CGJCJ0"_s, u"LSJCJ0"_s, u"CGZJE0"_s,
                               u"LSZJE0"_s, u"XCGZJE"_s, u"XLSZJE"_s};

// QSqlRecord::indexOf ignores case, so the lower-case names asked for below match whatever case
// the driver reports. A field the query does not return gives an empty string.
QString text(const QSqlQuery &q, const QSqlRecord &r, const QString &field)
{
    const int i = r.indexOf(field);
    return i < 0 ? QString() : q.value(i).toString();
}

// The item columns of an adjustment's lines: name, sizes, model, batch, class and code.
QList<WzGridColumn> itemColumns()
{
    return {ReadOnlyColumn(u"WZMC00"_s, u"物资名称"_s, 140),
            ReadOnlyColumn(u"GG0000"_s, u"规格"_s, 90),
            ReadOnlyColumn(u"GGXH00"_s, u"规格+型号"_s, 110),
            ReadOnlyColumn(u"WZXH00"_s, u"型号"_s, 80),
            ReadOnlyColumn(u"PH0000"_s, u"批号"_s, 80),
            ReadOnlyColumn(u"WZSXMC"_s, u"物资类别"_s, 80),
            ReadOnlyColumn(u"WZDMBM"_s, u"物资编码"_s, 90)};
}

// The price differences of an adjustment's lines: the purchase price's, the retail
// price's before, after and between, then the stock and the shelf.
QList<WzGridColumn> priceChangeColumns(const QString &price)
{
    // This entry shares the heading before the bar with the purchase price columns 原价 and 现价,
    // which both callers place last before this list. Keep it first, or the group is split.
    return {NumberColumn(u"CGJCJ0"_s, u"采购价|差价"_s, 70, price),
            NumberColumn(u"CKLSJ0"_s, u"零售价|原价"_s, 70, price),
            NumberColumn(u"XCKLSJ"_s, u"零售价|现价"_s, 70, price),
            NumberColumn(u"LSJCJ0"_s, u"零售价|差价"_s, 70, price),
            NumberColumn(u"BZKCSL"_s, u"库存数量"_s, 70),
            ReadOnlyColumn(u"HGH000"_s, u"货框号"_s, 60)};
}

} // namespace

QString PriceAdjustPriceFormat(int decimals)
{
    return AmountDisplayFormat(decimals);
}

QList<WzGridColumn> PriceAdjustConfirmLineColumns(int decimals)
{
    const QString price = PriceAdjustPriceFormat(decimals);
    QList<WzGridColumn> columns = itemColumns();
    columns << QList<WzGridColumn> {ReadOnlyColumn(u"BZDW00"_s, u"单位"_s, 45),
                                    NumberColumn(u"BZDJ00"_s, u"采购价|原价"_s, 70, price),
                                    NumberColumn(u"XBZDJ0"_s, u"采购价|现价"_s, 70, price)};
    columns << priceChangeColumns(price)
            << QList<WzGridColumn> {NumberColumn(u"CGZJE0"_s, u"原总金额|采购"_s, 80),
                                    NumberColumn(u"LSZJE0"_s, u"原总金额|零售"_s, 80),
                                    NumberColumn(u"XCGZJE"_s, u"现总金额|采购"_s, 80),
                                    NumberColumn(u"XLSZJE"_s, u"现总金额|零售"_s, 80),
                                    NumberColumn(u"XWZJCL"_s, u"加成率"_s, 60),
                                    ReadOnlyColumn(u"BZ0000"_s, u"备注"_s, 150),
                                    HiddenColumn(ReadOnlyColumn(u"TJLSH0"_s, u"调价单号"_s)),
                                    HiddenColumn(ReadOnlyColumn(u"KCID00"_s, u"库存ID"_s))};
    return columns;
}

QList<WzGridColumn> PriceAdjustQueryColumns(int decimals)
{
    const QString price = PriceAdjustPriceFormat(decimals);
    QList<WzGridColumn> columns {ReadOnlyColumn(u"ZTBZ00"_s, u"调价状态"_s, 70),
                                 ReadOnlyColumn(u"TJLSH0"_s, u"调价单号"_s, 70)};
    columns << itemColumns();
    columns << QList<WzGridColumn> {ReadOnlyColumn(u"JLDW00"_s, u"单位|计量"_s, 45),
                                    ReadOnlyColumn(u"BZDW00"_s, u"单位|包装"_s, 45),
                                    NumberColumn(u"BZDJ00"_s, u"采购价|原价"_s, 70),
                                    NumberColumn(u"XBZDJ0"_s, u"采购价|现价"_s, 70)};
    columns << priceChangeColumns(price)
            << QList<WzGridColumn> {ReadOnlyColumn(u"BZ0000"_s, u"备注"_s, 150),
                                    NumberColumn(u"XWZJCL"_s, u"加成率"_s, 60),
                                    HiddenColumn(ReadOnlyColumn(u"KCID00"_s, u"库存ID"_s))};
    return columns;
}

void ReadPriceAdjustLines(QStandardItemModel &model, SqlSession &db, const QString &sql,
                          const QVariantList &params, int decimals)
{
    QSqlQuery q = db.select(sql, params);
    const QSqlRecord r = q.record();
    QStringList fields;
    QList<int> types;
    for (int i = 0; i < r.count(); ++i) {
        fields << r.fieldName(i).toUpper();
        types << r.field(i).metaType().id();
    }
    // The calculated columns have no field in the record, so their type is added by hand. types
    // then has one entry per name in all, which the header loop indexes in step.
    for (qsizetype i = 0; i < kCalculated.size(); ++i)
        types << int(QMetaType::Double);
    // Rows are gathered outside the model because reading can throw. model.clear() comes after the
    // last row is read, which is what keeps the old contents on a DbError.
    QList<QList<QStandardItem *>> rows;
    while (q.next()) {
        PriceAdjustLine l;
        l.BZKCSL = text(q, r, u"bzkcsl"_s);
        l.BZBHSL = text(q, r, u"bzbhsl"_s);
        l.BZDJ00 = text(q, r, u"bzdj00"_s);
        l.XBZDJ0 = text(q, r, u"xbzdj0"_s);
        l.CKLSJ0 = text(q, r, u"cklsj0"_s);
        l.XCKLSJ = text(q, r, u"xcklsj"_s);
        const PriceAdjustTotals t = PriceAdjustLineTotals(l, decimals);
        QList<QStandardItem *> row;
        // Each value is stored as text, a database null as an empty string. The column's real type
        // survives only in the FieldType header role.
        for (int i = 0; i < r.count(); ++i)
            row << new QStandardItem(q.value(i).toString());
        for (const QString &v : {t.CGJCJ0, t.LSJCJ0, t.CGZJE0, t.LSZJE0, t.XCGZJE, t.XLSZJE})
            row << new QStandardItem(v);
        rows << row;
    }
    model.clear();
    // clear() leaves the model without columns, and setHeaderData refuses a section beyond the
    // column count, so the count has to be set before the headers.
    model.setColumnCount(int(fields.size() + kCalculated.size()));
    const QStringList all = fields + kCalculated;
    for (int c = 0; c < all.size(); ++c) {
        model.setHeaderData(c, Qt::Horizontal, all[c], Qt::DisplayRole);
        model.setHeaderData(c, Qt::Horizontal, all[c], GridRole::FieldName);
        model.setHeaderData(c, Qt::Horizontal, types[c], GridRole::FieldType);
    }
    // appendRow hands the items over to the model, which deletes them from then on.
    for (const QList<QStandardItem *> &row : rows)
        model.appendRow(row);
}

// Parameters: first day, last day, storeroom. ConfirmedPriceAdjustLinesSql takes the storeroom
// first, so the two lists cannot be exchanged. The days compare as text, which follows the
// calendar because YYYYMMDD has a fixed width.
QString OpenPriceAdjustListSql()
{
    return u"select TJLSH0, TJDH00, KCBMMC, DJRQ00, DJSJ00, DJRXM0 from VW_WZ_PCTJ00"
           " where ZT0000 = '0' and DJRQ00 between ? and ? and KCBMBH = ? order by TJLSH0"_s;
}

QString PriceAdjustLinesSql()
{
    return u"select * from VW_WZ_PCTJMX where TJLSH0 = ? order by KCID00"_s;
}

// Parameters: storeroom, first day, last day, matched against the confirmation date QRRQ00. The
// join needs KCID00 as well as TJLSH0: on the adjustment number alone, an adjustment of 3 lines
// would pair each line with each of the 3 and give 9 rows. ZTBZ00 comes from the joined view and
// fills the status column of the query grid.
QString ConfirmedPriceAdjustLinesSql()
{
    return SqlSession::customPlans(
        u"select t.ZTBZ00, m.* from VW_WZ_PCTJMX m"
        " join VW_WZ_WZPCTJ t on t.TJLSH0 = m.TJLSH0 and t.KCID00 = m.KCID00"
        " where t.KCBMBH = ? and t.ZT0000 = '1' and t.QRRQ00 between ? and ?"_s);
}
