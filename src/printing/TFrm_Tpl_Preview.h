#pragma once

#include "printing/TemplateExport.h"
#include "printing/TfrmPreview.h"

#include <memory>

class QToolButton;
class TPrintTemplate;

// "打印预览" of the print templates: the shared preview with the template's own actions
// (records instead of pages in the moves), a refresh that runs the report again and
// an export of the report to a workbook. It owns the template being printed.
class TFrm_Tpl_Preview : public TfrmPreview
{
    Q_OBJECT
public:
    explicit TFrm_Tpl_Preview(QWidget *parent = nullptr);
    ~TFrm_Tpl_Preview() override;

    TPrintTemplate &Template() { return *m_template; }
    // The export sheet that the drawing fills (while the export button is shown).
    TemplateExport &exportSheet() { return m_export; }
    void setExportVisible(bool visible);
    bool exportVisible() const;

    // Draws the stand-alone report (one master record) and shows its first page.
    void RenderTemplate();

    // "重新查询统计": the window closes and the report runs again.
    void TlBtnRefreshClick();
    bool refreshRequested() const { return m_refresh; }
    // "结果导出": the sheet into a workbook the user names; errors are ignored.
    void TlBtnExportClick();
    bool exportTo(const QString &path);

    QToolButton *TlBtnRefresh;
    QToolButton *TlBtnExport;

private:
    std::unique_ptr<TPrintTemplate> m_template;
    TemplateExport m_export;
    QAction *m_exportAction = nullptr;
    bool m_refresh = false;
};
