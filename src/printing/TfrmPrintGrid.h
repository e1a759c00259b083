#pragma once

#include "printing/PrintSheet.h"
#include "printing/RecordedPages.h"
#include "printing/UnitReportPrivate.h"

#include <QDialog>
#include <QPageLayout>

class QComboBox;
class QMenuBar;
class QToolBar;
class QToolButton;
class SheetView;

// The grid-print window: the grid copied into a sheet with its title, subtitle and
// footer, which the user can format (fonts, alignment, number formats, borders, zoom),
// save as a workbook, open again, set the paper for and print. The sheet is built from
// GridData() when the window is prepared and again on "重新统计".
class TfrmPrintGrid : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmPrintGrid(QWidget *parent = nullptr);
    ~TfrmPrintGrid() override;

    // Builds the sheet from GridData() (as the window does when it opens).
    void FormShow();

    void ToolBtnOpenClick();
    void ToolBtnSaveClick();
    void ToolBtnReplyClick();
    void ToolBtnSetPrinterClick();
    void ToolBtnPrintClick();
    void ToolBtnExitClick();
    void cmbScaleChange();
    void ToolBtnFontClick();

    // Formats of the selected cells.
    void setHorizontalAlignment(Qt::Alignment h, bool bottom);
    void setVerticalAlignment(Qt::Alignment v);
    void setNumberFormat(SheetNumberFormat format);
    void setBorders(PrintSheet::Borders borders);

    // Writes the rows that Save writes (the whole sheet but its closing row).
    bool saveTo(const QString &path, QString *error = nullptr);
    // Reads a workbook into the sheet; false when it cannot be read.
    bool openFrom(const QString &path);
    // The pages the print sends, laid out on the paper set up.
    RecordedDocument printDocument() const;

    PrintSheet &sheet() { return m_sheet; }
    const TPrivateReportInfo &reportInfo() const { return m_info; }
    SheetView *F1Book1 = nullptr;
    QComboBox *cmbScale = nullptr;
    QPageLayout pageLayout;

private:
    QToolButton *toolButton(QToolBar *bar, const QString &name, const QString &text,
                            const QString &hint);
    void buildMenus(QMenuBar *menu);
    void buildToolBar(QToolBar *bar);
    void changeSelected(const std::function<void(CellFormat &)> &change);

    PrintSheet m_sheet;
    TPrivateReportInfo m_info;
};

// Prints a grid through the grid-print window: title, subtitle and footer as given (the
// last text is not used; callers pass an empty one). The window is modal; the grid is
// left as it was. A data grid (WzDataGrid) prints its visible columns and its footer;
// any other table view its model's columns.
//
//   PrintGrid(m_lineGrid, u"消耗品入库报表"_s, subtitle, footer);
void PrintGrid(QWidget *grid, const QString &title, const QString &subtitle,
               const QString &footer, const QString &unused = {});
