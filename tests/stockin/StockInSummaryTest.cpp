// The stock-in summary: the summary by category through SP_WZ_RKDHZ0, the notice
// numbers' documents, the finance interface file, and the window 入库单汇总 driven
// offscreen at an ordinary site and at site variant "9".

#include "printing/DocumentPrintFixture.h"

#include "common/session/DeploymentSettings.h"
#include "common/text/Gbk.h"
#include "components/ExpandComboBox.h"
#include "components/GridRoutines.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "printing/BandedLayout.h"
#include "printing/FilledPages.h"
#include "printing/TFrm_Tpl_Preview.h"
#include "stockin/StockInFlowLists.h"
#include "stockin/StockInSummary.h"
#include "stockin/TfrmWZ_WZRKHZ.h"
#include "support/TestText.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Kind = ScriptedPresenter::Kind;

// Each test seeds documents through his(), then either calls the summary, notice and finance
// functions directly or drives the window by real mouse clicks. Site parameters are set before
// openWindow(), then a test usually goes through select(), press() and a look at the scripted
// messages, the listed documents or the stamps. The parameters and deployment settings are shared
// by the whole process, so they are put back around each test.
class StockInSummaryTest : public DocumentPrintTest
{
protected:
    // The base fixture goes first, because the parameters, the session and the layouts are
    // adjusted on top of what it sets up. Filling every format flag with "N" is the ordinary case;
    // the site "9" test overrides single flags afterwards.
    void SetUp() override
    {
        DocumentPrintTest::SetUp();
        resetWzParams();
        wzParams().CustomFormatFlags.fill(u"N"_s);
        session().ProgramDir = programDir();
        // The program's layouts, as the build puts them beside it.
        installLayouts({u"TfrmWZ_FKTZDY"_s, u"TfrmWZ_RKHZDY"_s});
    }

    // The window goes before the base fixture is torn down, and the posted deferred deletes are
    // run at once so that no child object outlives this test. Deleting a null pointer is harmless
    // when no window was opened. Clearing the folder setting matters to the finance test, which
    // expects the default folder while nothing is set.
    void TearDown() override
    {
        delete m_window.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        resetWzParams();
        deployment().FinanceFileFolder.clear();
        DocumentPrintTest::TearDown();
    }

    // An audited stock-in confirmed today, with one line of the item row and amount.
    qlonglong audited(qlonglong wzid, const QString &amount, const QString &status = u"3"_s)
    {
        const qlonglong doc = addDoc(u"1"_s, u"01"_s, status);
        his().exec(u"update WZ_RCK000 set QRRQ00 = to_char(clock_timestamp(), 'YYYYMMDD')"
                   " where RCKID0 = ?"_s,
                   {doc});
        addLine(doc, wzid, u"1"_s, amount, amount);
        return doc;
    }

    int tempRows() { return checkCount(u"WZ_TEMP00"_s); }

