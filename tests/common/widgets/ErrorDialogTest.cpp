/*
 * Drives the error dialog and the widget presenter with simulated clicks and keys, then checks
 * what reached the screen, the printed file and the database. makeDialog builds the shown dialog
 * that the layout, note, close, print and save tests start from. The print tests read their PDF
 * back through PdfText, and the save tests query the XT_ERROR0 rows. In these tests message boxes
 * are recorded by the scripted presenter, while the WidgetPresenterTest fixture swaps in the real
 * one and needs a timer to answer each modal window.
 */
#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "common/widgets/Printers.h"
#include "common/widgets/UnitMessage.h"
#include "common/widgets/WidgetPresenter.h"
#include "support/TestDatabase.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QFrame>
#include <QHash>
#include <QMap>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The asterisk at the end matters: the short message drops it, while the details, the printout and
// the saved report keep it.
const QString kMessage = u"数据出错,可能是数据重复.*"_s;
const QString kDetail = u"ERROR:  duplicate key value violates unique constraint \"wz_pk\""_s;

// The texts go through errorDialogText first, so the split into short message and details is
// tested together with the window. The dialog is shown here because a child widget reports
// isVisible only when its window is shown. The caller owns it.
std::unique_ptr<TfrmMessage> makeDialog(const QString &caption = u"错误"_s,
                                        const QString &message = kMessage,
                                        const QString &detail = kDetail)
{
    const ErrorDialogText t = errorDialogText(message, detail);
    auto dlg = std::make_unique<TfrmMessage>(caption, t.shortMessage, t.details);
    dlg->show();
    return dlg;
}

TEST(ErrorDialogTest, OpensCollapsedWithShortMessageAndDetails)
{
    auto dlg = makeDialog();
    EXPECT_EQ(dlg->objectName(), u"frmMessage"_s);
    EXPECT_EQ(dlg->windowTitle(), u"错误"_s);
    EXPECT_EQ(dlg->size(), QSize(336, 143));
    EXPECT_FALSE(dlg->isExpanded());
    EXPECT_FALSE(dlg->Panel1->isVisible());
    EXPECT_EQ(dlg->MemoMsg->toPlainText(), u"数据出错,可能是数据重复."_s);
    EXPECT_TRUE(dlg->MemoMsg->isReadOnly());
    // The editor gives line ends back as a single "\n", whereas the report text joins the same two
    // parts with "\r\n".
    EXPECT_EQ(dlg->memoMsgDetails->toPlainText(), kMessage + u"\n"_s + kDetail);
    EXPECT_TRUE(dlg->memoMsgDetails->isReadOnly());
    EXPECT_TRUE(dlg->mnoUser->toPlainText().isEmpty());
    EXPECT_FALSE(dlg->mnoUser->isReadOnly());
    EXPECT_EQ(dlg->Button1->text(), u"保存(&S)"_s);
    EXPECT_EQ(dlg->btnPrint->text(), u"打印(&P)"_s);
    EXPECT_EQ(dlg->btnDetails->text(), u"详细情况>>>"_s);
    EXPECT_EQ(dlg->btnOK->text(), u"确定(&Q)"_s);
    EXPECT_TRUE(dlg->btnOK->isDefault());
    // Asks the dialog for its own focus child, which does not depend on the window being the
    // active one.
    EXPECT_EQ(dlg->focusWidget(), dlg->btnOK);
}

TEST(ErrorDialogTest, EveryLineEndOfTheDetailStartsALine)
{
    // Mixes all three kinds of line end. "\r\n" has to count as one break, so the joined text
    // gives five lines with no empty one between them.
    auto dlg = makeDialog(u"错误"_s, u"出错"_s, u"一\r\n二\r三\n四"_s);
    EXPECT_EQ(dlg->memoMsgDetails->toPlainText(), u"出错\n一\n二\n三\n四"_s);
    // The report keeps the text as it came.
    EXPECT_EQ(dlg->reportText(), u"出错\r\n一\r\n二\r三\n四"_s);
}

TEST(ErrorDialogTest, EmptyCaptionGivesSystemTitle)
{
    auto dlg = makeDialog(QString());
    EXPECT_EQ(dlg->windowTitle(), u"库存物资管理子系统"_s);
}

