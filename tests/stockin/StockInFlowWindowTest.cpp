// The confirmation and audit windows driven offscreen: rows picked with the mouse,
// buttons clicked, questions answered by the scripted presenter, and the outcome read
// back from the database through a second session.
#include "documents/StockInDocs.h"

#include "common/session/HandOff.h"
#include "common/session/Session.h"
#include "common/session/UserOptions.h"
#include "common/session/WzParams.h"
#include "components/ChildForms.h"
#include "components/StatusText.h"
#include "components/WindowRegistry.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentStatus.h"
#include "stockin/StockInFlow.h"
#include "stockin/StockInFlowLists.h"
#include "stockin/StockInLineRules.h"
#include "stockin/StockInSave.h"
#include "documents/StockInWorkflow.h"
#include "stockin/TfrmWZ_WZRKQR.h"
#include "stockin/TfrmWZ_WZRKSH.h"
#include "support/LedgerCheck.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSqlQueryModel>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

using Kind = ScriptedPresenter::Kind;

class StockInFlowWindowTest : public StockInDocTest
{
protected:
    void SetUp() override
    {
        StockInDocTest::SetUp();
        session().UserId = kUser;
        session().DeptId = kStore;
        session().DeptName = u"物资总库"_s;
        resetStockInMemory();
    }

    void TearDown() override
    {
        for (const QPointer<QWidget> &w : std::as_const(m_windows))
            delete w.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        StockInDocTest::TearDown();
    }

    template<class Window> Window *open()
    {
        auto *w = new Window;
        m_windows << w;
        w->resize(1200, 800);
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        return w;
    }

    // A document of one line of syringes (100 per box) in measuring units.
    qlonglong docWithSyringes(const QString &units = u"300"_s, const QString &type = u"01"_s)
    {
        const QString amount = QString::number(units.toInt() / 2) + u".00"_s;
        const qlonglong doc = addDoc(type);
        addLine(doc, {1, units, u"100"_s, u"50.00"_s, amount});
        his().commit();
        return doc;
    }

    QString number(qlonglong doc)
    {
        return checkValue(u"select trim(RCKDH0) from WZ_RCK000 where RCKID0 = ?"_s, {doc});
    }

    static int rowOf(WzDataGrid *grid, qlonglong doc)
    {
        auto *docs = qobject_cast<DocumentListModel *>(grid->sourceModel());
        return docs ? grid->gridModel()->rowOfSourceRow(docs->rowOfDocument(doc)) : -1;
    }

    // Picks the documents' rows one after the other, as Ctrl and the mouse do.
    static void pick(WzDataGrid *grid, const QList<qlonglong> &docs)
    {
        for (qlonglong doc : docs) {
            const int row = rowOf(grid, doc);
            ASSERT_GE(row, 0) << doc;
            const QRect cell
                = grid->visualRect(grid->gridModel()->index(row, grid->logicalColumn(0)));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier,
                              cell.center());
        }
    }

    // Makes a document's row the current one without picking it.
    static void moveTo(WzDataGrid *grid, qlonglong doc)
    {
        const int row = rowOf(grid, doc);
        ASSERT_GE(row, 0) << doc;
        grid->selectionModel()->setCurrentIndex(grid->gridModel()->index(row, 0),
                                                QItemSelectionModel::NoUpdate);
    }

    static void press(QWidget *window, const QString &button)
    {
        auto *b = window->findChild<QToolButton *>(button);
        ASSERT_NE(b, nullptr) << button.toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
    }

    static QStringList questions() { return scripted().texts(Kind::Question); }

    QList<QPointer<QWidget>> m_windows;
};

