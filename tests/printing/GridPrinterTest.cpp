// The dictionary windows' grid printer: title, page header and footers, the grid
// fitted to the paper's width, pages that continue under repeated captions.

#include "common/session/Session.h"
#include "components/GridTestSupport.h"
#include "components/WzDataGrid.h"
#include "printing/GridPrinter.h"
#include "printing/PageReplay.h"
#include "printing/TfrmPreview.h"
#include "support/ScriptedPresenter.h"
#include "support/TestDatabase.h"
#include "support/TestText.h"

#include "PdfText.h"

#include <QSet>
#include <QStandardItemModel>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

class GridPrinterTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        session().HospitalName = u"示范医院"_s;
        session().UserName = u"张仓管"_s;
    }

    // A supplier list of n rows with a two-level caption over code and name.
    void fill(int rows)
    {
        QList<QVariantList> data;
        for (int i = 1; i <= rows; ++i)
            data << QVariantList {QString::number(i), u"供货单位%1"_s.arg(i), u"1"_s};
        m_source = gridtest::makeSource(&m_grid, {u"GHDWBH"_s, u"GHDWMC"_s, u"SFYX00"_s},
                                        {gridtest::kText, gridtest::kText, gridtest::kText}, data);
        WzGridColumn valid = gridtest::column(u"SFYX00"_s, u"有效"_s, 40);
        valid.pickList = {{u"1"_s, u"是"_s}};
        m_grid.setColumns({gridtest::column(u"GHDWBH"_s, u"单位|编码"_s, 60),
                           gridtest::column(u"GHDWMC"_s, u"单位|名称"_s, 200), valid});
        m_grid.setSourceModel(m_source);
    }

    // columns of 90 pixels ("第1列" ...) and rows of cells "R1C1" ...
    void fillWide(int columnCount, int rowCount)
    {
        QStringList fields;
        QList<QMetaType> types;
        QList<WzGridColumn> columns;
        for (int c = 0; c < columnCount; ++c) {
            fields << u"F%1"_s.arg(c, 2, 10, QChar(u'0'));
            types << gridtest::kText;
            columns << gridtest::column(fields.last(), u"第%1列"_s.arg(c + 1), 90);
        }
        QList<QVariantList> data;
        for (int r = 1; r <= rowCount; ++r) {
            QVariantList row;
            for (int c = 0; c < columnCount; ++c)
                row << u"R%1C%2"_s.arg(r).arg(c + 1);
            data << row;
        }
        m_source = gridtest::makeSource(&m_grid, fields, types, data);
        m_grid.setColumns(columns);
        m_grid.setSourceModel(m_source);
    }

    RecordedDocument printed()
    {
        RecordedDocument doc;
        scripted().onModal([&doc](QDialog *dialog) {
            if (auto *preview = qobject_cast<TfrmPreview *>(dialog))
                doc = preview->document();
            return int(QDialog::Rejected);
        });
        PrintDictionaryGrid(m_grid, u"药品供货单位"_s);
        return doc;
    }

    WzDataGrid m_grid;
    QStandardItemModel *m_source = nullptr;
};

TEST_F(GridPrinterTest, TitleHeaderFootersAndShownTexts)
{
    fill(3);
    const RecordedDocument doc = printed();
    ASSERT_EQ(doc.pageCount(), 1);
    const QStringList texts = doc.pages[0].texts();
    const QString today = checkValue(u"select to_char(clock_timestamp(), 'YYYY.MM.DD')"_s);
    EXPECT_TRUE(texts.contains(u"示范医院药品供货单位"_s)) << utf8(texts.join(u'/'));
    EXPECT_TRUE(texts.contains(u"第: 1 页"_s));
    EXPECT_TRUE(texts.contains(u"操作员:张仓管"_s));
    EXPECT_TRUE(texts.contains(u"打印日期："_s + today));
    // The upper caption once over both columns, the cells as the grid shows them.
    EXPECT_EQ(texts.count(u"单位"_s), 1);
    EXPECT_TRUE(texts.contains(u"名称"_s));
    EXPECT_TRUE(texts.contains(u"供货单位3"_s));
    EXPECT_TRUE(texts.contains(u"是"_s));

    // Fitted to the width: the frame runs from margin to margin (2 mm of 210 mm).
    qreal right = 0;
    for (const PageItem &item : doc.pages[0].items) {
        if (item.kind == PageItem::Kind::Line)
            right = std::max(right, item.line.x2());
    }
    EXPECT_NEAR(right, 2080, 1);
}

