/*
 * Builds the widgets of the return and application windows and holds the steps their forms share.
 * MakeReturnInputWidgets creates header, grid and line lookup; the methods of ReturnInputWidgets
 * then fill, show and read them, and documentInput collects the header and lines for a save. The
 * free functions work on a DocumentInputFrame, whose docId and clean flag are the state they
 * share: typing clears the flag, and a successful save sets both. Functions returning bool tell
 * the caller whether to go on, and have already told the user why not.
 */
#include "returns/ReturnInputWidgets.h"

#include "common/db/DbError.h"
#include "common/messages/Messages.h"
#include "components/ExpandComboBox.h"
#include "components/GridRoutines.h"
#include "components/InputEditBDE.h"
#include "components/LookupRules.h"
#include "components/PendingEditDelegate.h"
#include "components/StatusText.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentEntry.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/DocumentInputFrame.h"
#include "returns/ApplicationStore.h"
#include "returns/ReturnColumns.h"
#include "returns/ReturnLineModel.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The delegate serves several grids: decimalFields names the fields limited to decimal input, and
// pickLists switches the drop-down editors on.
ReturnGridDelegate::ReturnGridDelegate(QList<RtField> decimalFields, bool pickLists,
                                       QObject *parent)
    : PendingEditDelegate(parent), m_decimalFields(std::move(decimalFields)), m_pickLists(pickLists)
{
}

// A drop-down needs three things: pick lists switched on, a WzGridModel behind the index, and
// entries in that column's list. Otherwise the base class makes the editor. Each entry shows the
// name and keeps the stored value as its item data.
QWidget *ReturnGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                          const QModelIndex &index) const
{
    const auto *model = qobject_cast<const WzGridModel *>(index.model());
    if (!m_pickLists || !model || model->column(index.column()).pickList.isEmpty())
        return PendingEditDelegate::createEditor(parent, option, index);
    auto *box = new QComboBox(parent);
    for (const auto &[stored, shown] : model->column(index.column()).pickList)
        box->addItem(shown, stored);
    return box;
}

// Looks the cell up by stored value, not by name, and trims it first so that padding doesn't
// prevent a match. A value not in the list gives -1, which leaves the drop-down without a
// selection instead of showing a wrong entry.
void ReturnGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *box = qobject_cast<QComboBox *>(editor)) {
        box->setCurrentIndex(box->findData(index.data(Qt::EditRole).toString().trimmed()));
        return;
    }
    PendingEditDelegate::setEditorData(editor, index);
}

// Writes the stored value back, never the shown name. With nothing selected, currentData is an
// invalid QVariant, and that is what the model receives.
void ReturnGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                      const QModelIndex &index) const
{
    if (auto *box = qobject_cast<QComboBox *>(editor)) {
        model->setData(index, box->currentData(), Qt::EditRole);
        return;
    }
    PendingEditDelegate::setModelData(editor, model, index);
}

// Drop-down editors fail the cast and are left alone. The field is found through the header's
// field name and not the column number, so the rule holds wherever the column stands.
void ReturnGridDelegate::prepareEditor(QWidget *editor, const QModelIndex &index) const
{
    auto *edit = qobject_cast<QLineEdit *>(editor);
    if (!edit || !index.isValid())
        return;
    const auto field = rtFieldByName(
        index.model()->headerData(index.column(), Qt::Horizontal, GridRole::FieldName).toString());
    if (field && m_decimalFields.contains(*field))
        acceptDecimalsOnly(edit);
}

// Hands the wrapping widget back through gridArea, which must not be null; the cell lookup is
// placed in that area later. The grid area takes the layout's spare height through its stretch of
// 1, and frame.setGrid makes the grid known to the frame's own key and cell functions.
WzDataGrid *MakeReturnGrid(QWidget *window, QVBoxLayout *layout, DocumentInputFrame &frame,
                           const QList<WzGridColumn> &columns, ReturnLineModel *lines,
                           PendingEditDelegate *delegate, QWidget **gridArea)
{
    *gridArea = new QWidget(window);
    auto *gridLayout = new QVBoxLayout(*gridArea);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    auto *grid = new WzDataGrid(*gridArea);
    grid->setObjectName(u"DBGridEh1"_s);
    grid->setColumns(columns);
    grid->setSourceModel(lines);
    grid->setFooterVisible(true);
    grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                          | QAbstractItemView::EditKeyPressed);
    grid->setItemDelegate(delegate);
    gridLayout->addWidget(grid);
    layout->addWidget(*gridArea, 1);
    frame.setGrid(grid, lines, delegate);
    return grid;
}