// A document saved as the input window saves it is confirmed in the confirmation
// window: the stock goes up by exactly its lines, the lines carry their batch and the
// balance after them. The audit window then audits it without touching the stock.
TEST_F(StockInFlowWindowTest, SavedDocumentIsConfirmedAndThenAudited)
{
    receiveStock(his(), {kStore, 1, u"100"_s, u"50.00"_s});

    StockInSettings settings;
    settings.userId = kUser;
    settings.deptId = kStore;
    settings.deptName = u"物资总库"_s;
    const StockInLineRules rules(settings, &his());
    auto picked = [&](qlonglong wzid, const QString &packages, const QString &batch) {
        QSqlQuery q = his().select(u"select * from VW_WZ_WZXZ00 where WZID00 = ?"_s, {wzid});
        EXPECT_TRUE(q.next());
        QStringList values;
        for (int i = 0; i < 30; ++i)
            values << (q.isNull(i) ? QString() : q.value(i).toString());
        StockInLine line;
        EXPECT_EQ(rules.ApplyPickedMaterial(line, values), StockInLineRules::Pick::Applied);
        EXPECT_EQ(rules.typed(line, LineField::BZSL00, packages), QString());
        line[LineField::PH0000] = batch;
        return line;
    };
    StockInDocumentInput input;
    input.typeCode = u"01"_s;
    input.typeName = u"采购入库"_s;
    input.buyerId = u"9001"_s;
    input.supplierText = u"测试医药有限公司"_s;
    input.supplierId = u"1"_s;
    input.supplierPicked = true;
    input.lines = {picked(1, u"3"_s, u"P001"_s), picked(3, u"2.5"_s, {})};
    const StockInSaveResult saved = StockInSaver(*m_dm, settings).save(input, {});
    ASSERT_EQ(saved.outcome, StockInSaveResult::Outcome::Saved) << saved.errorText.toStdString();
    const qlonglong doc = saved.docId.toLongLong();

    TfrmWZ_WZRKQR *qr = open<TfrmWZ_WZRKQR>();
    EXPECT_EQ(qr->objectName(), u"frmWZ_WZRKQR"_s);
    EXPECT_EQ(qr->windowTitle(), u"入库单确认"_s);
    WzDataGrid *list = qr->documentGrid();
    ASSERT_EQ(list->gridModel()->rowCount(), 1);
    EXPECT_EQ(qr->lineModel()->rowCount(), 2); // the current document's lines

    pick(list, {doc});
    // Confirmed, then printed: the drawn note shows in the preview.
    scripted().answer({true, true});
    press(qr, u"TBtnConfirm"_s);

    EXPECT_EQ(questions(), (QStringList{u"该入库单"_s + saved.number + u"将确认入库,是否继续?"_s,
                                        u"确认成功!是否打印?"_s}));
    EXPECT_EQ(scripted().entries()[1].caption, u"询问"_s);
    EXPECT_EQ(scripted().count(Kind::Modal), 1);
    EXPECT_EQ(scripted().count(Kind::ErrorDialog), 0);
    EXPECT_EQ(status(doc), u"2"_s);
    EXPECT_EQ(checkRows(u"select QRJSR0, QRRQ00 in (?, to_char(clock_timestamp(), 'YYYYMMDD')),"
                        " QRSJ00 ~ '^\\d\\d:\\d\\d:\\d\\d$', SHJSR0 from WZ_RCK000"
                        " where RCKID0 = ?"_s,
                        {startDate(), doc}),
              QStringList{u"9001|true|true|"_s});
    // The syringes join the batch there was, the gauze starts one of its own.
    EXPECT_EQ(batches(), (QStringList{u"1|P001|0.5000|400|4|200.00|"_s,
                                      u"3||1.2000|25|2.5|30.00|"_s}));
    EXPECT_EQ(checkRows(u"select k.WZID00, k.PH0000, m.JCS000, m.JCJE00"
                        "  from WZ_RCKMX0 m join WZ_KC0000 k on k.KCID00 = m.KCID00"
                        " where m.RCKID0 = ? order by m.RCKMXH"_s,
                        {doc}),
              (QStringList{u"1|P001|400|200.00"_s, u"3||25|30.00"_s}));
    EXPECT_FALSE(his().inTransaction());
    // The completed run read the list again: the confirmed document has left it.
    EXPECT_EQ(list->gridModel()->rowCount(), 0);
    EXPECT_EQ(qr->lineModel()->rowCount(), 0);

    scripted().clear();
    TfrmWZ_WZRKSH *sh = open<TfrmWZ_WZRKSH>();
    EXPECT_EQ(sh->windowTitle(), u"入库单审核"_s);
    WzDataGrid *audits = sh->documentGrid();
    ASSERT_EQ(audits->gridModel()->rowCount(), 1);
    EXPECT_EQ(sh->lineModel()->rowCount(), 2);
    pick(audits, {doc});
    // 打印 prints the current document's note.
    press(sh, u"TBtnPrint"_s);
    EXPECT_EQ(scripted().count(Kind::Modal), 1);
    EXPECT_EQ(scripted().count(Kind::ErrorDialog), 0);
    scripted().clear();
    scripted().answer({true});
    press(sh, u"TBtnConfirm"_s);

    EXPECT_EQ(questions(), (QStringList{u"该入库单"_s + saved.number + u"将审核正确,是否继续?"_s,
                                        u"审核成功!是否打印?"_s}));
    EXPECT_EQ(status(doc), u"3"_s);
    EXPECT_EQ(checkRows(u"select SHJSR0, SHRQ00 in (?, to_char(clock_timestamp(), 'YYYYMMDD'))"
                        " from WZ_RCK000 where RCKID0 = ?"_s,
                        {startDate(), doc}),
              QStringList{u"9001|true"_s});
    EXPECT_EQ(batches(), (QStringList{u"1|P001|0.5000|400|4|200.00|"_s,
                                      u"3||1.2000|25|2.5|30.00|"_s}));
    EXPECT_EQ(audits->gridModel()->rowCount(), 0);
    EXPECT_TRUE(LedgerHolds(check()));
}

