// The frame of the correction windows, over lists the test makes up: what it builds,
// what 刷新 lists, what 更正 and 打印 do before and around the reversal, and its keys.
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentCorrectionFrame.h"
#include "support/KeyInput.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Two documents, the second a reversal document (GZKID0 set) and reversed (CXBZ00 'F').
const QString kTwoDocuments
    = u"select * from (values (11::bigint, 'R0011', '采购入库', 'Z', null::bigint),"
      " (12::bigint, 'R0012', '采购入库', 'F', 11::bigint))"
      " as t(RCKID0, RCKDH0, RCKBMC, CXBZ00, GZKID0) order by RCKID0"_s;

// A minimal concrete frame: the two query overrides return fixed rows instead of reading document
// tables, and what the frame passes to them is recorded. Tests click a button and then read these
// records, or change listSql and listable between two clicks to steer the next refresh.
class ProbeCorrection : public DocumentCorrectionFrame
{
public:
    explicit ProbeCorrection(bool outNames, bool lineKeys)
        : DocumentCorrectionFrame(u"frmProbe"_s, u"测试单更正"_s, nullptr)
    {
        CorrectionFrameSetup setup;
        setup.heading = u"测 试 单 更 正"_s;
        setup.dateCaption = u"测试日期"_s;
        setup.listColumns = {ReadOnlyColumn(u"RCKDH0"_s, u"单号"_s, 100),
                             ReadOnlyColumn(u"RCKBMC"_s, u"类型"_s, 80)};
        setup.lineColumns = {ReadOnlyColumn(u"WZMC00"_s, u"物品名称"_s, 133),
                             ReadOnlyColumn(u"GGXH00"_s, u"规格+型号"_s, 156),
                             ReadOnlyColumn(u"GG0000"_s, u"规格"_s, 63),
                             HiddenColumn(ReadOnlyColumn(u"RCKMXH"_s, u"明细号"_s, 60))};
        setup.noLineMessage = u"请先选择需要冲销的测试批次."_s;
        // Stands in for the real print: it keeps the document id and the reversal flag as text, so
        // document 12 with its GZKID0 set leaves "12/1" and nothing goes to a printer.
        setup.print = [this](const QString &docId, int reversal) {
            printed << u"%1/%2"_s.arg(docId).arg(reversal);
        };
        setup.outDocumentNames = outNames;
        setup.lineGridKeys = lineKeys;
        // Inserting at count() - 1 puts the edit before the last item already in the row, not
        // behind it: in a row of five items it becomes the fifth and the old last one the sixth.
        // number stays null until the frame has called this.
        setup.extendHeader = [this](QWidget *header, QHBoxLayout *row) {
            number = new QLineEdit(header);
            number->setObjectName(u"EdtNumber"_s);
            row->insertWidget(row->count() - 1, number);
        };
        buildFrame(setup);
    }

    QString listSql = kTwoDocuments;
    bool listable = true;
    QList<qint64> linesAskedFor;
    QStringList printed;
    QLineEdit *number = nullptr;

protected:
    // The dates and the cut-off are noted before listable is looked at, so they are kept even for
    // a call that then returns nullopt. They don't go into the query: the list holds the same two
    // rows for whatever range is chosen.
    std::optional<DocumentListQuery> listQuery(const DocumentListDates &dates,
                                               const QString &cutOff) const override
    {
        lastDates = dates;
        lastCutOff = cutOff;
        if (!listable)
            return std::nullopt;
        return DocumentListQuery {listSql, {}};
    }

    DocumentListQuery linesQuery(qint64 docId) const override
    {
        // The override has to be const like the base method, and linesAskedFor isn't mutable.
        // Casting const away is allowed here because the probes are created as non-const objects.
        const_cast<ProbeCorrection *>(this)->linesAskedFor << docId;
        return {u"select * from (values (?::bigint * 10 + 1, '纱布', 'Z'), (?::bigint * 10 + 2, '棉签', 'Z'))"
                " as t(RCKMXH, WZMC00, CXBZ00) order by RCKMXH"_s,
                {docId, docId}};
    }

public:
    mutable DocumentListDates lastDates;
    mutable QString lastCutOff;
};

class DocumentCorrectionFrameTest : public DbTest
{
protected:
    using Kind = ScriptedPresenter::Kind;

    void SetUp() override
    {
        DbTest::SetUp();
        scripted().clear();
    }

    // The caller owns the window, which goes when the pointer leaves scope. The wait matters for
    // the focus checks: QApplication::focusWidget() is null while no window of the application is
    // active. EXPECT is used because ASSERT can't stand in a function that returns a value.
    std::unique_ptr<ProbeCorrection> show(bool outNames = false, bool lineKeys = false)
    {
        auto w = std::make_unique<ProbeCorrection>(outNames, lineKeys);
        w->resize(900, 600);
        w->show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }

