#include "printing/PrintFonts.h"

#include <QStringList>

using namespace Qt::StringLiterals;

void InstallPrintFonts()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // A PDF names the characters of each glyph it embeds by looking the glyph up in the
    // face's character map, lowest code first. The Noto CJK faces give an ideograph and
    // its radical one glyph (一 and ⼀, 页 and ⻚) and draw digits that follow a letter
    // with glyphs of their own that no character maps to, so their PDF text reads
    // "⼀" for "一" and loses the digits of "P001". The Arphic and WenQuanYi faces map
    // each glyph back to its one character: Song and Fang Song print in AR PL UMing,
    // Kai in AR PL UKai, Hei and the rounded faces in WenQuanYi Micro Hei. The Noto
    // faces stay behind them for characters those faces lack.
    const QStringList song {u"AR PL UMing CN"_s, u"Noto Serif CJK SC"_s, u"Noto Sans CJK SC"_s};
    const QStringList kai {u"AR PL UKai CN"_s, u"AR PL UMing CN"_s, u"Noto Serif CJK SC"_s,
                           u"Noto Sans CJK SC"_s};
    const QStringList hei {u"WenQuanYi Micro Hei"_s, u"Noto Sans CJK SC"_s, u"Noto Serif CJK SC"_s};
    for (const QString &name : {u"宋体"_s, u"新宋体"_s, u"SimSun"_s, u"NSimSun"_s, u"仿宋"_s,
                                u"仿宋_GB2312"_s, u"FangSong"_s})
        QFont::insertSubstitutions(name, song);
    for (const QString &name : {u"楷体"_s, u"楷体_GB2312"_s, u"KaiTi"_s, u"KaiTi_GB2312"_s})
        QFont::insertSubstitutions(name, kai);
    for (const QString &name : {u"黑体"_s, u"SimHei"_s, u"微软雅黑"_s, u"Microsoft YaHei"_s,
                                u"幼圆"_s, u"隶书"_s, u"华文细黑"_s})
        QFont::insertSubstitutions(name, hei);
}

QFont PrintFont(const QString &family, qreal pointSize, bool bold, bool italic)
{
    InstallPrintFonts();
    // A list of families takes no substitutes, so the faces a name stands for are put in
    // its place; a face the layouts name that is not one of the Chinese ones above
    // ("Arial") still finds its Chinese characters in a face whose PDF text reads back.
    const QString name = family.isEmpty() ? u"宋体"_s : family;
    QStringList families = QFont::substitutes(name);
    if (families.isEmpty())
        families << name;
    for (const QString &fallback : {u"AR PL UMing CN"_s, u"Noto Serif CJK SC"_s})
        if (!families.contains(fallback))
            families << fallback;
    QFont f;
    f.setFamilies(families);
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