TEST(ErrorDialogTest, DetailsButtonExpandsAndCollapses)
{
    auto dlg = makeDialog();
    QTest::mouseClick(dlg->btnDetails, Qt::LeftButton);
    EXPECT_EQ(dlg->btnDetails->text(), u"<<<详细情况"_s);
    EXPECT_EQ(dlg->size(), QSize(336, 286));
    EXPECT_TRUE(dlg->isExpanded());
    EXPECT_TRUE(dlg->Panel1->isVisible());
    EXPECT_TRUE(dlg->memoMsgDetails->isVisible());
    EXPECT_TRUE(dlg->mnoUser->isVisible());

    QTest::mouseClick(dlg->btnDetails, Qt::LeftButton);
    EXPECT_EQ(dlg->btnDetails->text(), u"详细情况>>>"_s);
    EXPECT_EQ(dlg->size(), QSize(336, 143));
    EXPECT_FALSE(dlg->isExpanded());
    EXPECT_FALSE(dlg->Panel1->isVisible());
    EXPECT_TRUE(dlg->isVisible());
}

// One row of the note test: typed is put into the note before the first expansion, expected is
// what the note holds after each expansion, and name becomes the suffix of the test name.
struct NoteCase
{
    const char *name;
    QString typed;
    QString expected;
};

class ErrorDialogNoteTest : public ::testing::TestWithParam<NoteCase>
{
};

TEST_P(ErrorDialogNoteTest, ExpandingSuggestsOnlyIntoBlankNote)
{
    auto dlg = makeDialog();
    dlg->mnoUser->setPlainText(GetParam().typed);
    QTest::mouseClick(dlg->btnDetails, Qt::LeftButton);
    EXPECT_EQ(dlg->mnoUser->toPlainText(), GetParam().expected);
    // Collapsing and expanding again finds a note and leaves it.
    QTest::mouseClick(dlg->btnDetails, Qt::LeftButton);
    QTest::mouseClick(dlg->btnDetails, Qt::LeftButton);
    EXPECT_EQ(dlg->mnoUser->toPlainText(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Notes, ErrorDialogNoteTest,
                         ::testing::Values(NoteCase {"Empty", QString(), u"建议："_s},
                                           NoteCase {"Blanks", u"  \n \t"_s, u"建议："_s},
                                           NoteCase {"Typed", u"重启后正常"_s, u"重启后正常"_s}),
                         [](const ::testing::TestParamInfo<NoteCase> &p) { return p.param.name; });

// One way of closing the dialog. act gets the shown, still collapsed dialog and must leave it
// closed.
struct CloseCase
{
    const char *name;
    std::function<void(TfrmMessage *)> act;
};

class ErrorDialogCloseTest : public ::testing::TestWithParam<CloseCase>
{
};

TEST_P(ErrorDialogCloseTest, Closes)
{
    auto dlg = makeDialog();
    GetParam().act(dlg.get());
    EXPECT_FALSE(dlg->isVisible());
    // QDialog on its own turns Escape into Rejected, so this holds the dialog to one result for
    // every row, whichever key or button closed it.
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ErrorDialogCloseTest,
    ::testing::Values(CloseCase {"OkButton",
                                 [](TfrmMessage *d) {
                                     QTest::mouseClick(d->btnOK, Qt::LeftButton);
                                 }},
                      CloseCase {"Escape",
                                 [](TfrmMessage *d) {
                                     QTest::keyClick(d, Qt::Key_Escape);
                                 }},
                      CloseCase {"EscapeInNote",
                                 [](TfrmMessage *d) {
                                     // The note sits in the collapsed panel, so the dialog is
                                     // expanded first to let the note take the focus.
                                     QTest::mouseClick(d->btnDetails, Qt::LeftButton);
                                     d->mnoUser->setFocus();
                                     // Sent to the editor and not to the dialog: the key has to
                                     // get past the note field to close the window.
                                     QTest::keyClick(d->mnoUser, Qt::Key_Escape);
                                 }},
                      CloseCase {"Enter",
                                 [](TfrmMessage *d) {
                                     QTest::keyClick(d->btnOK, Qt::Key_Return);
                                 }}),
    [](const ::testing::TestParamInfo<CloseCase> &p) { return p.param.name; });

// Prints into a PDF file of its own and puts the default printer back afterwards.
class ErrorDialogPrintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_printer.setOutputFormat(QPrinter::PdfFormat);
        // The file name may be set again by a test before it prints, as the failing job does.
        m_printer.setOutputFileName(pdfPath());
        setCurrentPrinter(&m_printer);
    }
    // The global pointer refers to a member of this fixture, so it has to be cleared before
    // m_printer is destroyed.
    void TearDown() override { setCurrentPrinter(nullptr); }

    QString pdfPath() const { return m_dir.filePath(u"report.pdf"_s); }

    // Declared before the printer and therefore destroyed after it, so the folder is still there
    // while the printer goes away.
    QTemporaryDir m_dir;
    QPrinter m_printer {QPrinter::HighResolution};
};

