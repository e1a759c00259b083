#pragma once

#include <QColor>
#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>

// A banded print layout as its file describes it (see "Layout files" in docs/printing.md):
// paper and margins, and bands of objects placed in tenths of a millimetre from the
// band's top-left corner.

struct LayoutFont
{
    QString name = QStringLiteral("宋体");
    qreal size = 9; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

struct LayoutObject
{
    enum class Kind { Text, Line, Frame };
    enum Side { Left = 1, Top = 2, Right = 4, Bottom = 8 };
    Kind kind = Kind::Text;
    QString name; // texts may be named, to be set by the program
    QRectF rect; // a line runs from the top-left to the bottom-right corner
    QString text; // with [placeholders]
    LayoutFont font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool wrap = false;
    // A text longer than its box is cut in the middle rather than at its end, so that
    // its end always shows (PageRecorder::textKeepingEnd); a band that grows to its
    // texts gives a wrapped one all its lines instead.
    bool keepEnd = false;
    int frame = 0; // Side bits of a text's frame
    qreal penWidth = 2; // tenths of a millimetre
    QString format; // number format of the values: "0.00", "#,##0.00"
    QColor color = Qt::black;
    int line = 0; // where it stands in the file
};

struct LayoutBand
{
    enum class Kind { Title, PageHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter };
    Kind kind = Kind::Detail;
    qreal height = 0;
    // The band grows to its wrapped texts; texts reaching its bottom grow with it.
    bool stretch = false;
    QString dataset; // the detail band's rows
    QString field; // group bands: the field whose change starts a new group
    bool newPage = false; // group headers: each group starts on a new page
    // Detail band: a page holds this many rows (0: as many as fit, or the number
    // ReportRowsPerPage gives when the pages are filled).
    int rowsPerPage = 0;
    // Detail band: after the rows, empty ruled rows fill the last page to its end.
    bool fillPages = false;
    QList<LayoutObject> objects;
    int line = 0;
};

struct BandedLayout
{
    QString fileName;
    QString title; // the print job's name
    QSizeF pageSize {2100, 2970};
    QMarginsF margins {100, 100, 100, 100};
    QList<LayoutBand> bands;

    // The one band of a kind; null when the layout has none.
    const LayoutBand *band(LayoutBand::Kind kind) const;
    // Group headers from the outermost to the innermost group, and the footer of a
    // group's field (null when it has none).
    QList<const LayoutBand *> groupHeaders() const;
    const LayoutBand *groupFooter(const QString &field) const;
    // Every named text object, for the program to set.
    const LayoutObject *object(const QString &name) const;
};

// Reads a layout file. On failure returns false with "file:line: reason" in *error.
bool LoadBandedLayout(const QString &path, BandedLayout *layout, QString *error);
// The same for a layout text; fileName only names it in errors.
bool ParseBandedLayout(const QString &text, const QString &fileName, BandedLayout *layout,
                       QString *error);

// Where the program keeps a layout: the program folder's "layouts/" + base name +
// ".wzlayout" ("库存物资入库单" -> ".../layouts/库存物资入库单.wzlayout").
QString LayoutFilePath(const QString &baseName);
