/*
 * Builds the header row and line grid of an outgoing stock document and carries the behaviour its
 * windows share. MakeOutDocumentInputWidgets creates the controls, and attach then ties them to a
 * DocumentInputFrame. From there a document is loaded with showHeader and showLines or begun with
 * clearForAdd, edited through the key handlers, collected by documentInput and written by
 * SaveOutDocument. The frame's clean flag records whether edits are pending, while staffId,
 * staffFilled, shownRow and lastQuantity carry choices from one event to the next.
 */
#include "documents/OutDocumentInputWidgets.h"

#include "common/db/DbError.h"
#include "common/db/ServerClock.h"
#include "common/db/SqlHelpers.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/text/AmountRounding.h"
#include "common/text/TextRoutines.h"
#include "components/ExpandComboBox.h"
#include "components/GridRoutines.h"
#include "components/LookupRules.h"
#include "components/InputEditBDE.h"
#include "components/StatusText.h"
#include "components/WzDataGrid.h"
#include "documents/DocumentEntry.h"
#include "documents/DocumentStatus.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/DocumentInputFrame.h"
#include "documents/OutDocumentGridDelegate.h"
#include "documents/OutDocumentLineModel.h"
#include "documents/OutDocumentRules.h"

#include <QAbstractItemView>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

// Lists the columns in display order. Both the joined GGXH00 column and the separate GG0000 and
// WZXH00 columns are included, because applyColumnRules decides later which of them are seen.
// LSJE00 and MJRQ00 exist only for the StockOut kind.
QList<WzGridColumn> OutDocumentLineColumns(const QString &amountFormat, OutDocumentKind kind)
{
    const bool stockOut = kind == OutDocumentKind::StockOut;
    // Clears the read-only flag on columns made by the number and date helpers, so that the user
    // can type into them.
    const auto typed = [](WzGridColumn c) {
        c.readOnly = false;
        return c;
    };
    QList<WzGridColumn> columns {
        WithFooter(ReadOnlyColumn(u"WZMC00"_s, u"名称"_s, 220), FooterKind::Text, u"合计："_s),
        WithFooter(ReadOnlyColumn(u"WZLBMC"_s, u"类别"_s, 80), FooterKind::Count),
        ReadOnlyColumn(u"GJMC00"_s, u"国别"_s, 50),
        WzGridColumn {u"GGXH00"_s, u"规格+型号"_s, 160},
        ReadOnlyColumn(u"GG0000"_s, u"规格"_s, 140),
        WzGridColumn {u"WZXH00"_s, u"型号"_s, 70},
        ReadOnlyColumn(u"WZDW00"_s, u"单位"_s, 45),
        typed(NumberColumn(u"CRKSL0"_s, u"数量"_s, 70)),
        NumberColumn(u"JCS000"_s, u"库存数"_s, 70),
        NumberColumn(u"CKPFJ0"_s, u"单价"_s, 70),
        WithFooter(NumberColumn(u"C_CKJE"_s, u"金额"_s, 80, amountFormat), FooterKind::Sum),
    };
    if (stockOut)
        columns << NumberColumn(u"LSJE00"_s, u"零售金额"_s, 80, amountFormat);
    columns << NumberColumn(u"WZJCL0"_s, u"加成率"_s, 55)
            << NumberColumn(u"LSJ000"_s, u"零售单价"_s, 70)
            << ReadOnlyColumn(u"CJMC00"_s, u"厂家名称"_s, 160)
            << WzGridColumn {u"PH0000"_s, u"批号"_s, 90}
            << YmdColumn(u"SXRQ00"_s, u"失效日期"_s, 85)
            << WzGridColumn {u"BZ0000"_s, u"备注"_s, 120};
    columns << ExtFieldColumns();
    if (stockOut)
        columns << HiddenColumn(typed(YmdColumn(u"MJRQ00"_s, u"灭菌日期"_s, 85)));
    return columns;
}