    // A missing button ends this helper but not the calling test, as ASSERT returns from the
    // function it stands in. Pending events are processed so that work queued by the click is done
    // before the test looks at the result.
    static void click(QWidget *w, const QString &name)
    {
        auto *button = w->findChild<QToolButton *>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        button->click();
        QApplication::processEvents();
    }

    static QStringList toolButtons(QWidget *w)
    {
        QStringList names;
        for (const QToolButton *b : w->findChildren<QToolButton *>()) {
            if (!b->objectName().startsWith(u"qt_"_s)) // the tool bar's own
                names << b->objectName() + u'=' + b->text();
        }
        return names;
    }
};

} // namespace

TEST_F(DocumentCorrectionFrameTest, BuildsTheToolBarHeadingAndGrids)
{
    auto w = show();
    EXPECT_EQ(w->objectName(), u"frmProbe"_s);
    EXPECT_EQ(w->windowTitle(), u"测试单更正"_s);
    EXPECT_EQ(toolButtons(w.get()),
              (QStringList {u"TBtnConfirm=更正(&Q)"_s, u"TBtnRefresh=刷新(&R)"_s,
                            u"TBtnPrint=打印(&P)"_s, u"TBtnExit=退出(&X)"_s, u"NavFirst=|<"_s,
                            u"NavPrior=<"_s, u"NavNext=>"_s, u"NavLast=>|"_s}));
    auto *title = w->findChild<QLabel *>(u"LblTitle"_s);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), u"测 试 单 更 正"_s);
    EXPECT_EQ(w->documentGrid()->objectName(), u"DBGridEhWRKD"_s);
    EXPECT_EQ(w->lineGrid()->objectName(), u"DBGridEhWRKMX"_s);
    EXPECT_EQ(w->startDate()->objectName(), u"DateStart"_s);
    EXPECT_EQ(w->startDate()->date(), QDate::currentDate());
    EXPECT_EQ(w->endDate()->date(), QDate::currentDate());
    // The list stays empty until 刷新.
    EXPECT_EQ(w->documentGrid()->gridModel()->rowCount(), 0);

    // What the window adds to the header stands after the dates, and comes before the
    // grids when the focus moves on.
    auto *row = qobject_cast<QHBoxLayout *>(w->number->parentWidget()->layout());
    ASSERT_NE(row, nullptr);
    EXPECT_GT(row->indexOf(w->number), row->indexOf(w->endDate()));
    w->endDate()->setFocus();
    // The focus chain is a ring and may hold other widgets between these, so the walk goes on
    // until it meets the number edit, the list or its own start; the last condition ends the loop
    // when neither of the others is in the chain.
    QWidget *next = w->endDate();
    do
        next = next->nextInFocusChain();
    while (next != w->number && next != w->documentGrid() && next != w->endDate());
    EXPECT_EQ(next, w->number);

    auto out = show(true);
    EXPECT_EQ(out->documentGrid()->objectName(), u"DBGridEhWCKD"_s);
    EXPECT_EQ(out->lineGrid()->objectName(), u"DBGridEhWCKMX"_s);
    EXPECT_EQ(out->startDate()->objectName(), u"StartDate"_s);
    EXPECT_EQ(out->endDate()->objectName(), u"EndDate"_s);
}

TEST_F(DocumentCorrectionFrameTest, RefreshListsTheDocumentsAndShowsTheCurrentLines)
{
    auto w = show();
    w->startDate()->setDate(QDate(2024, 3, 9));
    w->endDate()->setDate(QDate(2024, 3, 1));
    click(w.get(), u"TBtnRefresh"_s);
    // The dates as the query takes them, the end before the start swapped; the cut-off of
    // a database without a formal month close.
    EXPECT_EQ(w->lastDates.start, u"20240301"_s);
    EXPECT_EQ(w->lastDates.end, u"20240309"_s);
    EXPECT_EQ(w->lastCutOff, u"20021201"_s);
    ASSERT_EQ(w->documentGrid()->gridModel()->rowCount(), 2);
    ASSERT_EQ(w->lineGrid()->gridModel()->rowCount(), 2);
    EXPECT_EQ(w->linesAskedFor.value(w->linesAskedFor.size() - 1), 11);

    w->documentGrid()->setCurrentIndex(w->documentGrid()->gridModel()->index(1, 0));
    QApplication::processEvents();
    EXPECT_EQ(w->linesAskedFor.last(), 12);
    // A reversed document in red.
    EXPECT_EQ(w->documentGrid()->gridModel()->index(1, 0).data(Qt::ForegroundRole).value<QColor>(),
              QColor(Qt::red));

    // An empty list leaves no lines behind; a window that cannot list keeps what it shows.
    w->listSql = u"select 1::bigint as RCKID0, 'x' as RCKDH0 where false"_s;
    click(w.get(), u"TBtnRefresh"_s);
    EXPECT_EQ(w->documentGrid()->gridModel()->rowCount(), 0);
    EXPECT_EQ(w->lineGrid()->gridModel()->rowCount(), 0);
    // Two rows are put back first: with an empty list, the refresh that returns nullopt couldn't
    // show that the old rows stay.
    w->listSql = kTwoDocuments;
    click(w.get(), u"TBtnRefresh"_s);
    w->listable = false;
    click(w.get(), u"TBtnRefresh"_s);
    EXPECT_EQ(w->documentGrid()->gridModel()->rowCount(), 2);
    EXPECT_TRUE(scripted().texts().isEmpty()) << scripted().texts().join(u'\n').toStdString();
}

