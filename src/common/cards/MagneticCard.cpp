/*
 * Turns what a magnetic reader types into an edit into a card number and checks it against the
 * register, or for new cards against the hospital id. ReadMagCard sees each key: until Enter it
 * just keeps the typing clock, then it decodes the track, fills the session's card values and puts
 * the wanted number into the edit. Failures after Enter go through fail(), which empties those
 * session values.
 */
#include "common/cards/MagneticCard.h"

#include "common/cards/CardReader.h"
#include "common/cards/CardReading.h"
#include "common/cards/CardReadingPlatform.h"
#include "common/db/DbError.h"
#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "common/db/UnitDB.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// Shared by all edits, since keys arrive in separate calls and the start time must outlive each of
// them.
qint64 g_typingStart = 0;

bool fail()
{
    SessionValues &s = session();
    s.CardNo.clear();
    s.CardInnerNo.clear();
    s.CardFaceNo.clear();
    s.CardPatientId.clear();
    s.CardRecordNo.clear();
    return false;
}

// A database error gives the same empty result as no usable type, and a missing SYBZ00 counts as
// '1', so it does not exclude the row.
QString magneticCardType()
{
    try {
        QSqlQuery q = hisDb().select(u"select KLDH00 from IC_KLDM00"
                                     " where KLDH00 in ('CK', 'JMCK') and coalesce(SYBZ00, '1') <> '0'"
                                     " order by SYBZ00, KLDH00 limit 1"_s);
        if (q.next())
            return q.value(0).toString().trimmed();
    } catch (const DbError &) {
    }
    return {};
}

} // namespace

bool ReadMagCard(const QString &requiredState, const QString &resultKind, MagCardInput &edit,
                 int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter) {
        // The text is seen before the key is added, so the clock restarts on the first two keys
        // and runs from the second.
        if (edit.text().trimmed().size() <= 1)
            g_typingStart = cardPlatform().msecsNow();
        return false;
    }
    const qint64 elapsed = cardPlatform().msecsNow() - g_typingStart;

    const QString cardType = magneticCardType();
    if (cardType.isEmpty()) {
        if (requiredState != u"2"_s)
            ShowWarning(u"在数据库中不存在磁卡类型，请联系管理员！"_s);
        return fail();
    }

    const QString track = edit.text().trimmed();
    QString state = requiredState;
    // State "2" starts as a quiet attempt: a missing card type or a text of up to 7 characters
    // fails without a warning. From here on it is handled as "1", so the register must say "1".
    if (state == u"2"_s) {
        if (track.size() <= 7)
            return fail();
        state = u"1"_s;
    }

    if (!edit.keepsTextOnClear())
        edit.setText(QString());
    const bool manualAllowed = cardSystemParameter(u"XT_SGLRKH"_s, u"N"_s) != u"N"_s
                               && cardType != u"JMCK"_s;
    // Without manual entry 300 ms is refused, while exactly 250 ms passes.
    if (elapsed > MagCardTypingLimitMs && !manualAllowed)
        return fail();

    QString number;
    if (cardReader().decodeMagTrack(cardType, track, &number) != CardStatus::Ok) {
        ShowWarning(u"该卡为非法卡！"_s);
        return fail();
    }

    SessionValues &s = session();
    if (state == u"9"_s) {
        s.CardNo = number;
        s.CardInnerNo = number;
        // Characters two to seven of a new card's number must equal the hospital id; fail() takes
        // back the values just stored.
        if (number.mid(1, 6) != s.HospitalId) {
            ShowWarning(u"该卡为非法卡或者不是本院卡！"_s);
            return fail();
        }
    } else {
        bool found = false;
        try {
            QSqlQuery q = hisDb().select(u"select ICKH00, BRID00, KMH000 from IC_YHXX00"
                                         " where ICKH00 = ? and ICKNBH = ? and ZT0000 = ?"
                                         " order by ICKID0 limit 1"_s,
                                         {number, number, state});
            if (q.next()) {
                found = true;
                s.CardNo = q.value(0).toString().trimmed();
                s.CardInnerNo = number;
                s.CardPatientId = q.value(1).toString().trimmed();
                s.CardFaceNo = q.value(2).toString().trimmed();
            }
        } catch (const DbError &) {
        }
        if (!found) {
            ShowWarning(state == u"0"_s ? u"该卡为非法卡或不是空白卡！"_s
                                        : u"该卡为非法卡或不是有效卡！"_s);
            return fail();
        }
    }

    if (resultKind == u"0"_s) {
        edit.setText(s.CardFaceNo);
    } else if (resultKind == u"1"_s) {
        edit.setText(s.CardNo);
    } else {
        // The record number needs a further query by the session's patient id; without a row the
        // whole read fails.
        bool found = false;
        try {
            QSqlQuery q = hisDb().select(u"select BRBLH0 from BM_BRXXB0 where BRID00 = ?"_s,
                                         {s.CardPatientId});
            if (q.next()) {
                found = true;
                s.CardRecordNo = q.value(0).toString().trimmed();
            }
        } catch (const DbError &) {
        }
        if (!found) {
            ShowWarning(u"该病人不存在！"_s);
            return fail();
        }
        edit.setText(s.CardRecordNo);
    }
    return true;
}
