/*
 * Shows a print template in the shared preview and can export what was drawn to a workbook.
 * RenderTemplate draws m_template into a PageRecorder and, if the export button is visible, into
 * m_export in the same run; the recorded document then goes to the base preview. Export writes
 * m_export, so it depends on a drawing made before it. Refresh draws nothing itself: it sets a
 * flag and closes the window.
 */
#include "printing/TFrm_Tpl_Preview.h"

#include "common/messages/Presenter.h"
#include "common/db/UnitDB.h"
#include "printing/PrintSheet.h"
#include "printing/SheetXlsx.h"
#include "printing/TPrintTemplate.h"
#include "printing/TemplateRenderer.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {
const QString kJobTitle = u"岚川科技票据打印"_s;
}

TFrm_Tpl_Preview::TFrm_Tpl_Preview(QWidget *parent)
    : TfrmPreview(parent), m_template(std::make_unique<TPrintTemplate>(hisDb()))
{
    setObjectName(u"Frm_Tpl_Preview"_s);
    actFirst->setText(u"第一笔"_s);
    actPrior->setText(u"上一笔"_s);
    actNext->setText(u"下一笔"_s);
    actLast->setText(u"末一笔"_s);

    TlBtnRefresh = new QToolButton(this);
    TlBtnRefresh->setObjectName(u"TlBtnRefresh"_s);
    TlBtnRefresh->setText(u"刷新"_s);
    TlBtnRefresh->setToolTip(u"重新查询统计"_s);
    TlBtnExport = new QToolButton(this);
    TlBtnExport->setObjectName(u"TlBtnExport"_s);
    TlBtnExport->setText(u"导出"_s);
    TlBtnExport->setToolTip(u"结果导出"_s);
    connect(TlBtnRefresh, &QToolButton::clicked, this, &TFrm_Tpl_Preview::TlBtnRefreshClick);
    connect(TlBtnExport, &QToolButton::clicked, this, &TFrm_Tpl_Preview::TlBtnExportClick);

    // The tool bar in its own order: refresh, export, printer set-up, print, zoom,
    // moves, close.
    ToolBar1->clear(); // removes the base order; the actions stay the window's
    ToolBar1->addWidget(TlBtnRefresh);
    // The action that addWidget returns is kept because a widget in a tool bar is shown or hidden
    // through its action, not by its own setVisible().
    m_exportAction = ToolBar1->addWidget(TlBtnExport);
    ToolBar1->addSeparator();
    ToolBar1->addActions({actPrinter, actPrintAll, actSavePdf});
    ToolBar1->addSeparator();
    ToolBar1->addActions({actOrg, actPageWidth, actFullPage, zoomListAction});
    ToolBar1->addSeparator();
    ToolBar1->addActions({actFirst, actPrior, pageBoxAction, actNext, actLast});
    ToolBar1->addSeparator();
    ToolBar1->addAction(actClose);
}

TFrm_Tpl_Preview::~TFrm_Tpl_Preview() = default;

void TFrm_Tpl_Preview::setExportVisible(bool visible)
{
    m_exportAction->setVisible(visible);
}

bool TFrm_Tpl_Preview::exportVisible() const
{
    // The action's own flag is asked, so the answer also holds before the window is on screen.
    return m_exportAction->isVisible();
}

void TFrm_Tpl_Preview::RenderTemplate()
{
    PageRecorder recorder;
    recorder.setTitle(kJobTitle);
    // Export visibility must be set before this point: with the button hidden the renderer gets a
    // null export and m_export is not filled.
    TemplateRenderer renderer(*m_template, recorder, exportVisible() ? &m_export : nullptr);
    setWindowTitle(u"打印预览 - 创建打印页..."_s);
    renderer.RenderTemplate();
    setWindowTitle(u"打印预览"_s);
    setDocument(recorder.takeDocument());
}

void TFrm_Tpl_Preview::TlBtnRefreshClick()
{
    // The flag is set before closing so that the caller can tell a refresh from a plain close
    // through refreshRequested(). Nothing in this class resets it.
    m_refresh = true;
    reject();
}

bool TFrm_Tpl_Preview::exportTo(const QString &path)
{
    // Writes down to the last row of the sheet. No error text is asked for, so a caller learns
    // just success or failure.
    const PrintSheet &sheet = m_export.sheet();
    return WriteSheetXlsx(sheet, sheet.maxRow(), m_template->TempName, path);
}

void TFrm_Tpl_Preview::TlBtnExportClick()
{
    const QString path = AskWorkbookFileName(u"结果导出"_s, m_template->TempName);
    if (!path.isEmpty())
        exportTo(path); // errors of the export are not reported, as with a cancelled dialog
}
