// Saved PDFs read back as the pages were drawn, on every route a clerk keeps them: the
// stock-in note, the stock-out note, the payment notice and a grid print. Every text
// of a page, in the order it was drawn, must come back from pdftotext character for
// character: digits inside mixed texts ("5ml", "P001") and the characters that the CJK
// faces share with radicals (一 日 月 入 用 金 页 角) among them.

#include "DocumentPrintFixture.h"
#include "PdfText.h"

#include "components/GridTestSupport.h"
#include "components/WzDataGrid.h"
#include "printing/DocumentPrints.h"
#include "printing/TfrmPrintGrid.h"
#include "support/TestText.h"

#include <QStandardItemModel>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class PdfTextTest : public DocumentPrintTest
{
protected:
    void SetUp() override
    {
        DocumentPrintTest::SetUp();
        resetWzParams();
        wzParams().CustomFormatFlags.fill(u"N"_s);
    }
    void TearDown() override
    {
        resetWzParams();
        DocumentPrintTest::TearDown();
    }

    static void expectReadsAsDrawn(const RecordedDocument &doc)
    {
        ASSERT_FALSE(doc.isEmpty());
        const QStringList drawn = pdftest::drawnPageTexts(doc);
        const QStringList read = pdftest::writtenPageTexts(doc);
        ASSERT_EQ(read.size(), drawn.size());
        for (qsizetype i = 0; i < drawn.size(); ++i)
            EXPECT_EQ(utf8(read[i]), utf8(drawn[i])) << "page " << i + 1;
    }

    // A document whose texts hold what the PDFs used to lose: digits after letters,
    // the shared characters, amounts in capitals.
    qlonglong documentOf(const QString &direction)
    {
        const qlonglong doc = addDoc(direction, direction == u"1"_s ? u"01"_s : u"21"_s);
        addLine(doc, 1, u"10"_s, u"38"_s, u"380"_s, u"FP20240315"_s, u"一次性使用无菌注射器 带针"_s);
        addLine(doc, 3, u"2"_s, u"12"_s, u"24"_s, u"FP20240316"_s, u"医用日月金角纱布"_s);
        addLine(doc, 5, u"1"_s, u"23456.78"_s, u"23456.78"_s, u"P001"_s);
        his().commit();
        return doc;
    }
};

TEST_F(PdfTextTest, StockInNote)
{
    const qlonglong doc = documentOf(u"1"_s);
    const RecordedDocument note = previewed([&] { PrintStockInNote(QString::number(doc), 0); });
    EXPECT_TRUE(note.texts().join(QString()).contains(u"一次性使用无菌注射器 带针"_s));
    expectReadsAsDrawn(note);
}

TEST_F(PdfTextTest, StockOutNote)
{
    const qlonglong doc = documentOf(u"2"_s);
    const RecordedDocument note = previewed([&] { PrintStockOutNote(QString::number(doc), 0); });
    expectReadsAsDrawn(note);
}

TEST_F(PdfTextTest, PaymentNotice)
{
    wzParams().CustomFormatFlags[3] = u"940"_s;
    QList<qlonglong> docs;
    for (int i = 0; i < 2; ++i) {
        const qlonglong doc = addDoc(u"1"_s, u"01"_s, u"3"_s);
        addLine(doc, 1, u"1"_s, u"35.5"_s, u"35.5"_s, u"FP2024031%1"_s.arg(i));
        docs << doc;
    }
    his().commit();
    const RecordedDocument notice = previewed([&] {
        PrintPaymentNotice(QString::number(docs[0]) + u","_s + QString::number(docs[1]), u"1"_s,
                           u"7"_s);
    });
    EXPECT_EQ(scripted().count(ScriptedPresenter::Kind::ErrorDialog), 0)
        << utf8(scripted().texts().join(u'\n'));
    expectReadsAsDrawn(notice);
}

TEST_F(PdfTextTest, GridPrint)
{
    WzDataGrid grid;
    QList<QVariantList> data;
    for (int i = 1; i <= 30; ++i)
        data << QVariantList {u"P%1"_s.arg(i, 3, 10, QChar(u'0')), u"一次性使用无菌注射器%1ml"_s.arg(i),
                              u"日用金角"_s, QString::number(i * 23456.78, 'f', 2)};
    QStandardItemModel *source = gridtest::makeSource(
        &grid, {u"PH0000"_s, u"WZMC00"_s, u"BZ0000"_s, u"JE0000"_s},
        {gridtest::kText, gridtest::kText, gridtest::kText, gridtest::kText}, data);
    grid.setColumns({gridtest::column(u"PH0000"_s, u"批号"_s, 60),
                     gridtest::column(u"WZMC00"_s, u"名称"_s, 160),
                     gridtest::column(u"BZ0000"_s, u"备注"_s, 80),
                     gridtest::column(u"JE0000"_s, u"金额"_s, 90)});
    grid.setSourceModel(source);
    RecordedDocument doc;
    scripted().onModal([&doc](QDialog *dialog) {
        if (auto *w = qobject_cast<TfrmPrintGrid *>(dialog))
            doc = w->printDocument();
        return int(QDialog::Rejected);
    });
    PrintGrid(&grid, u"入库一览表"_s, u"入库日期:2024.03.01至2024.03.31"_s,
              u"制表人:张仓管   第1页"_s, QString());
    expectReadsAsDrawn(doc);
}

} // namespace
