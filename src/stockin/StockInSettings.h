#pragma once

#include <QString>
#include <QtGlobal>

#include <array>

// What the stock-in rules read of the session, the system parameters and the
// deployment settings, taken once so that the rules never reach for globals (and
// tests can set exactly what a case needs).
struct StockInSettings
{
    // Session
    qint64 userId = 0;
    qint64 deptId = 0;
    QString deptName;

    // System parameters
    int decimals = 2; // WZ_SYDJJEBLSWXS
    QString siteVariant = QStringLiteral("0"); // WZ_YYGXH
    QString buyerInputMode = QStringLiteral("2"); // WZ_RKLYRSRFS
    QString lineLimit = QStringLiteral("N"); // WZ_CRKDSR_XZJLS
    QString mixedCategories = QStringLiteral("N"); // WZ_RKSFYXSRBTLBWZ
    QString numbersPerStoreroom = QStringLiteral("N"); // WZ_DJHSFACKFL
    QString invoiceArrivalDefault = QStringLiteral("2"); // WZ_RKFPDWQKMRZ
    QString takeLatestSupplier; // WZ_RKDSRQZXGHDWSCCJ, missing = empty
    std::array<QString, 4> extFieldFromMaterial {QStringLiteral("N"), QStringLiteral("N"),
                                                 QStringLiteral("N"), QStringLiteral("N")};
    std::array<QString, 4> extFieldNumeric {QStringLiteral("N"), QStringLiteral("N"),
                                            QStringLiteral("N"), QStringLiteral("N")};

    // The login hospital is the one configured as StockInStrictPartiesHospital:
    // supplier and manufacturer are required there.
    bool strictParties = false;

    // From the session, the loaded parameters, the parameter cache and the
    // deployment settings in force.
    static StockInSettings current();
};