TEST_F(DocumentCorrectionFrameTest, ConfirmWantsChosenLinesAndPrintKnowsReversals)
{
    auto w = show();
    // Nothing listed: 更正 and 打印 do nothing.
    click(w.get(), u"TBtnConfirm"_s);
    click(w.get(), u"TBtnPrint"_s);
    EXPECT_TRUE(scripted().texts().isEmpty());
    EXPECT_TRUE(w->printed.isEmpty());

    click(w.get(), u"TBtnRefresh"_s);
    // Clearing the selection leaves the current cell where it is, so this shows that 更正 goes by
    // the selected lines and not by the cursor.
    w->lineGrid()->selectionModel()->clearSelection();
    click(w.get(), u"TBtnConfirm"_s);
    EXPECT_EQ(scripted().texts(Kind::Information), QStringList {u"请先选择需要冲销的测试批次."_s});

    // Row 0 is current after the refresh and its GZKID0 is null, hence 11/0; row 1 has 11 there,
    // hence 12/1. The cleared line selection plays no part in printing.
    click(w.get(), u"TBtnPrint"_s);
    w->documentGrid()->setCurrentIndex(w->documentGrid()->gridModel()->index(1, 0));
    click(w.get(), u"TBtnPrint"_s);
    EXPECT_EQ(w->printed, (QStringList {u"11/0"_s, u"12/1"_s}));
}

// A reversal the database refuses goes to the error dialog and the list stays.
TEST_F(DocumentCorrectionFrameTest, RefusedReversalShowsTheError)
{
    auto w = show();
    click(w.get(), u"TBtnRefresh"_s);
    w->lineGrid()->selectRow(0);
    click(w.get(), u"TBtnConfirm"_s);
    EXPECT_EQ(scripted().count(Kind::ErrorDialog), 1) << scripted().texts().join(u'\n').toStdString();
    EXPECT_EQ(scripted().last().caption, u"错误"_s);
    // Counted over the whole test: no question came before the error or after it, and the failed
    // reversal printed nothing.
    EXPECT_EQ(scripted().count(Kind::Question), 0);
    EXPECT_TRUE(w->printed.isEmpty());
    EXPECT_EQ(w->documentGrid()->gridModel()->rowCount(), 2);
}

TEST_F(DocumentCorrectionFrameTest, KeysOfTheDatesAndOfTheLines)
{
    // Each pass builds its own window, as the keys are fixed at construction; the trace tells
    // which pass failed.
    for (const bool lineKeys : {false, true}) {
        SCOPED_TRACE(lineKeys);
        auto w = show(false, lineKeys);
        click(w.get(), u"TBtnRefresh"_s);
        w->lineGrid()->setFocus();
        deliverKey(Qt::Key_1, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), w->startDate());
        deliverKey(Qt::Key_2, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), w->endDate());

        // Down on the last line adds none in either case; with the lines' keys Tab walks
        // across the lines grid instead of leaving it.
        w->lineGrid()->setFocus();
        w->lineGrid()->setCurrentIndex(w->lineGrid()->gridModel()->index(1, 0));
        deliverKey(Qt::Key_Down);
        EXPECT_EQ(w->lineGrid()->gridModel()->rowCount(), 2);
        w->lineGrid()->setCurrentIndex(w->lineGrid()->gridModel()->index(0, 0));
        deliverKey(Qt::Key_Tab);
        if (lineKeys) {
            EXPECT_EQ(QApplication::focusWidget(), w->lineGrid());
        }
    }
}