// A plain click on any cell of the confirmation or audit list picks that row alone, and
// the run acts on the row the clerk sees highlighted.
TEST_F(StockInFlowWindowTest, ClickingACellPicksItsRow)
{
    const qlonglong a = docWithSyringes(u"100"_s);
    const qlonglong b = docWithSyringes(u"200"_s);
    TfrmWZ_WZRKQR *qr = open<TfrmWZ_WZRKQR>();
    WzDataGrid *list = qr->documentGrid();
    ASSERT_EQ(list->gridModel()->rowCount(), 2);
    for (const qlonglong doc : {a, b}) {
        const int row = rowOf(list, doc);
        const QRect cell = list->visualRect(list->gridModel()->index(row, list->logicalColumn(2)));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        const QModelIndexList picked = list->selectionModel()->selectedRows();
        ASSERT_EQ(picked.size(), 1);
        EXPECT_EQ(picked.first().row(), row);
        EXPECT_EQ(list->currentIndex().row(), row);
    }
    scripted().answer({true});
    press(qr, u"TBtnConfirm"_s);
    EXPECT_EQ(questions(), (QStringList{u"该入库单"_s + number(b) + u"将确认入库,是否继续?"_s,
                                        u"确认成功!是否打印?"_s}));
    EXPECT_EQ(status(b), u"2"_s);
    EXPECT_EQ(status(a), u"1"_s);
    EXPECT_TRUE(LedgerHolds(check()));
}