    // Commits the seeded rows first, so a later rollback cannot take them away. The exposure check
    // is an EXPECT because gtest's ASSERT macros need a function returning void.
    TfrmWZ_WZRKHZ *openWindow()
    {
        his().commit();
        m_window = new TfrmWZ_WZRKHZ;
        m_window->resize(1300, 800);
        m_window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window));
        return m_window;
    }

    // Reads the query model beneath the grid, so the ids come in the order of the query, whatever
    // order the grid shows.
    QList<qlonglong> listed()
    {
        auto *model = qobject_cast<QSqlQueryModel *>(m_window->documentGrid()->sourceModel());
        QList<qlonglong> ids;
        for (int r = 0; r < model->rowCount(); ++r)
            ids << model->record(r).value(u"RCKID0"_s).toLongLong();
        return ids;
    }

    // Replaces the selection; an empty list leaves nothing selected, and an id that is not listed
    // is passed over silently. The rows get selected in listing order, not in the order of the
    // argument.
    void select(const QList<qlonglong> &docs)
    {
        WzDataGrid *grid = m_window->documentGrid();
        auto *model = qobject_cast<QSqlQueryModel *>(grid->sourceModel());
        grid->clearSelection();
        for (int r = 0; r < model->rowCount(); ++r) {
            if (docs.contains(model->record(r).value(u"RCKID0"_s).toLongLong())) {
                // Source rows and grid rows may differ, so the row is mapped before an index is
                // made. Selecting through the selection model leaves the current row as it was.
                const QModelIndex index = grid->gridModel()->index(
                    grid->gridModel()->rowOfSourceRow(r), grid->logicalColumn(0));
                grid->selectionModel()->select(index, QItemSelectionModel::Select
                                                          | QItemSelectionModel::Rows);
            }
        }
    }

    // A missing button ends only this helper, not the calling test, which goes on to its own
    // checks.
    void press(const QString &button)
    {
        auto *b = m_window->findChild<QToolButton *>(button);
        ASSERT_NE(b, nullptr) << utf8(button);
        QTest::mouseClick(b, Qt::LeftButton);
    }

    // concat treats nulls as empty text, so a document without a number or payment state reads
    // "/", while a stamped one reads like "101000001/1".
    QString stampOf(qlonglong doc)
    {
        return checkValue(u"select concat(FKDXH0, '/', FKZT00) from WZ_RCK000 where RCKID0 = ?"_s,
                          {doc});
    }

    // Becomes null by itself if the window is destroyed earlier, which keeps TearDown from
    // deleting it twice.
    QPointer<TfrmWZ_WZRKHZ> m_window;
};

// Items 1 and 3 fall under category A and item 5 under B. Item 1 adds up to 120.5 + 0.0001 =
// 120.5001, so the sum keeps four decimals where they exist, while 30 and 8 are padded to two.
TEST_F(StockInSummaryTest, CategorySummarySumsExactlyAndLeavesNoRows)
{
    nameCategoriesAB();
    const qlonglong a = audited(1, u"120.5"_s);
    addLine(a, 3, u"1"_s, u"30"_s, u"30"_s);
    addLine(a, 1, u"1"_s, u"0.0001"_s, u"0.0001"_s);
    const qlonglong b = audited(5, u"8"_s);
    audited(5, u"1000"_s); // not selected
    his().commit();

    QString message;
    QString detail;
    // The ids are given as b, a, yet A must come out before B: the order follows the categories,
    // not the selection.
    const ReportDataset rows = RunCategorySummary(his(), {b, a}, &message, &detail);
    EXPECT_EQ(utf8(message), "");
    ASSERT_EQ(rows.rowCount(), 3);
    QStringList printed;
    for (int r = 0; r < rows.rowCount(); ++r)
        printed << rows.value(r, u"WZMC00"_s).toString() + u'|' + rows.value(r, u"WZSXMC"_s).toString()
                + u'|' + rows.value(r, u"SJCJE0"_s).toString();
    EXPECT_EQ(printed, (QStringList {u"A|a1|120.5001"_s, u"A|a2|30.00"_s, u"B|b1|8.00"_s}));
    EXPECT_FALSE(his().inTransaction());
    EXPECT_EQ(tempRows(), 0);

    // The procedure's own refusal, and a selection without lines.
    QSqlQuery q = his().exec(u"select * from SP_WZ_RKDHZ0(null)"_s);
    ASSERT_TRUE(q.next());
    EXPECT_FALSE(q.value(u"AS_YHMSG0"_s).toString().isEmpty());
    his().rollback();
    const qlonglong empty = addDoc(u"1"_s, u"01"_s, u"3"_s);
    his().commit();
    EXPECT_EQ(RunCategorySummary(his(), {empty}, &message, &detail).rowCount(), 0);
    EXPECT_EQ(tempRows(), 0);
}

