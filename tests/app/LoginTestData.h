#pragma once

#include "common/session/Credentials.h"
#include "common/session/Session.h"
#include "common/session/SessionLog.h"
#include "common/db/SqlSession.h"

#include <QString>

// Staff, rights and the subsystem row that the login tests share. Every password is
// "123456". The subsystem lets storerooms (nature '5') log in and requires this
// build's program version.
//
//   1001 WZ01  rights on 102 (1st), 101 (2nd), 201 (clinical, 3rd); group WZGL
//   1002 WZ02  right on 102 only; group WZGL
//   1003 NR01  right on 101, no group: no right on the subsystem
//   1004 OFF1  inactive
//   1005 ADMIN right on 101; group WZGL
//   99999999 BIG9  right on 101; group WZGL
namespace logintest {

inline const QString Password = QStringLiteral("123456");

inline void insertStaff(SqlSession &db)
{
    using namespace Qt::StringLiterals;
    db.exec(u"update XT_YYXT00 set XTBB00 = '05.00.120516', BMXZ00 = '5' where XTDM00 = 'K'"_s);
    const qint64 staff[] = {1001, 1002, 1003, 1004, 1005, 99999999};
    const QString codes[] = {u"WZ01"_s, u"WZ02"_s, u"NR01"_s, u"OFF1"_s, u"ADMIN"_s, u"BIG9"_s};
    const QString names[]
        = {u"张仓管"_s, u"李库管"_s, u"王无权"_s, u"赵停用"_s, u"钱管理"_s, u"孙九号"_s};
    for (int i = 0; i < 6; ++i)
        db.exec(u"insert into BM_YGBM00 (YGBH00, XKH000, ZWXM00, BMBH00, CZBZ00, YHKL00)"
                " values (?, ?, ?, ?, ?, ?)"_s,
                {staff[i], codes[i], names[i], i == 1 ? 102 : 101, i == 3 ? u"0"_s : u"1"_s,
                 HashPassword(staff[i], Password)});
    db.exec(u"insert into XT_YHBMQX (XTDM00, YGBH00, BMBH00, PLXH00) values"
            " ('K', 1001, 102, 1), ('K', 1001, 101, 2), ('K', 1001, 201, 3),"
            " ('K', 1002, 102, 1), ('K', 1003, 101, 1), ('K', 1004, 101, 1),"
            " ('K', 1005, 101, 1), ('K', 99999999, 101, 1)"_s);
    db.exec(u"insert into XT_ZBQX00 (ZBDM00, XTDM00, MKDM00) values ('WZGL', 'K', 'M01')"_s);
    db.exec(
        u"insert into XT_YHZB00 (YGBH00, ZBDM00) values"
        " (1001, 'WZGL'), (1002, 'WZGL'), (1004, 'WZGL'), (1005, 'WZGL'), (99999999, 'WZGL')"_s);
}

// The session of a user who logged in by password to a department: the values the
// login window leaves and the session record.
inline void logInAs(qint64 userId, const QString &code, const QString &name, qint64 deptId,
                    const QString &deptName)
{
    SessionValues &s = session();
    s.UserId = userId;
    s.UserCode = code;
    s.UserName = name;
    s.LoginAccount = code;
    s.DeptId = deptId;
    s.DeptName = deptName;
    s.DeptNatures = QStringLiteral("5");
    s.LoginType = QStringLiteral("0");
    s.MachineName = QStringLiteral("store-pc-01");
    s.LoginOk = true;
    RegisterSessionLog();
}

} // namespace logintest
