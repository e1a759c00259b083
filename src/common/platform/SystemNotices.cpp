/*
 * Reads notices and user messages from the hospital database, records which messages a user has
 * read, and interprets the settings around them. The queries are put together from shared filter
 * pieces, each bringing its own placeholder, so the values must be bound in the order in which the
 * pieces stand in the text. A message returned by UnreadMessages stays unread until
 * MarkMessageRead writes its row to XT_YHXXRZ.
 */
#include "common/platform/SystemNotices.h"

#include "common/db/DbError.h"
#include "common/text/Gbk.h"
#include "common/text/HisPublic.h"
#include "common/session/Parameters.h"
#include "common/db/UnitDB.h"

#include <QSqlQuery>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The department filter on the alias m: no departments named, or this one among them.
const QString kForDept
    = u" and (coalesce(m.JSKSBH, '') = '' or strpos(',' || m.JSKSBH || ',', ',' || ? || ',') > 0)"_s;
// The notices of the subsystem or of every subsystem.
const QString kForSystem = u" (m.XTDM00 = '-1' or m.XTDM00 = ?)"_s;

// The validity and publishing dates are compared as texts of this form; with year, month and day
// at fixed width, text order is date order.
QString ymd(const QDate &date)
{
    return date.toString(u"yyyyMMdd"_s);
}

} // namespace

// A notice counts through its last valid day. The department filter puts commas around both sides:
// for the list "12,30" it searches ",12,30,", where ",12," is found but ",2," is not.
int CountValidNotices(const QString &sysCode, qint64 deptId, const QDate &today)
{
    return hisDb()
        .scalar(u"select count(*) from vw_ht_xttsxx m where"_s + kForSystem
                    + u" and m.YXQ000 >= ?"_s + kForDept,
                {sysCode, ymd(today), QString::number(deptId)})
        .toInt();
}

QList<Notice> LoadNotices(const NoticeFilter &f)
{
    QString sql = u"select m.XH0000, m.TITLE0, m.CZYBM0, m.XXNR00, m.XXNR01, m.FOOTER"
                  " from vw_bm_SystemMessage m where"_s
        + kForSystem + (f.expired ? u" and m.YXQ000 < ?"_s : u" and m.YXQ000 >= ?"_s);
    // From here on each optional condition adds its text and its values together, so that
    // placeholders and values stay in step.
    QVariantList params{f.sysCode, ymd(f.today)};
    if (f.publisher != 0) {
        sql += u" and m.CZYKS0 = ?"_s;
        params << f.publisher;
    }
    if (f.byDate) {
        // Both end days are included.
        sql += u" and m.CZRQ00 between ? and ?"_s;
        params << ymd(f.start) << ymd(f.end);
    }
    // The department filter comes last whatever options are set, so its value is the last one
    // appended.
    sql += kForDept + (f.descending ? u" order by m.XH0000 desc"_s : u" order by m.XH0000"_s);
    params << QString::number(f.deptId);

    QList<Notice> notices;
    QSqlQuery q = hisDb().select(sql, params);
    while (q.next()) {
        Notice n;
        n.no = q.value(0).toLongLong();
        n.title = q.value(1).toString();
        n.publisherName = q.value(2).toString();
        n.text = q.value(3).toString();
        n.formatted = q.value(4).toByteArray();
        n.footer = q.value(5).toString();
        notices << n;
    }
    return notices;
}

QList<NoticePublisher> NoticePublishers(const QString &sysCode, qint64 deptId)
{
    QList<NoticePublisher> out;
    // The join leaves out publishers without a row in BM_BMBM00. There is no date condition, so
    // departments whose notices have all expired are listed too.
    QSqlQuery q = hisDb().select(u"select distinct m.CZYKS0, b.BMMC00 from vw_bm_SystemMessage m"
                                 " join BM_BMBM00 b on b.BMBH00 = m.CZYKS0 where"_s
                                     + kForSystem + kForDept + u" order by m.CZYKS0"_s,
                                 {sysCode, QString::number(deptId)});
    while (q.next())
        out << NoticePublisher{q.value(0).toLongLong(), q.value(1).toString().trimmed()};
    return out;
}