// Creates the controls and returns pointers to them; the Qt parents own the widgets. The line
// model is kept by pointer here and in the delegate, so it has to outlive both.
OutDocumentInputWidgets MakeOutDocumentInputWidgets(QWidget *window, QVBoxLayout *layout,
                                                    const OutDocumentHeaderCaptions &captions,
                                                    const QList<WzGridColumn> &columns,
                                                    OutDocumentLineModel *lines)
{
    OutDocumentInputWidgets w;
    auto *header = new QWidget(window);
    header->setObjectName(u"PnlHeader"_s);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(6, 2, 6, 2);
    row->setSpacing(4);
    // Each call appends its label to the row at once, so the order of the calls below is the order
    // on screen.
    const auto label = [&](const QString &text) {
        auto *l = new QLabel(text, header);
        row->addWidget(l);
        return l;
    };
    label(captions.type);
    w.ECmbRKLX = new TExpandComboBox(header);
    w.ECmbRKLX->setObjectName(u"ECmbRKLX"_s);
    w.ECmbRKLX->setMinimumWidth(100);
    row->addWidget(w.ECmbRKLX);
    // The buddy makes Alt+1 jump to the type box; OutDocumentKeyDown handles the same key for
    // events that reach it first.
    label(u"(&1)"_s)->setBuddy(w.ECmbRKLX);
    row->addSpacing(8);
    label(captions.receiver);
    w.IEdtSHF = new TInputEditBDE(header);
    w.IEdtSHF->setObjectName(u"IEdtSHF"_s);
    w.IEdtSHF->setDataBaseName(u"HIS_DB"_s);
    w.IEdtSHF->setDispWinWidth(420);
    w.IEdtSHF->setMinimumWidth(200);
    w.IEdtSHF->setMaximumWidth(320);
    // The window receives this editor's events before the editor does, so the window's eventFilter
    // decides what happens to its keys.
    w.IEdtSHF->installEventFilter(window);
    row->addWidget(w.IEdtSHF);
    w.EditSHFMC = new QLineEdit(header);
    w.EditSHFMC->setObjectName(u"EditSHFMC"_s);
    w.EditSHFMC->setReadOnly(true);
    w.EditSHFMC->setMinimumWidth(200);
    w.EditSHFMC->setMaximumWidth(320);
    row->addWidget(w.EditSHFMC);
    // A hidden holder for the receiver's id, deliberately outside the layout. receiverLeft
    // compares new picks with it and documentInput reads it.
    w.IEdtSHBMBH = new QLineEdit(header);
    w.IEdtSHBMBH->setObjectName(u"IEdtSHBMBH"_s);
    w.IEdtSHBMBH->hide();
    row->addSpacing(8);
    w.LblLYR = label(captions.recipient);
    w.ECmbLYR = new TExpandComboBox(header);
    w.ECmbLYR->setObjectName(u"ECmbLYR"_s);
    w.ECmbLYR->setMinimumWidth(110);
    row->addWidget(w.ECmbLYR);
    w.IEdtLYR = new TInputEditBDE(header);
    w.IEdtLYR->setObjectName(u"IEdtLYR"_s);
    w.IEdtLYR->setDataBaseName(u"HIS_DB"_s);
    w.IEdtLYR->setDispWinWidth(380);
    w.IEdtLYR->setMinimumWidth(110);
    w.IEdtLYR->setQueryOption(RecipientLookupOption());
    w.IEdtLYR->installEventFilter(window);
    row->addWidget(w.IEdtLYR);
    row->addSpacing(8);
    label(u"开单日期"_s);
    w.EditDATE = new QLineEdit(header);
    w.EditDATE->setObjectName(u"EditDATE"_s);
    w.EditDATE->setEnabled(false);
    w.EditDATE->setMaximumWidth(w.EditDATE->fontMetrics().horizontalAdvance(u"0000.00.00"_s) + 16);
    row->addWidget(w.EditDATE);
    w.LblRKDate = label(captions.date);
    w.RKDate = MakeDatePicker(header, u"RKDate"_s);
    row->addWidget(w.RKDate);
    // The date picker starts hidden and appears only when showBySettings finds variant 3.
    w.LblRKDate->hide();
    w.RKDate->hide();
    w.LblRKDH = label(captions.number);
    w.UMEdtRKDH = new QLineEdit(header);
    w.UMEdtRKDH->setObjectName(u"UMEdtRKDH"_s);
    w.UMEdtRKDH->setReadOnly(true);
    w.UMEdtRKDH->setFocusPolicy(Qt::NoFocus);
    w.UMEdtRKDH->setMinimumWidth(w.UMEdtRKDH->fontMetrics().horizontalAdvance(u"000000000000"_s)
                                 + 16);
    w.UMEdtRKDH->setMaximumWidth(w.UMEdtRKDH->minimumWidth() + 20);
    row->addWidget(w.UMEdtRKDH);
    row->addSpacing(8);
    label(u"库存:"_s);
    w.LabKC = new QLabel(header);
    w.LabKC->setObjectName(u"LabKC"_s);
    w.LabKC->setMinimumWidth(60);
    row->addWidget(w.LabKC);
    row->addStretch(1);
    layout->addWidget(header);

    w.gridArea = new QWidget(window);
    w.gridArea->setObjectName(u"PnlGrid"_s);
    auto *gridLayout = new QVBoxLayout(w.gridArea);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    w.DBGridEh1 = new WzDataGrid(w.gridArea);
    w.DBGridEh1->setObjectName(u"DBGridEh1"_s);
    w.DBGridEh1->setColumns(columns);
    w.DBGridEh1->setSourceModel(lines);
    w.DBGridEh1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                                 | QAbstractItemView::EditKeyPressed);
    // A view does not take ownership of its item delegate, so the window is made the parent.
    w.delegate = new OutDocumentGridDelegate(lines, window);
    w.lines = lines;
    w.DBGridEh1->setItemDelegate(w.delegate);
    gridLayout->addWidget(w.DBGridEh1);
    layout->addWidget(w.gridArea, 1);
    return w;
}