// An empty dataset still makes one page. With 28 rows, a0 to a26 fill the 27 places of the first
// page and a27 alone moves to the second.
TEST_F(StockInSummaryTest, SummaryPagesAreFilledWithEmptyRows)
{
    BandedLayout layout;
    QString error;
    ASSERT_TRUE(LoadBandedLayout(LayoutFilePath(u"TfrmWZ_RKHZDY"_s), &layout, &error))
        << utf8(error);
    EXPECT_EQ(ReportRowsPerPage(layout), 27);

    BandedReport report;
    ASSERT_TRUE(report.load(LayoutFilePath(u"TfrmWZ_RKHZDY"_s), &error));
    EXPECT_EQ(report.rowsPerPage(), 27);
    report.setDataset(u"Query1"_s, ReportDataset {{u"WZMC00"_s, u"WZSXMC"_s, u"SJCJE0"_s}, {}});
    EXPECT_EQ(report.render().pageCount(), 1);
    ReportDataset some;
    some.fields = {u"WZMC00"_s, u"WZSXMC"_s, u"SJCJE0"_s};
    for (int i = 0; i < 28; ++i)
        some.rows << QVariantList {u"A"_s, u"a%1"_s.arg(i), u"1.00"_s};
    report.setDataset(u"Query1"_s, some);
    const RecordedDocument doc = report.render();
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_TRUE(doc.pages[1].texts().contains(u"a27"_s));
}

TEST_F(StockInSummaryTest, NoticeNumberListsItsDocuments)
{
    const qlonglong a = audited(1, u"1"_s);
    const qlonglong b = audited(1, u"1"_s);
    his().exec(u"update WZ_RCK000 set FKDXH0 = '007000001' where RCKID0 in (?, ?)"_s, {a, b});
    QStringList numbers;
    // Sorted as text, because the function is expected to join the numbers with commas in that
    // same order.
    QSqlQuery q = his().select(u"select trim(RCKDH0) from WZ_RCK000 where RCKID0 in (?, ?)"
                               " order by 1"_s,
                               {a, b});
    while (q.next())
        numbers << q.value(0).toString();
    EXPECT_EQ(his().scalar(u"select SP_WZ_RCKDH0_TJ('007000001')"_s).toString(), numbers.join(u','));
    // The notice number is matched as text: without its leading zeros it finds no document, and
    // the result is null, not an empty string.
    EXPECT_TRUE(his().scalar(u"select SP_WZ_RCKDH0_TJ('7000001')"_s).isNull());
}

TEST_F(StockInSummaryTest, FinanceFileHasOneGbkLinePerMonth)
{
    const qlonglong march23 = audited(1, u"100.5"_s);
    const qlonglong march24 = audited(1, u"200"_s);
    const qlonglong january = audited(1, u"1234.5"_s);
    addLine(january, 3, u"1"_s, u"0.25"_s, u"0.25"_s);
    const qlonglong entered = audited(1, u"7"_s, u"1"_s);
    const QList<std::pair<qlonglong, const char16_t *>> dates {
        {march23, u"20230315"}, {march24, u"20240320"}, {january, u"20240105"}, {entered, u"20240101"}};
    for (const auto &[doc, date] : dates)
        his().exec(u"update WZ_RCK000 set QRRQ00 = ? where RCKID0 = ?"_s, {QString::fromUtf16(date), doc});
    his().commit();

    const QStringList lines = FinanceFileLines(his(), {march24, january, march23, entered});
    QTemporaryDir dir;
    const QString folder = dir.path() + u"/财务接口文件"_s;
    QFile old(folder + u"/vozo003.pz"_s);
    QDir().mkpath(folder);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Longer than the new contents, so any bytes left by writing over the file without truncating
    // it would show in the comparison below.
    old.write("old contents that are longer than the new file ......................");
    old.close();
    QString error;
    ASSERT_TRUE(WriteFinanceFile(folder, lines, &error)) << utf8(error);
    QFile file(folder + u"/vozo003.pz"_s);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compared as bytes, which also fixes the GBK encoding and the CR LF after each line, the last
    // included.
    EXPECT_EQ(file.readAll(), toGbk(u"01月份购进库存物资 123 1234.75 *** ***\r\n"
                                    "03月份购进库存物资 123 300.5 *** ***\r\n"_s));
    // The writer may not leave a temporary or backup file beside the result.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList {u"vozo003.pz"_s});

    // A folder that is missing is made; the setting names it.
    EXPECT_EQ(FinanceFileFolder(), QDir::home().filePath(u"财务接口文件"_s));
    deployment().FinanceFileFolder = dir.path() + u"/a/b"_s;
    EXPECT_EQ(FinanceFileFolder(), dir.path() + u"/a/b"_s);
    ASSERT_TRUE(WriteFinanceFile(FinanceFileFolder(), {u"12月份购进库存物资 123 100 *** ***"_s}, &error));
    EXPECT_TRUE(QFile::exists(dir.path() + u"/a/b/vozo003.pz"_s));
}

