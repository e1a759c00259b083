/*
 * Takes the lines of a loss out of stock through the database function wz_kc_loss, and turns its
 * shortage error into a dialog and a false result. Other database errors pass through to the
 * caller with the transaction still unrolled.
 */
#include "documents/LossDecrement.h"

#include "common/db/DbError.h"
#include "common/messages/Messages.h"
#include "common/db/SqlSession.h"
#include "common/db/UnitDB.h"

using namespace Qt::StringLiterals;

bool IsStoreroom(SqlSession &db, qint64 deptId)
{
    return db.scalar(u"select 1 EXIST0 from BM_WZKFB0 where KFBMBH = ?"_s, {deptId}).isValid();
}

QString FreeFieldsInUse(const std::array<QString, 4> &extFieldCaptions)
{
    QString flags;
    for (const QString &caption : extFieldCaptions)
        flags += caption.trimmed() == u"N"_s ? u'N' : u'Y';
    return flags;
}

bool DecrementBatchesForLoss(SqlSession &db, qint64 lossId, bool storeroom,
                             const std::array<QString, 4> &extFieldCaptions)
{
    if (!storeroom)
        return true;
    try {
        db.exec(u"select wz_kc_loss(?, ?)"_s, {lossId, FreeFieldsInUse(extFieldCaptions)});
    } catch (const DbError &e) {
        if (e.sqlState() != QString::fromUtf16(kLossShortageState))
            throw;
        // Rolling back before the dialog opens keeps the transaction from staying open while the
        // user reads the message.
        db.rollback();
        const QString server = e.databaseText().isEmpty() ? e.message() : e.databaseText();
        ShowErrorDialog(u"错误"_s, RaisedMessage(server), server);
        return false;
    }
    return true;
}