// The order matters: the first step shows either the staff list or the staff lookup, and variant 4
// may then hide what was just shown. With hideRecipientLookup false, variant 4 removes the label
// and list but leaves a visible lookup in place.
void OutDocumentInputWidgets::showBySettings(const OutDocumentSettings &settings,
                                            bool hideRecipientLookup)
{
    const bool byList = settings.recipientFromList();
    ECmbLYR->setVisible(byList);
    IEdtLYR->setVisible(!byList);
    if (settings.variant(u"3")) {
        LblRKDate->show();
        RKDate->show();
        RKDate->setDate(ServerClock::now().date());
    }
    if (settings.variant(u"4")) {
        LblLYR->hide();
        ECmbLYR->hide();
        if (hideRecipientLookup)
            IEdtLYR->hide();
    }
}

void OutDocumentInputWidgets::applyColumnRules(const OutDocumentSettings &settings,
                                               bool sterilisation)
{
    WzDataGrid &grid = *DBGridEh1;
    // Variant 9 swaps the separate specification and model columns for the single joined one, so
    // the two forms are not shown together.
    const bool joined = settings.variant(u"9");
    ShowGridField(grid, u"WZJCL0"_s, OutDocumentSettings::yes(settings.showMarkup));
    ShowGridField(grid, u"LSJ000"_s, OutDocumentSettings::yes(settings.showRetail));
    ShowGridField(grid, u"GG0000"_s, !joined);
    ShowGridField(grid, u"WZXH00"_s, !joined);
    ShowGridField(grid, u"GGXH00"_s, joined);
    for (int k = 0; k < 4; ++k) {
        const QString field = ckFieldName(ckExtField(k));
        const bool inUse = settings.extFieldInUse(k);
        ShowGridField(grid, field, inUse);
        if (inUse)
            SetGridFieldCaption(grid, field, settings.extFieldCaptions[size_t(k)].trimmed());
    }
    // The caller passes sterilisation only for a grid that has the MJRQ00 column, which
    // OutDocumentLineColumns adds for StockOut alone.
    if (sterilisation)
        ShowGridField(grid, u"MJRQ00"_s, OutDocumentSettings::yes(settings.sterilisationDate));
}

