/*
 * Shows a recorded document in a dialog where the user can turn pages, zoom, print and save a PDF.
 * The constructor builds the actions once and puts them into both menu and toolbar. PrintPreview
 * is the source for the current page and the zoom; its signals bring the page box and the zoom
 * list up to date. The print actions go through printByTag to printRange, which holds m_busy while
 * pages are sent, so that a second print cannot start meanwhile.
 */
#include "printing/TfrmPreview.h"

#include "common/messages/Messages.h"
#include "common/messages/Presenter.h"
#include "common/widgets/Printers.h"
#include "components/ScreenFit.h"
#include "printing/PageReplay.h"
#include "printing/TPageRangeDialog.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidgetAction>

using namespace Qt::StringLiterals;

namespace {

// Percentages of the zoom list from index 3 on.
constexpr int kZoomPercents[] = {200, 150, 100, 75, 50, 40, 30, 25, 20, 15, 10};

// The tag is kept as the action's data. For the print actions it selects the case in printByTag;
// for the zoom actions it is an index into the zoom list, so a new entry in that list shifts what
// they select.
QAction *makeAction(QObject *owner, const QString &name, const QString &caption, int tag = 0)
{
    auto *a = new QAction(caption, owner);
    a->setObjectName(name);
    a->setData(tag);
    return a;
}

} // namespace

