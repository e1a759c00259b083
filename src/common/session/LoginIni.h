#pragma once

#include <QString>

// The values of Login.INI as read at start. Keys are named after the file's
// sections and keys; lists that the file keeps ";"-separated are held with a ";"
// appended, as the card reading expects them.
struct LoginIniValues
{
    // [MAIN]
    QString ZSKSERVERNAME = QStringLiteral("N");
    QString CXKSERVERNAME = QStringLiteral("N");
    QString SERVERNAME;
    QString USERNAME = QStringLiteral("vj_Hospital");
    QString LoginType = QStringLiteral("0");
    // [ICK]
    QString ICK_COM = QStringLiteral("1;");
    QString ICK_ICKJ = QStringLiteral("MW-RD-VJ;");
    QString ICK_YGKL = QStringLiteral("SLE4442");
    QString ICK_YGKL2;
    QString ICK_BRKL = QStringLiteral("SLE4442;");
    QString ICK_COMIN = QStringLiteral("0");
    QString ICK_AUTOC = QStringLiteral("0");
    QString ICK_CWXSFS = QStringLiteral("0");
    QString ICK_AUTOO = QStringLiteral("0");
    // [LOGIN]
    QString AUTOLOGIN = QStringLiteral("N");
    QString AUTOUSER;
    // Only from a file that no one but its owner may read; empty otherwise, and
    // AUTOPASSRefused tells that the file held one.
    QString AUTOPASS;
    bool AUTOPASSRefused = false;
    // [YBJK]
    QString YBJK_DIR;
    QString YBJK_EXE = QStringLiteral("YYSFJK.EXE");
    QString YBJK_COMIN = QStringLiteral("0");
    // [TLJK]
    QString TLJK_DIR;
    QString TLJK_EXE = QStringLiteral("MTYYJK.EXE");
    QString TLJK_COMIN = QStringLiteral("0");
    // [VoiceShow]
    QString VoiceShow = QStringLiteral("N");
    // [OTHER]
    QString SFDXTYX = QStringLiteral("N");
    QString XZDLBM;
    QString MRCKBH = QStringLiteral("0");
    QString CKTCXG = QStringLiteral("0");
    QString CSBB = QStringLiteral("N");
    QString DeptOnly = QStringLiteral("0");
    QString YNDKWJML;
    QString YYID00;
    QString SFXSGJL;
    QString JHERMJK = QStringLiteral("0");
    QString QMTEMR = QStringLiteral("0");
};

QString loginIniPath(); // program folder + "Login.INI"
LoginIniValues &loginIni();

// Reads Login.INI from the program folder into loginIni(), sets the session's
// ServerName, SchemaUser, LoginType and TestBuildFlag, then applies the csbb.ini rule
// (a file "csbb.ini" in the current folder turns CSBB to "N").
void LoadLoginIni();
// The same reading from any file, without touching the session.
LoginIniValues readLoginIni(const QString &path, const QString &defaultServerName);
// Whether no one but the file's owner may read it (neither its group nor others).
bool IsOwnerOnlyFile(const QString &path);