// Several picked rows are confirmed in the order they were picked, each after its own
// question; the first No ends the run, and the list stays as it was.
TEST_F(StockInFlowWindowTest, NoInTheMiddleOfARunStopsIt)
{
    const qlonglong a = docWithSyringes(u"100"_s);
    const qlonglong b = docWithSyringes(u"200"_s);
    const qlonglong c = docWithSyringes(u"300"_s);
    TfrmWZ_WZRKQR *qr = open<TfrmWZ_WZRKQR>();
    WzDataGrid *list = qr->documentGrid();
    ASSERT_EQ(list->gridModel()->rowCount(), 3);
    EXPECT_EQ(rowOf(list, c), 0); // newest number first

    pick(list, {b, a, c});
    scripted().answer({true, false, false});
    press(qr, u"TBtnConfirm"_s);

    EXPECT_EQ(questions(), (QStringList{u"该入库单"_s + number(b) + u"将确认入库,是否继续?"_s,
                                        u"确认成功!是否打印?"_s,
                                        u"该入库单"_s + number(a) + u"将确认入库,是否继续?"_s}));
    EXPECT_EQ(status(b), u"2"_s);
    EXPECT_EQ(status(a), u"1"_s);
    EXPECT_EQ(status(c), u"1"_s);
    EXPECT_EQ(batches(), QStringList{u"1|P001|0.5000|200|2|100.00|"_s});
    // Not re-read: the confirmed document is still listed, and the row asked last is
    // the current one.
    EXPECT_EQ(list->gridModel()->rowCount(), 3);
    EXPECT_EQ(list->currentIndex().row(), rowOf(list, a));
    EXPECT_TRUE(LedgerHolds(check()));
}

// An error ends the run at the document that failed: it is rolled back whole, the
// rows after it are not asked for, and the error dialog shows the posting's message.
TEST_F(StockInFlowWindowTest, ErrorStopsTheRun)
{
    const qlonglong good = docWithSyringes(u"100"_s);
    // A return to the supplier of goods the storeroom does not hold.
    const qlonglong refused = docWithSyringes(u"-100"_s, u"02"_s);
    TfrmWZ_WZRKQR *qr = open<TfrmWZ_WZRKQR>();
    WzDataGrid *list = qr->documentGrid();
    ASSERT_EQ(list->gridModel()->rowCount(), 2);

    pick(list, {refused, good});
    scripted().defaultAnswer = true;
    press(qr, u"TBtnConfirm"_s);

    EXPECT_EQ(questions().size(), 1);
    ASSERT_EQ(scripted().count(Kind::ErrorDialog), 1);
    const ScriptedPresenter::Entry error = scripted().last();
    EXPECT_EQ(error.caption, u"错误"_s);
    EXPECT_EQ(error.text, u"物资【一次性使用无菌注射器 5ml】库存不足，不能退货！"_s);
    EXPECT_EQ(status(refused), u"1"_s);
    EXPECT_EQ(status(good), u"1"_s);
    EXPECT_EQ(checkValue(u"select QRJSR0 is null from WZ_RCK000 where RCKID0 = ?"_s, {refused}),
              u"true"_s);
    EXPECT_TRUE(batches().isEmpty());
    EXPECT_FALSE(his().inTransaction());
    EXPECT_EQ(list->gridModel()->rowCount(), 2);
    EXPECT_TRUE(LedgerHolds(check()));
}

// A document that another workstation confirmed after the list was read is refused
// when it comes up: nothing of this confirmation is kept, its goods are in stock once,
// and the run ends there.
TEST_F(StockInFlowWindowTest, DocumentConfirmedElsewhereMeanwhileIsRefused)
{
    const qlonglong a = docWithSyringes(u"300"_s);
    const qlonglong b = docWithSyringes(u"100"_s);
    TfrmWZ_WZRKQR *qr = open<TfrmWZ_WZRKQR>();
    WzDataGrid *list = qr->documentGrid();
    ASSERT_EQ(list->gridModel()->rowCount(), 2);

    {
        TfrmDB other(u"_other_"_s + m_db->name());
        QString error;
        ASSERT_TRUE(other.dbHis().open(m_db->mainParams(), &error)) << error.toStdString();
        StockInWorkflow(other).confirmStockIn(a, kStore, 9002);
    }

    pick(list, {a, b});
    scripted().defaultAnswer = true;
    press(qr, u"TBtnConfirm"_s);

    ASSERT_EQ(scripted().count(Kind::ErrorDialog), 1);
    const ScriptedPresenter::Entry error = scripted().last();
    EXPECT_EQ(error.caption, u"错误"_s);
    EXPECT_EQ(error.text, u"单据已被其他用户修改，请刷新后重试！"_s);
    EXPECT_TRUE(error.details.contains(u"已确认"_s)) << error.details.toStdString();
    EXPECT_EQ(questions().size(), 1);
    // The other workstation's confirmation stands, posted once.
    EXPECT_EQ(checkValue(u"select QRJSR0 from WZ_RCK000 where RCKID0 = ?"_s, {a}), u"9002"_s);
    EXPECT_EQ(batches(), QStringList{u"1|P001|0.5000|300|3|150.00|"_s});
    EXPECT_EQ(status(b), u"1"_s);
    EXPECT_FALSE(his().inTransaction());
    EXPECT_EQ(list->gridModel()->rowCount(), 2);
    EXPECT_TRUE(LedgerHolds(check()));
}

