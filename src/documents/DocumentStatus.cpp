/*
 * Names status codes and decides, from the row as stored at the moment of asking, whether a
 * document may still be changed. ShownDocumentEntered asks ReadDocumentStatus, which first has
 * numericId sort out texts that are no id.
 */
#include "documents/DocumentStatus.h"

#include "common/messages/Messages.h"
#include "common/db/SqlSession.h"

using namespace Qt::StringLiterals;

QString documentStatusName(const QString &code)
{
    static const char16_t *const names[] = {u"已开单", u"已确认", u"已审核", u"已作废", u"已更正"};
    const QString c = code.trimmed();
    // Keeps the index inside the table: "3" gives index 2, 已审核, while "7" or "12" falls through
    // and comes back untrimmed.
    if (c.size() == 1 && c[0] >= u'1' && c[0] <= u'5')
        return QString::fromUtf16(names[c[0].unicode() - u'1']);
    return code;
}

QString DocumentChangedMessage()
{
    return u"单据已被其他用户修改，请刷新后重试！"_s;
}

std::optional<qlonglong> numericId(const QString &text)
{
    bool ok = false;
    const qlonglong id = text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return id;
}

QString ReadDocumentStatus(SqlSession &db, const QString &docId)
{
    const auto id = numericId(docId);
    if (!id)
        return {};
    const QVariant status = db.scalar(u"select ZTBZ00 from WZ_RCK000 where RCKID0 = ?"_s, {*id});
    return status.isNull() ? QString() : status.toString().trimmed();
}

bool ShownDocumentEntered(SqlSession &db, const QString &docId, const QString &noDocument,
                          const QString &confirmed)
{
    if (docId.isEmpty()) {
        ShowInfo(noDocument);
        return false;
    }
    // A missing document reads as empty, so it is refused with the same text as a confirmed one.
    if (ReadDocumentStatus(db, docId) != u"1"_s) {
        ShowWarning(confirmed);
        return false;
    }
    return true;
}
