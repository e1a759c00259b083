#pragma once

#include <QString>

#include <array>

// What the document prints read of the system parameters, taken once per print so that
// the routes and notes never reach for globals and tests set exactly what a case needs.
struct DocumentPrintSettings
{
    std::array<QString, 15> formatFlags; // CustomFormatFlags (WZ_DJSFSYZDYGS)
    int amountDecimals = 2;              // WZ_SYDJJEBLSWXS: 4, 3, else 2
    QString narrowLayout = QStringLiteral("0"); // WZ_DJGS: "1" the narrower notes
    QString siteVariant = QStringLiteral("0");  // WZ_YYGXH
    QString confirmerName = QStringLiteral("Y"); // WZ_SFDYDJXM: "N" leaves it off
    QString batchColumns = QStringLiteral("N");  // WZ_RKDDKDYSFXSPHHSXRQ
    QString deptHeadCaption = QStringLiteral("N"); // WZ_ZJBBHRKDSPRGD
    QString sterileColumns = QStringLiteral("N");  // WZ_WZRKZJMJPHTXM (read at each print)
    QString layoutFiles = QStringLiteral("N");     // WZ_RCKDAEJFLDY: "Y" notes by layout file

    // Every entry "N": no document kind has a template.
    DocumentPrintSettings() { formatFlags.fill(QStringLiteral("N")); }

    // True when the entry names a template (anything but "N").
    bool templateSet(int entry) const;
    // The template number an entry passes on: its text as it is.
    QString templateOf(int entry) const;
    bool byLayoutFile() const { return layoutFiles == QStringLiteral("Y"); }

    static DocumentPrintSettings current();
};