// With the stock-in switch of the automatic audit on, a confirmed document is audited at
// once, without the audit question even when the user's option asks for it.
TEST_F(StockInFlowWindowTest, AutomaticAuditFollowsTheConfirmation)
{
    wzParams().WZ_WZDJSFZDSH = u"N;Y;N;N;N"_s;
    wzParams().SplitListParameters();
    userOptions().WZ_SFTSSH = true;
    const qlonglong doc = docWithSyringes();
    TfrmWZ_WZRKQR *qr = open<TfrmWZ_WZRKQR>();

    pick(qr->documentGrid(), {doc});
    scripted().answer({true});
    press(qr, u"TBtnConfirm"_s);

    EXPECT_EQ(questions(), (QStringList{u"该入库单"_s + number(doc) + u"将确认入库,是否继续?"_s,
                                        u"确认成功!是否打印?"_s}));
    EXPECT_EQ(status(doc), u"3"_s);
    EXPECT_EQ(checkValue(u"select SHJSR0 from WZ_RCK000 where RCKID0 = ?"_s, {doc}), u"9001"_s);
    EXPECT_EQ(batches(), QStringList{u"1|P001|0.5000|300|3|150.00|"_s});
    EXPECT_TRUE(LedgerHolds(check()));
}

// Voiding works on the current document after its question; a department return is left
// alone by voiding and by 修改 without a word.
TEST_F(StockInFlowWindowTest, VoidingTheCurrentDocument)
{
    const qlonglong kept = docWithSyringes(u"100"_s);
    const qlonglong voided = docWithSyringes(u"200"_s);
    const qlonglong returned = docWithSyringes(u"300"_s);
    his().exec(u"update WZ_RCK000 set BZ0000 = '内科退库' where RCKID0 = ?"_s, {returned});
    his().commit();
    QStringList opened;
    const ChildFormOpener previous
        = setChildFormOpener([&](const QString &name) { opened << name; });
    TfrmWZ_WZRKQR *qr = open<TfrmWZ_WZRKQR>();
    WzDataGrid *list = qr->documentGrid();

    moveTo(list, returned);
    press(qr, u"ToolButton1"_s);
    press(qr, u"TBtnModify"_s);
    EXPECT_TRUE(scripted().entries().isEmpty());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(status(returned), u"1"_s);

    moveTo(list, kept);
    scripted().answer({false});
    press(qr, u"ToolButton1"_s);
    EXPECT_EQ(status(kept), u"1"_s);
    EXPECT_EQ(list->gridModel()->rowCount(), 3);

    moveTo(list, voided);
    scripted().answer({true});
    press(qr, u"ToolButton1"_s);
    EXPECT_EQ(questions().last(), u"该入库单["_s + number(voided) + u"]将作废,是否继续?"_s);
    EXPECT_EQ(status(voided), u"4"_s);
    EXPECT_TRUE(batches().isEmpty());
    EXPECT_EQ(list->gridModel()->rowCount(), 2); // read again

    // A document voided elsewhere meanwhile is reported as changed, not as bad data.
    moveTo(list, kept);
    his().exec(u"update WZ_RCK000 set ZTBZ00 = '4' where RCKID0 = ?"_s, {kept});
    his().commit();
    scripted().answer({true});
    press(qr, u"ToolButton1"_s);
    EXPECT_EQ(scripted().last().kind, Kind::ErrorDialog);
    EXPECT_EQ(scripted().last().text, u"单据已被其他用户修改，请刷新后重试！"_s);
    EXPECT_EQ(list->gridModel()->rowCount(), 2);
    setChildFormOpener(previous);
}

