#pragma once

#include "printing/PagePreview.h"
#include "printing/PrintRange.h"

#include <QDialog>

#include <functional>

class QAction;
class QComboBox;
class QLineEdit;
class QMenuBar;
class QToolBar;

// The one preview window of the program ("打印预览"): thumbnails, zoom, page number,
// printing of the current page, all pages or a range, printer set-up and saving as
// PDF. Every print route shows its pages here; the template preview extends it.
//
//   TfrmPreview preview;
//   preview.setDocument(recorder.takeDocument());
//   presenter().execModal(&preview);
class TfrmPreview : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmPreview(QWidget *parent = nullptr);
    ~TfrmPreview() override;

    void setDocument(const RecordedDocument &doc);
    const RecordedDocument &document() const { return PrintPreview->document(); }
    int pageCount() const { return PrintPreview->pageCount(); }
    int currentPage() const { return PrintPreview->currentPage(); }

    // Actions by tag: 1 the current page, 2 all pages, 3 a range asked first.
    void printByTag(int tag);
    // Prints the pages on the current printer (nothing without a printer or pages).
    // Returns the number of pages printed.
    int printRange(const PageRange &range);
    // The printer set-up dialog on the current printer.
    void actPrinterExecute();
    // Asks a file name and writes every page into it; returns the file written.
    QString savePdf();
    // Zoom list entries by index: 0 whole page, 1 page width, 2 page height, then
    // 200 % down to 10 %.
    void applyZoomIndex(int index);
    // Page number as typed into the page box (1 when it is no number).
    void goToTypedPage();
    // An export of the route that shows the pages (a workbook of a report), as a
    // button beside "保存为PDF".
    QAction *addExportAction(const QString &caption, std::function<void()> handler);

    PagePreview *PrintPreview;
    QMenuBar *MainMenu;
    QToolBar *ToolBar1;
    QComboBox *cbbZoomComboBox;
    QLineEdit *EdtPage;
    // The two on the tool bar, so that a window may arrange the tool bar anew.
    QAction *zoomListAction;
    QAction *pageBoxAction;
    QAction *actPrint;
    QAction *actPrintAll;
    QAction *actPrintNo;
    QAction *actPrinter;
    QAction *actSavePdf;
    QAction *actClose;
    QAction *actFirst;
    QAction *actPrior;
    QAction *actNext;
    QAction *actLast;
    QAction *actOrg;
    QAction *actPageWidth;
    QAction *actFullPage;

protected:
    // The caption when nothing is being printed.
    virtual QString idleCaption() const;
    void updateActions();

private:
    void syncZoomList();
    void syncPageBox();
    void setBusy(bool busy);

    bool m_busy = false;
};

// Shows the pages in the preview window, modally; nothing for a document without pages.
void PreviewDocument(const RecordedDocument &doc, QWidget *parent = nullptr);