// Just enough of a PDF reader for the files Qt writes: the text of the first page,
// line by line, with where each line starts (device units of the printer).
struct PdfLine
{
    // Start of the leftmost run on the line.
    double x = 0;
    // Base line of the text, growing down the page.
    double y = 0;
    QString text;
};

// The constructor cuts the file into numbered objects. lines() then follows the references from
// the page: through its resources to the fonts and their glyph tables, and through its contents to
// the drawing commands, which it decodes with those tables.
class PdfText
{
public:
    explicit PdfText(const QByteArray &pdf)
    {
        static const QRegularExpression objRe(u"(\\d+) 0 obj(.*?)endobj"_s,
                                              QRegularExpression::DotMatchesEverythingOption);
        // Latin-1 turns each byte into one character and back again, so compressed streams survive
        // the trip through QString.
        const QString text = QString::fromLatin1(pdf);
        for (auto it = objRe.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            m_objects.insert(m.captured(1).toInt(), m.captured(2));
        }
    }

    // Collects every text block of the page by its position, then joins the blocks that share a
    // base line. The result runs from top to bottom, whatever order the blocks were drawn in.
    QList<PdfLine> lines() const
    {
        const QString page = firstPage();
        // Font name as used in the page commands, then glyph code, then the text of that glyph.
        QHash<QString, QHash<int, QString>> fonts;
        static const QRegularExpression fontRe(u"/(F\\d+) (\\d+) 0 R"_s);
        static const QRegularExpression resRe(u"/Resources (\\d+) 0 R"_s);
        // A reference that is not found gives number 0, which looks up an empty object. A broken
        // link therefore ends in missing text or "?" and not in a crash.
        const QString resources = m_objects.value(resRe.match(page).captured(1).toInt());
        for (auto it = fontRe.globalMatch(resources); it.hasNext();) {
            const auto m = it.next();
            fonts.insert(m.captured(1), toUnicode(m_objects.value(m.captured(2).toInt())));
        }

        static const QRegularExpression contentsRe(u"/Contents (\\d+) 0 R"_s);
        const QString content = QString::fromLatin1(
            stream(m_objects.value(contentsRe.match(page).captured(1).toInt())));
        // Captures the font name and the commands of one block between BT and ET. The match is
        // lazy, so it stops at the nearest ET and does not run into the next block.
        static const QRegularExpression blockRe(u"BT\\s*/(\\w+)\\s+\\S+\\s+Tf(.*?)ET"_s,
                                                QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression showRe(
            u"(-?[\\d.]+)\\s+(-?[\\d.]+)\\s+Td\\s*<([0-9A-Fa-f]*)>\\s*Tj"_s);
        // Both maps sort by key, which gives the lines downwards and the parts of a line from left
        // to right. Blocks share a line only when their y is exactly equal.
        QMap<double, QMap<double, QString>> runs; // y -> x -> text
        for (auto bt = blockRe.globalMatch(content); bt.hasNext();) {
            const auto block = bt.next();
            const QHash<int, QString> map = fonts.value(block.captured(1));
            double x = 0, y = 0;
            bool first = true;
            double startX = 0;
            QString run;
            for (auto show = showRe.globalMatch(block.captured(2)); show.hasNext();) {
                const auto s = show.next();
                // Td moves relative to the previous position, so the steps are added up: "50 -100
                // Td" followed by "20 0 Td" ends at x 70, y -100.
                x += s.captured(1).toDouble();
                y += s.captured(2).toDouble();
                // Only the first position of a block is kept. The later strings of the block are
                // appended to the same run.
                if (first)
                    startX = x;
                first = false;
                const QString hex = s.captured(3);
                // Four hex digits make one glyph code, so "00030004" is read as glyphs 3 and 4. A
                // glyph without an entry becomes "?", which shows up in the comparison instead of
                // vanishing.
                for (qsizetype i = 0; i + 4 <= hex.size(); i += 4)
                    run += map.value(hex.mid(i, 4).toInt(nullptr, 16), u"?"_s);
            }
            // The text matrix turns y over: the lines go down the page.
            runs[-y][startX] += run;
        }
        QList<PdfLine> result;
        for (auto line = runs.cbegin(); line != runs.cend(); ++line) {
            PdfLine l;
            l.y = line.key();
            // An inner map exists only because a run was put into it, so there is always a first
            // key.
            l.x = line.value().firstKey();
            for (const QString &part : line.value())
                l.text += part;
            result << l;
        }
        return result;
    }

private:
    QString firstPage() const
    {
        // The lookahead keeps out "/Type /Pages", the node of the page tree, which would otherwise
        // match as a page.
        static const QRegularExpression pageRe(u"/Type\\s*/Page(?![s\\w])"_s);
        for (const QString &o : m_objects)
            if (pageRe.match(o).hasMatch())
                return o;
        // An empty page has no references to follow, so lines() then returns an empty list.
        return {};
    }

    // Takes the bytes between "stream" and "endstream" out of an object and unpacks them when the
    // object names the Flate filter.
    static QByteArray stream(const QString &object)
    {
        // Greedy on purpose of the data: compressed bytes may contain anything, so the match runs
        // to the last "endstream" of the object.
        static const QRegularExpression re(u"stream\\r?\\n(.*)\\r?\\nendstream"_s,
                                           QRegularExpression::DotMatchesEverythingOption);
        QByteArray data = re.match(object).captured(1).toLatin1();
        if (!object.contains(u"/FlateDecode"_s))
            return data;
        // qUncompress wants the expected size in front; it grows the buffer when short.
        const quint32 hint = quint32(data.size()) * 16;
        QByteArray sized;
        // The size goes in front as four bytes, highest first. For 100 bytes of data the hint is
        // 1600, or 0x640, which is written as 00 00 06 40.
        sized.append(char(hint >> 24))
            .append(char(hint >> 16))
            .append(char(hint >> 8))
            .append(char(hint));
        return qUncompress(sized + data);
    }

    // Builds the table from glyph code to character out of the font's ToUnicode map. The map has
    // two notations, one listing the characters in an array and one giving only the first
    // character of a run, and both are read into the same table.
    QHash<int, QString> toUnicode(const QString &font) const
    {
        static const QRegularExpression refRe(u"/ToUnicode (\\d+) 0 R"_s);
        const QString cmap
            = QString::fromLatin1(stream(m_objects.value(refRe.match(font).captured(1).toInt())));
        QHash<int, QString> map;
        const auto hex = [](const QString &h) {
            return h.toInt(nullptr, 16);
        };
        // Matches entries such as "<0001> <0003> [<4E00> <4E8C> <4E09>]", where glyphs 1, 2 and 3
        // get the listed characters in turn.
        static const QRegularExpression arrayRe(
            u"<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>\\s*\\[([^\\]]*)\\]"_s);
        static const QRegularExpression itemRe(u"<([0-9A-Fa-f]+)>"_s);
        for (auto it = arrayRe.globalMatch(cmap); it.hasNext();) {
            const auto m = it.next();
            // Counts up from the first code with each item. The length of the array decides where
            // it ends; the second code is not used.
            int glyph = hex(m.captured(1));
            for (auto u = itemRe.globalMatch(m.captured(3)); u.hasNext();)
                map.insert(glyph++, QString(QChar(char16_t(hex(u.next().captured(1))))));
        }
        // Matches entries such as "<0005> <0007> <0041>". Three codes are needed, so a pair that
        // only states the code space is passed over.
        static const QRegularExpression rangeRe(
            u"<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>"_s);
        QString ranges = cmap;
        ranges.remove(arrayRe); // three codes in a row inside an array are no range
        for (auto it = rangeRe.globalMatch(ranges); it.hasNext();) {
            const auto m = it.next();
            // Glyph and character advance together and the end is included: 5 to 7 from 0x41 gives
            // A, B and C.
            for (int g = hex(m.captured(1)), u = hex(m.captured(3)); g <= hex(m.captured(2));
                 ++g, ++u)
                map.insert(g, QString(QChar(char16_t(u))));
        }
        return map;
    }

    QHash<int, QString> m_objects;
};

// Counts page objects in the raw file, without counting the page tree node that lists them.
int pageCount(const QByteArray &pdf)
{
    static const QRegularExpression re(u"/Type\\s*/Page(?![s\\w])"_s);
    int n = 0;
    auto it = re.globalMatch(QString::fromLatin1(pdf));
    while (it.hasNext()) {
        it.next();
        ++n;
    }
    return n;
}

TEST_F(ErrorDialogPrintTest, PrintsDetailsOnSmallPageAndStaysOpen)
{
    auto dlg = makeDialog(u"错误"_s, kMessage, u"第一行\r\n第二行"_s);
    QTest::mouseClick(dlg->btnPrint, Qt::LeftButton);

    // An empty record means the job raised no message. The recorded texts are streamed so that a
    // failure says what went wrong.
    EXPECT_TRUE(scripted().entries().isEmpty()) << scripted().texts().join(u'|').toStdString();
    EXPECT_TRUE(dlg->isVisible());
    QFile pdf(pdfPath());
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_GT(bytes.size(), 0);
    EXPECT_EQ(pageCount(bytes), 1);

    // Each line of the details on a line of its own, 150 device units apart, from x 50.
    const QList<PdfLine> lines = PdfText(bytes).lines();
    const QStringList expected {kMessage, u"第一行"_s, u"第二行"_s};
    // Must stop the test on a mismatch, since the loop below uses the same index for both lists.
    ASSERT_EQ(lines.size(), expected.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Fonts share one glyph between a character and its radical form; the file names
        // only one of them.
        EXPECT_EQ(lines.at(i).text.normalized(QString::NormalizationForm_KC),
                  expected.at(i).normalized(QString::NormalizationForm_KC))
            << i;
        EXPECT_DOUBLE_EQ(lines.at(i).x, 50.0) << i;
        EXPECT_DOUBLE_EQ(lines.at(i).y - lines.at(0).y, 150.0 * double(i)) << i;
    }
    // The first line's top is at 100, its base line one ascent below.
    QFont font;
    // The ascent below is only right if this font is the same as the one the job prints with,
    // including its size and weight.
    font.setFamilies({u"宋体"_s, u"SimSun"_s, u"Noto Serif CJK SC"_s});
    font.setPointSize(11);
    font.setBold(true);
    // The metrics are taken for the printer, because the screen's ascent would be in other units
    // than the positions in the file.
    EXPECT_DOUBLE_EQ(lines.at(0).y, 100.0 + QFontMetrics(font, &m_printer).ascent());
    // SetUp sets no page size, so the 15 by 15 millimetres come from the print job itself.
    const QSizeF page = m_printer.pageLayout().pageSize().size(QPageSize::Millimeter);
    EXPECT_NEAR(page.width(), 15.0, 0.1);
    EXPECT_NEAR(page.height(), 15.0, 0.1);
}

TEST_F(ErrorDialogPrintTest, FailingJobIsReportedAndDialogStaysOpen)
{
    // The folder does not exist, so the printer cannot create its file and the job fails.
    m_printer.setOutputFileName(m_dir.filePath(u"missing/folder/report.pdf"_s));
    auto dlg = makeDialog();
    QTest::mouseClick(dlg->btnPrint, Qt::LeftButton);
    ASSERT_EQ(scripted().count(ScriptedPresenter::Kind::Error), 1);
    EXPECT_TRUE(scripted().last().text.startsWith(u"打印时出错！"_s))
        << scripted().last().text.toStdString();
    EXPECT_TRUE(dlg->isVisible());
}

// Gives the session known values that the saved row must repeat, so the tests can tell them apart
// from defaults.
class ErrorDialogSaveTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        session().UserId = 1024;
        session().UserName = u"张三"_s;
        session().MachineName = u"WARD-PC07"_s;
    }

    // The column name is joined into the statement because a placeholder can stand only for a
    // value. The id is bound.
    QString column(const QString &name, qint64 id)
    {
        return checkValue(u"select "_s + name + u" from XT_ERROR0 where E_ID00 = ?"_s, {id});
    }
};