// Items and values are parallel lists: the value at index i belongs to the item at index i, so
// both must be replaced together.
void FillChoices(TExpandComboBox *box, const QList<ReturnChoice> &choices)
{
    box->clear();
    QStringList values;
    for (const ReturnChoice &c : choices) {
        box->addItem(c.name);
        values << c.value;
    }
    box->setValues(values);
}

// Creates the header from left to right in the order of the label calls, then the grid, then the
// lookup over it. Parents own the widgets; the returned struct holds plain pointers to them.
ReturnInputWidgets MakeReturnInputWidgets(QWidget *window, QVBoxLayout *layout,
                                          DocumentInputFrame &frame,
                                          const ReturnHeaderCaptions &captions,
                                          const QList<WzGridColumn> &columns,
                                          ReturnLineModel *lines, PendingEditDelegate *delegate,
                                          const QString &lookupName, int lookupWidth)
{
    ReturnInputWidgets w;
    auto *header = new QWidget(window);
    header->setObjectName(u"PnlHeader"_s);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(6, 2, 6, 2);
    row->setSpacing(4);
    // Adds label and field to the row as a pair, so the order of the calls is the order on screen.
    const auto label = [&](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, header);
        l->setBuddy(buddy);
        row->addWidget(l);
        row->addWidget(buddy);
        row->addSpacing(8);
        return l;
    };
    const auto box = [&](const QString &name) {
        auto *b = new TExpandComboBox(header);
        b->setObjectName(name);
        b->setMinimumWidth(100);
        return b;
    };
    // Makes a disabled field at least as wide as its widest expected text plus 16 pixels: a text
    // 84 pixels wide gives a minimum of 100.
    const auto number = [&](const QString &name, const QString &widest) {
        auto *e = new QLineEdit(header);
        e->setObjectName(name);
        e->setEnabled(false);
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(widest) + 16);
        return e;
    };
    // An empty type caption means that the window has no type choice. EcombTKLX and LblTKLX are
    // then not created, and callers must not use them.
    if (!captions.type.isEmpty()) {
        w.EcombTKLX = box(u"EcombTKLX"_s);
        w.LblTKLX = label(captions.type, w.EcombTKLX);
    }
    w.IEdtTKKS = new TInputEditBDE(header);
    w.IEdtTKKS->setObjectName(u"IEdtTKKS"_s);
    w.IEdtTKKS->setDataBaseName(u"HIS_DB"_s);
    label(captions.party, w.IEdtTKKS);
    // The hidden edit carries the party's id beside the name shown in IEdtTKKS. It isn't added to
    // the row, and documentInput reads the id from here.
    w.IEdtFHBMBH = new QLineEdit(header);
    w.IEdtFHBMBH->setObjectName(u"IEdtFHBMBH"_s);
    w.IEdtFHBMBH->hide();
    w.ECmbTKR = box(u"ECmbTKR"_s);
    w.LblTKR = label(captions.returner, w.ECmbTKR);
    w.UMEdtRKDH = number(u"UMEdtRKDH"_s, u"000000000000"_s);
    w.UMEdtRKDH->setMaximumWidth(w.UMEdtRKDH->minimumWidth() + 20);
    w.LblRKDH = label(captions.number, w.UMEdtRKDH);
    w.EditDATE = number(u"EditDATE"_s, u"0000.00.00"_s);
    // The minimum width computed by number becomes the maximum, and the minimum then drops to 0,
    // so the date field can shrink in a narrow window but never grow. The maximum must be taken
    // before the minimum is cleared.
    w.EditDATE->setMaximumWidth(w.EditDATE->minimumWidth());
    w.EditDATE->setMinimumWidth(0);
    label(u"开单日期"_s, w.EditDATE);
    w.RKDate = new QDateEdit(QDate::currentDate(), header);
    w.RKDate->setObjectName(u"RKDate"_s);
    w.RKDate->setDisplayFormat(u"yyyy.MM.dd"_s);
    w.RKDate->setCalendarPopup(true);
    w.LblRKDate = label(u"退库日期"_s, w.RKDate);
    row->addStretch(1);
    layout->addWidget(header);

    w.DBGridEh1 = MakeReturnGrid(window, layout, frame, columns, lines, delegate, &w.gridArea);
    // Needs the grid area from the line above, as the lookup is created inside it.
    w.lineLookup = frame.addCellLookup(w.gridArea, lookupName, lookupWidth, svPYM);
    return w;
}

