/*
 * Passes one request at a time to a separate program, using the existence of two files as the
 * handshake.
 */
#include "common/platform/VoiceShow.h"

#include "common/text/HisPublic.h"
#include "common/text/IniFile.h"
#include "common/session/LoginIni.h"
#include "common/session/Session.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

using namespace Qt::StringLiterals;

bool VoiceShow(const QString &action, const QString &text)
{
    if (loginIni().VoiceShow == u"N"_s)
        return false;
    const SessionValues &s = session();
    const QString request = s.ProgramDir + u"VoiceShowRequest.ini"_s;
    const QString reply = s.ProgramDir + u"VoiceShowReply.ini"_s;
    // A request without a reply is still pending, so the new text is dropped, not queued. With
    // both files present the exchange is over and they are cleared for the next one.
    if (QFileInfo::exists(request)) {
        if (!QFileInfo::exists(reply))
            return false;
        QFile::remove(request);
        QFile::remove(reply);
    }

    if (action == u"0"_s || action == u"Z"_s) {
        const QString setup = s.ProgramDir + u"VoiceShow.ini"_s;
        // The port is read before the file is written anew from these lines, so a configured value
        // survives.
        const QString port = IniFile(setup).readString(u"MAIN"_s, u"comport"_s, u"1"_s);
        QStringList lines{u"[MAIN]"_s, u"comport="_s + port, u"HOSPITAL="_s + s.HospitalShortName};
        if (action == u"0"_s)
            lines << u"UserNo="_s + s.LoginAccount;
        SaveTextFile(lines.join(u"\r\n"_s), setup);
    }

    const QStringList lines {u"[Request]"_s, u"Act="_s + action.trimmed(),
                             u"OutString="_s + text.trimmed()};
    return SaveTextFile(lines.join(u"\r\n"_s), request);
}
