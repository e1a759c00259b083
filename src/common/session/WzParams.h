#pragma once

#include <QString>

#include <array>
#include <span>

// The "WZ_" system parameters of the storeroom, loaded from every XT_XTCS00 row
// named "WZ_%" (whatever its subsystem) when the main window is first shown and
// again after each change of user. A parameter without a row keeps what it held,
// the default below on the first load.
struct WzParameters
{
    int WZ_CBJSFF = 1;
    QString WZ_SFKFGL = QStringLiteral("N");
    QString WZ_LYRSRFS = QStringLiteral("1");
    QString WZ_DJGS = QStringLiteral("0");
    QString WZ_SFDYDJXM = QStringLiteral("Y");
    QString WZ_YYGXH = QStringLiteral("0");
    QString WZ_DJSFSYZDYGS = QStringLiteral("N;N;N;N;N");
    QString WZ_CRKDSR_XZJLS = QStringLiteral("N");
    QString WZ_SYDJJEBLSWXS = QStringLiteral("2");
    QString WZ_TKSQ_FCKJL = QStringLiteral("N");
    QString WZ_WZRK_XSZD = QStringLiteral("Y;Y;Y;Y;Y;Y;Y;Y;Y;Y;N");
    QString WZ_TSQLSH_DJZE = QStringLiteral("0;0");
    QString WZ_QLDCL_XJXC = QStringLiteral("N");
    QString WZ_QLDCKQRSFYZ = QStringLiteral("N");
    QString WZ_YSHWJZDJ_SLXG = QStringLiteral("N");
    QString WZ_JZRCK_GZCZ = QStringLiteral("N");
    QString WZ_YQRWSH_GZCZ = QStringLiteral("N");
    QString WZ_PMSFYCXBC = QStringLiteral("N");
    QString WZ_PDDSC_SYPMZDML = QStringLiteral("N");
    QString WZ_RKSFYXSRBTLBWZ = QStringLiteral("N");
    QString WZ_WZZZSFYFCX = QStringLiteral("N");
    QString WZ_CGYMRBH = QStringLiteral("N");
    QString WZ_SFXSJCL = QStringLiteral("N");
    QString WZ_SFXSLSJ = QStringLiteral("N");
    QString WZ_QMTDYDY = QStringLiteral("Y");
    QString WZ_DJHSFACKFL = QStringLiteral("N");
    QString WZ_SFXSWZLB = QStringLiteral("Y");
    QString WZ_PDDDYSFZJYZD = QStringLiteral("N");
    QString WZ_BSDSRSFLLZT = QStringLiteral("N");
    QString WZ_RKDDKDYSFXSPHHSXRQ = QStringLiteral("N");
    QString WZ_WZTKZHTKXS = QStringLiteral("N");
    QString WZ_ZJBBHRKDSPRGD = QStringLiteral("N");
    QString WZ_SFQYEJKF = QStringLiteral("N");
    QString WZ_XZZDMCSZ = QStringLiteral("N;N;N;N");
    QString WZ_XZZDSFQZXXB = QStringLiteral("N;N;N;N");
    QString WZ_XZDDSFNUMBER = QStringLiteral("N;N;N;N");
    QString WZ_KSLYMXBBSFYHJ = QStringLiteral("N");
    QString WZ_CKCXSFXSQLQRR = QStringLiteral("N");
    QString WZ_CKDQRDYTHSPD = QStringLiteral("N");
    QString WZ_RKXZ = QStringLiteral("Y");
    QString WZ_RCKDAEJFLDY = QStringLiteral("N");
    QString WZ_RKLYRSRFS = QStringLiteral("2");
    QString WZ_BSDSRSFXZKS = QStringLiteral("N");
    QString WZ_WZDJSFZDSH = QStringLiteral("N;N;N;N;N");

    // The list parameters split into slots (from 0); reset to their slot defaults
    // and split anew by every load (SplitListParameters).
    std::array<QString, 15> CustomFormatFlags;   // WZ_DJSFSYZDYGS, "N"
    std::array<QString, 11> StockInColumnFlags;  // WZ_WZRK_XSZD, "Y" x 10 then "N"
    std::array<QString, 2> SpecialReqLimits;     // WZ_TSQLSH_DJZE, "0"
    std::array<QString, 4> ExtFieldCaptions;     // WZ_XZZDMCSZ, "N"
    std::array<QString, 4> ExtFieldFromMaterial; // WZ_XZZDSFQZXXB, "N"
    std::array<QString, 4> ExtFieldNumeric;      // WZ_XZDDSFNUMBER, "N"
    std::array<QString, 8> AutoAuditFlags;       // WZ_WZDJSFZDSH, "N"

    WzParameters();

    // Takes the value of one parameter row: name is trimmed and compared with letter
    // case; names that are not parameters of this table are ignored. Returns whether
    // the name was one of them.
    bool applyRow(const QString &name, const QString &value);
    // Sizes every list to its slots with their defaults, then splits its text.
    void SplitListParameters();
};

// The parameters of the process.
WzParameters &wzParams();
void resetWzParams();

// Splits a list parameter into slots, from slot 0 upward; slots keep what they hold
// where the text has no entry. Entries are cut at ";" and trimmed (";;" gives an
// empty entry); after each ";" only the next 100 characters are still read, so a
// trailing ";" adds nothing and text further away is lost. Entries past the last
// slot are ignored.
void SplitListParameter(const QString &text, std::span<QString> slots);
