// Tool tips of names from the database show the name as it stands, whatever it holds.

#include "common/widgets/PlainText.h"

#include <QTextDocument>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// What a tool tip shows of its text: QToolTip reads it as HTML when it looks like it.
QString shownText(const QString &tip)
{
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

TEST(PlainTextTest, ToolTipsShowTheirTextAsItStands)
{
    const QString texts[] = {
        u"纱布"_s,
        u"<img src=\"/dev/zero\">纱布"_s,
        u"<b>粗体</b>"_s,
        u"a &lt; b"_s, // an entity before any tag makes Qt take it as HTML
        u"A&B 类"_s,
        u"<qt>  两个空格"_s,
        u"第一行\n<i>第二行</i>"_s,
        QString(),
    };
    for (const QString &text : texts) {
        const QString tip = plainToolTip(text);
        EXPECT_EQ(shownText(tip), text) << text.toStdString();
        EXPECT_FALSE(tip.contains(u"<img"_s)) << text.toStdString();
    }
    // A text that Qt shows as it is goes in unchanged.
    EXPECT_EQ(plainToolTip(u"A&B 类"_s), u"A&B 类"_s);
}

} // namespace