// Hiding the returner at site "4" also changes the key path: keyDown asks whether ECmbTKR is
// visible and goes from the party straight to the grid if not.
void ReturnInputWidgets::showBySite(const ReturnSettings &settings)
{
    const bool site4 = settings.variant(u"4");
    LblTKR->setVisible(!site4);
    ECmbTKR->setVisible(!site4);
    LblRKDate->setVisible(settings.variant(u"3"));
    RKDate->setVisible(settings.variant(u"3"));
}

// Keeps whether any choice came in. documentInput passes this on, so a save can tell an empty list
// from a list in which nothing was chosen.
void ReturnInputWidgets::fillReturners(const QList<ReturnChoice> &choices)
{
    FillChoices(ECmbTKR, choices);
    returnerListLoaded = !choices.isEmpty();
}

// Falls back to the first entry when the preset is "N" or isn't in the list, and selects nothing
// in an empty list. With the values "12" and "15", a preset of "15 " selects index 1 and "99"
// selects index 0.
void ReturnInputWidgets::selectDefaultReturner(const QString &preset)
{
    int at = 0;
    if (preset.trimmed() != u"N"_s) {
        const int found = ECmbTKR->Values().indexOf(preset.trimmed());
        if (found >= 0)
            at = found;
    }
    ECmbTKR->setCurrentIndex(ECmbTKR->count() > 0 ? at : -1);
}

// Goes through all switchable names, so a column hidden under earlier rules is shown again when it
// is no longer in hidden. A name in hidden that is missing from switchable has no effect.
void ReturnInputWidgets::applyColumnRules(const QStringList &switchable, const QStringList &hidden,
                                          const ReturnSettings &settings)
{
    WzDataGrid &grid = *DBGridEh1;
    for (const QString &name : switchable)
        ShowGridField(grid, name, !hidden.contains(name));
    for (int slot = 0; slot < 4; ++slot) {
        const QString name = rtFieldName(rtExtField(slot));
        ShowGridField(grid, name, settings.extFieldInUse(slot));
        if (!settings.extFieldInUse(slot))
            continue;
        // The caption is set by grid position, so the column is searched by field name first; its
        // position isn't assumed.
        for (int at = 0; at < grid.gridColumnCount(); ++at) {
            if (grid.columnFieldName(at) == name)
                grid.setColumnCaption(at, settings.extFieldCaptions[size_t(slot)].trimmed());
        }
    }
}

// Shows a stored date such as "20240305" as "2024.03.05"; text that is not a valid date appears as
// it is. An empty QRRQBC leaves the return date as it was.
void ReturnInputWidgets::showHeader(const ReturnHeader &header)
{
    IEdtTKKS->setText(header.deptName);
    IEdtFHBMBH->setText(header.deptId);
    UMEdtRKDH->setText(header.RCKDH0);
    const QDate made = QDate::fromString(header.KDRQ00, u"yyyyMMdd"_s);
    EditDATE->setText(made.isValid() ? made.toString(u"yyyy.MM.dd"_s) : header.KDRQ00);
    if (!header.QRRQBC.isEmpty())
        RKDate->setDate(QDate::fromString(header.QRRQBC, u"yyyyMMdd"_s));
}

// Tests from the most specific receiver to the most general: open cell lookup, Alt shortcuts,
// party, returner, Tab, and last the grid's own keys. A step that handles the key returns, so
// moving one changes who gets the key.
void ReturnInputWidgets::keyDown(DocumentInputFrame &frame, QObject *sender, int &key,
                                 Qt::KeyboardModifiers shift,
                                 const std::function<void()> &partyLeft,
                                 const std::function<void()> &gridEnter) const
{
    const QString name = rtFieldName(RtField::WZMC00);
    if (frame.cellLookupKey(sender, key))
        return;
    if ((key == Qt::Key_1 || key == Qt::Key_2) && shift == Qt::AltModifier) {
        (key == Qt::Key_1 ? static_cast<QWidget *>(IEdtTKKS) : ECmbTKR)->setFocus();
        key = 0;
        return;
    }
    if (sender == IEdtTKKS) {
        // Enter inside a busy popup still chooses an entry there, so the party isn't left yet.
        if (IEdtTKKS->popupBusy() || !lookupEnterKey(key))
            return;
        // The pick is taken into the header before the focus moves on.
        partyLeft();
        if (ECmbTKR->isVisible())
            ECmbTKR->setFocus();
        else
            frame.toCell(frame.rowOrFirst(), name);
        return;
    }
    if (sender == ECmbTKR && lookupEnterKey(key)) {
        frame.toCell(frame.rowOrFirst(), name);
        key = 0;
        return;
    }
    if (key == Qt::Key_Tab) {
        frame.tabKey(key, shift);
        return;
    }
    frame.gridKey(sender, key, shift, name, gridEnter);
}

