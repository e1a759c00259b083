// Which print a stock-in goes to from each window, and the print offers of the
// confirmation, the audit, the void and the save: asked or not, and what they print.
#include "documents/StockInDocs.h"

#include "common/session/Session.h"
#include "printing/TfrmPreview.h"
#include "stockin/StockInFlow.h"
#include "stockin/StockInPrints.h"
#include "support/LedgerCheck.h"

using namespace Qt::StringLiterals;

namespace {

using Kind = ScriptedPresenter::Kind;
using Routine = StockInPrintCall::Routine;

// Builds print settings from (entry number, flag) pairs. An entry left out stays absent from
// formatFlags, and layoutFiles is "N" unless given, so prints({}) is the plain case with no
// template and no layout files.
DocumentPrintSettings prints(std::initializer_list<std::pair<int, QString>> entries,
                             const QString &layoutFiles = u"N"_s)
{
    DocumentPrintSettings s;
    for (const auto &[entry, value] : entries)
        s.formatFlags[entry] = value;
    s.layoutFiles = layoutFiles;
    return s;
}

// The expected routes rank the choices: a supplier return with entry 8 set, then the template of
// entry 1, then the layout file, then the note. The supplier return type is written with blanks
// around it in one case, so the match must ignore them.
TEST(StockInPrintRoutes, AfterConfirmation)
{
    struct Case
    {
        const char *what;
        QString type;
        DocumentPrintSettings settings;
        StockInPrintCall call;
    };
    const Case cases[] = {
        {"note", u"采购入库"_s, prints({}), {Routine::Note, {}, 0}},
        {"layout file", u"采购入库"_s, prints({}, u"Y"_s), {Routine::LayoutFile, {}, 0}},
        {"template", u"采购入库"_s, prints({{1, u"12"_s}}, u"Y"_s), {Routine::Template, u"0"_s, 0}},
        {"supplier return", u" 退货入库 "_s, prints({{1, u"12"_s}, {8, u"3"_s}}),
         {Routine::VendorReturn, {}, 0}},
        {"supplier return without its template", u"退货入库"_s, prints({{1, u"12"_s}}),
         {Routine::Template, u"0"_s, 0}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StockInPrintAfterConfirm(c.type, c.settings), c.call) << c.what;
    // The optional third argument comes back as the template's mode; left out, as in the table
    // above, the mode is "0".
    EXPECT_EQ(StockInPrintAfterConfirm(u"采购入库"_s, prints({{1, u"12"_s}}), u"1"_s).mode, u"1"_s);
}

// Here the status counts as well as the type. Status "5" passes over the template even with entry
// 1 set, and a return to stock depends on entry 7: without it the route is the note, not the
// template of entry 1.
TEST(StockInPrintRoutes, FromTheQueryWindow)
{
    struct Case
    {
        const char *what;
        QString status;
        QString type;
        DocumentPrintSettings settings;
        StockInPrintCall call;
    };
    const Case cases[] = {
        {"corrected", u"5"_s, u"采购入库"_s, prints({{1, u"12"_s}}), {Routine::Note, {}, 1}},
        {"corrected, layout files", u"5"_s, u"采购入库"_s, prints({{1, u"12"_s}}, u"Y"_s),
         {Routine::LayoutFile, {}, 0}},
        {"supplier return", u"3"_s, u"退货入库"_s, prints({{8, u"2"_s}}),
         {Routine::VendorReturn, {}, 0}},
        {"template", u"3"_s, u"采购入库"_s, prints({{1, u"12"_s}, {7, u"4"_s}}),
         {Routine::Template, u"0"_s, 0}},
        {"return to stock", u"3"_s, u"退库"_s, prints({{1, u"12"_s}, {7, u"4"_s}}),
         {Routine::StoreReturn, u"0"_s, 0}},
        {"return to stock without its template", u"3"_s, u"退库"_s, prints({{1, u"12"_s}}),
         {Routine::Note, {}, 0}},
        {"plain", u"2"_s, u"采购入库"_s, prints({}), {Routine::Note, {}, 0}},
        {"plain, layout files", u"2"_s, u"采购入库"_s, prints({}, u"Y"_s),
         {Routine::LayoutFile, {}, 0}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StockInPrintFromQuery(c.status, c.type, c.settings), c.call) << c.what;
    // After a void neither type nor status is passed, so the settings alone decide: the note
    // without entry 1, the template in mode "0" with it.
    EXPECT_EQ(StockInPrintAfterVoid(prints({})), (StockInPrintCall {Routine::Note, {}, 0}));
    EXPECT_EQ(StockInPrintAfterVoid(prints({{1, u"7"_s}})),
              (StockInPrintCall {Routine::Template, u"0"_s, 0}));
}

class StockInPrintOfferTest : public StockInDocTest
{
protected:
    // Stores a document with one syringe line and returns its id, still unconfirmed. The commit
    // puts it beyond the reach of a later rollback.
    qlonglong entered(const QString &type = u"01"_s, const QString &units = u"100"_s)
    {
        const qlonglong id = addDoc(type);
        // The amount follows the sign of the units: 100 units at 50.00 a box of 100 give 50.00,
        // and any other text gives -50.00. So units should be "100" or "-100", or quantity and
        // amount disagree.
        addLine(id, {1, units, u"100"_s, u"50.00"_s, units == u"100"_s ? u"50.00"_s : u"-50.00"_s});
        his().commit();
        return id;
    }

    // The printer is replaced by a recorder, so a print shows up as an entry in m_printed. The
    // callback holds this fixture, so the flow must not outlive the test.
    StockInFlow flow(const StockInFlowSettings &s)
    {
        StockInFlow f(*m_dm, s);
        f.setPrinter([this](qint64 id, const StockInPrintCall &call) { m_printed << std::pair {id, call}; });
        return f;
    }

    static StockInFlowSettings settings()
    {
        StockInFlowSettings s;
        s.userId = kUser;
        s.deptId = kStore;
        s.offerPrint = true;
        return s;
    }

    // Document id and print call, in the order the flow asked for them. Tests that run several
    // flows clear it between passes.
    QList<std::pair<qint64, StockInPrintCall>> m_printed;
};

TEST_F(StockInPrintOfferTest, ConfirmationAsksThenPrintsThenAudits)
{
    StockInFlowSettings s = settings();
    s.askAudit = true;
    const qlonglong id = entered();
    // Answers are used in the order of the questions: yes to confirming, yes to printing, no to
    // the audit. The last one is why the status ends at "2".
    scripted().answer({true, true, false});
    const DocumentRunResult r = flow(s).confirmDocuments({{id, u"N1"_s, u"采购入库"_s}});
    EXPECT_EQ(r.done, 1);
    EXPECT_EQ(scripted().texts(Kind::Question),
              (QStringList {u"该入库单N1将确认入库,是否继续?"_s, u"确认成功!是否打印?"_s,
                            u"是否直接审核？"_s}));
    ASSERT_EQ(m_printed.size(), 1);
    EXPECT_EQ(m_printed.first().first, id);
    EXPECT_EQ(m_printed.first().second, (StockInPrintCall {Routine::Note, {}, 0}));
    EXPECT_EQ(status(id), u"2"_s);
    EXPECT_TRUE(LedgerHolds(check()));
}

TEST_F(StockInPrintOfferTest, WhenThePrintIsOffered)
{
    struct Case
    {
        const char *what;
        bool offer;
        bool withoutAsking;
        std::initializer_list<bool> answers;
        QStringList questions;
        int printed;
    };
    const QString confirmQ = u"该入库单N1将确认入库,是否继续?"_s;
    const QString printQ = u"确认成功!是否打印?"_s;
    // There are as many answers as expected questions. The last case has printWithoutAsking on but
    // offerPrint off, and nothing prints: offerPrint takes precedence.
    const Case cases[] = {
        {"asked, yes", true, false, {true, true}, {confirmQ, printQ}, 1},
        {"asked, no", true, false, {true, false}, {confirmQ, printQ}, 0},
        {"printed without asking", true, true, {true}, {confirmQ}, 1},
        {"site variant 3 offers none", false, true, {true}, {confirmQ}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        scripted().clear();
        m_printed.clear();
        StockInFlowSettings s = settings();
        s.offerPrint = c.offer;
        s.printWithoutAsking = c.withoutAsking;
        scripted().answer(c.answers);
        // A fresh document for each case, because a confirmed one cannot be confirmed again.
        flow(s).confirmDocuments({{entered(), u"N1"_s, u"采购入库"_s}});
        EXPECT_EQ(scripted().texts(Kind::Question), c.questions);
        EXPECT_EQ(m_printed.size(), c.printed);
    }
    EXPECT_TRUE(LedgerHolds(check()));
}

TEST_F(StockInPrintOfferTest, AfterSavingTheTemplateModeFollowsItsSwitch)
{
    StockInFlowSettings s = settings();
    // Entry 1 sends the print to the template, the route whose mode previewTemplateAfterSave
    // changes: "0" when on, "1" when off.
    s.prints.formatFlags[1] = u"12"_s;
    for (const bool preview : {true, false}) {
        m_printed.clear();
        s.previewTemplateAfterSave = preview;
        scripted().answer({true});
        // Not confirmed (the user's option does not ask), the print is still offered.
        const StockInAfterSaveResult r = flow(s).confirmAfterSave(entered(), {}, u"采购入库"_s);
        EXPECT_FALSE(r.confirmed);
        ASSERT_EQ(m_printed.size(), 1);
        EXPECT_EQ(m_printed.first().second,
                  (StockInPrintCall {Routine::Template, preview ? u"0"_s : u"1"_s, 0}));
    }
    // A failed confirmation offers no print.
    m_printed.clear();
    s.askConfirmAfterSave = true;
    scripted().defaultAnswer = true;
    // The return takes 100 units out of a storeroom with no batch, since the documents saved in
    // the loop were never confirmed. Posting refuses it, which makes the confirmation fail.
    const StockInAfterSaveResult failed = flow(s).confirmAfterSave(entered(u"02"_s, u"-100"_s), {}, u"退货入库"_s);
    EXPECT_TRUE(failed.failed);
    EXPECT_TRUE(m_printed.isEmpty());
}

TEST_F(StockInPrintOfferTest, AuditAndVoidOffers)
{
    StockInFlowSettings s = settings();
    const qlonglong confirmed = entered();
    // The status is set directly, so the flow starts at the audit and the two answers go to the
    // audit question and the print offer.
    his().exec(u"update WZ_RCK000 set ZTBZ00 = '2' where RCKID0 = ?"_s, {confirmed});
    his().commit();
    scripted().answer({true, true});
    flow(s).auditDocuments({{confirmed, u"N2"_s, u"采购入库"_s}});
    EXPECT_EQ(scripted().texts(Kind::Question).last(), u"审核成功!是否打印?"_s);
    ASSERT_EQ(m_printed.size(), 1);
    EXPECT_EQ(m_printed.first().second, (StockInPrintCall {Routine::Note, {}, 0}));

    // Voiding offers its print at site variant "9" only.
    for (const QString &variant : {u"0"_s, u"9"_s}) {
        scripted().clear();
        m_printed.clear();
        s.siteVariant = variant;
        // With yes as the answer to everything, a print wrongly offered at variant "0" would also
        // be recorded and counted below.
        scripted().defaultAnswer = true;
        flow(s).voidDocument({entered(), u"N3"_s, u"采购入库"_s});
        EXPECT_EQ(scripted().texts(Kind::Question).contains(u"作废成功!是否打印?"_s),
                  variant == u"9"_s);
        EXPECT_EQ(m_printed.size(), variant == u"9"_s ? 1 : 0);
    }
}

// The print itself: a stock-in's note shows in the preview; a print failure is a print
// failure and leaves the confirmed document as it is.
TEST_F(StockInPrintOfferTest, TheNoteShowsInThePreview)
{
    session().HospitalShortName = u"测试一院"_s;
    const qlonglong id = entered();
    RecordedDocument shown;
    // The document is copied out while the preview is open, and returning Rejected ends the dialog
    // without a user.
    scripted().onModal([&shown](QDialog *dialog) {
        if (auto *preview = qobject_cast<TfrmPreview *>(dialog))
            shown = preview->document();
        return int(QDialog::Rejected);
    });
    RunStockInPrint(id, {Routine::Note, {}, 0});
    // Stops the test here if no preview was caught, as first() below needs a non-empty list.
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.texts().first().trimmed(), u"测试一院库存物资入库单"_s);
    EXPECT_TRUE(shown.texts().contains(u"一次性使用无菌注射器"_s));
}

} // namespace
