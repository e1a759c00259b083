/*
 * Turns a document number into a printout or preview by picking a route and handing the work to
 * the helper for it. Notes go through printNote, document templates through printDocumentTemplate
 * and layout files through printLayoutFile; the purchase plan's template print builds its job
 * itself. All of these run the print inside guarded, where an exception becomes an error dialog.
 * Two kinds of switch choose between routes: settings entries 9 and 10 move the stock-in and
 * stock-out notes to templates, and the presence of a layout file decides the route of a supplier
 * return. Settings are read again on every call that uses them.
 */
#include "printing/DocumentPrints.h"

#include "common/db/DbError.h"
#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "printing/BandedLayout.h"
#include "printing/DocumentPrintSettings.h"
#include "printing/DocumentPrintText.h"
#include "printing/HandDrawnNotes.h"
#include "printing/LayoutFilePrints.h"
#include "printing/TemplateRoutes.h"

#include <QFileInfo>

#include <exception>
#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString kErrorCaption = u"错误"_s;
// The default failure text of the notes and templates; the layout-file prints pass their own text
// or an empty one.
const QString kPrintFailed = u"单据打印出错！请重新打印"_s;

// Runs a print. A failure is reported as a failure of the print: whatever the caller
// did before (a confirmation, an audit) stays done, and nothing of the caller's is
// rolled back.
void guarded(const QString &caption, const QString &message, const std::function<void()> &print)
{
    // Handlers are tried in order, so DbError stands first and its fullText() reaches the dialog.
    // print is called before guarded returns, which is what lets the callers' lambdas capture
    // their locals by reference.
    try {
        print();
    } catch (const DbError &e) {
        // An empty message puts the error's own text in the dialog; a given one takes its place,
        // and the error then travels only in the third argument.
        ShowErrorDialog(caption, message.isEmpty() ? e.message() : message, e.fullText());
    } catch (const std::exception &e) {
        const QString what = QString::fromLocal8Bit(e.what());
        ShowErrorDialog(caption, message.isEmpty() ? what : message, what);
    }
}

void printNote(const QString &docId, const std::function<NoteContent(qint64, const NoteTexts &)> &build)
{
    const std::optional<qint64> id = DocumentId(docId);
    if (!id)
        return;
    // build is called inside the guard, so an error raised while the note's content is put
    // together is reported like one from the printing itself.
    guarded(kErrorCaption, kPrintFailed,
            [&] { PrintOrPreviewNote(build(*id, NoteTexts::current())); });
}

// The template print of a document kind: nothing when the tested entry is "N"; the
// template number comes from templateEntry.
void printDocumentTemplate(const QString &docId, const QString &mode, int testedEntry,
                           int templateEntry, const QString &detailView,
                           const QString &caption = kErrorCaption,
                           const QString &failure = kPrintFailed)
{
    // One reading of the settings serves both the test and the template number below, and a kind
    // that is switched off returns before its id is parsed.
    const DocumentPrintSettings s = DocumentPrintSettings::current();
    if (!s.templateSet(testedEntry))
        return;
    const std::optional<qint64> id = DocumentId(docId);
    if (!id)
        return;
    guarded(caption, failure, [&] {
        // The tested entry decides whether to print, templateEntry decides with what. Called with
        // 9 and 1, where entry 9 holds "5" and entry 1 holds "3", the job gets template 3; the 5
        // is never used as a number.
        RunTemplatePrint(DocumentTemplateJob(*id, detailView, mode, s.templateOf(templateEntry),
                                             s.amountDecimals));
    });
}

using Memos = QList<std::pair<QString, QString>>;

// A layout-file print: its errors under the caption, with the message when one is
// given, else the error itself. The named texts are read when the print runs.
void printLayoutFile(const QString &layout, const QString &caption, const QString &message,
                     const std::optional<LayoutFileStatement> &statement, LayoutOutput output,
                     const std::function<Memos()> &memos = {})
{
    // A print can fail in two ways, and both end in the same kind of dialog: an exception is
    // caught by guarded, while a false return brings its text in error and is shown here.
    guarded(caption, message, [&] {
        QString error;
        // Without a statement the callee gets a null pointer; otherwise the pointer refers to the
        // caller's optional, which outlives this call. memos() is evaluated here, under the guard,
        // so a failed read of the texts is reported too.
        if (!PrintLayoutFile(layout, statement ? &*statement : nullptr, memos ? memos() : Memos(),
                             output, &error))
            ShowErrorDialog(caption, message.isEmpty() ? error : message, error);
    });
}

} // namespace

