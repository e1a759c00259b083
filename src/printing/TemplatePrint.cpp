/*
 * Prints through templates in two ways. PrintByTemplate takes the caller's master and detail
 * statements, records every page first and then previews or prints the whole document.
 * ShowTemplateReport lets the preview window render a stored template and repeats that for as long
 * as the user asks for a refresh. Both show problems in dialogs; the second also returns whether
 * the template opened.
 */
#include "printing/TemplatePrint.h"

#include "common/db/DbError.h"
#include "common/messages/Messages.h"
#include "common/messages/Presenter.h"
#include "common/session/Session.h"
#include "common/db/UnitDB.h"
#include "printing/PrintRange.h"
#include "printing/TFrm_Tpl_Preview.h"
#include "printing/TPrintTemplate.h"
#include "printing/TemplateRenderer.h"

#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

const QString kJobTitle = u"岚川科技票据打印"_s;

// A template whose tables cannot be read says so instead of printing empty pages.
void reportLoadError(const TPrintTemplate &tpl)
{
    ShowErrorDialog(u"错误"_s, u"打印模板读取失败！"_s, tpl.LastError);
}

} // namespace

// Spaces around the number are ignored; anything else that is no integer gives 0, so " 12 " is 12
// and "12a" is 0.
int templateNumber(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

void PrintByTemplate(const TemplateStatement &master, const TemplateStatement &detail,
                     const QString &mode, const QString &templateNo)
{
    SqlSession &db = hisDb();
    const TemplateRunner run = sessionRunner(db);
    std::shared_ptr<TemplateQuery> masterRows;
    try {
        masterRows = std::make_shared<TemplateQuery>(run(master.sql, master.values));
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
        return;
    }
    if (masterRows->rows.isEmpty()) {
        ShowErrorDialog(u"单据"_s, u"没有内容可以打印！"_s, QString());
        return;
    }
    TFrm_Tpl_Preview window;
    TPrintTemplate &tpl = window.Template();
    // A template that did not open ends the print just when its tables could not be read;
    // otherwise printing goes on with what the template holds.
    if (!tpl.OpenTemplate({}, 0, session().SysCode, templateNumber(templateNo))
        && tpl.tablesFailed()) {
        reportLoadError(tpl);
        return;
    }
    // The detail statement is the caller's: its page estimate counts on the session.
    tpl.setRunner(run);
    tpl.MasterQuery = masterRows;
    PageRecorder recorder;
    recorder.setTitle(kJobTitle);
    // Without an export sheet the renderer gets a null pointer and skips the copying.
    TemplateRenderer renderer(tpl, recorder, window.exportVisible() ? &window.exportSheet() : nullptr);
    tpl.PrintValues = QStringList(5);
    int cellColumn = 0;
    int cellRow = 0;
    try {
        for (masterRows->first(); !masterRows->eof(); masterRows->next()) {
            // The detail statement runs again for each master row, with the same bound values, so
            // every record starts with fresh rows and a cursor at the first.
            tpl.GridQuery = std::make_shared<TemplateQuery>(run(detail.sql, detail.values));
            tpl.GridQuery->first();
            renderer.RenderRecord(cellColumn, cellRow, false);
        }
    } catch (const DbError &e) {
        tpl.MasterQuery.reset();
        tpl.GridQuery.reset();
        ShowErrorDialog(u"错误"_s, e);
        return;
    }
    tpl.MasterQuery.reset();
    tpl.GridQuery.reset();
    const RecordedDocument doc = recorder.takeDocument();
    // Mode "0" opens the preview; any other mode prints all pages at once.
    if (mode == u"0"_s) {
        window.setDocument(doc);
        presenter().execModal(&window);
    } else {
        printDocumentRange(doc, clampPageRange(1, doc.pageCount(), doc.pageCount()));
    }
}

bool ShowTemplateReport(int templateNo)
{
    while (true) {
        // A new window and template in each round, so a refresh opens the template again instead
        // of reusing what was loaded.
        TFrm_Tpl_Preview window;
        TPrintTemplate &tpl = window.Template();
        if (!tpl.OpenTemplate({}, 0, session().SysCode, templateNo)) {
            if (tpl.tablesFailed())
                reportLoadError(tpl);
            return false;
        }
        window.setExportVisible(tpl.MenuShow == 1);
        window.RenderTemplate();
        presenter().execModal(&window);
        if (!window.refreshRequested())
            return true;
    }
}
