#pragma once

#include "components/GridColumn.h"
#include "documents/OutDocumentStore.h"

#include <QList>
#include <QString>

class DocumentInputFrame;
class OutDocumentGridDelegate;
class OutDocumentLineModel;
class QDateEdit;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class QWidget;
class TExpandComboBox;
class TInputEditBDE;
class WzDataGrid;

// The header row and the line grid of the windows in which a storeroom enters its
// out-documents one stock batch per line (stock-out, transfer out): the same widgets
// under each window's captions.
struct OutDocumentHeaderCaptions {
    QString type;      // the document type's combo
    QString receiver;  // the receiving department's lookup
    QString recipient; // the recipient (applicant) of the receiving department
    QString date;      // the posting date, shown while a document is confirmed at once
    QString number;    // the document number
};

struct StockOutCheck;

struct OutDocumentInputWidgets {
    TExpandComboBox *ECmbRKLX = nullptr;
    TInputEditBDE *IEdtSHF = nullptr;
    QLineEdit *EditSHFMC = nullptr;
    QLineEdit *IEdtSHBMBH = nullptr;
    QLabel *LblLYR = nullptr;
    TExpandComboBox *ECmbLYR = nullptr;
    TInputEditBDE *IEdtLYR = nullptr;
    QLineEdit *EditDATE = nullptr;
    QLabel *LblRKDate = nullptr;
    QDateEdit *RKDate = nullptr;
    QLabel *LblRKDH = nullptr;
    QLineEdit *UMEdtRKDH = nullptr;
    QLabel *LabKC = nullptr;
    QWidget *gridArea = nullptr;
    WzDataGrid *DBGridEh1 = nullptr;
    OutDocumentGridDelegate *delegate = nullptr;
    OutDocumentLineModel *lines = nullptr;

    // The recipient list holds the receiving department's staff; the recipient picked
    // in the lookup (its staff id).
    bool staffFilled = false;
    QString staffId;
    // The row whose batch stock LabKC shows, and the quantity typed last.
    int shownRow = -1;
    QString lastQuantity;

    // Hands the grid to the frame: an edited line makes the document unsaved, a typed
    // quantity is kept, the current line's batch stock shows, and leaving the recipient
    // lookup while editing takes its pick. Called once the widgets are in place.
    void attach(DocumentInputFrame &frame);
    // What FormShow sets from the settings: the recipient by list or by lookup, the
    // chosen date at site "3", no recipient at site "4" (the lookup hidden as well when
    // hideRecipientLookup).
    void showBySettings(const OutDocumentSettings &settings, bool hideRecipientLookup);
    // Which columns show and how the free fields are titled; the sterilisation date
    // where the window has it.
    void applyColumnRules(const OutDocumentSettings &settings, bool sterilisation);
    // The stored document's header; withDate takes its chosen date into the picker, and
    // the recipient lookup shows the stored name (recipientName) or the staff member's.
    void showHeader(const StockOutHeader &header, bool withDate, bool recipientName);
    void clearHeader();
    // The header of a new document.
    void clearForAdd();
    void fillStaff(const QString &deptId);
    // The recipient chosen: from the list, or the one picked in the lookup.
    QString staffChoice(const OutDocumentSettings &settings) const;
    // The recipient lookup left: its pick becomes the recipient.
    void staffLeft();
    // The receiver lookup left: the picked department (BMID00), or empty when none or
    // when it is the one already chosen; the name and the staff list follow the pick.
    QString receiverLeft(QString *picked = nullptr);
    // The receiver as the checks see it, and the control that takes the focus for it.
    QString receiverText() const;
    QWidget *receiverControl() const;
    // The batch stock of the current line in LabKC, when it moved to another line.
    void currentLineChanged(int row);
    // What an edit state shows beyond the frame's switches: the date of a new
    // document, the receiver lookup in place of its name, the status text.
    void showEditState(StockOutEditState state);
    // A pick of the line lookup on row, in place: the line, its batch stock, unsaved.
    void showPickedLine(DocumentInputFrame &frame, int row, const OutDocumentLine &line);
    // The lines of the document docId, the cursor on the first.
    void showLines(DocumentInputFrame &frame, const QString &docId);
    // The header fields of the document to save.
    StockOutDocumentInput documentInput(StockOutEditState state, const QString &docId) const;
};

