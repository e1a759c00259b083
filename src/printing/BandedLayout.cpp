/*
 * Turns the JSON text of a print layout into a BandedLayout and answers lookups on the result.
 * ParseBandedLayout() builds a node tree that knows its line numbers, then reads the page, the
 * bands and their objects from it through small typed readers. A reader that meets a mistake
 * throws through refuse(), and ParseBandedLayout() alone catches it, so the readers return plain
 * values and need no error paths. The rules that compare bands with each other run last, once all
 * bands are read. Members that no reader asks for are passed over without an error.
 */
#include "printing/BandedLayout.h"

#include "common/session/Session.h"
#include "printing/JsonLines.h"

#include <QFile>
#include <QFileInfo>
#include <QPageSize>

using namespace Qt::StringLiterals;

namespace {

// Thrown inside the reader with the line where the mistake is.
struct LayoutError
{
    int line;
    QString reason;
};

// Since this never returns, a caller may use the checked pointer or value right after the test
// without an else branch, as required() does.
[[noreturn]] void refuse(const JsonNode &at, const QString &reason)
{
    throw LayoutError {at.line, reason};
}

// The error carries the line of the enclosing object, as a missing member has none of its own. The
// reference points into the node tree and holds only as long as that tree.
const JsonNode &required(const JsonNode &object, const QString &name)
{
    const JsonNode *m = object.member(name);
    if (!m)
        refuse(object, u"缺少 \"%1\""_s.arg(name));
    return *m;
}

// The second argument only names the member in the message; the line comes from the node itself.
double number(const JsonNode &node, const QString &what)
{
    if (!node.isNumber())
        refuse(node, u"\"%1\" 应是数字"_s.arg(what));
    return node.number;
}

// The fallback stands in for a missing member only. One that is present with another type is
// refused, so a mistyped value doesn't quietly become the default.
double numberOr(const JsonNode &object, const QString &name, double fallback)
{
    const JsonNode *m = object.member(name);
    return m ? number(*m, name) : fallback;
}

QString stringOr(const JsonNode &object, const QString &name, const QString &fallback = {})
{
    const JsonNode *m = object.member(name);
    if (!m)
        return fallback;
    if (!m->isString())
        refuse(*m, u"\"%1\" 应是文字"_s.arg(name));
    return m->string;
}

bool boolOr(const JsonNode &object, const QString &name, bool fallback)
{
    const JsonNode *m = object.member(name);
    if (!m)
        return fallback;
    if (m->type != JsonNode::Type::Bool)
        refuse(*m, u"\"%1\" 应是 true 或 false"_s.arg(name));
    return m->boolean;
}

// One of the words of a choice, or the fallback when the member is missing.
template<class T>
T choice(const JsonNode &object, const QString &name, const QList<QPair<QString, T>> &words,
         T fallback)
{
    // The words are compared exactly, so "Text" doesn't match "text". A value that isn't a string
    // matches no word and ends in the same refusal, which lists the accepted ones.
    const JsonNode *m = object.member(name);
    if (!m)
        return fallback;
    for (const auto &[word, value] : words) {
        if (m->isString() && m->string == word)
            return value;
    }
    QStringList known;
    for (const auto &w : words)
        known << w.first;
    refuse(*m, u"\"%1\" 应是 %2 之一"_s.arg(name, known.join(u", "_s)));
}

// Missing sides count as 0. For a line the size gives the far corner: left 100, top 50, width 300
// and no height runs level from (100, 50) to (400, 50).
QRectF box(const JsonNode &o)
{
    return QRectF(numberOr(o, u"left"_s, 0), numberOr(o, u"top"_s, 0), numberOr(o, u"width"_s, 0),
                  numberOr(o, u"height"_s, 0));
}

// Starts from the LayoutFont defaults and replaces what the file names, so {"bold": true} gives
// the default face at 9 points in bold.
LayoutFont font(const JsonNode &o)
{
    LayoutFont f;
    const JsonNode *m = o.member(u"font"_s);
    if (!m)
        return f;
    if (!m->isObject())
        refuse(*m, u"\"font\" 应是对象"_s);
    f.name = stringOr(*m, u"name"_s, f.name);
    f.size = numberOr(*m, u"size"_s, f.size);
    f.bold = boolOr(*m, u"bold"_s, false);
    f.italic = boolOr(*m, u"italic"_s, false);
    f.underline = boolOr(*m, u"underline"_s, false);
    // numberOr() lets zero and negative numbers through, so the range is tested here.
    if (f.size <= 0)
        refuse(*m, u"字号应大于0"_s);
    return f;
}

// Gives the Side bits: "all" is 1 + 2 + 4 + 8 = 15, ["left", "bottom"] is 1 + 8 = 9, and a missing
// member, "none" or an empty list is 0.
int frame(const JsonNode &o)
{
    const JsonNode *m = o.member(u"frame"_s);
    if (!m)
        return 0;
    const QList<QPair<QString, int>> sides {{u"left"_s, LayoutObject::Left},
                                            {u"top"_s, LayoutObject::Top},
                                            {u"right"_s, LayoutObject::Right},
                                            {u"bottom"_s, LayoutObject::Bottom}};
    if (m->isString() && m->string == u"all"_s)
        return LayoutObject::Left | LayoutObject::Top | LayoutObject::Right | LayoutObject::Bottom;
    if (m->isString() && m->string == u"none"_s)
        return 0;
    if (!m->isArray())
        refuse(*m, u"\"frame\" 应是 \"all\"、\"none\" 或边的列表"_s);
    // The bits are joined with OR, so naming a side twice does no harm.
    int bits = 0;
    for (const JsonNode &side : m->items) {
        bool found = false;
        for (const auto &[word, bit] : sides) {
            if (side.isString() && side.string == word) {
                bits |= bit;
                found = true;
            }
        }
        // An element that isn't a string is refused here too, since it never sets found.
        if (!found)
            refuse(side, u"边应是 left、top、right、bottom 之一"_s);
    }
    return bits;
}

LayoutObject object(const JsonNode &o)
{
    if (!o.isObject())
        refuse(o, u"对象应写在 { } 中"_s);
    LayoutObject x;
    x.line = o.line;
    x.kind = choice<LayoutObject::Kind>(o, u"type"_s,
                                        {{u"text"_s, LayoutObject::Kind::Text},
                                         {u"line"_s, LayoutObject::Kind::Line},
                                         {u"frame"_s, LayoutObject::Kind::Frame}},
                                        LayoutObject::Kind::Text);
    x.name = stringOr(o, u"name"_s);
    x.rect = box(o);
    x.penWidth = numberOr(o, u"pen"_s, x.penWidth);
    const QString color = stringOr(o, u"color"_s);
    // Without a color the object keeps its black. Past this test the member surely exists, which
    // is why the refusal below may dereference it.
    if (!color.isEmpty()) {
        x.color = QColor::fromString(color);
        if (!x.color.isValid())
            refuse(*o.member(u"color"_s), u"颜色应写成 #RRGGBB"_s);
    }
    // Lines and frames end here: text members written on them, such as "font" or "align", are
    // neither read nor checked.
    if (x.kind != LayoutObject::Kind::Text)
        return x;
    x.text = stringOr(o, u"text"_s);
    x.font = font(o);
    // The two directions are separate members, each with its own default, and are joined below; a
    // text that names only "align" stays centred vertically.
    const Qt::Alignment h = choice<Qt::Alignment>(
        o, u"align"_s,
        {{u"left"_s, Qt::AlignLeft}, {u"center"_s, Qt::AlignHCenter}, {u"right"_s, Qt::AlignRight}},
        Qt::AlignLeft);
    const Qt::Alignment v = choice<Qt::Alignment>(
        o, u"valign"_s,
        {{u"top"_s, Qt::AlignTop}, {u"center"_s, Qt::AlignVCenter}, {u"bottom"_s, Qt::AlignBottom}},
        Qt::AlignVCenter);
    x.align = h | v;
    x.wrap = boolOr(o, u"wrap"_s, false);
    x.keepEnd = boolOr(o, u"keepEnd"_s, false);
    x.frame = frame(o);
    x.format = stringOr(o, u"format"_s);
    return x;
}

LayoutBand band(const JsonNode &b)
{
    if (!b.isObject())
        refuse(b, u"带区应写在 { } 中"_s);
    using K = LayoutBand::Kind;
    LayoutBand x;
    x.line = b.line;
    // Asked for before choice(), which would otherwise take a band without a type for a detail
    // band.
    if (!b.member(u"type"_s))
        refuse(b, u"带区缺少 \"type\""_s);
    x.kind = choice<K>(b, u"type"_s,
                       {{u"title"_s, K::Title},
                        {u"pageHeader"_s, K::PageHeader},
                        {u"groupHeader"_s, K::GroupHeader},
                        {u"detail"_s, K::Detail},
                        {u"groupFooter"_s, K::GroupFooter},
                        {u"summary"_s, K::Summary},
                        {u"pageFooter"_s, K::PageFooter}},
                       K::Detail);
    // The height has to be given but may be 0, for instance for a group header that only forces a
    // new page.
    x.height = number(required(b, u"height"_s), u"height"_s);
    if (x.height < 0)
        refuse(b, u"带区高度不能小于0"_s);
    x.stretch = boolOr(b, u"stretch"_s, false);
    x.dataset = stringOr(b, u"dataset"_s);
    x.field = stringOr(b, u"field"_s);
    x.newPage = boolOr(b, u"newPage"_s, false);
    // A fraction is cut off: 12.9 gives 12 rows.
    x.rowsPerPage = int(numberOr(b, u"rowsPerPage"_s, 0));
    x.fillPages = boolOr(b, u"fillPages"_s, false);
    if (x.rowsPerPage < 0)
        refuse(b, u"每页行数不能小于0"_s);
    // The dependent members are checked here, where the band's kind is known; whether a group's
    // partner bands exist is left to check().
    if (x.kind == K::Detail && x.dataset.isEmpty())
        refuse(b, u"数据带区缺少 \"dataset\""_s);
    if ((x.kind == K::GroupHeader || x.kind == K::GroupFooter) && x.field.isEmpty())
        refuse(b, u"分组带区缺少 \"field\""_s);
    if (const JsonNode *objects = b.member(u"objects"_s)) {
        if (!objects->isArray())
            refuse(*objects, u"\"objects\" 应是列表"_s);
        for (const JsonNode &o : objects->items)
            x.objects << object(o);
    }
    return x;
}

// The steps build on each other: the paper gives both sides, "width" and "height" may replace
// either one, and the orientation then turns the result. Without "page" the defaults of
// BandedLayout stay.
void readPage(const JsonNode &root, BandedLayout *layout)
{
    const JsonNode *page = root.member(u"page"_s);
    if (!page)
        return;
    if (!page->isObject())
        refuse(*page, u"\"page\" 应是对象"_s);
    const QString paper = stringOr(*page, u"paper"_s);
    if (!paper.isEmpty()) {
        const QList<QPair<QString, QPageSize::PageSizeId>> sizes {
            {u"A3"_s, QPageSize::A3}, {u"A4"_s, QPageSize::A4}, {u"A5"_s, QPageSize::A5},
            {u"B5"_s, QPageSize::B5}};
        const QPageSize::PageSizeId id = choice(*page, u"paper"_s, sizes, QPageSize::A4);
        // Millimetres become the tenths the layout counts in: A5, 148 x 210 mm, gives 1480 x 2100.
        layout->pageSize = QPageSize(id).size(QPageSize::Millimeter) * 10;
    }
    layout->pageSize.setWidth(numberOr(*page, u"width"_s, layout->pageSize.width()));
    layout->pageSize.setHeight(numberOr(*page, u"height"_s, layout->pageSize.height()));
    const bool landscape = choice<bool>(*page, u"orientation"_s,
                                        {{u"portrait"_s, false}, {u"landscape"_s, true}}, false);
    // The page is turned only when it stands upright, so a size already written as 2970 x 2100
    // with "landscape" isn't turned back. "portrait" turns nothing.
    if (landscape && layout->pageSize.width() < layout->pageSize.height())
        layout->pageSize.transpose();
    if (const JsonNode *m = page->member(u"margins"_s)) {
        if (!m->isArray() || m->items.size() != 4)
            refuse(*m, u"\"margins\" 应是 [左, 上, 右, 下] 四个数字"_s);
        layout->margins = QMarginsF(number(m->items[0], u"margins"_s), number(m->items[1], u"margins"_s),
                                    number(m->items[2], u"margins"_s),
                                    number(m->items[3], u"margins"_s));
    }
    // Tested after all sources of the size have been applied.
    if (layout->pageSize.width() <= 0 || layout->pageSize.height() <= 0)
        refuse(*page, u"纸张大小应大于0"_s);
}

// Relies on ParseBandedLayout() adding one band per element, in order: layout.bands[i] was read
// from bands.items[i], which is how a refusal finds its line.
void check(const JsonNode &root, const BandedLayout &layout)
{
    using K = LayoutBand::Kind;
    const JsonNode &bands = required(root, u"bands"_s);
    // Group headers and footers are left out of this list, as a layout has one for each group
    // field.
    for (K single : {K::Title, K::PageHeader, K::Detail, K::Summary, K::PageFooter}) {
        int seen = 0;
        for (int i = 0; i < layout.bands.size(); ++i) {
            // The count rises only for a band of this kind, so the second one is refused, at its
            // own line.
            if (layout.bands[i].kind == single && ++seen > 1)
                refuse(bands.items[i], u"这种带区只能有一个"_s);
        }
    }
    const LayoutBand *detail = layout.band(K::Detail);
    for (int i = 0; i < layout.bands.size(); ++i) {
        const LayoutBand &b = layout.bands[i];
        if ((b.kind == K::GroupHeader || b.kind == K::GroupFooter) && !detail)
            refuse(bands.items[i], u"分组带区需要一个数据带区"_s);
        // A footer is paired by its field, spelled exactly alike; where the two bands stand in the
        // file doesn't matter.
        if (b.kind == K::GroupFooter) {
            bool paired = false;
            for (const LayoutBand *h : layout.groupHeaders())
                paired = paired || h->field == b.field;
            if (!paired)
                refuse(bands.items[i], u"分组页脚没有同一字段的分组页眉"_s);
        }
    }
}

} // namespace

