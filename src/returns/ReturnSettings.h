#pragma once

#include <QString>
#include <QtGlobal>

#include <array>

// What the return windows read of the session, the system parameters and the user's
// options, taken once when a window is shown so that the rules never reach for
// globals and tests set exactly what a case needs.
struct ReturnSettings
{
    // Session
    qint64 userId = 0;
    qint64 deptId = 0; // the login department: the storeroom, or the applying department
    QString deptName;
    QString sysCode = QStringLiteral("K"); // this subsystem, for the storeroom rights

    // System parameters
    QString returnMode = QStringLiteral("N"); // WZ_WZTKZHTKXS
    QString siteVariant = QStringLiteral("0"); // WZ_YYGXH
    int decimals = 2; // WZ_SYDJJEBLSWXS
    QString lineCap = QStringLiteral("N"); // WZ_CRKDSR_XZJLS
    QString numbersPerStoreroom = QStringLiteral("N"); // WZ_DJHSFACKFL
    QString deptStores = QStringLiteral("N"); // WZ_SFQYEJKF
    QString mixedCategories = QStringLiteral("N"); // WZ_RKSFYXSRBTLBWZ
    QString defaultReturner = QStringLiteral("N"); // WZ_CGYMRBH
    QString materialsPerStoreroom = QStringLiteral("N"); // WZ_SFKFGL
    QString applicationsOut = QStringLiteral("N"); // WZ_TKSQ_FCKJL
    QString strictEntryChecks = QStringLiteral("N"); // site setting StrictEntryChecks
    QString showRetail = QStringLiteral("N"); // WZ_SFXSLSJ
    std::array<QString, 4> extFieldCaptions {QStringLiteral("N"), QStringLiteral("N"),
                                             QStringLiteral("N"), QStringLiteral("N")};
    QString storeReturnTemplate = QStringLiteral("N"); // entry 7 of WZ_DJSFSYZDYGS
    QString lossTemplate = QStringLiteral("N"); // entry 5
    bool autoAudit = false; // entry 4 of WZ_WZDJSFZDSH is "Y"

    // Parameters read through the cache (GetCS)
    QString loans = QStringLiteral("N"); // WZ_SFQYWZJY
    QString ledgerOnReturn = QStringLiteral("Y"); // WZ_QYEJKFTKJSKC

    // User options
    bool askConfirmAfterSave = false; // WZ_SFTSQR
    bool askAudit = false; // WZ_SFTSSH
    bool printWithoutAsking = false; // WZ_DJQRSFZJDY

    bool variant(const char16_t *code) const { return siteVariant.trimmed() == QString::fromUtf16(code); }
    bool loansOn() const { return loans.trimmed() == QStringLiteral("Y"); }
    bool strict() const { return strictEntryChecks.trimmed() == QStringLiteral("Y"); }
    // The department ledger copy of a confirmed return.
    bool copiesToDeptLedger() const
    {
        return deptStores.trimmed() == QStringLiteral("Y")
               && ledgerOnReturn.trimmed() == QStringLiteral("Y");
    }
    bool extFieldInUse(int slot) const;

    static ReturnSettings current();
};
