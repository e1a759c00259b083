#pragma once

#include <QString>
#include <QVector>

// Values that differ from one installation to the next and are never written into
// the code: the keys of the credential formats, the default first-stage account,
// the default server and the few hospital names that switch site rules. They are
// read from "Deployment.INI" in the program folder; a missing file or key gives
// the default below.
struct DeploymentSettings
{
    // Credential formats
    QString CredentialKey = QStringLiteral("QuillFox482&*%");
    QString ScramblerKey = QStringLiteral("Kelpwind");
    QVector<int> ScramblerOrder5 = {3, 1, 4, 0, 2};
    QVector<int> ScramblerOrder4 = {2, 0, 3, 1};
    QVector<int> ScramblerOrder3 = {1, 2, 0};
    QVector<int> ScramblerKeyOrder = {6, 2, 4, 0, 5, 1, 3};

    // Database
    QString DefaultServerName = QStringLiteral("localhost:5432/wz_storeroom");
    QString DefaultFirstUser = QStringLiteral("his_login");
    QString DefaultFirstPassword; // empty: without FirstLogin.INI there is no first stage
    // The role that statements kept in the database (print templates, reports) run as:
    // it may only read. Its password is kept in XT_DBMS00 like the schema owner's.
    QString ReportUser = QStringLiteral("his_report");
    // The role that the functions of integrated reports and their pre-processing run
    // as: it reads what the report role reads and writes the report work table only.
    // Its password is kept in XT_DBMS00 as well.
    QString ReportWorkUser = QStringLiteral("his_report_work");
    QString ReportSchema;         // schema of WZ_TEMP00; empty: the main schema

    // Site
    QString AdminAccountName;
    QString DefaultSiteTitle = QStringLiteral("医院");
    QString DefaultHospitalId = QStringLiteral("1");
    QString StockInWideApprovalHospital;
    QString StockInStrictPartiesHospital;

    // Stock-in
    QString FinanceFileFolder; // of "vozo003.pz"; empty: "财务接口文件" in the home folder

    // Workbook files read (grid print, Excel import): what one may hold at most.
    qint64 SheetMaxEntryMB = 100; // a part of an .xlsx once unpacked
    qint64 SheetMaxCells = 1000000; // rows x columns of a sheet's used range

    static QString fileName() { return QStringLiteral("Deployment.INI"); }
    // Reads folder + fileName(); missing values keep their defaults.
    static DeploymentSettings load(const QString &folder);
};

// The settings in force; loaded at start-up from the program folder.
DeploymentSettings &deployment();

// True when loginCode is the deployment's administrator account, both trimmed and
// compared without regard to letter case; never when no such account is configured.
bool IsAdminAccount(const QString &loginCode);
