#pragma once

#include <QString>
#include <QtGlobal>

#include <array>

// What the loss and low-value windows read of the session, the system parameters and
// the user's options, taken once when a window is shown, so that the rules never reach
// for globals and tests set exactly what a case needs.
struct LossSettings
{
    // Session
    qint64 userId = 0;
    QString userName;
    qint64 deptId = 0; // the login department
    QString deptName;
    QString hospitalName;

    // System parameters
    QString siteVariant = QStringLiteral("0"); // WZ_YYGXH
    int decimals = 2; // WZ_SYDJJEBLSWXS
    // WZ_BSDSRSFLLZT: "N" the input window starts a new document when opened and after
    // each saved one; anything else shows the newest entered loss.
    QString newOnOpen = QStringLiteral("N");
    // WZ_BSDSRSFXZKS: "N" the loss's storeroom is the login department; else it is chosen.
    QString chooseStoreroom = QStringLiteral("N");
    // WZ_SFQYWZJY: "N" the loss department is the login department; else it is chosen.
    QString lossDepartment = QStringLiteral("N");
    std::array<QString, 4> extFieldCaptions {QStringLiteral("N"), QStringLiteral("N"),
                                             QStringLiteral("N"), QStringLiteral("N")};
    QString lossTemplate = QStringLiteral("N"); // entry 5 of WZ_DJSFSYZDYGS

    bool variant(const char16_t *code) const;
    // Whether the free field of slot 0..3 is in use (its caption is not "N").
    bool extFieldInUse(int slot) const;
    static bool yes(const QString &flag);
    static bool no(const QString &flag);

    static LossSettings current();
};
