/*
 * Shows a grid as a sheet the user can format, in a modal window, and hands the result to the
 * print preview or to a workbook. PrintGrid puts its arguments into the shared TGridData, FormShow
 * turns that into m_sheet and m_info, and the view F1Book1 displays m_sheet itself. The menu and
 * tool bar handlers change m_sheet over the selected ranges and then make the view redraw. Saving
 * and printing read the same m_sheet, so they carry what the user changed. FormShow must have run
 * before the window has a grid to show.
 */
#include "printing/TfrmPrintGrid.h"

#include "common/messages/Messages.h"
#include "common/messages/Presenter.h"
#include "components/SheetReader.h"
#include "components/ToolButton.h"
#include "printing/PrintFonts.h"
#include "printing/PrintGridSheet.h"
#include "printing/SheetLayout.h"
#include "printing/SheetModel.h"
#include "printing/SheetView.h"
#include "printing/SheetXlsx.h"
#include "printing/TfrmPreview.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The static is built at the first call and is the same object for every caller. PrintGrid writes
// it and FormShow reads it, so the values of the latest PrintGrid call are the ones a rebuild
// uses.
TGridData &GridData()
{
    static TGridData data;
    return data;
}

// Builds the widgets only; the grid comes in with FormShow. The view has to exist before the tool
// bar, because the zoom box acts on F1Book1.
TfrmPrintGrid::TfrmPrintGrid(QWidget *parent)
    : QDialog(parent), pageLayout(SheetPrintOptions::defaultPage())
{
    InstallPrintFonts();
    setObjectName(u"frmPrintGrid"_s);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowState(Qt::WindowMaximized);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *menu = new QMenuBar(this);
    layout->setMenuBar(menu);
    QToolBar *bar = MakeWindowToolBar(this);
    layout->addWidget(bar);
    F1Book1 = new SheetView(this);
    F1Book1->setObjectName(u"F1Book1"_s);
    // The view works on the address of m_sheet, so a change to the sheet needs a call to the view
    // afterwards: reload() when the whole content was replaced, refreshCells() when only formats
    // or borders changed.
    F1Book1->setSheet(&m_sheet);
    layout->addWidget(F1Book1, 1);
    buildMenus(menu);
    buildToolBar(bar);
    resize(1000, 700);
}

TfrmPrintGrid::~TfrmPrintGrid() = default;

// Adds a text button to the bar and keeps the action that addWidget returns in the button's
// "toolBarAction" property. Code that wants to hide the button reads the action back from there,
// as buildToolBar does for ToolBtnSelected.
QToolButton *TfrmPrintGrid::toolButton(QToolBar *bar, const QString &name, const QString &text,
                                       const QString &hint)
{
    auto *b = new QToolButton(bar);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // A widget on a tool bar is shown and hidden through its action.
    b->setProperty("toolBarAction", QVariant::fromValue(bar->addWidget(b)));
    return b;
}