// Fills the header from a saved document and puts it in its display form, with the receiver shown
// in the read-only box in place of the lookup. It queries the staff member by id, so it needs the
// HIS connection.
void OutDocumentInputWidgets::showHeader(const StockOutHeader &header, bool withDate,
                                         bool recipientName)
{
    // A type code missing from the list gives index -1, which leaves the box without a selection.
    ECmbRKLX->setCurrentIndex(int(ECmbRKLX->Values().indexOf(header.RCKLX0)));
    IEdtSHBMBH->setText(header.SHBMBH);
    IEdtSHF->hide();
    IEdtSHF->setEnabled(false);
    EditSHFMC->show();
    EditSHFMC->setText(header.SHBMMC);
    LblRKDH->show();
    UMEdtRKDH->show();
    UMEdtRKDH->setText(header.RCKDH0);
    EditDATE->setText(FormatDate8(header.KDRQ00));
    if (withDate && !header.QRRQBC.isEmpty()) {
        // The stored form is eight digits, such as 20240305 for 5 March 2024. Empty or unreadable
        // text leaves the picker's date as it was.
        const QDate date = QDate::fromString(header.QRRQBC, u"yyyyMMdd"_s);
        if (date.isValid())
            RKDate->setDate(date);
    }
    // Items and Values are parallel lists, matched by index, so they are cleared and filled
    // together. Here they get just the one saved staff member, not the whole department.
    ECmbLYR->clear();
    ECmbLYR->Values().clear();
    staffFilled = false;
    const std::optional<StaffEntry> staff = StaffMember(hisDb(), header.CGYGBH);
    if (staff) {
        ECmbLYR->addItem(staff->name);
        ECmbLYR->Values() << staff->id;
        ECmbLYR->setCurrentIndex(0);
        staffFilled = true;
    }
    // The saved id is kept even when the staff member is not found, so saving again does not lose
    // it where the lookup is used.
    staffId = header.CGYGBH;
    if (recipientName)
        IEdtLYR->setText(header.CGYGXM);
    else
        IEdtLYR->setText(staff ? staff->name : QString());
}

// Empties the header for a window with no document, leaving the receiver in its read-only form.
// The lines are not touched.
void OutDocumentInputWidgets::clearHeader()
{
    IEdtSHF->hide();
    IEdtSHF->clear();
    IEdtSHBMBH->clear();
    EditSHFMC->show();
    EditSHFMC->clear();
    UMEdtRKDH->clear();
    LabKC->clear();
    ECmbLYR->clear();
    ECmbLYR->Values().clear();
    staffFilled = false;
    IEdtLYR->clear();
    staffId.clear();
}

// Starts a new document with one blank line to type into. The zero-line marks are removed first,
// so the red of an earlier save attempt does not carry over.
void OutDocumentInputWidgets::clearForAdd()
{
    lines->setZeroLinesMarked(false);
    lines->setLines({OutDocumentLine {}});
    IEdtSHF->clear();
    // The result list is cleared along with the text because receiverLeft reads the pick from it;
    // the staff lookup below needs the same for staffLeft.
    IEdtSHF->clearResultList();
    IEdtSHBMBH->clear();
    EditSHFMC->clear();
    // The staff entries stay in the box, but with index -1 staffChoice reports nobody until one is
    // picked or fillStaff runs.
    ECmbLYR->setCurrentIndex(-1);
    IEdtLYR->clear();
    IEdtLYR->clearResultList();
    staffId.clear();
    LblRKDH->hide();
    UMEdtRKDH->clear();
    UMEdtRKDH->hide();
    LabKC->clear();
    IEdtSHF->setFocus();
}