void PrintStockInNote(const QString &docId, int reversal)
{
    const DocumentPrintSettings s = DocumentPrintSettings::current();
    // PrintStockInNoteByTemplate tests entry 9 again on its own reading of the settings. It takes
    // no reversal, so on this route notes with reversal 0 and 1 use the same template job.
    if (s.templateSet(9)) {
        PrintStockInNoteByTemplate(docId, u"0"_s);
        return;
    }
    printNote(docId, [&](qint64 id, const NoteTexts &t) { return StockInNote(id, reversal, s, t); });
}

void PrintStockInCorrectionNote(const QString &docId, int flag)
{
    Q_UNUSED(flag);
    const DocumentPrintSettings s = DocumentPrintSettings::current();
    // No entry is tested here, so a correction is drawn by hand even when entry 9 sends the
    // ordinary note to a template.
    printNote(docId, [&](qint64 id, const NoteTexts &t) { return StockInCorrectionNote(id, s, t); });
}

void PrintStockOutNote(const QString &docId, int reversal)
{
    const DocumentPrintSettings s = DocumentPrintSettings::current();
    // Entry 10 plays the part for stock-out that entry 9 plays for stock-in, and must be tested
    // before any drawing starts.
    if (s.templateSet(10)) {
        PrintStockOutNoteByTemplate(docId, u"0"_s);
        return;
    }
    printNote(docId, [&](qint64 id, const NoteTexts &t) { return StockOutNote(id, reversal, s, t); });
}

void PrintStockOutCorrectionNote(const QString &docId, int flag)
{
    Q_UNUSED(flag);
    const DocumentPrintSettings s = DocumentPrintSettings::current();
    printNote(docId, [&](qint64 id, const NoteTexts &t) { return StockOutCorrectionNote(id, s, t); });
}

void PrintPurchasePlanNote(const QString &planNo, bool withTitle)
{
    Q_UNUSED(withTitle);
    const DocumentPrintSettings s = DocumentPrintSettings::current();
    // The plan number passes through the same DocumentId check as a document id, so it too has to
    // be a whole number.
    printNote(planNo, [&](qint64 id, const NoteTexts &t) { return PurchasePlanNote(id, s, t); });
}

void PrintLossNote(const QString &docId, int flag)
{
    Q_UNUSED(flag);
    const DocumentPrintSettings s = DocumentPrintSettings::current();
    printNote(docId, [&](qint64 id, const NoteTexts &t) { return LossNote(id, s, t); });
}

void PrintPurchasePlanByTemplate(const QString &planNo, const QString &mode)
{
    const DocumentPrintSettings s = DocumentPrintSettings::current();
    if (!s.templateSet(0))
        return;
    const std::optional<qint64> plan = DocumentId(planNo);
    if (!plan)
        return;
    // A plan's job takes neither a detail view nor amount decimals, so it cannot go through
    // printDocumentTemplate; the order of test, id and guard is kept the same.
    guarded(kErrorCaption, kPrintFailed,
            [&] { RunTemplatePrint(PlanTemplateJob(*plan, mode, s.templateOf(0))); });
}

void PrintStockInByTemplate(const QString &docId, const QString &mode)
{
    printDocumentTemplate(docId, mode, 1, 1, QString::fromUtf16(kStockInDetailView));
}

void PrintStockOutByTemplate(const QString &docId, const QString &mode)
{
    printDocumentTemplate(docId, mode, 2, 2, QString::fromUtf16(kStockOutDetailView));
}

void PrintLossByTemplate(const QString &docId, const QString &mode)
{
    printDocumentTemplate(docId, mode, 5, 5, QString::fromUtf16(kLossDetailView));
}

