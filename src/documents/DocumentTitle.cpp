/*
 * Builds the title label, which belongs to owner; the caller still has to place it in a layout.
 */
#include "documents/DocumentTitle.h"

#include <QLabel>

using namespace Qt::StringLiterals;

QLabel *MakeDocumentTitle(QWidget *owner, const QString &text)
{
    auto *title = new QLabel(text, owner);
    title->setObjectName(u"LblTitle"_s);
    // Keeps a "<" in the text from being read as markup.
    title->setTextFormat(Qt::PlainText);
    QFont titleFont = owner->font();
    titleFont.setFamilies({u"宋体"_s, u"SimSun"_s, u"Noto Serif CJK SC"_s, u"Noto Sans CJK SC"_s});
    titleFont.setPixelSize(24);
    titleFont.setUnderline(true);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    return title;
}