TEST_F(ErrorDialogSaveTest, EachClickSavesOneReportWithSessionValues)
{
    auto dlg = makeDialog();
    QTest::mouseClick(dlg->btnDetails, Qt::LeftButton);
    // Replaces the suggestion that expanding put there. A note of blanks is treated as no note, so
    // the saved text starts with the message.
    dlg->mnoUser->setPlainText(u"   "_s);
    QTest::mouseClick(dlg->Button1, Qt::LeftButton);

    EXPECT_TRUE(scripted().entries().isEmpty()) << scripted().texts().join(u'|').toStdString();
    EXPECT_TRUE(dlg->isVisible());
    // The save has to finish its own transaction and may not leave it open on the shared session.
    EXPECT_FALSE(his().inTransaction());
    ASSERT_EQ(checkCount(u"XT_ERROR0"_s), 1);
    const qint64 first = checkValue(u"select max(E_ID00) from XT_ERROR0"_s).toLongLong();
    // Shows that the id was drawn from the sequence, since its last value is the id of the new
    // row.
    EXPECT_EQ(checkValue(u"select last_value from SQ_XT_ERROR0_E_ID00"_s).toLongLong(), first);
    EXPECT_EQ(column(u"E_YGBH"_s, first), u"1024"_s);
    EXPECT_EQ(column(u"E_NAME"_s, first), u"张三"_s);
    EXPECT_EQ(column(u"E_JSJ0"_s, first), u"WARD-PC07"_s);
    EXPECT_EQ(column(u"E_XTDM"_s, first), u"K"_s);
    EXPECT_EQ(column(u"E_MSG0"_s, first), kMessage + u"\r\n"_s + kDetail);

    // Saving again from the same dialog adds a second row with a higher id and the note as it
    // stands now.
    dlg->mnoUser->setPlainText(u"重启后正常"_s);
    QTest::mouseClick(dlg->Button1, Qt::LeftButton);
    ASSERT_EQ(checkCount(u"XT_ERROR0"_s), 2);
    const qint64 second = checkValue(u"select max(E_ID00) from XT_ERROR0"_s).toLongLong();
    EXPECT_GT(second, first);
    // The note comes first, followed by "\n\r", while message and detail are joined by "\r\n". The
    // order of the two characters differs and is compared exactly.
    EXPECT_EQ(column(u"E_MSG0"_s, second), u"重启后正常\n\r"_s + kMessage + u"\r\n"_s + kDetail);
    EXPECT_TRUE(dlg->isVisible());
}