// 修改 hands the current document to the input window by name and closes this window.
TEST_F(StockInFlowWindowTest, ModifyHandsTheDocumentToTheInputWindow)
{
    const qlonglong doc = docWithSyringes();
    QStringList opened;
    const ChildFormOpener previous
        = setChildFormOpener([&](const QString &name) { opened << name; });
    resetHandOff();

    TfrmWZ_WZRKQR *qr = open<TfrmWZ_WZRKQR>();
    press(qr, u"TBtnModify"_s);
    EXPECT_EQ(opened, QStringList{u"frmWZ_WZRK"_s});
    EXPECT_EQ(handOff().EditDocId, QString::number(doc));
    EXPECT_EQ(handOff().RkEditMode, u"MODIFY"_s);
    EXPECT_FALSE(qr->isVisible());
    EXPECT_EQ(status(doc), u"1"_s);

    // An empty list hands nothing over.
    opened.clear();
    his().exec(u"delete from WZ_RCKMX0"_s);
    his().exec(u"delete from WZ_RCK000"_s);
    his().commit();
    TfrmWZ_WZRKQR *empty = open<TfrmWZ_WZRKQR>();
    press(empty, u"TBtnModify"_s);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(empty->isVisible());

    // Without an input window the main window's message says so.
    setChildFormOpener({});
    docWithSyringes();
    press(empty, u"TBtnRefresh"_s);
    press(empty, u"TBtnModify"_s);
    EXPECT_EQ(scripted().texts(Kind::Error),
              QStringList{u"frmWZ_WZRK没有注册,请在TfrmMain.FormShow中注册! "_s});
    setChildFormOpener(previous);
}

// The lists read the dates in either order; the audit list narrows to a typed number.
TEST_F(StockInFlowWindowTest, DatesInEitherOrderAndTheNumberBox)
{
    const qlonglong entered = docWithSyringes();
    TfrmWZ_WZRKQR *qr = open<TfrmWZ_WZRKQR>();
    auto *start = qr->findChild<QDateEdit *>(u"DateStart"_s);
    auto *end = qr->findChild<QDateEdit *>(u"DateEnd"_s);
    ASSERT_TRUE(start && end);
    const QDate today = start->date();
    struct Case
    {
        int from, to;
        int rows;
    };
    const Case cases[] = {{0, 0, 1}, {-3, 3, 1}, {3, -3, 1}, {1, 3, 0}, {-1, -3, 0}};
    for (const Case &c : cases) {
        start->setDate(today.addDays(c.from));
        end->setDate(today.addDays(c.to));
        press(qr, u"TBtnRefresh"_s);
        EXPECT_EQ(qr->documentGrid()->gridModel()->rowCount(), c.rows) << c.from << ".." << c.to;
        // The pickers keep what the user set.
        EXPECT_EQ(start->date(), today.addDays(c.from));
    }

    const qlonglong first = docWithSyringes();
    const qlonglong second = docWithSyringes();
    his().exec(u"update WZ_RCK000 set ZTBZ00 = '2' where RCKID0 in (?, ?)"_s, {first, second});
    his().commit();
    TfrmWZ_WZRKSH *sh = open<TfrmWZ_WZRKSH>();
    auto *box = sh->findChild<QLineEdit *>(u"EdtRCKDH0"_s);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(sh->documentGrid()->gridModel()->rowCount(), 2);
    const struct
    {
        QString typed;
        int rows;
    } numbers[] = {{u" "_s + number(first) + u"  "_s, 1},
                   {number(entered), 0}, // not confirmed
                   {u"999"_s, 0},
                   {QString(), 2}};
    for (const auto &n : numbers) {
        box->setText(n.typed);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(sh->documentGrid()->gridModel()->rowCount(), n.rows) << n.typed.toStdString();
    }
}