// True means that the character is used up and must not reach the grid. Outside editing that is
// every character; with no lines or no current cell, none is.
bool ReturnGridCharacter(DocumentInputFrame &frame, ReturnLineModel &lines, QChar key,
                         const std::function<void(const QString &)> &openLookup)
{
    if (!frame.editing())
        return true;
    if (lines.lineCount() == 0 || !frame.grid()->currentIndex().isValid())
        return false;
    const RtField field = rtFieldByName(frame.currentField()).value_or(RtField::WZMC00);
    // The name comes from a material pick, so no typed character gets into this cell; one that can
    // start a search opens the lookup with it.
    if (field == RtField::WZMC00) {
        if (key == u' ' || key.isDigit() || isAsciiLetter(key))
            openLookup(QString(key));
        return true;
    }
    if (field == RtField::BZSL00 || field == RtField::CRKSL0 || field == RtField::CGJBZ0
        || field == RtField::CKPFJ0 || field == RtField::LSJ000 || field == RtField::PH0000) {
        // The document counts as changed from the first character typed, before the editor has
        // stored a value, and also when the character is dropped below.
        frame.clean = false;
        if (key == u'e' || key == u'E' || key == u'-')
            return true;
    }
    return false;
}

// Moves right to the next visible column that the model accepts typing in, and returns false at
// the end of the row so that the caller can decide about the next line. From column 6, with 7
// hidden and 8 typed, it selects 8. Columns with unknown field names are skipped.
bool ReturnGridStep(DocumentInputFrame &frame, ReturnLineModel &lines)
{
    WzDataGrid &grid = *frame.grid();
    for (int next = grid.selectedGridColumn() + 1; next < grid.gridColumnCount(); ++next) {
        const auto field = rtFieldByName(grid.columnFieldName(next));
        if (!grid.isGridColumnVisible(next) || !field || !lines.isTypedField(*field))
            continue;
        grid.setSelectedGridColumn(next);
        return true;
    }
    return false;
}

// Returns true when there is no problem. An empty message stops the save without a word, and a
// negative row leaves the cursor where it is, so the caller can handle that case itself.
bool ShowReturnProblem(DocumentInputFrame &frame, const std::optional<ReturnLineProblem> &problem)
{
    if (!problem)
        return true;
    if (!problem->message.isEmpty())
        ShowWarning(problem->message);
    if (problem->row >= 0)
        frame.toCell(problem->row, rtFieldName(problem->field));
    return false;
}

// On success the frame takes over the id of the saved document, which a new document didn't have
// before, and counts as clean. After either failure both stay as they were, so the entered lines
// can be saved again. Only the Failed case moves the cursor, to cursorField.
bool ShowReturnSaveResult(DocumentInputFrame &frame, const ReturnSaveResult &result,
                          const QString &failedText, const QString &failedDetail,
                          RtField cursorField)
{
    if (result.outcome == ReturnSaveResult::Outcome::ChangedElsewhere) {
        ShowWarning(result.errorText);
        return false;
    }
    if (result.outcome == ReturnSaveResult::Outcome::Failed) {
        ShowErrorDialog(u"错误"_s, failedText, failedDetail);
        frame.toCell(frame.rowOrFirst(), rtFieldName(cursorField));
        return false;
    }
    frame.docId = result.docId;
    frame.clean = true;
    return true;
}

// Asks the database again through stillEntered, because the document may have been confirmed since
// it was shown. A DbError from that check is reported here and counts as not allowed, so it
// doesn't reach the caller.
bool ReturnModifyAllowed(const QString &docId, const std::function<bool()> &stillEntered)
{
    if (docId.isEmpty()) {
        ShowInfo(u"没有找到要修改的内容！"_s);
        return false;
    }
    try {
        if (!stillEntered()) {
            ShowWarning(u"该入库单已经确认过，无法修改"_s);
            return false;
        }
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
        return false;
    }
    return true;
}