TEST_F(ErrorDialogSaveTest, FailingSaveRollsBackAndShowsError)
{
    // Without the sequence the save cannot get an id. The drop is committed because the rollback
    // of the failed save would otherwise bring the sequence back.
    his().exec(u"drop sequence SQ_XT_ERROR0_E_ID00"_s);
    his().commit();
    // Work still open on the session goes with the failed save.
    his().exec(u"insert into XT_ERROR0 (E_ID00, E_MSG0) values (?, ?)"_s, {9001, u"未提交"_s});

    auto dlg = makeDialog();
    QTest::mouseClick(dlg->Button1, Qt::LeftButton);

    ASSERT_EQ(scripted().entries().size(), 1);
    EXPECT_EQ(scripted().last().kind, ScriptedPresenter::Kind::Error);
    EXPECT_EQ(scripted().last().caption, AppTitle());
    // The server folds unquoted names to lower case, so the name in its message need not be
    // spelled as in the statement.
    EXPECT_TRUE(scripted().last().text.contains(u"sq_xt_error0_e_id00"_s, Qt::CaseInsensitive))
        << scripted().last().text.toStdString();
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_FALSE(his().inTransaction());
    // If row 9001 were still pending, this commit would make it permanent. The count of 0 after it
    // proves that the row was really rolled back.
    his().commit();
    EXPECT_EQ(checkCount(u"XT_ERROR0"_s), 0);
}