// The audit asks for each picked row in turn; a No stops it. Nothing picked only reads
// the list again.
TEST_F(StockInFlowWindowTest, AuditRunStopsAtTheFirstNo)
{
    QList<qlonglong> docs;
    for (int i = 0; i < 3; ++i)
        docs << docWithSyringes();
    for (qlonglong doc : docs)
        StockInWorkflow(*m_dm).confirmStockIn(doc, kStore, kUser);
    TfrmWZ_WZRKSH *sh = open<TfrmWZ_WZRKSH>();
    WzDataGrid *list = sh->documentGrid();
    ASSERT_EQ(list->gridModel()->rowCount(), 3);

    // Nothing picked: no question, the list is read again and finds a newcomer.
    const qlonglong late = docWithSyringes();
    StockInWorkflow(*m_dm).confirmStockIn(late, kStore, kUser);
    press(sh, u"TBtnConfirm"_s);
    EXPECT_TRUE(questions().isEmpty());
    EXPECT_EQ(list->gridModel()->rowCount(), 4);

    pick(list, {docs[0], docs[1], docs[2]});
    scripted().answer({true, false, false});
    press(sh, u"TBtnConfirm"_s);
    EXPECT_EQ(questions().size(), 3); // audit, print, audit
    EXPECT_EQ(status(docs[0]), u"3"_s);
    EXPECT_EQ(status(docs[1]), u"2"_s);
    EXPECT_EQ(status(docs[2]), u"2"_s);
    EXPECT_EQ(list->gridModel()->rowCount(), 4);

    // A document reversed elsewhere meanwhile is not audited.
    his().exec(u"update WZ_RCK000 set ZTBZ00 = '5' where RCKID0 = ?"_s, {docs[1]});
    his().commit();
    list->clearSelection();
    pick(list, {docs[1], docs[2]});
    scripted().defaultAnswer = true;
    press(sh, u"TBtnConfirm"_s);
    EXPECT_EQ(scripted().last().kind, Kind::ErrorDialog);
    EXPECT_EQ(status(docs[1]), u"5"_s);
    EXPECT_EQ(status(docs[2]), u"2"_s);
    EXPECT_TRUE(LedgerHolds(check()));
}

// Site variant "3": the confirmer chooses the stock-in date per document; the date
// stored on saving is offered, a date picked for a row is what its confirmation stores.
TEST_F(StockInFlowWindowTest, ChosenStockInDateOfSiteVariantThree)
{
    wzParams().WZ_YYGXH = u"3"_s;
    const qlonglong saved = docWithSyringes(u"100"_s);
    const qlonglong picked = docWithSyringes(u"200"_s);
    his().exec(u"update WZ_RCK000 set QRRQBC = '20250105' where RCKID0 = ?"_s, {saved});
    his().commit();
    TfrmWZ_WZRKQR *qr = open<TfrmWZ_WZRKQR>();
    WzDataGrid *list = qr->documentGrid();
    auto *rkDate = qr->findChild<QDateEdit *>(u"RKDate"_s);
    ASSERT_NE(rkDate, nullptr);
    EXPECT_TRUE(rkDate->isVisible());

    moveTo(list, saved);
    EXPECT_EQ(rkDate->date(), QDate(2025, 1, 5));
    moveTo(list, picked);
    rkDate->setDate(QDate(2025, 2, 3));
    moveTo(list, saved);
    EXPECT_EQ(rkDate->date(), QDate(2025, 1, 5));
    moveTo(list, picked);
    EXPECT_EQ(rkDate->date(), QDate(2025, 2, 3));

    pick(list, {saved, picked});
    scripted().defaultAnswer = true;
    press(qr, u"TBtnConfirm"_s);
    EXPECT_EQ(checkRows(u"select QRRQ00 from WZ_RCK000 where RCKID0 in (?, ?) order by RCKID0"_s,
                        {saved, picked}),
              (QStringList{u"20250105"_s, u"20250203"_s}));
    // No print offer, no audit question: only the two confirmations were asked.
    EXPECT_EQ(questions().size(), 2);
    EXPECT_TRUE(LedgerHolds(check()));
}