// The checks before a save, shown as the out-document windows show them: a database
// error in its dialog, a refusal as a warning with the focus on the receiver or the
// line's cell. True when the document may be saved.
bool CheckOutDocument(DocumentInputFrame &frame, const OutDocumentInputWidgets &w,
                      const StockOutCheck &check);
// Saves the document as the out-document windows do: zero-quantity lines asked about
// with zeroQuestion, a document changed elsewhere refused with changedMessage, a
// database error in its dialog. The result only when saved.
std::optional<StockOutSaveResult> SaveOutDocument(DocumentInputFrame &frame,
                                                  OutDocumentInputWidgets &w,
                                                  const OutDocumentSettings &settings,
                                                  const StockOutDocumentInput &input,
                                                  const QString &zeroQuestion,
                                                  const QString &changedMessage);
// The keys of an out-document window while it edits: Tab across the grid, Alt+1 to
// the type, the line lookups' keys, Enter in the receiver (receiverEnter after the
// receiver was taken) and the recipient, and the grid's keys (enter at Enter).
void OutDocumentKeyDown(DocumentInputFrame &frame, OutDocumentInputWidgets &w, QObject *sender,
                        int &key, Qt::KeyboardModifiers shift,
                        const std::function<void()> &receiverEnter,
                        const std::function<void()> &enter);
// A character typed into the grid itself: the name cell opens the line lookup
// (openLookup with the character), the model, unit and quantity take no exponent and no
// sign. True when it is used up.
bool OutDocumentGridChar(DocumentInputFrame &frame, OutDocumentLineModel &lines, QChar key,
                         const std::function<void(const QString &)> &openLookup);

// The texts of 删除 in an out-document window.
struct OutDocumentDeleteTexts
{
    QString missing;   // no document shown
    QString confirmed; // the document is no longer entered
    QString question;
    QString changed;   // changed elsewhere meanwhile
    QString failed;    // a database error
};
// 删除 of the document shown, after its checks and Yes; true when the window goes on
// to show another document (deleted, changed meanwhile, or No).
bool DeleteOutDocument(DocumentInputFrame &frame, qint64 store, OutDocumentKind kind,
                       const OutDocumentDeleteTexts &texts);

// Enter in the grid: from the name to the quantity, then on to the next column the user
// types into; true when the line is done (from the quantity on, or past the last
// column). A grid without lines gets its first.
bool OutDocumentGridEnter(DocumentInputFrame &frame, OutDocumentLineModel &lines);
// The line ends after the line cap was passed: the cursor goes to the quantity, and a
// quantity above stock (the batch's current stock read first when readStock) stops it;
// otherwise a new line is appended. The stock is checked from LabKC otherwise.
void EndOutDocumentLine(DocumentInputFrame &frame, OutDocumentInputWidgets &w, bool readStock);

// The line columns of the stock-out and transfer inputs; the stock-out adds the retail
// amount and the sterilisation date (hidden until its rule shows it).
QList<WzGridColumn> OutDocumentLineColumns(const QString &amountFormat, OutDocumentKind kind);

// Builds the header panel and the grid area into the window's layout (the grid area
// stretched); the receiver and recipient lookups send their keys to the window's event
// filter. The grid shows the lines of `lines` in `columns`, edited through the
// out-document delegate.
OutDocumentInputWidgets MakeOutDocumentInputWidgets(QWidget *window, QVBoxLayout *layout,
                                                    const OutDocumentHeaderCaptions &captions,
                                                    const QList<WzGridColumn> &columns,
                                                    OutDocumentLineModel *lines);