// Gives the first band of the kind. The pointer leads into this layout's own list and goes stale
// when the bands change or the layout is destroyed.
const LayoutBand *BandedLayout::band(LayoutBand::Kind kind) const
{
    for (const LayoutBand &b : bands) {
        if (b.kind == kind)
            return &b;
    }
    return nullptr;
}

// The nesting is simply the order in the file: the header written first is the outermost group.
QList<const LayoutBand *> BandedLayout::groupHeaders() const
{
    QList<const LayoutBand *> out;
    for (const LayoutBand &b : bands) {
        if (b.kind == LayoutBand::Kind::GroupHeader)
            out << &b;
    }
    return out;
}

// The field is compared exactly, as in check(); of two footers for one field the first is used.
const LayoutBand *BandedLayout::groupFooter(const QString &field) const
{
    for (const LayoutBand &b : bands) {
        if (b.kind == LayoutBand::Kind::GroupFooter && b.field == field)
            return &b;
    }
    return nullptr;
}

// Case is ignored, and an object without a name is never found, not even by an empty name. The
// first match in file order wins.
const LayoutObject *BandedLayout::object(const QString &name) const
{
    for (const LayoutBand &b : bands) {
        for (const LayoutObject &o : b.objects) {
            if (!o.name.isEmpty() && o.name.compare(name, Qt::CaseInsensitive) == 0)
                return &o;
        }
    }
    return nullptr;
}