// Both callbacks may throw DbError, which ends in a warning and leaves docId in place. The state
// is checked before the question, so the user isn't asked about a document that can't be deleted.
bool DeleteShownReturn(DocumentInputFrame &frame, const std::function<bool()> &stillEntered,
                       const std::function<bool()> &remove)
{
    if (frame.docId.isEmpty()) {
        ShowInfo(u"出库单号不存在删除失效！"_s);
        return false;
    }
    try {
        if (!stillEntered()) {
            ShowWarning(u"该出库单已经确认过，无法删除"_s);
            return false;
        }
        // The right side runs only after a Yes. A false from remove means that the document
        // changed after the check above.
        if (AskYesNo(u"删除当前出库单所有数据，真的吗?"_s, u"询问"_s) && !remove())
            ShowWarning(ReturnChangedElsewhereMessage());
    } catch (const DbError &) {
        ShowWarning(u"出库明细删除出错！"_s);
        return false;
    }
    frame.docId.clear();
    return true;
}

// Takes a snapshot of the header as it stands. The party's id comes from the hidden edit and not
// from the shown name, so a pick must have been written there first. The date is taken even when
// RKDate is hidden.
ReturnDocumentInput ReturnInputWidgets::documentInput(ReturnEditState state, const QString &docId,
                                                      const QString &docNumber,
                                                      const std::vector<ReturnLine> &lines) const
{
    ReturnDocumentInput input;
    input.state = state;
    input.docId = docId;
    input.docNumber = docNumber;
    input.deptId = IEdtFHBMBH->text();
    input.deptName = IEdtTKKS->text();
    input.returnerId = ECmbTKR->currentValue();
    input.returnerListLoaded = returnerListLoaded;
    input.chosenDate = RKDate->date();
    input.lines = lines;
    return input;
}

// Empties the party's name, number and date but sets the id to partyId, so a window can start with
// a preset party. Returner and return date keep their values.
void ReturnInputWidgets::clearHeader(const QString &partyId)
{
    IEdtTKKS->clear();
    IEdtFHBMBH->setText(partyId);
    UMEdtRKDH->clear();
    EditDATE->clear();
}

QString ReturnBrowseHint()
{
    return u"  Ctrl+Del删除一行   Ins 插入一行"_s;
}

// States other than Add and Modify leave the status text unchanged.
void ShowReturnEditHint(ReturnEditState state)
{
    if (state == ReturnEditState::Add)
        ShowStatusText(u"增加 Ctrl+Del删除一行   Ins 插入一行"_s);
    else if (state == ReturnEditState::Modify)
        ShowStatusText(u"修改 Ctrl+Del删除一行   Ins 插入一行"_s);
}

// The application's header has a storeroom lookup and a number field, and no returner or dates.
// The two hidden edits are not in the row; the window reaches them through the returned struct.
ApplicationHeaderWidgets MakeApplicationHeader(QWidget *window, QVBoxLayout *layout)
{
    ApplicationHeaderWidgets h;
    auto *header = new QWidget(window);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(6, 2, 6, 2);
    row->setSpacing(4);
    h.IEdtQLCK = new TInputEditBDE(header);
    h.IEdtQLCK->setObjectName(u"IEdtQLCK"_s);
    h.IEdtQLCK->setDataBaseName(u"HIS_DB"_s);
    h.IEdtQLCK->setDispWinWidth(400);
    h.IEdtQLCK->setMinimumWidth(160);
    h.IEdtQLCK->setQueryOption(ApplicationStoreroomLookupOption());
    h.IEdtQLCK->setInputFieldIndex(svPYM);
    auto *storeLabel = new QLabel(u"退库仓库"_s, header);
    storeLabel->setBuddy(h.IEdtQLCK);
    row->addWidget(storeLabel);
    row->addWidget(h.IEdtQLCK);
    row->addSpacing(12);
    h.EditCKBMBH = new QLineEdit(header);
    h.EditCKBMBH->setObjectName(u"EditCKBMBH"_s);
    h.EditCKBMBH->hide();
    h.EditCKBMMC = new QLineEdit(header);
    h.EditCKBMMC->setObjectName(u"EditCKBMMC"_s);
    h.EditCKBMMC->hide();
    h.UMEdtRKDH = new QLineEdit(header);
    h.UMEdtRKDH->setObjectName(u"UMEdtRKDH"_s);
    h.UMEdtRKDH->setEnabled(false);
    h.UMEdtRKDH->setMinimumWidth(h.UMEdtRKDH->fontMetrics().horizontalAdvance(u"000000000000"_s)
                                 + 16);
    // Leaves 20 pixels of room above the minimum, so the stretch at the end takes the rest of the
    // row.
    h.UMEdtRKDH->setMaximumWidth(h.UMEdtRKDH->minimumWidth() + 20);
    h.LblRKDH = new QLabel(u"入库单号"_s, header);
    row->addWidget(h.LblRKDH);
    row->addWidget(h.UMEdtRKDH);
    row->addStretch(1);
    layout->addWidget(header);

    return h;
}