// Loads the staff of a department and preselects the first. An empty department leaves staffFilled
// false and nothing selected.
void OutDocumentInputWidgets::fillStaff(const QString &deptId)
{
    ECmbLYR->clear();
    ECmbLYR->Values().clear();
    const QList<StaffEntry> staff = DepartmentStaff(hisDb(), deptId);
    for (const StaffEntry &e : staff) {
        ECmbLYR->addItem(e.name);
        ECmbLYR->Values() << e.id;
    }
    staffFilled = !staff.isEmpty();
    ECmbLYR->setCurrentIndex(staffFilled ? 0 : -1);
}

// Returns the recipient's id from whichever control the settings put in use, or an empty string
// for nobody. In lookup mode the text decides: staffId may still hold an earlier pick, but it is
// ignored once the text is blank.
QString OutDocumentInputWidgets::staffChoice(const OutDocumentSettings &settings) const
{
    if (settings.recipientFromList())
        return staffFilled && ECmbLYR->currentIndex() >= 0 ? ECmbLYR->currentValue().trimmed()
                                                           : QString();
    return IEdtLYR->text().trimmed().isEmpty() ? QString() : staffId;
}

void OutDocumentInputWidgets::staffLeft()
{
    if (IEdtLYR->text().trimmed().isEmpty())
        return;
    const QString id = LookupPickValue(IEdtLYR->ResultList(), IEdtLYR->text(), 5, 4);
    if (!id.isEmpty())
        staffId = id;
}

// Takes over the receiver picked in the lookup and returns its id only when it differs from the
// current one. The picked output is also set when the same receiver is picked again, so a caller
// can tell a repeated pick from no pick at all.
QString OutDocumentInputWidgets::receiverLeft(QString *picked)
{
    if (IEdtSHF->text().trimmed().isEmpty())
        return {};
    const QStringList values = IEdtSHF->ResultList();
    const QString id = LookupPickValue(values, IEdtSHF->text(), 5, 4);
    if (picked && !id.isEmpty())
        *picked = id;
    // Stopping on an unchanged id also avoids reloading the staff, which would reset the chosen
    // recipient to the first in the list.
    if (id.isEmpty() || id == IEdtSHBMBH->text())
        return {};
    IEdtSHBMBH->setText(id);
    EditSHFMC->setText(values.value(0).trimmed());
    fillStaff(id);
    return id;
}

// Reads the receiver from the control on screen. A lookup left blank falls back to the name box,
// which still holds the last accepted receiver.
QString OutDocumentInputWidgets::receiverText() const
{
    const QString text = IEdtSHF->isVisible() ? IEdtSHF->text() : EditSHFMC->text();
    return text.trimmed().isEmpty() ? EditSHFMC->text() : text;
}

QWidget *OutDocumentInputWidgets::receiverControl() const
{
    return IEdtSHF->isVisible() ? static_cast<QWidget *>(IEdtSHF) : EditSHFMC;
}

// Shows the stock of the batch on the line just entered. Remembering the row in shownRow spares a
// query when the same row is reported again.
void OutDocumentInputWidgets::currentLineChanged(int row)
{
    if (row == shownRow || row < 0 || row >= lines->lineCount())
        return;
    shownRow = row;
    const QString batch = lines->line(row)[CkField::KCID00].trimmed();
    if (batch.isEmpty())
        return;
    try {
        LabKC->setText(BatchStock(hisDb(), batch));
    } catch (const DbError &) {
        // A failed read only blanks the label, since a dialog here would interrupt plain movement
        // through the grid.
        LabKC->clear();
    }
}

// Snapshots the controls for checking and saving without validating anything. The receiver's id
// and name come from the holder and the name box, not from the lookup text, so half-typed text is
// not saved.
StockOutDocumentInput OutDocumentInputWidgets::documentInput(StockOutEditState state,
                                                             const QString &docId) const
{
    StockOutDocumentInput input;
    input.state = state;
    input.docId = docId;
    input.docNumber = UMEdtRKDH->text().trimmed();
    input.typeCode = ECmbRKLX->currentValue();
    input.typeName = ECmbRKLX->currentText().trimmed();
    input.receiverId = IEdtSHBMBH->text().trimmed();
    input.receiverName = EditSHFMC->text().trimmed();
    input.chosenDate = RKDate->date();
    input.lines = lines->lines();
    return input;
}

