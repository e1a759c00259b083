/*
 * Builds a DeploymentSettings from an INI file, overlaying the defaults that the struct's own
 * initialisers supply. Three helpers share the work, for texts, positive counts and permutations,
 * and each leaves its target untouched when the key is absent. load returns a fresh value and does
 * not alter the instance behind deployment(), so a caller has to assign the result there.
 * IsAdminAccount consults that instance at each call and so follows the settings in force.
 */
#include "common/session/DeploymentSettings.h"

#include "common/text/IniFile.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {

DeploymentSettings g_deployment;

// Hand-edited files carry stray blanks around the values; none of these values has any.
void readText(const IniFile &ini, const QString &section, const QString &key, QString &value)
{
    // Presence decides, not content: a key that hasKey reports but whose value is blank replaces
    // the default with an empty text.
    if (ini.hasKey(section, key))
        value = ini.readString(section, key).trimmed();
}

// A positive whole number; anything else keeps the default.
void readCount(const IniFile &ini, const QString &section, const QString &key, qint64 &value)
{
    if (!ini.hasKey(section, key))
        return;
    bool ok = false;
    const qint64 v = ini.readString(section, key).trimmed().toLongLong(&ok);
    // toLongLong also clears ok for an empty text, for trailing characters such as "100 MB" and
    // for overflow, so these keep the default just as 0 and -5 do.
    if (ok && v > 0)
        value = v;
}

// An order is a comma-separated permutation of 0..n-1; anything else keeps the default.
void readOrder(const IniFile &ini, const QString &key, QVector<int> &order)
{
    if (!ini.hasKey(u"CREDENTIAL"_s, key))
        return;
    const QStringList parts = ini.readString(u"CREDENTIAL"_s, key).split(u',');
    // The default's length fixes n, so ORDER5 must list five numbers and KEYORDER seven.
    if (parts.size() != order.size())
        return;
    QVector<int> result;
    QVector<bool> seen(order.size(), false);
    for (const QString &part : parts) {
        bool ok = false;
        const int v = part.trimmed().toInt(&ok);
        // The range tests must come before seen[v], which they keep inside the vector. With n = 3,
        // "1,2,0" passes, "1,1,0" stops at the second 1 and "1,2,3" at the 3.
        if (!ok || v < 0 || v >= order.size() || seen[v])
            return;
        seen[v] = true;
        result << v;
    }
    // Assigned only after every part has passed, so a bad entry halfway cannot leave a mixed
    // order.
    order = result;
}

} // namespace

DeploymentSettings DeploymentSettings::load(const QString &folder)
{
    DeploymentSettings s;
    const IniFile ini(QDir(folder).filePath(fileName()));
    readText(ini, u"CREDENTIAL"_s, u"KEY"_s, s.CredentialKey);
    readText(ini, u"CREDENTIAL"_s, u"SCRAMBLERKEY"_s, s.ScramblerKey);
    readOrder(ini, u"ORDER5"_s, s.ScramblerOrder5);
    readOrder(ini, u"ORDER4"_s, s.ScramblerOrder4);
    readOrder(ini, u"ORDER3"_s, s.ScramblerOrder3);
    readOrder(ini, u"KEYORDER"_s, s.ScramblerKeyOrder);
    readText(ini, u"DATABASE"_s, u"DEFAULTSERVERNAME"_s, s.DefaultServerName);
    readText(ini, u"DATABASE"_s, u"FIRSTUSER"_s, s.DefaultFirstUser);
    readText(ini, u"DATABASE"_s, u"FIRSTPASS"_s, s.DefaultFirstPassword);
    readText(ini, u"DATABASE"_s, u"REPORTUSER"_s, s.ReportUser);
    readText(ini, u"DATABASE"_s, u"REPORTWORKUSER"_s, s.ReportWorkUser);
    readText(ini, u"DATABASE"_s, u"REPORTSCHEMA"_s, s.ReportSchema);
    readText(ini, u"SITE"_s, u"ADMINACCOUNT"_s, s.AdminAccountName);
    readText(ini, u"SITE"_s, u"DEFAULTSITETITLE"_s, s.DefaultSiteTitle);
    readText(ini, u"SITE"_s, u"DEFAULTHOSPITALID"_s, s.DefaultHospitalId);
    readText(ini, u"SITE"_s, u"STOCKINWIDEAPPROVALHOSPITAL"_s, s.StockInWideApprovalHospital);
    readText(ini, u"SITE"_s, u"STOCKINSTRICTPARTIESHOSPITAL"_s, s.StockInStrictPartiesHospital);
    readText(ini, u"STOCKIN"_s, u"FINANCEFOLDER"_s, s.FinanceFileFolder);
    readCount(ini, u"SHEET"_s, u"MAXENTRYMB"_s, s.SheetMaxEntryMB);
    readCount(ini, u"SHEET"_s, u"MAXCELLS"_s, s.SheetMaxCells);
    return s;
}

DeploymentSettings &deployment()
{
    return g_deployment;
}

bool IsAdminAccount(const QString &loginCode)
{
    const QString admin = deployment().AdminAccountName.trimmed();
    // Without the empty test, a blank login code would equal an account name that was never
    // configured.
    return !admin.isEmpty() && admin.compare(loginCode.trimmed(), Qt::CaseInsensitive) == 0;
}