TfrmPreview::TfrmPreview(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FrmPreview"_s);
    setWindowTitle(u"打印预览"_s);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    CoverAvailableScreen(this);
    setWindowState(Qt::WindowMaximized);

    actPrint = makeAction(this, u"actPrint"_s, u"打印当前页"_s, 1);
    actPrintAll = makeAction(this, u"actPrintAll"_s, u"打印所有"_s, 2);
    actPrintAll->setShortcut(QKeySequence(Qt::Key_P));
    actPrintNo = makeAction(this, u"actPrintNo"_s, u"打印指定页"_s, 3);
    actPrintNo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    actPrinter = makeAction(this, u"actPrinter"_s, u"打印机"_s);
    actPrinter->setToolTip(u"打印机设置"_s);
    actSavePdf = makeAction(this, u"actSavePdf"_s, u"保存为PDF"_s);
    actClose = makeAction(this, u"actClose"_s, u"关  闭"_s);
    actFirst = makeAction(this, u"actFirst"_s, u"第一页"_s, 1);
    actPrior = makeAction(this, u"actPrior"_s, u"上一页"_s, 2);
    actNext = makeAction(this, u"actNext"_s, u"下一页"_s, 3);
    actLast = makeAction(this, u"actLast"_s, u"末一页"_s, 4);
    actOrg = makeAction(this, u"actOrg"_s, u"缩放至100%"_s, 5);
    actPageWidth = makeAction(this, u"actPageWidth"_s, u"缩放至页宽"_s, 1);
    actFullPage = makeAction(this, u"actFullPage"_s, u"整页"_s, 0);
    // Added to the dialog itself as well, so the shortcuts work in the window and do not hang on
    // the menu or the toolbar.
    for (QAction *a : {actPrint, actPrintAll, actPrintNo, actPrinter, actSavePdf, actClose, actFirst,
                       actPrior, actNext, actLast, actOrg, actPageWidth, actFullPage})
        addAction(a);

    MainMenu = new QMenuBar(this);
    QMenu *file = MainMenu->addMenu(u"文件(&F)"_s);
    file->addActions({actPrint, actPrintAll, actPrintNo});
    file->addSeparator();
    file->addActions({actPrinter, actSavePdf});
    file->addSeparator();
    file->addAction(actClose);
    MainMenu->addMenu(u"移动(&G)"_s)->addActions({actFirst, actPrior, actNext, actLast});
    MainMenu->addMenu(u"缩放(&Z)"_s)->addActions({actOrg, actPageWidth, actFullPage});

    cbbZoomComboBox = new QComboBox(this);
    cbbZoomComboBox->setObjectName(u"cbbZoomComboBox"_s);
    cbbZoomComboBox->addItems({u"整页"_s, u"适合宽度"_s, u"适合高度"_s});
    for (int percent : kZoomPercents)
        cbbZoomComboBox->addItem(QString::number(percent) + u"%"_s);
    EdtPage = new QLineEdit(u"1"_s, this);
    EdtPage->setObjectName(u"EdtPage"_s);
    EdtPage->setFixedWidth(48);
    EdtPage->setAlignment(Qt::AlignCenter);

    // The widget actions let the list and the page box stand between plain actions on the toolbar.
    // Each takes ownership of its widget.
    auto *zoomList = new QWidgetAction(this);
    zoomList->setDefaultWidget(cbbZoomComboBox);
    zoomListAction = zoomList;
    auto *pageBox = new QWidgetAction(this);
    pageBox->setDefaultWidget(EdtPage);
    pageBoxAction = pageBox;

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(u"ToolBar1"_s);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ToolBar1->addActions({actPrinter, actPrintAll, actPrintNo, actSavePdf});
    ToolBar1->addSeparator();
    ToolBar1->addActions({actFullPage, actPageWidth, actOrg});
    ToolBar1->addAction(zoomListAction);
    ToolBar1->addSeparator();
    ToolBar1->addActions({actFirst, actPrior, pageBoxAction, actNext, actLast});
    ToolBar1->addSeparator();
    ToolBar1->addAction(actClose);

    PrintPreview = new PagePreview(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(MainMenu);
    layout->addWidget(ToolBar1);
    layout->addWidget(PrintPreview, 1);

    for (QAction *a : {actPrint, actPrintAll, actPrintNo})
        connect(a, &QAction::triggered, this, [this, a] { printByTag(a->data().toInt()); });
    connect(actPrinter, &QAction::triggered, this, &TfrmPreview::actPrinterExecute);
    connect(actSavePdf, &QAction::triggered, this, &TfrmPreview::savePdf);
    connect(actClose, &QAction::triggered, this, &QDialog::reject);
    connect(actFirst, &QAction::triggered, this, [this] { PrintPreview->setCurrentPage(1); });
    connect(actPrior, &QAction::triggered, this,
            [this] { PrintPreview->setCurrentPage(currentPage() - 1); });
    connect(actNext, &QAction::triggered, this,
            [this] { PrintPreview->setCurrentPage(currentPage() + 1); });
    connect(actLast, &QAction::triggered, this,
            [this] { PrintPreview->setCurrentPage(pageCount()); });
    // Setting the index from code does not emit activated, so the zoom has to be applied by a call
    // of its own.
    for (QAction *a : {actOrg, actPageWidth, actFullPage}) {
        connect(a, &QAction::triggered, this, [this, a] {
            cbbZoomComboBox->setCurrentIndex(a->data().toInt());
            applyZoomIndex(a->data().toInt());
        });
    }
    connect(cbbZoomComboBox, &QComboBox::activated, this, [this](int index) {
        applyZoomIndex(index);
        PrintPreview->setFocus();
    });
    // Comes on Enter and also when the box loses the focus.
    connect(EdtPage, &QLineEdit::editingFinished, this, &TfrmPreview::goToTypedPage);
    connect(PrintPreview, &PagePreview::currentPageChanged, this, &TfrmPreview::syncPageBox);
    connect(PrintPreview, &PagePreview::zoomChangedByUser, this, &TfrmPreview::syncZoomList);

    // Index 5 is the third percentage (5 - 3 = 2), which is 100.
    applyZoomIndex(5);
    cbbZoomComboBox->setCurrentIndex(5);
    updateActions();
}

TfrmPreview::~TfrmPreview() = default;

QString TfrmPreview::idleCaption() const
{
    return u"打印预览"_s;
}

// The view must have the document first: the page box and the print action are then set from its
// current page and page count.
void TfrmPreview::setDocument(const RecordedDocument &doc)
{
    PrintPreview->setDocument(doc);
    syncPageBox();
    updateActions();
}

// Only these two actions are greyed out. The other print actions stay enabled and rely on the
// checks in printByTag and printRange. It has to run after each change of the document, the busy
// state or the printer.
void TfrmPreview::updateActions()
{
    actPrinter->setEnabled(!m_busy);
    actPrint->setEnabled(!m_busy && printerAvailable() && pageCount() > 0);
}

// Override cursors are stacked in Qt, so each call with true needs exactly one with false, or the
// wait cursor remains. Ending the busy state also replaces the progress text in the title.
void TfrmPreview::setBusy(bool busy)
{
    m_busy = busy;
    setWindowTitle(busy ? idleCaption() + u" - 创建打印页..."_s : idleCaption());
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
    updateActions();
}

void TfrmPreview::printByTag(int tag)
{
    if (m_busy)
        return;
    // Each case produces a range within the page count; a cancelled range dialog prints nothing.
    PageRange range;
    switch (tag) {
    case 1:
        range = clampPageRange(currentPage(), currentPage(), pageCount());
        break;
    case 2:
        range = clampPageRange(1, pageCount(), pageCount());
        break;
    case 3:
        if (!AskPageRange(this, currentPage(), pageCount(), &range))
            return;
        break;
    default:
        return;
    }
    printRange(range);
}

// Returns the number printDocumentRange reports, or 0 when a print is already running, there is no
// printer, no page or an empty range.
int TfrmPreview::printRange(const PageRange &range)
{
    if (m_busy || !printerAvailable() || pageCount() == 0 || range.isEmpty())
        return 0;
    setBusy(true);
    const int total = pageCount();
    // The progress sets the page against the whole document, not against the chosen range: page 3
    // of 12 reads 25, even if only pages 3 and 4 are printed.
    const int printed = printDocumentRange(document(), range, [this, total](int page) {
        setWindowTitle(u"%1 - 打印共%2页，当前正在打印第%3页。（完成%%4）..."_s.arg(AppTitle())
                           .arg(total)
                           .arg(page)
                           .arg(page * 100 / std::max(1, total)));
    });
    setBusy(false);
    return printed;
}

void TfrmPreview::actPrinterExecute()
{
    if (m_busy)
        return;
    // The dialog works on the printer object behind currentPrinter(), not on a copy. The actions
    // are updated after it closes, because actPrint depends on a printer being available.
    QPrintDialog dialog(&currentPrinter(), this);
    dialog.setWindowTitle(u"打印机设置"_s);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    presenter().execModal(&dialog);
    updateActions();
}

// Returns the path written, or an empty text when there are no pages, the user cancels or writing
// fails; only the failure shows a message.
QString TfrmPreview::savePdf()
{
    if (pageCount() == 0)
        return {};
    QString name = document().title.isEmpty() ? u"打印"_s : document().title;
    QString path = presenter().saveFileName(u"保存为PDF"_s, QDir::home().filePath(name + u".pdf"_s),
                                            u"PDF文件 (*.pdf)"_s);
    if (path.isEmpty())
        return {};
    // A typed name "report" becomes "report.pdf", while "report.PDF" stays as it is.
    if (!path.endsWith(u".pdf"_s, Qt::CaseInsensitive))
        path += u".pdf"_s;
    QString error;
    if (!writePdf(path, document(), &error)) {
        ShowErrorDialog(u"错误"_s, u"PDF文件写入失败！"_s, error);
        return {};
    }
    return path;
}

// Puts the button in front of actFullPage, after the print and PDF group. Each call adds another
// one. The dialog owns the action and is the context of the connection, so the handler is not
// called once the dialog is gone.
QAction *TfrmPreview::addExportAction(const QString &caption, std::function<void()> handler)
{
    auto *a = new QAction(caption, this);
    a->setObjectName(u"actExport"_s);
    ToolBar1->insertAction(actFullPage, a);
    connect(a, &QAction::triggered, this, std::move(handler));
    return a;
}

// An index outside the list, such as the -1 of an empty selection, leaves the zoom unchanged.
void TfrmPreview::applyZoomIndex(int index)
{
    switch (index) {
    case 0:
        PrintPreview->setZoom(PagePreview::Zoom::WholePage);
        break;
    case 1:
        PrintPreview->setZoom(PagePreview::Zoom::PageWidth);
        break;
    case 2:
        PrintPreview->setZoom(PagePreview::Zoom::PageHeight);
        break;
    default:
        if (index >= 3 && index - 3 < int(std::size(kZoomPercents)))
            PrintPreview->setZoom(PagePreview::Zoom::Percent, kZoomPercents[index - 3]);
        break;
    }
}

// Shows a zoom made in the view itself: 75 is at position 3 and selects index 6, while 33 is not
// listed and leaves the selection empty. No activated signal follows, so the zoom is not applied a
// second time.
void TfrmPreview::syncZoomList()
{
    int index = -1;
    const int percent = PrintPreview->zoomPercent();
    for (int i = 0; i < int(std::size(kZoomPercents)); ++i) {
        if (kZoomPercents[i] == percent)
            index = i + 3;
    }
    cbbZoomComboBox->setCurrentIndex(index);
}

// Text that is no whole number leads to page 1. The box is rewritten explicitly, so it shows the
// page really reached even if the view's page did not change and no signal came.
void TfrmPreview::goToTypedPage()
{
    bool ok = false;
    const int page = EdtPage->text().trimmed().toInt(&ok);
    PrintPreview->setCurrentPage(ok ? page : 1);
    syncPageBox();
}

// Shows at least 1, also without a document. setText does not emit editingFinished, so this cannot
// call goToTypedPage in turn.
void TfrmPreview::syncPageBox()
{
    EdtPage->setText(QString::number(std::max(1, currentPage())));
}

// Opens no window for an empty document; otherwise it returns only after the preview has been
// closed.
void PreviewDocument(const RecordedDocument &doc, QWidget *parent)
{
    if (doc.isEmpty())
        return;
    TfrmPreview preview(parent);
    preview.setDocument(doc);
    presenter().execModal(&preview);
}
