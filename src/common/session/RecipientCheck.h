#pragma once

#include <QString>

// The check of the person who receives goods for a department: that person must be
// an active member of staff with a right on the receiving department (in any
// subsystem) and identify by login code and password, or by staff card. Database
// errors reach the caller as DbError.

struct RecipientCheckResult
{
    bool ok = false;
    // The one warning to show when refused.
    QString message;
    QString name;
    qint64 staffNo = 0;
};

// Password path: the login code compares in upper case, code and password trimmed.
RecipientCheckResult CheckRecipientByPassword(const QString &loginCode, const QString &password,
                                              const QString &deptNo);
// Card path: the staff number read from the card.
RecipientCheckResult CheckRecipientByCard(qint64 staffNo, const QString &deptNo);