bool ParseBandedLayout(const QString &text, const QString &fileName, BandedLayout *layout,
                       QString *error)
{
    *layout = BandedLayout();
    layout->fileName = fileName;
    JsonNode root;
    int line = 0;
    QString reason;
    if (!ParseJsonWithLines(text, &root, &line, &reason)) {
        *error = u"%1:%2: %3"_s.arg(fileName).arg(line).arg(reason);
        return false;
    }
    // Everything that can refuse runs inside this block. On a mistake the layout is emptied, so
    // the caller never holds a half-read one.
    try {
        if (!root.isObject())
            refuse(root, u"布局文件应是一个 { } 对象"_s);
        // Without a title the file name serves, less its last suffix: "a.b.wzlayout" gives "a.b".
        layout->title = stringOr(root, u"title"_s, QFileInfo(fileName).completeBaseName());
        readPage(root, layout);
        const JsonNode &bands = required(root, u"bands"_s);
        if (!bands.isArray())
            refuse(bands, u"\"bands\" 应是列表"_s);
        for (const JsonNode &b : bands.items)
            layout->bands << band(b);
        check(root, *layout);
    } catch (const LayoutError &e) {
        *error = u"%1:%2: %3"_s.arg(fileName).arg(e.line).arg(e.reason);
        *layout = BandedLayout();
        return false;
    }
    return true;
}

// When the file can't be opened the layout is left as it was and the error has no line number;
// from there on ParseBandedLayout() sets both. The text is read as UTF-8.
bool LoadBandedLayout(const QString &path, BandedLayout *layout, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = u"%1: %2"_s.arg(path, file.errorString());
        return false;
    }
    return ParseBandedLayout(QString::fromUtf8(file.readAll()), path, layout, error);
}

// The folder is joined without a separator, so ProgramDir has to end with one. Whether the file
// exists isn't looked at here.
QString LayoutFilePath(const QString &baseName)
{
    return session().ProgramDir + u"layouts/"_s + baseName + u".wzlayout"_s;
}
