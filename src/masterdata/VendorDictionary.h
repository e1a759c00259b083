#pragma once

#include "masterdata/MaterialStore.h"

#include <QString>
#include <QStringList>

class SqlSession;

// The vendor dictionary BM_CJ0000 (the vendors of equipment) as the vendor window keeps
// it: never written directly, every change is one call of SP_SB_CJ0000_EDIT00.

// Valid vendors by code: " select  *  from  bm_cj0000  where  SFYX00 = 'Y'  order by  CJBH00 ".
Statement vendorListStatement();

// The countries of the country box (BM_GJBM00 by number), trimmed. Throws DbError.
QStringList vendorCountries(SqlSession &db);

// The code 增加 proposes: the greatest code of the valid vendors whose code does not
// begin with "ZD", plus one, filled with "0" on the left to four characters and cut to
// four ("0001" for none, "1000" after "9999"). Empty when the greatest code is not a
// number; the failed statement leaves nothing behind in the session.
QString proposeVendorCode(SqlSession &db);

// The boxes of the window, as they stand.
struct VendorValues
{
    qint64 id = 0;
    QString code, name, country, contact, phone, address, account, bank, region, py, wb;
};

// The operation flags of the procedure.
inline constexpr char16_t kVendorAdd[] = u"1";
inline constexpr char16_t kVendorChange[] = u"2";
inline constexpr char16_t kVendorDelete[] = u"3";

// What the procedure answered: its user message (empty on success) and system message.
struct VendorResult
{
    QString userMessage;
    QString systemMessage;

    bool ok() const { return userMessage.trimmed().isEmpty(); }
};

// Pinyin and wubi initials of a vendor's name (SP_YK_GETPYWB). Throws DbError.
void vendorInitials(SqlSession &db, const QString &name, QString *py, QString *wb);

// SaveVendor's call: unless both initials are given they are made from the trimmed
// name (into values); then SP_SB_CJ0000_EDIT00 with the flag, in a transaction of its
// own, committed only when the procedure answers without a user message and rolled
// back otherwise. Throws DbError (rolled back) when the call itself fails.
VendorResult CallVendorEdit(SqlSession &db, VendorValues &values, const QString &flag);