// "宋体,14pt,Bold" is cut at the first comma into the family and "14pt,Bold", then into "14pt",
// which loses its unit and gives 14, and "Bold". A text without a comma is taken as a size alone,
// and the family keeps its default.
NoticeFontStyle parseNoticeFont(const QString &fontText)
{
    NoticeFontStyle font;
    const QString text = fontText.trimmed();
    if (text.isEmpty())
        return font;
    QString rest = text;
    const qsizetype comma = text.indexOf(u',');
    if (comma >= 0) {
        font.family = text.left(comma);
        rest = text.mid(comma + 1).trimmed();
    }
    // The size carries a unit of two bytes: "pt", or one Chinese character ("号").
    const auto withoutUnit = [](const QString &sizeText) {
        const QByteArray bytes = toGbk(sizeText);
        // Text shorter than its unit gives an empty size, and the default size stays.
        return fromGbk(bytes.left(std::max<qsizetype>(0, bytes.size() - 2)));
    };
    QString sizeText;
    const qsizetype second = rest.indexOf(u',');
    if (second >= 0) {
        sizeText = withoutUnit(rest.left(second));
        // Only the first comma after the size separates, so "Bold, Italic" arrives here whole.
        // Underline and strikeout are recognised only on their own, not combined with another
        // style.
        const QString style = rest.mid(second + 1).trimmed();
        font.bold = style == u"Bold"_s || style == u"Bold, Italic"_s;
        font.italic = style == u"Italic"_s || style == u"Bold, Italic"_s;
        font.underline = style == u"Underline"_s;
        font.strikeOut = style == u"Strikeout"_s;
    } else {
        sizeText = withoutUnit(rest);
    }
    if (!sizeText.isEmpty() && IsAllDigits(sizeText))
        font.pointSize = sizeText.toInt();
    return font;
}

QList<UserMessage> UnreadMessages(const QString &sysCode, qint64 userId, qint64 deptId)
{
    // XXXZ00 '0' lets a message through for every subsystem, while '1' also needs a matching
    // XTDM00. The department is bound twice: as text for the search in the list of departments,
    // and as a number for the read log. A message read by the same user in another department is
    // still unread here.
    QSqlQuery q = hisDb().select(
        u"select m.XH0000, m.XTDM00, m.CZYKSM, m.CZRQ00, m.XXNR00 from vw_ht_xttsxx m"
        " where m.YXQ000 >= to_char(sysdate(), 'YYYYMMDD')"
        " and ((m.XXXZ00 = '1' and (m.XTDM00 = '-1' or m.XTDM00 = ?)) or m.XXXZ00 = '0')"_s
            + kForDept
            + u" and not exists (select 1 from XT_YHXXRZ r where r.XH0000 = m.XH0000"
              " and r.JSYGBH = ? and r.JSKSBH = ?)"
              " order by m.XH0000"_s,
        {sysCode, QString::number(deptId), userId, deptId});
    QList<UserMessage> out;
    while (q.next()) {
        out << UserMessage{q.value(0).toLongLong(), q.value(1).toString().trimmed(),
                           q.value(2).toString().trimmed(), q.value(3).toString().trimmed(),
                           q.value(4).toString()};
    }
    return out;
}

void MarkMessageRead(const UserMessage &message, qint64 userId, qint64 deptId)
{
    SqlSession &db = hisDb();
    Transaction tx(db);
    // The clock is read once in the inner select, so date and time cannot fall on different sides
    // of midnight. The department and user written here are what UnreadMessages looks for.
    db.exec(u"insert into XT_YHXXRZ (ID0000, XH0000, XTDM00, JSKSBH, JSYGBH, JSRQ00, JSSJ00)"
            " select nextval('SQ_XT_YHXXRZ_ID0000'), ?, ?, ?, ?, to_char(c.t, 'YYYYMMDD'),"
            " to_char(c.t, 'HH24:MI:SS') from (select clock_timestamp() as t) c"_s,
            {message.no, message.sysCode, deptId, userId});
    tx.commit();
}

MessagePollSettings ReadMessagePollSettings()
{
    MessagePollSettings settings;
    try {
        settings.enabled = ReadSystemParameter(u"HT_SFQYXTXXTSGN"_s).value_or(u"N"_s) == u"Y"_s;
        if (const std::optional<QString> interval = ReadSystemParameter(u"HT_XTXXTSSJJG"_s)) {
            bool ok = false;
            // A missing, unreadable or non-positive interval, such as "abc" or "0", leaves the
            // default of 10000.
            const int ms = interval->toInt(&ok);
            // A value that is no positive number of milliseconds would poll without pause.
            if (ok && ms > 0)
                settings.intervalMs = ms;
        }
    } catch (const DbError &) {
        // Fresh defaults instead of settings: the first read may already have switched polling on
        // when the second one fails.
        return {};
    }
    return settings;
}
