#pragma once

#include <QString>
#include <QtGlobal>

// The values of the logged-in session, set at login and read everywhere. One
// instance lives for the whole process; names follow the hospital system's
// terms so that SQL and windows read alike.
struct SessionValues
{
    QString SysCode = QStringLiteral("K");
    qint64 UserId = 0;
    QString UserCode;
    QString UserName;
    qint64 DeptId = 0;
    QString DeptName;
    QString HospitalName;
    QString HospitalId;
    QString HospitalShortName;
    QString DeptHospitalId;
    QString LoginAccount;
    bool LoginOk = false;
    qint64 SessionLogId = 0;
    QString MachineName;
    QString DbHostName;
    QString DbInstanceName;
    QString RequiredAppVersion;
    // Department natures allowed to log in to the subsystem (XT_YYXT00.BMXZ00, one
    // character per nature), loaded by the version check.
    QString DeptNatures;
    QString TestBuildFlag = QStringLiteral("N");
    QString LocalIP;
    QString MachineNo;
    QString CardNo;
    QString CardInnerNo;
    QString CardFaceNo;
    QString CardPatientId;
    QString CardRecordNo;
    // Staff id of the staff card last read in this session; -1 while none was read.
    qint64 CardStaffId = -1;
    QString CounterNo;
    QString CounterName;
    QString CounterState = QStringLiteral("3"); // "3": no counter in use
    QString ServerName;
    QString SchemaUser = QStringLiteral("vj_Hospital");
    QString LoginType = QStringLiteral("0");
    qint64 StoreDeptId = 0;
    // Folder of the executable, with a trailing "/".
    QString ProgramDir;
    // Resolution of the default printer; 0 without a printer.
    int PrinterDpiX = 0;
    int PrinterDpiY10 = 0;
};

SessionValues &session();
// Back to the values of a fresh start (tests run many sessions in one process): the
// session values, the loaded parameters and options, the hand-off values and the
// parameter cache.
void resetSession();