// Reports a failed check and puts the cursor where it can be corrected. An empty message moves the
// cursor silently, and the receiver takes precedence over a line when both are given.
bool CheckOutDocument(DocumentInputFrame &frame, const OutDocumentInputWidgets &w,
                      const StockOutCheck &check)
{
    if (check.ok)
        return true;
    if (!check.message.isEmpty())
        ShowWarning(check.message);
    if (check.focusReceiver)
        w.receiverControl()->setFocus();
    else if (check.row >= 0)
        frame.toCell(check.row, ckFieldName(check.field));
    return false;
}

// Saves and reports the outcome to the user. Only a completed save returns a result and updates
// the frame's clean flag and docId; every other outcome returns nullopt and leaves both alone, so
// the edits still count as unsaved.
std::optional<StockOutSaveResult> SaveOutDocument(DocumentInputFrame &frame,
                                                  OutDocumentInputWidgets &w,
                                                  const OutDocumentSettings &settings,
                                                  const StockOutDocumentInput &input,
                                                  const QString &zeroQuestion,
                                                  const QString &changedMessage)
{
    StockOutSaver saver(*frmDB, settings);
    // The saver calls back for a row it wants confirmed. The cell is moved there first, so the
    // user sees which line the question is about.
    const StockOutSaveResult result = saver.save(input, [&](int row) {
        frame.toCell(row, ckFieldName(CkField::CRKSL0));
        return AskYesNo(zeroQuestion, u"询问"_s);
    });
    const QString name = ckFieldName(CkField::WZMC00);
    switch (result.outcome) {
    case StockOutSaveResult::Outcome::CorrectZeroLines:
        // Marking the lines makes the delegate paint them red, so the user can find the ones to
        // correct.
        w.lines->setZeroLinesMarked(true);
        frame.toCell(frame.rowOrFirst(), name);
        return std::nullopt;
    case StockOutSaveResult::Outcome::ChangedElsewhere:
        ShowWarning(changedMessage);
        return std::nullopt;
    case StockOutSaveResult::Outcome::Failed:
        ShowErrorDialog(u"错误"_s, RaisedMessage(result.errorText), result.errorText);
        frame.toCell(frame.rowOrFirst(), name);
        return std::nullopt;
    case StockOutSaveResult::Outcome::Saved:
        break;
    }
    frame.clean = true;
    // A save can end with the document removed; the id is then emptied so that later steps do not
    // refer to a document that no longer exists.
    frame.docId = result.documentRemoved ? QString() : result.docId;
    return result;
}

// Finishes the current line on Enter and opens a new one, unless the quantity exceeds the stock.
// With readStock the stock is queried afresh; otherwise the figure in the label is used.
void EndOutDocumentLine(DocumentInputFrame &frame, OutDocumentInputWidgets &w, bool readStock)
{
    const int row = frame.currentRow();
    frame.toCell(row, ckFieldName(CkField::CRKSL0));
    QString stockText = w.LabKC->text();
    bool noBatch = false;
    if (readStock) {
        // The stock of the line's own batch as it is now; a line without a batch cannot end.
        const QString batch = row >= 0 ? w.lines->line(row)[CkField::KCID00].trimmed() : QString();
        noBatch = batch.isEmpty();
        if (!noBatch) {
            try {
                stockText = BatchStock(hisDb(), batch);
                w.LabKC->setText(stockText);
            } catch (const DbError &e) {
                ShowErrorDialog(u"错误"_s, e);
                // Without a stock figure the line can be neither accepted nor refused, so the
                // cursor simply stays on the quantity.
                return;
            }
        }
    }
    // Stock is rounded to two decimals before comparing: 12.346 becomes 12.35, so a quantity of
    // 12.3 passes and 12.4 is refused. A quantity equal to the stock is accepted.
    const long double stock = std::nearbyint(DecimalOrZero(stockText) * 100.0L) / 100.0L;
    if (noBatch || stock < DecimalOrZero(w.lastQuantity)) {
        ShowMsg(OverStockOnEnterMessage(), 3);
        return;
    }
    frame.toCell(w.lines->appendLine(), ckFieldName(CkField::WZMC00));
}