// Each seeded document differs in one respect. Statuses "3" and "5" are listed; status "2", a date
// in 2020, payment state "1" and type "07" each keep a document out.
TEST_F(StockInSummaryTest, WindowListsUnpaidDocumentsByConfirmationDate)
{
    const qlonglong a = audited(1, u"10"_s);
    const qlonglong corrected = audited(1, u"20"_s, u"5"_s);
    audited(1, u"30"_s, u"2"_s); // confirmed, not audited
    const qlonglong old = audited(1, u"40"_s);
    his().exec(u"update WZ_RCK000 set QRRQ00 = '20200101' where RCKID0 = ?"_s, {old});
    const qlonglong paid = audited(1, u"50"_s);
    his().exec(u"update WZ_RCK000 set FKZT00 = '1' where RCKID0 = ?"_s, {paid});
    const qlonglong returned = audited(1, u"60"_s);
    his().exec(u"update WZ_RCK000 set RCKLX0 = '07' where RCKID0 = ?"_s, {returned});
    const qlonglong other = audited(1, u"70"_s);
    // The second supplier gives the supplier box its third entry, and the 'C' mark is what makes
    // row 2 count as reversed.
    his().exec(u"update WZ_RCK000 set FHBMBH = 2, FHBMMC = '另一公司', CXBZ00 = 'C'"
               " where RCKID0 = ?"_s,
               {other});

    openWindow();
    EXPECT_EQ(listed(), (QList<qlonglong> {a, corrected, other}));
    EXPECT_FALSE(m_window->paymentStateBox()->isVisible());
    WzDataGrid *grid = m_window->documentGrid();
    EXPECT_FALSE(grid->isGridColumnVisible(FindGridColumn(*grid, u"FKQK00"_s)));
    EXPECT_TRUE(m_window->isDocumentReversed(2));
    EXPECT_FALSE(m_window->isDocumentReversed(0));
    TExpandComboBox *suppliers = m_window->supplierBox();
    ASSERT_EQ(suppliers->count(), 3);
    EXPECT_EQ(utf8(suppliers->itemText(0)), "<全部>");
    EXPECT_EQ(utf8(suppliers->itemText(1)), "测试医药有限公司");
    EXPECT_EQ(suppliers->Values(), (QStringList {QString(), u"1"_s, u"2"_s}));

    // One supplier; the lines of the current document.
    suppliers->setCurrentIndex(2);
    EXPECT_EQ(listed(), QList<qlonglong> {other});
    EXPECT_EQ(m_window->lineModel()->rowCount(), 0);
    // The rectangle is in viewport coordinates, so the click has to go to the viewport and not to
    // the grid itself.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->gridModel()->index(0, grid->logicalColumn(0))).center());
    EXPECT_EQ(m_window->lineModel()->rowCount(), 1);

    // A start date after the end date lists the same documents.
    suppliers->setCurrentIndex(0);
    const QDate confirmed = QDate::fromString(
        checkValue(u"select QRRQ00 from WZ_RCK000 where RCKID0 = ?"_s, {a}), u"yyyyMMdd"_s);
    // If the confirmation fell on the 10th, the dates run from the 11th to the 9th. Taken
    // literally that range is empty; the documents stay listed only if the two ends are exchanged.
    m_window->findChild<QDateEdit *>(u"StartDate"_s)->setDate(confirmed.addDays(1));
    m_window->findChild<QDateEdit *>(u"EndDate"_s)->setDate(confirmed.addDays(-1));
    press(u"TBtnRefresh"_s);
    EXPECT_EQ(listed(), (QList<qlonglong> {a, corrected, other}));

    // Nothing selected, several suppliers, and too many numbers for the built-in notice.
    scripted().clear();
    select({});
    press(u"TBtnPrint"_s);
    press(u"TBtnHZDY"_s);
    EXPECT_EQ(scripted().texts(Kind::Plain),
              (QStringList {u"请选择要打印单据！"_s, u"请选择要打印单据！"_s}));
    scripted().clear();
    select({a, other});
    press(u"TBtnXJBXSQD"_s);
    press(u"TBtnPrint"_s);
    EXPECT_EQ(scripted().texts(Kind::Plain),
              (QStringList {u"请选择同一供货单位的入库单！"_s, u"请选择同一供货单位的入库单！"_s}));
    scripted().clear();
    // Both documents have the same supplier, yet the notice is refused: here the supplier must
    // also be chosen in the box.
    select({a, corrected});
    press(u"TBtnPrint"_s); // "<全部>" in the supplier box
    EXPECT_EQ(scripted().texts(Kind::Plain), QStringList {u"请选择同一供货单位的入库单！"_s});
}