void PrintStoreReturnNote(const QString &docId, const QString &mode)
{
    // A return to store reads its lines from the stock-in detail view. The caption is spelled out
    // only because the failure text follows it in the parameter list.
    printDocumentTemplate(docId, mode, 7, 7, QString::fromUtf16(kStockInDetailView), kErrorCaption,
                          u"退库单打印出错！请重新打印"_s);
}

void PrintStockInNoteByTemplate(const QString &docId, const QString &mode)
{
    printDocumentTemplate(docId, mode, 9, 1, QString::fromUtf16(kStockInDetailView));
}

void PrintStockOutNoteByTemplate(const QString &docId, const QString &mode)
{
    printDocumentTemplate(docId, mode, 10, 2, QString::fromUtf16(kStockOutDetailView));
}

void PrintVendorReturnNote(const QString &docId, const QString &mode, int type)
{
    // A supplier return without a document prints nothing, on either route.
    const std::optional<qint64> id = DocumentId(docId);
    if (!id)
        return;
    const QString layout = QString::fromUtf16(kVendorReturnLayout);
    // A missing file is no error here, it selects the template route, so the path is only tested
    // and no message is shown. A folder of that name counts as missing.
    if (QFileInfo(LayoutFilePath(layout)).isFile()) {
        // The empty message makes the dialog show the actual error instead of a general text. The
        // lines come from the stock-out statement, as a supplier return is printed from stock-out
        // data on both routes.
        printLayoutFile(layout, u"打印错误"_s, QString(),
                        StockOutLayoutStatement(*id, session().UserName),
                        LayoutOutputOfType(type));
        return;
    }
    // Without its layout file the supplier return prints through the template of entry 8,
    // its errors shown as they are under "打印错误".
    printDocumentTemplate(docId, mode, 8, 8, QString::fromUtf16(kStockOutDetailView),
                          u"打印错误"_s, QString());
}

void PrintStockInNoteFr3(const QString &docId, int unused, int type)
{
    Q_UNUSED(unused);
    const std::optional<qint64> id = DocumentId(docId);
    const QString layout = QString::fromUtf16(kStockInLayout);
    // The id is tested first, so an unusable one ends the call quietly before the layout file is
    // looked for.
    if (id && LayoutFileAvailable(layout))
        printLayoutFile(layout, kErrorCaption, QString(), StockInLayoutStatement(*id),
                        LayoutOutputOfType(type));
}

void PrintStockOutNoteFr3(const QString &docId, int unused, int type)
{
    Q_UNUSED(unused);
    const std::optional<qint64> id = DocumentId(docId);
    const QString layout = QString::fromUtf16(kStockOutLayout);
    if (id && LayoutFileAvailable(layout))
        printLayoutFile(layout, kErrorCaption, QString(),
                        StockOutLayoutStatement(*id, session().UserName),
                        LayoutOutputOfType(type));
}

void PrintPriceAdjustNoteFr3(const QString &tjlshList, int unused, int type)
{
    Q_UNUSED(unused);
    const std::optional<QList<qint64>> ids = DocumentIdList(tjlshList);
    const QString layout = QString::fromUtf16(kPriceAdjustLayout);
    // The list is one optional: either a whole list of ids goes into a single statement and a
    // single print, or nothing is printed.
    if (ids && LayoutFileAvailable(layout))
        printLayoutFile(layout, kErrorCaption, QString(), PriceAdjustLayoutStatement(*ids),
                        LayoutOutputOfType(type));
}

void PrintReturnApprovalFr3(const QString &docId, int type)
{
    const std::optional<qint64> id = DocumentId(docId);
    const QString layout = QString::fromUtf16(kReturnApprovalLayout);
    if (!id || !LayoutFileAvailable(layout))
        return;
    // The form has no line dataset, hence std::nullopt; its content comes from the memos alone.
    // The type is mapped here and not by LayoutOutputOfType, so 2 prints at once instead of
    // opening the layout for editing.
    printLayoutFile(layout, kErrorCaption, u"打印出错，请联系管理员！"_s, std::nullopt,
                    type == 1 ? LayoutOutput::Preview : LayoutOutput::Print,
                    [&] { return ReturnApprovalMemos(*id); });
}