// The keys of the confirmation window: Alt with a digit reaches the dates; in the read-only
// lines Enter walks down, Tab across, and nothing adds or removes a line.
TEST_F(StockInFlowWindowTest, KeysOfTheConfirmationWindow)
{
    const qlonglong doc = addDoc();
    addLine(doc, {1, u"100"_s, u"100"_s, u"50.00"_s, u"50.00"_s});
    addLine(doc, {3, u"10"_s, u"10"_s, u"12.00"_s, u"12.00"_s});
    his().commit();
    TfrmWZ_WZRKQR *qr = open<TfrmWZ_WZRKQR>();
    qr->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(qr));

    // The labels name the controls they lead to, so they show as accelerators.
    QStringList buddies;
    for (QLabel *l : qr->findChildren<QLabel *>())
        if (l->text().startsWith(u"(&"_s))
            buddies << l->text() + u'>' + (l->buddy() ? l->buddy()->objectName() : QString());
    EXPECT_EQ(buddies, (QStringList{u"(&1)>DateStart"_s, u"(&2)>DateEnd"_s}));
    QTest::keyClick(qr->documentGrid(), Qt::Key_1, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), qr->findChild<QDateEdit *>(u"DateStart"_s));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_2, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), qr->findChild<QDateEdit *>(u"DateEnd"_s));

    WzDataGrid *lines = qr->lineGrid();
    ASSERT_EQ(lines->gridModel()->rowCount(), 2);
    lines->setFocus();
    lines->setCurrentIndex(lines->gridModel()->index(0, lines->logicalColumn(0)));
    QTest::keyClick(lines, Qt::Key_Return);
    EXPECT_EQ(lines->currentIndex().row(), 1);
    QTest::keyClick(lines, Qt::Key_Return);
    QTest::keyClick(lines, Qt::Key_Down);
    QTest::keyClick(lines, Qt::Key_Insert);
    QTest::keyClick(lines, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(lines->currentIndex().row(), 1);
    EXPECT_EQ(lines->gridModel()->rowCount(), 2);
    EXPECT_EQ(QApplication::focusWidget(), lines);

    // Tab stays in the grid and moves one shown column to the right; Shift+Tab back.
    const int first = lines->columnPosition(lines->currentIndex().column());
    QTest::keyClick(lines, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), lines);
    EXPECT_GT(lines->columnPosition(lines->currentIndex().column()), first);
    QTest::keyClick(lines, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(lines->columnPosition(lines->currentIndex().column()), first);
    EXPECT_EQ(status(doc), u"1"_s);
}

// The audit window tells how to pick several rows when it becomes active.
TEST_F(StockInFlowWindowTest, AuditWindowShowsHowToPickRows)
{
    QString shown;
    const StatusTextSink previous = setStatusTextSink([&](const QString &t) { shown = t; });
    TfrmWZ_WZRKSH *sh = open<TfrmWZ_WZRKSH>();
    sh->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sh));
    EXPECT_EQ(shown, u"Ctrl+鼠标或Shift+上下方向键---多行选择"_s);
    QTest::keyClick(sh->documentGrid(), Qt::Key_3, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), sh->findChild<QLineEdit *>(u"EdtRCKDH0"_s));
    setStatusTextSink(previous);
}

// The main window finds both windows by their form names.
TEST(StockInWindowsRegistry, BothWindowsAreRegistered)
{
    WindowRegistry registry;
    registerStockInWindows(registry);
    for (const QString &name : {u"TfrmWZ_WZRKQR"_s, u"tfrmwz_wzrksh"_s})
        EXPECT_TRUE(registry.hasWindow(name)) << name.toStdString();
    EXPECT_EQ(registry.registeredName(u"tfrmwz_wzrkqr"_s), u"TfrmWZ_WZRKQR"_s);
}

} // namespace