TEST_F(StockInSummaryTest, WindowPrintsTheBuiltInNoticeAndTheSummary)
{
    nameCategoriesAB();
    QList<qlonglong> docs;
    // Even positions get item 1 and odd ones item 5, so any four neighbouring documents hold two
    // of each category.
    for (int i = 0; i < 7; ++i)
        docs << audited(i % 2 ? 5 : 1, u"100.5"_s);
    openWindow();
    // The built-in notice needs one supplier chosen, otherwise its refusal would come before the
    // check on the count.
    m_window->supplierBox()->setCurrentIndex(1);
    ASSERT_EQ(listed().size(), 7);

    select(docs);
    scripted().clear();
    press(u"TBtnPrint"_s);
    EXPECT_EQ(scripted().texts(Kind::Plain),
              QStringList {u"入库单号超过六个，通知单将无法完全打印！"_s});

    select(docs.mid(0, 4));
    // Four documents of 100.5 make 402.00, printed in figures and in capital Chinese numerals.
    RecordedDocument notice = previewed([&] { press(u"TBtnPrint"_s); });
    ASSERT_EQ(notice.pageCount(), 1);
    const QStringList texts = notice.texts();
    EXPECT_TRUE(texts.contains(u"库 存 物 质 入 库 付 款 通 知 单"_s));
    EXPECT_TRUE(texts.contains(u"402.00"_s));
    EXPECT_TRUE(texts.contains(u"肆佰零贰元整"_s));
    EXPECT_TRUE(texts.contains(u"测试医药有限公司"_s));
    EXPECT_TRUE(texts.contains(u"1"_s)); // the supplier code
    const QString first = checkValue(u"select trim(RCKDH0) from WZ_RCK000 where RCKID0 = ?"_s, {docs[0]});
    const QString fourth = checkValue(u"select trim(RCKDH0) from WZ_RCK000 where RCKID0 = ?"_s, {docs[3]});
    // The first number is followed by a comma within a longer text, while the fourth stands as a
    // text of its own.
    EXPECT_TRUE(hasTextContaining(notice, first + u","_s));
    EXPECT_TRUE(texts.contains(fourth));
    // At an ordinary site printing the notice leaves the documents unstamped.
    EXPECT_EQ(utf8(stampOf(docs[0])), "/");

    // The selection is still the same four documents, two in each category: 2 x 100.5 = 201.00.
    RecordedDocument summary = previewed([&] { press(u"TBtnHZDY"_s); });
    ASSERT_EQ(summary.pageCount(), 1);
    EXPECT_TRUE(summary.texts().contains(u"201.00"_s));
    EXPECT_TRUE(summary.texts().contains(u"b1"_s));
    EXPECT_EQ(tempRows(), 0);
}