// The real presenter: the dialog runs modally and is gone once it returns. A timer
// inside the modal loop looks at the window and closes it.
class WidgetPresenterTest : public ::testing::Test
{
protected:
    // The previous presenter is kept and put back in TearDown, so that later tests have their
    // messages recorded again.
    void SetUp() override { m_previous = setPresenter(&m_widgets); }
    void TearDown() override { setPresenter(m_previous); }

    // Runs inspect on the modal window that opens next, once it is up.
    static void whenModal(std::function<void(QWidget *)> inspect)
    {
        // Polls, because the modal window opens only after this function has returned. Call it
        // right before the blocking call, and once for each window.
        auto *timer = new QTimer;
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, inspect] {
            if (QWidget *w = QApplication::activeModalWidget()) {
                // Stopped before inspect runs, since the clicks there may process events and fire
                // the timer again. It is deleted later because this code is still running inside
                // its signal.
                timer->stop();
                timer->deleteLater();
                inspect(w);
            }
        });
        timer->start();
    }

    WidgetPresenter m_widgets;
    Presenter *m_previous = nullptr;
};

TEST_F(WidgetPresenterTest, ErrorDialogIsModalAndDestroyedAfterClosing)
{
    // Becomes null by itself when the dialog is destroyed, which is what the test checks at the
    // end.
    QPointer<TfrmMessage> seen;
    QString title, shortText, details;
    whenModal([&](QWidget *w) {
        seen = qobject_cast<TfrmMessage *>(w);
        if (!seen) {
            // An unexpected window must be closed as well, or the modal call would never return.
            w->close();
            return;
        }
        // Copied while the dialog is open, because its widgets are gone after the call.
        title = seen->windowTitle();
        shortText = seen->MemoMsg->toPlainText();
        details = seen->detailsText();
        QTest::mouseClick(seen->btnOK, Qt::LeftButton);
    });
    ShowErrorDialog(QString(), u"操作失败:库存不足*"_s, u"SP_WZ_CK"_s);
    // Carries out pending deleteLater calls, so a dialog that is released that way also counts as
    // destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(seen.isNull()) << "the dialog outlived the call";
    EXPECT_EQ(title, u"库存物资管理子系统"_s);
    // The short message loses the part up to the colon as well as the asterisk; the details keep
    // both.
    EXPECT_EQ(shortText, u"库存不足"_s);
    EXPECT_EQ(details, u"操作失败:库存不足*\r\nSP_WZ_CK"_s);
}

