/*
 * Supplies the transfer input with its fixed texts and fits shared lookups and settings to a
 * transfer. The lookups and the check settings are changed on a copy, so the caller's settings
 * stay as they were. The type list alone reads the database; the other functions work from their
 * arguments and constants.
 */
#include "transfers/TransferInput.h"

#include "common/db/SqlSession.h"
#include "components/LookupRules.h"
#include "documents/OutDocumentRules.h"
#include "documents/OutDocumentSettings.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

QString TransferWindowCaption()
{
    return u"调拨出库"_s;
}

QString TransferTitle()
{
    return u"调   拨   单"_s;
}

QString TransferNothingToModifyMessage()
{
    return u"没有找到要修改的内容！"_s;
}

QString TransferConfirmedNoModifyMessage()
{
    return u"该调拨单已经确认过，无法修改"_s;
}

QString TransferMissingOnDeleteMessage()
{
    return u"调拨单号不存在删除失效！"_s;
}

QString TransferConfirmedNoDeleteMessage()
{
    return u"该调拨单已经确认过，无法删除"_s;
}

QString DeleteTransferQuestion()
{
    return u"删除当前调拨单所有数据，真的吗?"_s;
}

QString DeleteTransferFailedMessage()
{
    return u"调拨明细删除出错！"_s;
}

QString TransferZeroQuantityQuestion()
{
    return u"本单有记录为零，不能保存，修改吗？,是：修改，否：删除数量为零的记录！"_s;
}

QString TransferSavedMessage(const QString &number)
{
    return u"调拨单["_s + number + u"]保存成功！"_s;
}

QString TransferNotSavedQuestion()
{
    return u"还未保存,您真的要退出吗？"_s;
}

QList<ComboEntry> TransferTypeEntries(SqlSession &db)
{
    QList<ComboEntry> types;
    // The query gives code then name, while an entry takes name then code. With type 36 switched
    // off no row comes back and the list is empty.
    QSqlQuery q = db.select(u"select RCKBBH, RCKBMC from BM_RCKLB0"
                            " where RCKBZ0 = '2' and SFYX00 = 'Y' and RCKBBH = '36'"
                            " order by RCKBBH"_s);
    while (q.next())
        types.append({q.value(1).toString().trimmed(), q.value(0).toString().trimmed()});
    return types;
}

TQueryOption TransferReceiverLookupOption()
{
    TQueryOption o = ReceiverLookupOption();
    o.TableName = u"vw_wz_DBBM00"_s;
    // The filter belongs to the table just replaced, so its text and its bound values are cleared
    // together.
    o.FilterStr.clear();
    o.FilterParams.clear();
    return o;
}

TQueryOption TransferStockLookupOption(const OutDocumentSettings &settings)
{
    TQueryOption o = StockLookupOption(settings);
    // The manufacturer and the category are not shown.
    for (int column = 0; column < o.usedFieldCount(); ++column) {
        // Each column takes four entries of FieldList, the fourth its display mark: column 2 has
        // it at 2 * 4 + 3 = 11.
        const QString name = o.fieldBareName(column).toUpper();
        if (name == u"CJMC00"_s || name == u"WZLBMC"_s)
            o.FieldList[column * 4 + 3] = u"否"_s;
    }
    return o;
}

OutDocumentSettings TransferCheckSettings(OutDocumentSettings settings)
{
    settings.sterilisationDate = u"N"_s;
    settings.oneCategoryOnly = u"N"_s;
    return settings;
}

bool ReceiverEnterFocusesApplicant(const OutDocumentSettings &settings)
{
    const QString hospital = settings.applicantFocusHospitalId.trimmed();
    // An unset hospital is ruled out first; otherwise two empty ids would count as a match.
    return !settings.variant(u"4") && !hospital.isEmpty()
        && hospital == settings.hospitalId.trimmed();
}