void TfrmPrintGrid::buildMenus(QMenuBar *menu)
{
    // The slot is a template parameter so that a member function and a lambda both fit. With this
    // as the receiver, a connection ends with the window.
    auto item = [this](QMenu *m, const QString &name, const QString &text, auto slot) {
        QAction *a = m->addAction(text);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QMenu *file = menu->addMenu(u"文件(&F)"_s);
    item(file, u"mnuOpen"_s, u"打开(&O)"_s, &TfrmPrintGrid::ToolBtnOpenClick);
    item(file, u"MnuSave"_s, u"保存(&S)"_s, &TfrmPrintGrid::ToolBtnSaveClick);
    file->addSeparator();
    item(file, u"MnuExit"_s, u"退出(&X)"_s, &TfrmPrintGrid::ToolBtnExitClick);

    QMenu *edit = menu->addMenu(u"编辑(&E)"_s);
    edit->addAction(u"选择(&Q)"_s)->setObjectName(u"Q1"_s);

    QMenu *format = menu->addMenu(u"格式(&O)"_s);
    item(format, u"F1"_s, u"字体(&F)..."_s, &TfrmPrintGrid::ToolBtnFontClick);
    QMenu *horizontal = format->addMenu(u"水平对齐"_s);
    // The menu passes false, so the vertical alignment of the cells stays as it was; the tool bar
    // buttons for left, centre and right pass true and also move the text to the bottom.
    item(horizontal, u"L1"_s, u"左对齐(&L)"_s, [this] { setHorizontalAlignment(Qt::AlignLeft, false); });
    item(horizontal, u"M2"_s, u"居中(&M)"_s,
         [this] { setHorizontalAlignment(Qt::AlignHCenter, false); });
    item(horizontal, u"R3"_s, u"右对齐(&R)"_s,
         [this] { setHorizontalAlignment(Qt::AlignRight, false); });
    QMenu *vertical = format->addMenu(u"垂直对齐"_s);
    item(vertical, u"T2"_s, u"上对齐(&T)"_s, [this] { setVerticalAlignment(Qt::AlignTop); });
    item(vertical, u"M3"_s, u"居中(&M)"_s, [this] { setVerticalAlignment(Qt::AlignVCenter); });
    item(vertical, u"B1"_s, u"下对齐(&B)"_s, [this] { setVerticalAlignment(Qt::AlignBottom); });
    QMenu *numbers = format->addMenu(u"数字格式"_s);
    item(numbers, u"G1"_s, u"普通格式(G)"_s, [this] { setNumberFormat(SheetNumberFormat::General); });
    item(numbers, u"C1"_s, u"货币格式(&C)"_s,
         [this] { setNumberFormat(SheetNumberFormat::Currency); });
    item(numbers, u"P1"_s, u"百分数(&P)"_s, [this] { setNumberFormat(SheetNumberFormat::Percent); });
    item(numbers, u"S2"_s, u"千位分隔符(&S)"_s,
         [this] { setNumberFormat(SheetNumberFormat::Thousands); });

    // Placed on the menu bar itself rather than in a menu, so one click closes the window.
    QAction *exit = menu->addAction(u"退出(&X)"_s);
    exit->setObjectName(u"X1"_s);
    connect(exit, &QAction::triggered, this, &TfrmPrintGrid::ToolBtnExitClick);
}

void TfrmPrintGrid::buildToolBar(QToolBar *bar)
{
    connect(toolButton(bar, u"ToolBtnOpen"_s, u"打开"_s, u"打开文件"_s), &QToolButton::clicked, this,
            &TfrmPrintGrid::ToolBtnOpenClick);
    connect(toolButton(bar, u"ToolBtnSave"_s, u"保存"_s, u"保存文件"_s), &QToolButton::clicked, this,
            &TfrmPrintGrid::ToolBtnSaveClick);
    connect(toolButton(bar, u"ToolBtnReply"_s, u"重新统计"_s, u"重新统计"_s), &QToolButton::clicked,
            this, &TfrmPrintGrid::ToolBtnReplyClick);
    bar->addSeparator();
    connect(toolButton(bar, u"ToolBtnSetPrinter"_s, u"打印设置"_s, u"打印设置"_s),
            &QToolButton::clicked, this, &TfrmPrintGrid::ToolBtnSetPrinterClick);
    connect(toolButton(bar, u"ToolBtnPrint"_s, u"打印"_s, u"打印"_s), &QToolButton::clicked, this,
            &TfrmPrintGrid::ToolBtnPrintClick);
    bar->addSeparator();
    bar->addWidget(new QLabel(u"显示比例："_s, bar));
    cmbScale = new QComboBox(bar);
    cmbScale->setObjectName(u"cmbScale"_s);
    // The entries are bare numbers because cmbScaleChange turns the text straight into an integer;
    // the percent sign is a label of its own beside the box.
    cmbScale->addItems({u"10"_s, u"25"_s, u"50"_s, u"75"_s, u"100"_s, u"150"_s, u"200"_s, u"400"_s});
    cmbScale->setCurrentText(u"100"_s);
    bar->addWidget(cmbScale);
    bar->addWidget(new QLabel(u"%"_s, bar));
    // Connected after the list is filled and 100 is chosen. Earlier, the first entry becoming
    // current would already have set the zoom to 10.
    connect(cmbScale, &QComboBox::currentIndexChanged, this, &TfrmPrintGrid::cmbScaleChange);
    bar->addSeparator();
    QToolButton *selected = toolButton(bar, u"ToolBtnSelected"_s, u"选择"_s, u"选择"_s);
    selected->property("toolBarAction").value<QAction *>()->setVisible(false);
    connect(toolButton(bar, u"ToolBtnFont"_s, u"字体"_s, u"设置字体"_s), &QToolButton::clicked, this,
            &TfrmPrintGrid::ToolBtnFontClick);
    connect(toolButton(bar, u"ToolBtnLeft"_s, u"左"_s, u"左对齐"_s), &QToolButton::clicked, this,
            [this] { setHorizontalAlignment(Qt::AlignLeft, true); });
    connect(toolButton(bar, u"ToolBtnCenter"_s, u"中"_s, u"居中"_s), &QToolButton::clicked, this,
            [this] { setHorizontalAlignment(Qt::AlignHCenter, true); });
    connect(toolButton(bar, u"ToolBtnRight"_s, u"右"_s, u"右对齐"_s), &QToolButton::clicked, this,
            [this] { setHorizontalAlignment(Qt::AlignRight, true); });
    bar->addSeparator();
    connect(toolButton(bar, u"ToolBtnGeneral"_s, u"G"_s, u"一般格式"_s), &QToolButton::clicked, this,
            [this] { setNumberFormat(SheetNumberFormat::General); });
    connect(toolButton(bar, u"ToolBtnCurrency"_s, u"¥"_s, u"货币格式"_s), &QToolButton::clicked,
            this, [this] { setNumberFormat(SheetNumberFormat::Currency); });
    connect(toolButton(bar, u"ToolBtnPercent"_s, u"%"_s, u"千分符格式"_s), &QToolButton::clicked,
            this, [this] { setNumberFormat(SheetNumberFormat::Percent); });
    connect(toolButton(bar, u"ToolBtnFixed"_s, u","_s, u"百分数格式"_s), &QToolButton::clicked, this,
            [this] { setNumberFormat(SheetNumberFormat::Thousands); });
    bar->addSeparator();
    connect(toolButton(bar, u"ToolBtnNoBorder"_s, u"无框"_s, u"清除边框"_s), &QToolButton::clicked,
            this, [this] { setBorders(PrintSheet::Borders::None); });
    connect(toolButton(bar, u"ToolBtnFillBorder"_s, u"全框"_s, u"生成内外边框"_s),
            &QToolButton::clicked, this, [this] { setBorders(PrintSheet::Borders::All); });
    connect(toolButton(bar, u"ToolBtnBorder"_s, u"外框"_s, u"生成外边框"_s), &QToolButton::clicked,
            this, [this] { setBorders(PrintSheet::Borders::Outside); });
    connect(toolButton(bar, u"ToolBtnCenterBorder"_s, u"内框"_s, u"生成内边框"_s),
            &QToolButton::clicked, this, [this] { setBorders(PrintSheet::Borders::Inside); });
    bar->addSeparator();
    connect(toolButton(bar, u"ToolBtnExit"_s, u"退出"_s, u"退出"_s), &QToolButton::clicked, this,
            &TfrmPrintGrid::ToolBtnExitClick);
}

// An ordinary method, not a show event: PrintGrid calls it before the window opens and
// ToolBtnReplyClick calls it again later. Whatever the result, the window stays usable; an unknown
// grid or one without rows only brings a message.
void TfrmPrintGrid::FormShow()
{
    const TGridData &data = GridData();
    setWindowTitle(data.Title);
    const GridSheetResult result = BuildGridSheet(data, m_sheet, m_info);
    // Done for every result, since BuildGridSheet was given the sheet to write and the view must
    // not go on with its old measure of it.
    F1Book1->reload();
    F1Book1->scrollToTop();
    switch (result) {
    case GridSheetResult::Built:
    // A missing grid passes without a message, unlike a grid of an unknown kind.
    case GridSheetResult::NoGrid:
        break;
    case GridSheetResult::UnknownGrid:
        ShowErrorDialog(u"提示"_s, u"参数Grid传入有误！或无法识别的Grid"_s, QString());
        break;
    case GridSheetResult::NoRows:
        ShowError(u"没有您要的统计结果！"_s);
        break;
    }
}

void TfrmPrintGrid::ToolBtnReplyClick()
{
    FormShow();
}

bool TfrmPrintGrid::saveTo(const QString &path, QString *error)
{
    // A closing row of 12 makes 11 the last row written. Zero means there is no closing row, as
    // after openFrom, and then the sheet is written down to maxRow().
    const int lastRow = m_info.ClosingRow > 0 ? m_info.ClosingRow - 1 : m_sheet.maxRow();
    return WriteSheetXlsx(m_sheet, lastRow, m_info.Title, path, error);
}

// The file is read into a local workbook first, so m_sheet is touched only once the reading has
// succeeded and there is at least one sheet. Further sheets of the workbook are ignored.
bool TfrmPrintGrid::openFrom(const QString &path)
{
    WorkbookData book;
    QString error;
    bool tooLarge = false;
    if (!ReadWorkbookFile(path, &book, &error, &tooLarge) || book.sheets.isEmpty()) {
        // A file refused for its size is said to be; any other that cannot be read
        // leaves the sheet as it is without a word.
        if (tooLarge)
            ShowWarning(error);
        return false;
    }
    LoadSheetData(book.sheets.first(), &m_sheet);
    // The row numbers of the former grid mean nothing for the loaded sheet: without this reset
    // saveTo would cut it at the old closing row. The title in m_info is left alone, so later
    // saves and prints still use it.
    m_info.ClosingRow = 0;
    m_info.LastWrittenRow = m_sheet.maxRow();
    F1Book1->reload();
    return true;
}

void TfrmPrintGrid::ToolBtnOpenClick()
{
    const QString path = presenter().openFileName(u"打开文件"_s, QDir::homePath(),
                                                  u"Excel文件 (*.xlsx *.xls)"_s);
    if (!path.isEmpty())
        openFrom(path); // a file that cannot be read leaves the sheet as it is
}

void TfrmPrintGrid::ToolBtnSaveClick()
{
    const QString path = AskWorkbookFileName(u"保存文件"_s, m_info.Title);
    if (!path.isEmpty())
        saveTo(path); // errors of the file are not reported, as with a cancelled dialog
}

void TfrmPrintGrid::ToolBtnSetPrinterClick()
{
    // The local printer only carries the page layout into the dialog and back. Other settings made
    // on it are gone when the method returns, and a cancelled dialog leaves pageLayout unchanged.
    QPrinter printer;
    printer.setPageLayout(pageLayout);
    QPageSetupDialog dialog(&printer, this);
    dialog.setWindowTitle(u"打印设置"_s);
    if (presenter().execModal(&dialog) == QDialog::Accepted)
        pageLayout = printer.pageLayout();
}

// Lays the pages out anew from the present sheet and paper at every call, so nothing has to be
// invalidated after an edit. No last row is passed, so unlike saveTo it hands over the sheet with
// its closing row.
RecordedDocument TfrmPrintGrid::printDocument() const
{
    SheetPrintOptions options;
    options.page = pageLayout;
    options.title = m_info.Title;
    // A sheet wider than the paper turns it, and rather than print below a readable
    // size it goes on with its columns on further pages, its first column beside them.
    options.landscapeWhenWide = true;
    options.readablePoints = 7;
    options.repeatColumns = 1;
    return LayoutSheetPages(m_sheet, options);
}

void TfrmPrintGrid::ToolBtnPrintClick()
{
    PreviewDocument(printDocument(), this);
}

void TfrmPrintGrid::ToolBtnExitClick()
{
    // Ends the modal run in PrintGrid; the sheet is a member, so unsaved formatting goes with the
    // window.
    reject();
}

void TfrmPrintGrid::cmbScaleChange()
{
    F1Book1->setZoomPercent(cmbScale->currentText().toInt());
}

// Applies one change to the format of each cell in each selected range, writing through the
// reference from cellRef, and redraws once at the end. A cell in two overlapping ranges is changed
// twice, so a change should assign fixed values, as those here do, and not toggle.
void TfrmPrintGrid::changeSelected(const std::function<void(CellFormat &)> &change)
{
    for (const QRect &range : F1Book1->selectedRanges()) {
        for (const auto &[row, column] : m_sheet.cellsIn(range))
            change(m_sheet.cellRef(row, column).format);
    }
    F1Book1->refreshCells();
}

void TfrmPrintGrid::ToolBtnFontClick()
{
    const QList<QRect> ranges = F1Book1->selectedRanges();
    if (ranges.isEmpty())
        return;
    // The top left cell of the first range supplies the dialog's starting font, however mixed the
    // selection is. On acceptance every selected cell gets the whole chosen font.
    const CellFormat current = m_sheet.format(ranges.first().top(), ranges.first().left());
    QFontDialog dialog(PrintFont(m_sheet.fontNameOf(current), m_sheet.fontSizeOf(current),
                                 current.bold, current.italic),
                       this);
    dialog.setWindowTitle(u"字体"_s);
    if (presenter().execModal(&dialog) != QDialog::Accepted)
        return;
    const QFont font = dialog.selectedFont();
    changeSelected([&font](CellFormat &f) {
        f.fontName = font.family();
        // The floating point size keeps halves such as 10.5, which pointSize() would round.
        f.fontSize = font.pointSizeF();
        f.bold = font.bold();
        f.italic = font.italic();
        f.underline = font.underline();
        f.strikeOut = font.strikeOut();
    });
}

// Also turns wrapping on. With bottom set, the vertical alignment is overwritten as well.
void TfrmPrintGrid::setHorizontalAlignment(Qt::Alignment h, bool bottom)
{
    changeSelected([h, bottom](CellFormat &f) {
        f.hAlign = h;
        f.wrap = true;
        if (bottom)
            f.vAlign = Qt::AlignBottom;
    });
}

void TfrmPrintGrid::setVerticalAlignment(Qt::Alignment v)
{
    changeSelected([v](CellFormat &f) {
        f.vAlign = v;
        f.wrap = true;
    });
}

// Changes the format alone; the values in the cells stay as they are.
void TfrmPrintGrid::setNumberFormat(SheetNumberFormat format)
{
    changeSelected([format](CellFormat &f) { f.numberFormat = format; });
}

// Goes to the sheet range by range instead of through changeSelected, because inner and outer
// edges depend on where a cell lies in its range. Two separate blocks with an outside border
// therefore get a frame each.
void TfrmPrintGrid::setBorders(PrintSheet::Borders borders)
{
    for (const QRect &range : F1Book1->selectedRanges())
        m_sheet.setBorders(range, borders);
    F1Book1->refreshCells();
}

// Fills the shared data before the window is built from it. The grid must stay alive until the
// window closes, since a rebuild reads it again; without a grid the window simply has no parent.
void PrintGrid(QWidget *grid, const QString &title, const QString &subtitle,
               const QString &footer, const QString &unused)
{
    TGridData &data = GridData();
    data.Title = title;
    data.SubTitle = subtitle;
    data.Footer = footer;
    data.Unused = unused;
    data.Grid = grid;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TfrmPrintGrid window(grid ? grid->window() : nullptr);
    window.FormShow();
    // Restored before the modal run, or the wait cursor would stay for as long as the user works
    // in the window.
    QApplication::restoreOverrideCursor();
    presenter().execModal(&window);
}