TEST_F(GridPrinterTest, LongListGoesOnWithCaptionsAndPageNumbers)
{
    fill(120);
    const RecordedDocument doc = printed();
    ASSERT_GE(doc.pageCount(), 2);
    const QStringList second = doc.pages[1].texts();
    EXPECT_TRUE(second.contains(u"第: 2 页"_s));
    EXPECT_TRUE(second.contains(u"名称"_s));
    EXPECT_FALSE(second.contains(u"示范医院药品供货单位"_s));
    EXPECT_TRUE(doc.texts().contains(u"供货单位120"_s));
}

// A grid of 22 columns: landscape paper, texts no smaller than 7 points, the columns
// that do not fit on further pages after their rows' page, with the first column and
// the captions beside them again; every column and every row printed.
TEST_F(GridPrinterTest, WideGridTurnsThePaperAndContinuesItsColumns)
{
    fillWide(22, 60);
    const RecordedDocument doc = printed();
    ASSERT_GT(doc.pageCount(), 2);
    QSet<QString> seen;
    for (int p = 0; p < doc.pageCount(); ++p) {
        SCOPED_TRACE(p + 1);
        const RecordedPage &page = doc.pages[p];
        EXPECT_GT(page.size.width(), page.size.height());
        for (const PageItem &item : page.textItems()) {
            EXPECT_GE(item.font.pointSizeF(), 7.0) << utf8(item.text);
            seen.insert(item.text);
        }
        EXPECT_TRUE(page.texts().contains(u"第1列"_s));
    }
    // Two pages across: the second begins with the first column again.
    EXPECT_TRUE(doc.pages[0].texts().contains(u"R1C2"_s));
    EXPECT_FALSE(doc.pages[0].texts().contains(u"R1C22"_s));
    EXPECT_TRUE(doc.pages[1].texts().contains(u"R1C1"_s));
    EXPECT_TRUE(doc.pages[1].texts().contains(u"R1C22"_s));
    for (int r = 1; r <= 60; ++r) {
        for (int c = 1; c <= 22; ++c)
            EXPECT_TRUE(seen.contains(u"R%1C%2"_s.arg(r).arg(c))) << r << "," << c;
    }
}

// A grid whose last columns go on alone on a page of their own: the title stands across
// that page too, whole and on the paper, as the PDF reads it back.
TEST_F(GridPrinterTest, TitleOfContinuedColumnsStaysOnThePaper)
{
    fillWide(16, 3);
    RecordedDocument doc;
    scripted().onModal([&doc](QDialog *dialog) {
        if (auto *preview = qobject_cast<TfrmPreview *>(dialog))
            doc = preview->document();
        return int(QDialog::Rejected);
    });
    PrintDictionaryGrid(m_grid, u"库存物资库存信息（按批号及有效期）"_s);
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_TRUE(doc.pages[1].texts().contains(u"R1C16"_s));

    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"grid.pdf"_s);
    ASSERT_TRUE(writePdf(pdf, doc));
    QList<QSizeF> sizes;
    const QList<pdftest::PdfWord> words = pdftest::pdfWords(pdf, &sizes);
    ASSERT_EQ(sizes.size(), 2);
    QStringList pageTexts(2);
    for (const pdftest::PdfWord &w : words) {
        const QSizeF &paper = sizes[w.page - 1];
        EXPECT_GE(w.box.left(), 0) << w.page << ": " << utf8(w.text);
        EXPECT_LE(w.box.right(), paper.width()) << w.page << ": " << utf8(w.text);
        pageTexts[w.page - 1] += w.text;
    }
    for (const QString &page : pageTexts)
        EXPECT_TRUE(page.contains(u"示范医院库存物资库存信息（按批号及有效期）"_s)) << utf8(page);
    EXPECT_EQ(pdftest::overlappingWords(words), QStringList());
}

TEST_F(GridPrinterTest, EmptyGridPrintsNothing)
{
    fill(0);
    PrintDictionaryGrid(m_grid, u"药品供货单位"_s);
    EXPECT_EQ(scripted().count(ScriptedPresenter::Kind::Modal), 0);
}

} // namespace
