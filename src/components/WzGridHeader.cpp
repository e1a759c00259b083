/*
 * Draws the titles in one or two rows by splitting each caption as it is needed; no split result
 * is stored, so a changed caption or a moved column needs no bookkeeping here. Painting a section
 * finds the run of neighbours with the same upper part, draws that shared cell over the whole run,
 * and then its own lower cell with the sort marker. The height hint doubles as soon as one caption
 * has two parts.
 */
#include "components/WzGridHeader.h"

#include "common/text/HisPublic.h"
#include "components/GridColumn.h"

#include <QPainter>
#include <QStyleOptionHeader>

using namespace Qt::StringLiterals;

WzGridHeader::WzGridHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setSectionsMovable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignCenter);
}

void WzGridHeader::mousePressEvent(QMouseEvent *event)
{
    // A title click marks the column for sorting; pressing it must not select the
    // column as a table's title does (the table selects on "section pressed", which the
    // header sends only while its sections are clickable). The click itself still comes.
    const bool clickable = sectionsClickable();
    setSectionsClickable(false);
    QHeaderView::mousePressEvent(event);
    // The former value is put back rather than plain true, so a header that was made unclickable
    // stays so.
    setSectionsClickable(clickable);
}

QString WzGridHeader::caption(int logicalIndex) const
{
    return model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString()
                   : QString();
}

bool WzGridHeader::hasTwoLevels() const
{
    if (!model())
        return false;
    for (int c = 0; c < count(); ++c) {
        if (!splitCaption(caption(c)).upper.isEmpty())
            return true;
    }
    return false;
}

// Walks outwards from the section in visual order until a shown column has another upper part.
// With shown captions "A|x", "B|y", "B|z" the third section gives (1, 2). Without an upper part
// the section is its own span.
QPair<int, int> WzGridHeader::upperSpan(int logicalIndex) const
{
    const QString upper = splitCaption(caption(logicalIndex)).upper;
    const int visual = visualIndex(logicalIndex);
    int first = visual;
    int last = visual;
    if (upper.isEmpty())
        return {first, last};
    // Hidden columns neither break nor join a span.
    for (int v = visual - 1; v >= 0; --v) {
        const int l = this->logicalIndex(v);
        if (isSectionHidden(l))
            continue;
        if (splitCaption(caption(l)).upper != upper)
            break;
        // Moves only on shown columns, so both ends of the span are shown sections whose position
        // and size can be used for drawing.
        first = v;
    }
    for (int v = visual + 1; v < count(); ++v) {
        const int l = this->logicalIndex(v);
        if (isSectionHidden(l))
            continue;
        if (splitCaption(caption(l)).upper != upper)
            break;
        last = v;
    }
    return {first, last};
}

void WzGridHeader::paintCell(QPainter *painter, const QRect &rect, const QString &text,
                             int logicalIndex, bool withMarker) const
{
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = rect;
    opt.section = logicalIndex;
    opt.text = text;
    opt.textAlignment = Qt::AlignCenter;
    opt.position = QStyleOptionHeader::Middle;
    opt.sortIndicator = QStyleOptionHeader::None;
    // The upper cell belongs to several columns and is drawn without a marker; a marker there
    // would seem to apply to all of them.
    if (withMarker && model()) {
        const auto marker = SortMarker(
            model()->headerData(logicalIndex, orientation(), GridRole::SortMarker).toInt());
        if (marker == SortMarker::Up)
            opt.sortIndicator = QStyleOptionHeader::SortUp;
        else if (marker == SortMarker::Down)
            opt.sortIndicator = QStyleOptionHeader::SortDown;
    }
    style()->drawControl(QStyle::CE_Header, &opt, painter, this);
}

void WzGridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    const CaptionParts parts = splitCaption(caption(logicalIndex));
    // A caption without an upper part fills the full height, even when its neighbours have two
    // rows.
    if (parts.upper.isEmpty() || !hasTwoLevels()) {
        paintCell(painter, rect, parts.upper.isEmpty() ? parts.lower : caption(logicalIndex),
                  logicalIndex, true);
        return;
    }
    const int half = rect.height() / 2;
    const auto [first, last] = upperSpan(logicalIndex);
    const int left = sectionViewportPosition(this->logicalIndex(first));
    const int right
        = sectionViewportPosition(this->logicalIndex(last)) + sectionSize(this->logicalIndex(last));
    // Every column of the span draws the whole upper cell, so that a partial repaint of
    // any of them leaves it whole.
    paintCell(painter, QRect(left, rect.top(), right - left, half), parts.upper, logicalIndex,
              false);
    // The lower cell takes what the halving leaves, so no pixel stays unpainted: a height of 41
    // gives 20 above and 21 below.
    paintCell(painter, QRect(rect.left(), rect.top() + half, rect.width(), rect.height() - half),
              parts.lower, logicalIndex, true);
}

QSize WzGridHeader::sectionSizeFromContents(int logicalIndex) const
{
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    // Asked of the whole header, not of this section, so single captions report the same doubled
    // height as their two-level neighbours.
    if (hasTwoLevels()) {
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.section = logicalIndex;
        opt.text = splitCaption(caption(logicalIndex)).lower;
        const QSize one = style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), this);
        size.setHeight(one.height() * 2);
    }
    return size;
}
