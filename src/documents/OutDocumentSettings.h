#pragma once

#include <QString>
#include <QtGlobal>

#include <array>

// What the stock-out windows read of the session, the system parameters and the
// user's options, taken once when a window is shown so that the rules never reach for
// globals and tests set exactly what a case needs.
struct OutDocumentSettings
{
    // Session
    qint64 userId = 0;
    QString userCode;
    QString userName;
    qint64 deptId = 0; // the storeroom
    QString deptName;
    QString hospitalName;

    // System parameters
    QString siteVariant = QStringLiteral("0"); // WZ_YYGXH
    QString recipientInput = QStringLiteral("1"); // WZ_LYRSRFS
    int decimals = 2; // WZ_SYDJJEBLSWXS
    QString lineCap = QStringLiteral("N"); // WZ_CRKDSR_XZJLS
    QString numbersPerStoreroom = QStringLiteral("N"); // WZ_DJHSFACKFL
    QString deptStores = QStringLiteral("N"); // WZ_SFQYEJKF: department ledgers kept
    QString showMarkup = QStringLiteral("N"); // WZ_SFXSJCL
    QString showRetail = QStringLiteral("N"); // WZ_SFXSLSJ
    QString templatePreview = QStringLiteral("Y"); // WZ_QMTDYDY
    QString reportTemplatePrint = QStringLiteral("N"); // WZ_RCKDAEJFLDY
    QString returnApprovalPrint = QStringLiteral("N"); // WZ_CKDQRDYTHSPD
    QString recipientCheck = QStringLiteral("N"); // WZ_QLDCKQRSFYZ
    QString requisitionConfirmer = QStringLiteral("N"); // WZ_CKCXSFXSQLQRR
    std::array<QString, 4> extFieldCaptions {QStringLiteral("N"), QStringLiteral("N"),
                                             QStringLiteral("N"), QStringLiteral("N")};
    std::array<QString, 4> extFieldFromMaterial {QStringLiteral("N"), QStringLiteral("N"),
                                                 QStringLiteral("N"), QStringLiteral("N")};
    QString stockOutTemplate = QStringLiteral("N"); // entry 2 of WZ_DJSFSYZDYGS
    QString storeReturnTemplate = QStringLiteral("N"); // entry 7
    QString vendorReturnTemplate = QStringLiteral("N"); // entry 8
    bool autoAudit = false; // entry 2 of WZ_WZDJSFZDSH is "Y"
    bool transferAutoAudit = false; // entry 3 of WZ_WZDJSFZDSH is "Y"
    QString applicantFocusHospitalId; // ApplicantFocusHospitalId
    QString hospitalId; // the login hospital

    // Parameters read through the cache (GetCS)
    QString hideBatchAndMarkup = QStringLiteral("N"); // WZ_RKDSRYCPHJCL
    QString lookupManufacturer = QStringLiteral("N"); // WZ_WZRCKDSFXZSCCJ
    QString receiversPerDept = QStringLiteral("N"); // WZ_WZSCCJGHDWSFBMXZ
    QString oneCategoryOnly = QStringLiteral("N"); // WZ_SFXSCKBTLBWZ
    QString sterilisationDate = QStringLiteral("N"); // WZ_WZRKZJMJPHTXM
    QString storeReceipt = QStringLiteral("N"); // WZ_WZCKSFZJQLCKKC

    // User options
    bool askConfirmAfterSave = false; // WZ_SFTSQR
    bool askAudit = false; // WZ_SFTSSH
    bool printWithoutAsking = false; // WZ_DJQRSFZJDY

    bool variant(const char16_t *code) const;
    // Whether the extra field of slot 0..3 is in use (its caption is not "N").
    bool extFieldInUse(int slot) const;
    // The recipient is picked from the receiver's staff list (else by a staff lookup).
    bool recipientFromList() const;
    static bool yes(const QString &flag);

    static OutDocumentSettings current();
};
