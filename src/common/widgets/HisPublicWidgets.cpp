/*
 * Sets the current printer's paper size and the application-wide style sheet. ApplyUserSkin passes
 * the name found by StoredUserSkin to ApplySkin, which loads that file. The name "无" means no
 * skin, and a database error leads to it too.
 */
#include "common/widgets/HisPublicWidgets.h"

#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "common/db/UnitDB.h"
#include "common/widgets/Printers.h"

#include <QApplication>
#include <QFile>
#include <QPageSize>
#include <QPrinter>

using namespace Qt::StringLiterals;

void SetCustomPaperSize(int width, int length)
{
    QPrinter &printer = currentPrinter();
    if (!printer.isValid()) {
        ShowErrorDialog(u"打印设置"_s, u"获取打印设备时出错!"_s, {});
        return;
    }
    // ExactMatch keeps Qt from replacing the size with a similar standard one; a width of 2105
    // becomes 210.5 mm.
    printer.setPageSize(
        QPageSize(QSizeF(width / 10.0, length / 10.0), QPageSize::Millimeter, {},
                  QPageSize::ExactMatch));
}

QString StoredUserSkin()
{
    try {
        const QVariant v = hisDb().scalar(
            u"select VALUE0 from XT_YHCS00 where YGBH00 = ? and NAME00 = 'SYSTEMSKIN'"_s,
            {session().UserId});
        const QString name = v.toString().trimmed();
        return name.isEmpty() ? u"无"_s : name;
    } catch (const DbError &) {
        return u"无"_s;
    }
}

bool ApplySkin(const QString &skinName)
{
    QString name = skinName.trimmed();
    // The name comes from the database: only a plain file name in the skins folder.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.startsWith(u'.'))
        name = u"无"_s;
    // Nothing is put between the folder and "skins/", so ProgramDir must end with a separator.
    QFile file(session().ProgramDir + u"skins/"_s + name);
    if (name == u"无"_s || !file.exists() || !file.open(QIODevice::ReadOnly)) {
        // The empty style sheet also removes a skin applied earlier.
        qApp->setStyleSheet({});
        return false;
    }
    qApp->setStyleSheet(QString::fromUtf8(file.readAll()));
    return true;
}

void ApplyUserSkin()
{
    ApplySkin(StoredUserSkin());
}
