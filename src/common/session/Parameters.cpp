#include "common/session/Parameters.h"

#include "common/db/UnitDB.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace {
std::unique_ptr<Tparameter> g_sysParams;
}

Tparameter *SysParams = nullptr;

Tparameter::Tparameter(const QString &sysCode)
{
    LoadParameter(sysCode);
}

void Tparameter::LoadParameter(const QString &sysCode)
{
    // The code is bound; the commas around both sides keep "K" from matching "KK".
    // Rows come in the order they were entered, so that the first of two rows with
    // the same name is the one GetCS finds on every run.
    frmDB->qrygeneral = hisDb().select(
        u"SELECT a.* FROM XT_XTCS00 a where a.SYXT00='999'"
        " or strpos(','||a.SYXT00||',', ','||?||',')>0 order by a.CSID00"_s,
        {sysCode});
    QSqlQuery &q = frmDB->qrygeneral;
    while (q.next()) {
        m_items.append({q.value(u"NAME00"_s).toString().trimmed(),
                        q.value(u"VALUE0"_s).toString().trimmed()});
    }
}

void Tparameter::GetCS(const QString &name, const QString &def, QString &value) const
{
    const QString key = name.trimmed();
    for (const TCS &cs : m_items) {
        if (cs.NAME00.compare(key, Qt::CaseInsensitive) == 0) {
            value = cs.VALUE0.isEmpty() ? def : cs.VALUE0;
            return;
        }
    }
    value = def;
}

QString Tparameter::GetCS(const QString &name, const QString &def) const
{
    QString value;
    GetCS(name, def, value);
    return value;
}

Tparameter *CreateSysParams(const QString &sysCode)
{
    if (!g_sysParams) {
        g_sysParams = std::make_unique<Tparameter>(sysCode);
        SysParams = g_sysParams.get();
    }
    return SysParams;
}

void ResetSysParams()
{
    SysParams = nullptr;
    g_sysParams.reset();
}

QString GetCS(const QString &name, const QString &def)
{
    return SysParams ? SysParams->GetCS(name, def) : def;
}

std::optional<QString> ReadSystemParameter(const QString &name)
{
    QSqlQuery q = hisDb().select(
        u"select VALUE0 from XT_XTCS00 where NAME00 = ? order by CSID00 limit 1"_s, {name});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toString().trimmed();
}
