/*
 * Reads the login file into a plain value and publishes it in two places: the store behind
 * loginIni() and four fields of the session. readLoginIni does the parsing and touches neither,
 * while LoadLoginIni adds the csbb.ini override and the copying. The session's ProgramDir and the
 * deployment settings must be in place before LoadLoginIni runs, because the path and the default
 * server name come from them.
 */
#include "common/session/LoginIni.h"

#include "common/session/DeploymentSettings.h"
#include "common/text/IniFile.h"
#include "common/session/Session.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {
LoginIniValues g_loginIni;
}

QString loginIniPath()
{
    // Plain concatenation: ProgramDir has to bring its own trailing "/".
    return session().ProgramDir + u"Login.INI"_s;
}

LoginIniValues &loginIni()
{
    return g_loginIni;
}

LoginIniValues readLoginIni(const QString &path, const QString &defaultServerName)
{
    const IniFile ini(path);
    LoginIniValues v;
    auto read = [&ini](const char16_t *section, const char16_t *key, const QString &def) {
        return ini.readString(QString::fromUtf16(section), QString::fromUtf16(key), def);
    };
    auto trimmedRead = [&](const char16_t *section, const char16_t *key, const QString &def) {
        return read(section, key, def).trimmed();
    };
    // Passing a field's current value as the default lets the struct's initialiser stand when the
    // key is missing.
    v.ZSKSERVERNAME = read(u"MAIN", u"ZSKSERVERNAME", v.ZSKSERVERNAME);
    v.CXKSERVERNAME = read(u"MAIN", u"CXKSERVERNAME", v.CXKSERVERNAME);
    v.SERVERNAME = read(u"MAIN", u"SERVERNAME", defaultServerName);
    v.USERNAME = read(u"MAIN", u"USERNAME", v.USERNAME);
    v.LoginType = read(u"MAIN", u"LoginType", v.LoginType);

    // The ";" is added after the default is chosen, so a missing COM gives "1;" and a stored "1;2"
    // gives "1;2;".
    v.ICK_COM = read(u"ICK", u"COM", u"1"_s) + u';';
    v.ICK_ICKJ = read(u"ICK", u"ICKJ", u"MW-RD-VJ"_s) + u';';
    v.ICK_YGKL = read(u"ICK", u"YGKL", v.ICK_YGKL);
    v.ICK_YGKL2 = read(u"ICK", u"YGKL2", v.ICK_YGKL2);
    v.ICK_BRKL = read(u"ICK", u"BRKL", u"SLE4442"_s) + u';';
    v.ICK_COMIN = read(u"ICK", u"COMIN", v.ICK_COMIN);
    v.ICK_AUTOC = read(u"ICK", u"AUTOC", v.ICK_AUTOC);
    v.ICK_CWXSFS = read(u"ICK", u"CWXSFS", v.ICK_CWXSFS);
    v.ICK_AUTOO = read(u"ICK", u"AUTOO", v.ICK_AUTOO);

    v.AUTOLOGIN = trimmedRead(u"LOGIN", u"AUTOLOGIN", v.AUTOLOGIN);
    v.AUTOUSER = trimmedRead(u"LOGIN", u"AUTOUSER", v.AUTOUSER);
    // A password kept in a file that other accounts of the machine may read is not used.
    v.AUTOPASS = trimmedRead(u"LOGIN", u"AUTOPASS", v.AUTOPASS);
    // The file's permissions matter only when a password was found, so AUTOPASSRefused stays false
    // for a blank one. AUTOLOGIN and AUTOUSER keep their values even after a refusal.
    if (!v.AUTOPASS.isEmpty() && !IsOwnerOnlyFile(path)) {
        v.AUTOPASS.clear();
        v.AUTOPASSRefused = true;
    }

    v.YBJK_DIR = read(u"YBJK", u"DIR", v.YBJK_DIR);
    v.YBJK_EXE = read(u"YBJK", u"EXE", v.YBJK_EXE);
    // Falls back to the [ICK] COMIN read above, not to the field's own "0", so that read must come
    // first; TLJK_COMIN does the same. With COMIN=2 under [ICK] alone, all three become 2.
    v.YBJK_COMIN = read(u"YBJK", u"COMIN", v.ICK_COMIN);
    v.TLJK_DIR = read(u"TLJK", u"DIR", v.TLJK_DIR);
    v.TLJK_EXE = read(u"TLJK", u"EXE", v.TLJK_EXE);
    v.TLJK_COMIN = read(u"TLJK", u"COMIN", v.ICK_COMIN);

    v.VoiceShow = read(u"VoiceShow", u"VoiceShow", v.VoiceShow);

    v.SFDXTYX = read(u"OTHER", u"SFDXTYX", v.SFDXTYX);
    v.XZDLBM = read(u"OTHER", u"XZDLBM", v.XZDLBM);
    v.MRCKBH = read(u"OTHER", u"MRCKBH", v.MRCKBH);
    v.CKTCXG = read(u"OTHER", u"CKTCXG", v.CKTCXG);
    v.CSBB = read(u"OTHER", u"CSBB", v.CSBB);
    v.DeptOnly = read(u"OTHER", u"DeptOnly", v.DeptOnly);
    v.YNDKWJML = read(u"OTHER", u"YNDKWJML", v.YNDKWJML);
    v.YYID00 = read(u"OTHER", u"YYID00", v.YYID00);
    v.SFXSGJL = read(u"OTHER", u"SFXSGJL", v.SFXSGJL);
    v.JHERMJK = read(u"OTHER", u"JHERMJK", v.JHERMJK);
    v.QMTEMR = read(u"OTHER", u"QMTEMR", v.QMTEMR);
    return v;
}

bool IsOwnerOnlyFile(const QString &path)
{
    const QFileInfo info(path);
    const QFile::Permissions others = QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // Only the read bits count: mode 0600 passes, 0640 and 0644 do not. A missing file is reported
    // as not owner-only.
    return info.exists() && !(info.permissions() & others);
}

void LoadLoginIni()
{
    g_loginIni = readLoginIni(loginIniPath(), deployment().DefaultServerName);
    // Looked up in the current folder, which may differ from the program folder. The override
    // precedes the copying below so that TestBuildFlag receives it too.
    if (QFileInfo::exists(QDir::current().filePath(u"csbb.ini"_s)))
        g_loginIni.CSBB = u"N"_s;
    SessionValues &s = session();
    s.ServerName = g_loginIni.SERVERNAME;
    s.SchemaUser = g_loginIni.USERNAME;
    s.LoginType = g_loginIni.LoginType;
    s.TestBuildFlag = g_loginIni.CSBB;
}