// Moves the cell onward on Enter and returns false, or returns true when no further stop is left
// on the line and the caller should end it. An empty grid gets its first line, and the name column
// jumps directly to the quantity.
bool OutDocumentGridEnter(DocumentInputFrame &frame, OutDocumentLineModel &lines)
{
    const QString name = ckFieldName(CkField::WZMC00);
    if (lines.lineCount() == 0) {
        frame.toCell(lines.appendLine(), name);
        return false;
    }
    if (frame.currentField() == name) {
        frame.toCell(frame.currentRow(), ckFieldName(CkField::CRKSL0));
        return false;
    }
    WzDataGrid &grid = *frame.grid();
    for (int next = grid.selectedGridColumn() + 1; next < grid.gridColumnCount(); ++next) {
        if (!grid.isGridColumnVisible(next))
            continue;
        // Enter stops at the columns the user may type into.
        const auto field = ckFieldByName(grid.columnFieldName(next));
        if (!field || !OutDocumentLineModel::isTypedField(*field))
            continue;
        // This compares the order of the CkField values, not the column positions, so moving
        // JCS000 within the enum changes where Enter stops.
        if (int(*field) >= int(CkField::JCS000))
            break;
        grid.setSelectedGridColumn(next);
        return false;
    }
    return true;
}

// Deletes the shown document after a question. False means that the entry check or the deletion
// failed; true means that the window should drop the document from view.
bool DeleteOutDocument(DocumentInputFrame &frame, qint64 store, OutDocumentKind kind,
                       const OutDocumentDeleteTexts &texts)
{
    if (!ShownDocumentEntered(hisDb(), frame.docId, texts.missing, texts.confirmed))
        return false;
    if (AskYesNo(texts.question, u"询问"_s)) {
        const StockOutDeleteResult result = DeleteStockOut(hisDb(), frame.docId, store, kind);
        switch (result.outcome) {
        case StockOutDeleteResult::Outcome::Deleted:
            break;
        case StockOutDeleteResult::Outcome::ChangedElsewhere:
            ShowWarning(texts.changed);
            break;
        case StockOutDeleteResult::Outcome::Failed:
            ShowErrorDialog(u"错误"_s, texts.failed, result.errorText);
            return false;
        }
    }
    // A deletion, a change made elsewhere and a "no" to the question all arrive here, so the id is
    // cleared in each of these cases.
    frame.docId.clear();
    return true;
}

// Switches the receiver from the name box to the lookup for adding or modifying; Browse changes
// nothing. When modifying, the current name is copied over so the lookup does not open blank.
void OutDocumentInputWidgets::showEditState(StockOutEditState state)
{
    if (state == StockOutEditState::Browse)
        return;
    if (state == StockOutEditState::Add)
        EditDATE->setText(GetServerDateText());
    else
        IEdtSHF->setText(EditSHFMC->text());
    IEdtSHF->show();
    EditSHFMC->hide();
    ShowStatusText(state == StockOutEditState::Add ? StockOutAddHint() : StockOutModifyHint());
}

void OutDocumentInputWidgets::showPickedLine(DocumentInputFrame &frame, int row,
                                             const OutDocumentLine &line)
{
    lines->setLine(row, line);
    frame.clean = false;
    LabKC->setText(line[CkField::JCS000]);
    // Marking the row as shown keeps a later row-change signal from querying the stock that came
    // with the pick.
    shownRow = row;
}