// The file covers the selection, not the list: 10.5 + 20 = 30.5, without the 999. An empty
// selection brings a message and no file.
TEST_F(StockInSummaryTest, WindowWritesTheFinanceFileOfTheSelection)
{
    const qlonglong a = audited(1, u"10.5"_s);
    const qlonglong b = audited(3, u"20"_s);
    audited(5, u"999"_s); // listed, not selected
    QTemporaryDir dir;
    deployment().FinanceFileFolder = dir.path() + u"/接口"_s;
    openWindow();
    scripted().clear();
    press(u"ToolButton1"_s);
    EXPECT_EQ(scripted().texts(Kind::Plain), QStringList {u"请选择要转为接口文件的单据！"_s});
    EXPECT_FALSE(QFile::exists(dir.path() + u"/接口/vozo003.pz"_s));

    select({a, b});
    press(u"ToolButton1"_s);
    QFile file(dir.path() + u"/接口/vozo003.pz"_s);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The month of the documents' confirmation, whatever the workstation's clock says.
    const QString month = checkValue(u"select substr(QRRQ00, 5, 2) from WZ_RCK000 where RCKID0 = ?"_s, {a});
    EXPECT_EQ(file.readAll(), toGbk(month + u"月份购进库存物资 123 30.5 *** ***\r\n"_s));
    // Still only the message from the first press; a successful export shows nothing.
    EXPECT_EQ(scripted().entries().size(), 1);
}

TEST_F(StockInSummaryTest, SiteNineNoticeMovesTheDocumentsToThePaidList)
{
    // Set before the window opens, since the payment state box is already expected to be visible
    // then.
    wzParams().WZ_YYGXH = u"9"_s;
    wzParams().CustomFormatFlags[3] = u"940"_s;
    const qlonglong a = audited(1, u"10"_s);
    const qlonglong b = audited(1, u"20"_s);
    const qlonglong old = audited(1, u"30"_s);
    his().exec(u"update WZ_RCK000 set QRRQ00 = '20200101' where RCKID0 = ?"_s, {old});
    openWindow();
    EXPECT_TRUE(m_window->paymentStateBox()->isVisible());
    // The document from 2020 is listed too: in the unpaid state the dates do not limit the list,
    // and the start date is disabled.
    EXPECT_EQ(listed(), (QList<qlonglong> {a, b, old}));
    EXPECT_FALSE(m_window->findChild<QDateEdit *>(u"StartDate"_s)->isEnabled());

    select({a, b, old});
    int previews = 0;
    // Counts the previews and closes each as rejected, which shows that the stamps do not depend
    // on how the preview is left.
    scripted().onModal([&previews](QDialog *dialog) {
        previews += qobject_cast<TFrm_Tpl_Preview *>(dialog) ? 1 : 0;
        return int(QDialog::Rejected);
    });
    press(u"TBtnPrint"_s);
    EXPECT_EQ(previews, 1);
    // One notice gives all its documents the same number, and state 1 then takes them off the
    // unpaid list.
    for (qlonglong doc : {a, b, old})
        EXPECT_EQ(utf8(stampOf(doc)), "101000001/1");
    EXPECT_TRUE(listed().isEmpty());

    m_window->paymentStateBox()->setCurrentIndex(1);
    EXPECT_TRUE(m_window->findChild<QDateEdit *>(u"StartDate"_s)->isEnabled());
    // The document confirmed in 2020 appears within the default dates, as this list goes by
    // payment date; the caption of QRRQ00 changes to match.
    EXPECT_EQ(listed(), (QList<qlonglong> {a, b, old}));
    WzDataGrid *grid = m_window->documentGrid();
    EXPECT_EQ(utf8(grid->columnCaption(FindGridColumn(*grid, u"QRRQ00"_s))), "付款日期");
    EXPECT_EQ(m_window->supplierBox()->count(), 2);

    // The cash form's stamps are committed like the notice's.
    wzParams().CustomFormatFlags[4] = u"940"_s;
    const qlonglong c = audited(1, u"5"_s);
    his().commit();
    // Going back to the unpaid state lists again, which brings in the document added since;
    // select() would otherwise not find it.
    m_window->paymentStateBox()->setCurrentIndex(0);
    select({c});
    press(u"TBtnXJBXSQD"_s);
    // The cash form draws on the same run of numbers as the notice, so it gets the next one.
    EXPECT_EQ(utf8(stampOf(c)), "101000002/1");
}

} // namespace
