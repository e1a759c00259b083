#pragma once

#include <QList>
#include <QString>

#include <optional>

// One cached row of the system parameter table XT_XTCS00, both texts trimmed.
struct TCS
{
    QString NAME00;
    QString VALUE0;
};

// The system parameters of one subsystem as they were when the cache was filled:
// the rows of XT_XTCS00 whose SYXT00 is '999' (every subsystem) or a comma list
// that holds the subsystem's code. Lookups never go back to the database.
class Tparameter
{
public:
    // Fills the cache for sysCode; a database error propagates (DbError).
    explicit Tparameter(const QString &sysCode);

    void LoadParameter(const QString &sysCode);

    // The value of the first row whose name equals name (trimmed, any letter case);
    // def when there is none or its value is empty.
    void GetCS(const QString &name, const QString &def, QString &value) const;
    QString GetCS(const QString &name, const QString &def) const;

    const QList<TCS> &items() const { return m_items; }

private:
    QList<TCS> m_items;
};

// The parameter cache of the process, filled once at the first successful login
// and kept for the rest of the run (a change of user does not reload it).
extern Tparameter *SysParams;
// Creates SysParams for sysCode unless it exists already; returns it.
Tparameter *CreateSysParams(const QString &sysCode);
// Drops the cache (tests run several logins in one process).
void ResetSysParams();

// SysParams->GetCS; def when there is no cache yet.
QString GetCS(const QString &name, const QString &def);

// A parameter read directly from XT_XTCS00, not from the cache: the trimmed VALUE0 of
// the first row of that name (any subsystem, in the order the rows were entered); none
// when there is no row. A NULL value reads as an empty text. Throws DbError.
std::optional<QString> ReadSystemParameter(const QString &name);