// Routes a key press by priority: Tab, Alt+1, the cell lookup, the header controls and finally the
// grid. Setting key to 0 marks it as used, so nothing later acts on it.
void OutDocumentKeyDown(DocumentInputFrame &frame, OutDocumentInputWidgets &w, QObject *sender,
                        int &key, Qt::KeyboardModifiers shift,
                        const std::function<void()> &receiverEnter,
                        const std::function<void()> &enter)
{
    const QString name = ckFieldName(CkField::WZMC00);
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        frame.tabKey(key, shift);
        return;
    }
    if (shift.testFlag(Qt::AltModifier) && key == Qt::Key_1) {
        w.ECmbRKLX->setFocus();
        key = 0;
        return;
    }
    if (frame.cellLookupKey(sender, key))
        return;
    if (sender == w.IEdtSHF || sender == w.IEdtLYR) {
        auto *lookup = static_cast<TInputEditBDE *>(sender);
        // While the popup is busy the key belongs to it, so Enter picks an entry there and does
        // not leave the field.
        if (lookup->popupBusy() || !lookupEnterKey(key))
            return;
        if (lookup == w.IEdtSHF) {
            receiverEnter();
        } else {
            // The pick is stored before the cursor moves to the grid, so staffId is already
            // current when the lines are edited.
            w.staffLeft();
            frame.toCell(frame.rowOrFirst(), name);
        }
        return;
    }
    if (sender == w.ECmbLYR && lookupEnterKey(key)) {
        frame.toCell(frame.rowOrFirst(), name);
        key = 0;
        return;
    }
    if (frame.gridKey(sender, key, shift, name, enter) == LineGridKey::Removed)
        frame.clean = false;
}

// Handles a typed character and returns true when the cell editor must not receive it. The name
// column is never edited in place: a letter, digit or space opens the lookup with that character,
// and other characters are swallowed.
bool OutDocumentGridChar(DocumentInputFrame &frame, OutDocumentLineModel &lines, QChar key,
                         const std::function<void(const QString &)> &openLookup)
{
    if (lines.lineCount() == 0 || !frame.grid()->currentIndex().isValid())
        return false;
    // A column without a known field is treated as the name column.
    const CkField field = ckFieldByName(frame.currentField()).value_or(CkField::WZMC00);
    if (field == CkField::WZMC00) {
        if (key == u' ' || key.isDigit() || isAsciiLetter(key))
            openLookup(QString(key));
        return true;
    }
    // Model, unit and quantity take no exponent and no sign.
    if (field == CkField::WZXH00 || field == CkField::WZDW00 || field == CkField::CRKSL0) {
        frame.clean = false;
        if (key == u'e' || key == u'E' || key == u'-')
            return true;
    }
    return false;
}

// Connects the grid, model and frame. The lambdas capture this object's address, so attach must be
// called on the instance that the window keeps, and that instance must not be moved or destroyed
// while the connections live.
void OutDocumentInputWidgets::attach(DocumentInputFrame &frame)
{
    frame.setGrid(DBGridEh1, lines, delegate);
    DocumentInputFrame *f = &frame;
    QObject::connect(lines, &OutDocumentLineModel::lineEdited, &frame, [f] { f->clean = false; });
    QObject::connect(lines, &OutDocumentLineModel::quantityTyped, &frame,
                     [this](const QString &quantity) { lastQuantity = quantity; });
    // The selection model belongs to the model set on the view, so this connection needs the
    // source model in place and would be lost if another were set.
    QObject::connect(DBGridEh1->selectionModel(), &QItemSelectionModel::currentRowChanged, &frame,
                     [this, f] { currentLineChanged(f->currentRow()); });
    // The pick is taken over only during editing, so leaving the field while browsing cannot
    // change staffId.
    frame.onLeave(IEdtLYR, [this, f] {
        if (f->editing())
            staffLeft();
    });
}

void OutDocumentInputWidgets::showLines(DocumentInputFrame &frame, const QString &docId)
{
    lines->setLines(LoadStockOutLines(hisDb(), docId));
    // Resetting shownRow makes row 0 count as new even if row 0 of the previous document was shown
    // last, so its stock is read again.
    shownRow = -1;
    if (lines->lineCount() > 0)
        frame.toCell(0, ckFieldName(CkField::WZMC00));
}
