/*
 * Supplies the texts, queries and grid columns for picking an equipment purchase order and viewing
 * its lines. The order list query gives the CGJHID that EquipmentOrderLinesQuery then takes to
 * fetch the lines of one order. Grid columns refer to the select lists by field name, so a field
 * renamed in one has to be renamed in the other.
 */
#include "purchasing/EquipmentOrders.h"

#include "purchasing/EquipmentStockIn.h"

using namespace Qt::StringLiterals;

QString EquipmentOrderPickTitle()
{
    return u"采 购 单 调 用"_s;
}

QString PickStartAfterEndMessage()
{
    return u"起始日期不能大于终止日期!"_s;
}

QString PickEndBeforeStartMessage()
{
    return u"终止日期不能小于起始日期!"_s;
}

ChoiceList LoadEquipmentPurchaseTypes(SqlSession &db)
{
    return ReadChoices(db, u"select CGFS00, CGFSMC from BM_CGFS00 where SFYX00 = 'Y'"
                           " order by CGFS00"_s);
}

DocumentListQuery EquipmentOrderListQuery(const QDate &start, const QDate &end,
                                         const QString &typeId, const QString &number)
{
    DocumentListQuery q;
    // CGJHID and CGLXID are selected although EquipmentOrderColumns shows neither; CGJHID is the
    // key the lines query needs.
    q.sql = u"select CGJHRQ, CGJHSJ, CGLXMC, CGJHDH, JHRXM0, QRRXM0, CGJHBZ, CGKSMC, CGJHID,"
            " CGLXID\n"
            "  from vw_SB_CGJH00\n"
            " where CGJHBZ = '0' and CGJHRQ >= ? and CGJHRQ <= ?\n"_s;
    // Dates are bound as eight-digit text, 5 March 2024 as "20240305", a form in which text order
    // is also date order. The values must follow the order of the question marks in the statement.
    q.params = {start.toString(u"yyyyMMdd"_s), end.toString(u"yyyyMMdd"_s)};
    // Each optional condition adds its text and its value together, so the markers and parameters
    // stay equal in number: two without filters, four with both. An input of blanks only adds
    // nothing.
    if (!typeId.trimmed().isEmpty()) {
        q.sql += u"   and CGLXID = ?\n"_s;
        q.params << typeId.trimmed();
    }
    if (!number.trimmed().isEmpty()) {
        // The number has to match in full; part of an order number finds nothing.
        q.sql += u"   and CGJHDH = ?\n"_s;
        q.params << number.trimmed();
    }
    q.sql += u" order by CGJHID"_s;
    return CustomPlanned(q);
}

DocumentListQuery EquipmentOrderLinesQuery(qint64 orderId)
{
    return {u"select SBMC00, GG0000, XH0000, SL0000, JLDW00, DJ0000, CJMC00, YTID00, XXYT00,"
            " DHBMMC, LXR000, LXDH00, CGMXID\n"
            "  from vw_SB_CGJHMX\n"
            " where CGJHID = ?\n"
            " order by CGMXID"_s,
            {orderId}};
}

QList<WzGridColumn> EquipmentOrderColumns()
{
    // The list query returns just orders with flag "0", so its rows show the first of these two
    // texts.
    WzGridColumn called = ReadOnlyColumn(u"CGJHBZ"_s, u"调用标志"_s, 70);
    called.pickList = {{u"0"_s, u"未调用"_s}, {u"1"_s, u"已调用"_s}};
    return {YmdColumn(u"CGJHRQ"_s, u"登记日期"_s, 90),
            ReadOnlyColumn(u"CGJHSJ"_s, u"登记时间"_s, 70),
            ReadOnlyColumn(u"CGLXMC"_s, u"采购类型"_s, 110),
            ReadOnlyColumn(u"CGJHDH"_s, u"采购单号"_s, 90),
            ReadOnlyColumn(u"JHRXM0"_s, u"采购人"_s, 70),
            ReadOnlyColumn(u"QRRXM0"_s, u"验收人"_s, 70),
            called,
            ReadOnlyColumn(u"CGKSMC"_s, u"采购科室"_s, 110)};
}

QList<WzGridColumn> EquipmentOrderLineColumns()
{
    // The stored code stays in the row, and the pick list supplies the text for it.
    WzGridColumn use = ReadOnlyColumn(u"YTID00"_s, u"用途"_s, 50);
    use.pickList = {{u"1"_s, u"科研"_s}, {u"2"_s, u"医疗"_s}, {u"3"_s, u"教学"_s}};
    return {ReadOnlyColumn(u"SBMC00"_s, u"资产名称"_s, 130),
            ReadOnlyColumn(u"GG0000"_s, u"规格"_s, 80),
            ReadOnlyColumn(u"XH0000"_s, u"型号"_s, 80),
            NumberColumn(u"SL0000"_s, u"数量"_s, 50),
            ReadOnlyColumn(u"JLDW00"_s, u"单位"_s, 40),
            NumberColumn(u"DJ0000"_s, u"单价"_s, 80),
            ReadOnlyColumn(u"CJMC00"_s, u"供货商"_s, 150),
            use,
            ReadOnlyColumn(u"XXYT00"_s, u"详细用途"_s, 90),
            ReadOnlyColumn(u"DHBMMC"_s, u"订货部门"_s, 80),
            ReadOnlyColumn(u"LXR000"_s, u"联系人"_s, 70),
            ReadOnlyColumn(u"LXDH00"_s, u"联系电话"_s, 80)};
}
