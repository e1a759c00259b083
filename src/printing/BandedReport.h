#pragma once

#include "printing/BandedLayout.h"
#include "printing/PrintSheet.h"
#include "printing/RecordedPages.h"

#include <QHash>
#include <QStringList>
#include <QVariantList>

#include <functional>

class QAbstractItemModel;
class QSqlQuery;
class QWidget;

// The rows a banded report prints: named fields, values by row.
struct ReportDataset
{
    QStringList fields;
    QList<QVariantList> rows;

    int rowCount() const { return int(rows.size()); }
    // The field's position (letter case ignored); -1 when there is no such field.
    int fieldIndex(const QString &field) const;
    QVariant value(int row, const QString &field) const;

    // Every row of an executed query, values as the query gives them.
    static ReportDataset fromQuery(QSqlQuery &query);
    // Every row of a model: the horizontal header names the fields.
    static ReportDataset fromModel(const QAbstractItemModel &model);
};

// A banded layout filled with data: the program loads a layout file, hands it its
// datasets by name and sets named texts, then previews, prints or exports it.
//
//   BandedReport report;
//   if (!report.load(LayoutFilePath(u"库存物资入库单"_s), &error)) ...
//   report.setDataset(u"frxDBDataset1"_s, ReportDataset::fromQuery(lines));
//   report.setMemoText(u"MemoGHDW"_s, supplierName);
//   report.preview();
//
// Texts hold placeholders in square brackets:
//   [ds."FIELD"]      the field of the current row of dataset ds (in a group footer the
//                     group's last row; in the title and page header the first row)
//   [SUM(ds."FIELD")], [COUNT(ds)], [AVG(..)], [MIN(..)], [MAX(..)]
//                     over the rows of the group (group footer), of the page (page
//                     footer) or of the whole report (elsewhere)
//   [Page], [TotalPages], [Date]   page number, page count, today as YYYY.MM.DD
//   [name]            a variable set through setVariable
// A detail band may state its rows a page ("rowsPerPage") and ask for filled pages
// ("fillPages"): then a page breaks after that many rows (ReportRowsPerPage), and empty
// ruled rows follow the data until the last page is full.
// A text object's "format" ("0.00", "#,##0.00") writes the numbers it shows.
class BandedReport
{
public:
    bool load(const QString &path, QString *error);
    void setLayout(const BandedLayout &layout) { m_layout = layout; }
    const BandedLayout &layout() const { return m_layout; }

    void setDataset(const QString &name, const ReportDataset &data);
    const ReportDataset *dataset(const QString &name) const;
    // The named text object prints this text instead of its own (placeholders still
    // work). False when the layout has no text of that name.
    bool setMemoText(const QString &objectName, const QString &text);
    void setVariable(const QString &name, const QString &value);

    // A line of the program's own in the first detail slot of every page after the
    // first (a carried-forward line): the values of the detail dataset's fields, given
    // the page number and the data rows printed before it. It takes a slot of the page,
    // not a row of the data.
    using PageOpeningLine = std::function<QVariantList(int page, int rowsBefore)>;
    void setPageOpeningLine(PageOpeningLine line) { m_pageOpening = std::move(line); }
    // The detail rows a page holds when the layout counts them (a detail band stating
    // rowsPerPage or filling its pages); 0 when the pages take what fits.
    int rowsPerPage() const;

    // The pages; the page count is known before the first page is drawn.
    RecordedDocument render() const;
    // The report as a sheet: one row per band printed (page headers and footers left
    // out), one column per place where a text starts.
    PrintSheet exportSheet() const;
    bool exportXlsx(const QString &path, QString *error = nullptr) const;

    // The preview window with an export to Excel beside the print actions.
    void preview(QWidget *parent = nullptr) const;
    // All pages on the current printer; the number of pages printed.
    int print() const;
    bool writePdf(const QString &path, QString *error = nullptr) const;

private:
    friend class BandRenderer;
    BandedLayout m_layout;
    QHash<QString, ReportDataset> m_datasets; // by lower-case name
    QHash<QString, QString> m_memos; // by lower-case object name
    QHash<QString, QString> m_variables;
    PageOpeningLine m_pageOpening;
};