// Message kind as passed to ShowMsg, and the icon expected for it. Kind 77 stands for values
// without a meaning of their own, which show no icon.
struct BoxCase
{
    unsigned kind;
    QMessageBox::Icon icon;
};

class WidgetMessageBoxTest : public WidgetPresenterTest,
                             public ::testing::WithParamInterface<BoxCase>
{
};

TEST_P(WidgetMessageBoxTest, KindGivesIconWithOkOnly)
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString caption;
    QMessageBox::StandardButtons buttons;
    whenModal([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (box) {
            icon = box->icon();
            caption = box->windowTitle();
            buttons = box->standardButtons();
        }
        w->close();
    });
    // NoIcon is a valid result for some rows, so an impossible value is set first. If no message
    // box is seen, the comparison fails. The timer cannot have fired yet, as no event loop has
    // run.
    icon = QMessageBox::Icon(-1);
    ShowMsg(u"库存不足"_s, GetParam().kind);
    EXPECT_EQ(icon, GetParam().icon);
    EXPECT_EQ(caption, AppTitle());
    EXPECT_EQ(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

INSTANTIATE_TEST_SUITE_P(Kinds, WidgetMessageBoxTest,
                         ::testing::Values(BoxCase {0, QMessageBox::Warning},
                                           BoxCase {1, QMessageBox::Critical},
                                           BoxCase {2, QMessageBox::Information},
                                           BoxCase {3, QMessageBox::NoIcon},
                                           BoxCase {77, QMessageBox::NoIcon}));

TEST_F(WidgetPresenterTest, QuestionHasYesAsDefaultAndCaption)
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString caption;
    bool yesIsDefault = false;
    whenModal([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (!box) {
            w->close();
            return;
        }
        icon = box->icon();
        caption = box->windowTitle();
        // Compares the button objects themselves, so the check does not depend on the button text
        // or its language.
        yesIsDefault = box->defaultButton() == box->button(QMessageBox::Yes);
        QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
    });
    EXPECT_TRUE(AskYesNo(u"是否删除?"_s, u"删除确认"_s));
    EXPECT_EQ(icon, QMessageBox::Question);
    EXPECT_EQ(caption, u"删除确认"_s);
    EXPECT_TRUE(yesIsDefault);

    // The first timer has removed itself after one window, so the second question needs its own.
    whenModal([](QWidget *w) {
        if (auto *box = qobject_cast<QMessageBox *>(w))
            QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
        else
            w->close();
    });
    EXPECT_FALSE(AskYesNo(u"是否删除?"_s, u"询问"_s));
}

} // namespace
