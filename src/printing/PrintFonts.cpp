#include "printing/PrintFonts.h"

#include <QStringList>

using namespace Qt::StringLiterals;

void InstallPrintFonts()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // Serif faces for the Song, Fang Song and Kai families, the sans face for the Hei
    // and rounded ones; each falls back to the other when one is missing.
    const QStringList serif {u"Noto Serif CJK SC"_s, u"Noto Sans CJK SC"_s};
    const QStringList sans {u"Noto Sans CJK SC"_s, u"Noto Serif CJK SC"_s};
    for (const QString &name :
         {u"宋体"_s, u"新宋体"_s, u"SimSun"_s, u"NSimSun"_s, u"仿宋"_s, u"仿宋_GB2312"_s,
          u"FangSong"_s, u"楷体"_s, u"楷体_GB2312"_s, u"KaiTi"_s, u"KaiTi_GB2312"_s})
        QFont::insertSubstitutions(name, serif);
    for (const QString &name : {u"黑体"_s, u"SimHei"_s, u"微软雅黑"_s, u"Microsoft YaHei"_s,
                                u"幼圆"_s, u"隶书"_s, u"华文细黑"_s})
        QFont::insertSubstitutions(name, sans);
}

QFont PrintFont(const QString &family, qreal pointSize, bool bold, bool italic)
{
    InstallPrintFonts();
    QFont f(family.isEmpty() ? u"宋体"_s : family);
    f.setPointSizeF(pointSize > 0 ? pointSize : 9);
    f.setBold(bold);
    f.setItalic(italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferOutline);
    return f;
}

int GbkByteLength(const QString &text)
{
    int n = 0;
    for (const QChar c : text) {
        if (c.isLowSurrogate())
            continue;
        n += c.unicode() < 128 ? 1 : 2;
    }
    return n;
}
