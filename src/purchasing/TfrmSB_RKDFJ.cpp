/*
 * Edits the accessories of one stock-in line in a dialog. FormShow takes the line's id from the
 * hand-off value and its quantity from the read-only fields, so setLine has to run before the
 * dialog is shown. The rows live in m_rows, which the grid displays and m_entry edits;
 * SaveAccessories gets the whole model, for a save and for a delete alike. Adding, modifying and
 * deleting start with documentOpen, which reads the stored status, and setEditState then decides
 * which buttons and whether the grid can be used.
 */
#include "purchasing/TfrmSB_RKDFJ.h"

#include "common/session/HandOff.h"
#include "common/messages/Messages.h"
#include "common/db/UnitDB.h"
#include "components/InputEditBDE.h"
#include "components/WzDataGrid.h"
#include "documents/DocumentStatus.h"
#include "purchasing/EquipmentAccessories.h"
#include "purchasing/EquipmentGridEntry.h"
#include "purchasing/EquipmentLookups.h"
#include "purchasing/EquipmentRowModel.h"
#include "documents/DocumentQueryWidgets.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kHint = u"提示"_s;

} // namespace

TfrmSB_RKDFJ::TfrmSB_RKDFJ(QWidget *parent) : EquipmentDialog(parent)
{
    setObjectName(u"frmSB_RKDFJ"_s);
    setWindowTitle(AccessoriesTitle());
    m_rows = new EquipmentRowModel(AccessoryFields(), u"FJMXID"_s, this);
    m_rows->setTypedFields(AccessoryTypedFields());
    // The callback reads m_lineQuantity through this each time it runs, so it works with the
    // quantity FormShow stores later, not with the empty string the member holds here.
    m_rows->setDerive([this](EquipmentRowModel &rows, int row, const QString &field) {
        DeriveAccessory(rows, row, field, m_lineQuantity);
    });

    const auto [layout, bar] = MakeEquipmentFrame(this);
    TBtnAdd = addToolButton(this, bar, u"TBtnAdd"_s, u"增加(&A)"_s);
    TBtnDelete = addToolButton(this, bar, u"TBtnDelete"_s, u"删除(&D)"_s);
    TBtnEdit = addToolButton(this, bar, u"TBtnEdit"_s, u"修改(&E)"_s);
    TBtnSave = addToolButton(this, bar, u"TBtnSave"_s, u"保存(&S)"_s);
    TBtnCancel = addToolButton(this, bar, u"TBtnCancel"_s, u"取消(&C)"_s);
    TBtnRefresh = addToolButton(this, bar, u"TBtnRefresh"_s, u"刷新(R)"_s);
    // The button is hidden, but its handler is still the one way the rows are loaded: FormShow, a
    // delete and a save refused by an audit call it directly.
    TBtnRefresh->hide();
    TBtnExit = addToolButton(this, bar, u"TBtnExit"_s, u"退出(&X)"_s);
    bar->addStretch(1);

    // The asset line, read-only.
    auto *line = new QWidget(this);
    line->setObjectName(u"PnlLine"_s);
    auto *grid = new QGridLayout(line);
    grid->setContentsMargins(6, 2, 6, 2);
    auto field = [&](QLineEdit *&edit, const QString &name, const QString &caption, int row,
                     int column) {
        grid->addWidget(new QLabel(caption, line), row, column * 2);
        edit = new QLineEdit(line);
        edit->setObjectName(name);
        edit->setReadOnly(true);
        grid->addWidget(edit, row, column * 2 + 1);
    };
    field(EditSBMC, u"EditSBMC"_s, u"资产名称"_s, 0, 0);
    field(EditGG, u"EditGG"_s, u"规格"_s, 0, 1);
    field(EditXH, u"EditXH"_s, u"型号"_s, 0, 2);
    field(EditDJ, u"EditDJ"_s, u"单价"_s, 1, 0);
    field(EditSL, u"EditSL"_s, u"数量"_s, 1, 1);
    // A disabled panel keeps its fields out of the tab order. setLine can still fill them, as
    // setText works on a disabled edit.
    line->setEnabled(false);
    layout->addWidget(line);

    auto *gridArea = new QWidget(this);
    auto *gridLayout = new QVBoxLayout(gridArea);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    DbgEhFJSB = MakeEquipmentGrid(gridArea, u"DbgEhFJSB"_s, m_rows, AccessoryColumns());
    gridLayout->addWidget(DbgEhFJSB);
    layout->addWidget(gridArea, 1);
    layout->addWidget(statusBar());

    EditFJMC = MakeEquipmentLookup(gridArea, u"EditFJMC"_s, AccessoryLookupOption());
    m_entry = new EquipmentGridEntry(this, DbgEhFJSB, m_rows, this);
    // KeepOpen is the one result reported as false; any other outcome of the pick counts as
    // finished.
    m_entry->addLookup({u"FJSBMC"_s, EditFJMC, u"GG0000"_s, [this](int row) {
                            return ApplyPickedAccessory(*m_rows, row, EditFJMC->ResultList(),
                                                        EditFJMC->text(),
                                                        QString::number(m_lineId))
                                != AccessoryPick::KeepOpen;
                        }});
    m_entry->setEnterOrder(AccessoryEnterField);
    m_entry->setKeyFilter(AccessoryAcceptsKey);
    m_entry->setFirstField(u"FJSBMC"_s);
    m_entry->setBlankGridStartsRow(true);
    m_entry->setRowCheck([this] { return checkRows(); });

    connect(TBtnAdd, &QToolButton::clicked, this, &TfrmSB_RKDFJ::TBtnAddClick);
    connect(TBtnDelete, &QToolButton::clicked, this, &TfrmSB_RKDFJ::TBtnDeleteClick);
    connect(TBtnEdit, &QToolButton::clicked, this, &TfrmSB_RKDFJ::TBtnEditClick);
    connect(TBtnSave, &QToolButton::clicked, this, &TfrmSB_RKDFJ::TBtnSaveClick);
    connect(TBtnCancel, &QToolButton::clicked, this, &TfrmSB_RKDFJ::TBtnCancelClick);
    connect(TBtnRefresh, &QToolButton::clicked, this, &TfrmSB_RKDFJ::TBtnRefreshClick);
    connect(TBtnExit, &QToolButton::clicked, this, &TfrmSB_RKDFJ::TBtnExitClick);
    // Has to come last: setEditState uses the buttons, m_entry and the status bar built above.
    setEditState(EquipmentEditState::Browse);
}

TfrmSB_RKDFJ::~TfrmSB_RKDFJ() = default;

void TfrmSB_RKDFJ::setLine(const QString &name, const QString &size, const QString &model,
                           const QString &price, const QString &quantity)
{
    EditSBMC->setText(name);
    EditGG->setText(size);
    EditXH->setText(model);
    EditDJ->setText(price);
    EditSL->setText(quantity);
}

void TfrmSB_RKDFJ::FormShow()
{
    resize(808, 420);
    // Centred across the screen, 228 pixels below the top of its usable area. On a screen 1920
    // wide starting at 0 the centre is 959, so a dialog of 808 starts at 959 - 404 = 555.
    if (const QScreen *s = screen())
        move(s->availableGeometry().center().x() - width() / 2, s->availableGeometry().top() + 228);
    // The quantity and the id are set before the load, which selects by m_lineId and whose rows
    // are derived with m_lineQuantity. An id that cannot be read as a number becomes 0.
    m_lineQuantity = EditSL->text().trimmed();
    m_lineId = numericId(handOff().SbRkDetailId).value_or(0);
    TBtnRefreshClick();
    setEditState(EquipmentEditState::Browse);
}

// Browse enables the action buttons and locks Save, Cancel and the grid; Add and Modify do the
// reverse. Entering either of them moves the cursor to the name cell of row 0, whatever row was
// current.
void TfrmSB_RKDFJ::setEditState(EquipmentEditState state)
{
    m_state = state;
    const bool browse = state == EquipmentEditState::Browse;
    for (QToolButton *b : {TBtnAdd, TBtnEdit, TBtnDelete, TBtnRefresh, TBtnExit})
        b->setEnabled(browse);
    TBtnSave->setEnabled(!browse);
    TBtnCancel->setEnabled(!browse);
    m_entry->setEditing(!browse);
    setStatusText(0, EquipmentModeText(state));
    setStatusText(1, browse ? QString() : QString::fromUtf16(kEquipmentEditHint));
    if (!browse) {
        m_entry->toCell(0, u"FJSBMC"_s);
        DbgEhFJSB->setFocus();
    }
}

void TfrmSB_RKDFJ::TBtnRefreshClick()
{
    m_rows->load(LoadAccessories(hisDb(), m_lineId));
}

bool TfrmSB_RKDFJ::documentOpen(const QString &message)
{
    // The status is read from the database on each call, so an audit made elsewhere while the
    // dialog is open is noticed. Anything but "1", an empty status included, refuses the change.
    if (ReadLineDocumentStatus(hisDb(), m_lineId) == u"1"_s)
        return true;
    ShowWarning(message);
    return false;
}

void TfrmSB_RKDFJ::TBtnAddClick()
{
    if (documentOpen(AccessoryAuditedNoAddMessage()))
        setEditState(EquipmentEditState::Add);
}

void TfrmSB_RKDFJ::TBtnEditClick()
{
    if (documentOpen(EquipmentAuditedNoModifyMessage()))
        setEditState(EquipmentEditState::Modify);
}

void TfrmSB_RKDFJ::TBtnDeleteClick()
{
    const int row = m_entry->currentRow();
    if (m_rows->count() == 0 || row < 0)
        return;
    if (!documentOpen(EquipmentAuditedNoDeleteMessage()))
        return;
    if (AskYesNo(AccessoryDeleteQuestion(), u"询问"_s)) {
        m_rows->removeRow(row);
        // There is no separate delete statement here: the row leaves the model and the remaining
        // rows are saved as the line's new list.
        const AccessorySaveResult result = SaveAccessories(hisDb(), m_lineId, *m_rows);
        if (result.outcome == AccessorySaveResult::Outcome::Audited)
            ShowWarning(EquipmentAuditedNoDeleteMessage());
        else if (result.outcome == AccessorySaveResult::Outcome::Failed)
            ShowErrorDialog(kHint, AccessoryDeleteFailedMessage(), result.errorText);
        // Reloads on every outcome. The row left the model before the save was tried, so after a
        // refusal or a failure the model no longer tells what is stored.
        TBtnRefreshClick();
    }
    setEditState(EquipmentEditState::Browse);
}

bool TfrmSB_RKDFJ::checkRows()
{
    // Serves both the entry's row check and TBtnSaveClick. It reports the fault the validation
    // returns and puts the cursor on that cell.
    const AccessoryCheck check = ValidateAccessoryLines(*m_rows);
    if (check.ok)
        return true;
    ShowWarning(check.message);
    m_entry->toCell(check.row, check.field);
    return false;
}

void TfrmSB_RKDFJ::TBtnSaveClick()
{
    if (m_state == EquipmentEditState::Browse)
        return;
    // An edit still open in a cell is ended first, because the check and the save read the model
    // and not the cell editor.
    m_entry->finishEditing();
    if (m_entry->openLookup() || !checkRows())
        return;
    const AccessorySaveResult result = SaveAccessories(hisDb(), m_lineId, *m_rows);
    switch (result.outcome) {
    case AccessorySaveResult::Outcome::Saved:
        break;
    // The document was audited after editing began. The typed changes are dropped in favour of the
    // stored rows.
    case AccessorySaveResult::Outcome::Audited:
        ShowWarning(EquipmentAuditedNoModifyMessage());
        TBtnRefreshClick();
        setEditState(EquipmentEditState::Browse);
        return;
    // The edit state and the rows stay as they are, so the user can try again without retyping.
    case AccessorySaveResult::Outcome::Failed:
        ShowErrorDialog(kHint, AccessorySaveFailedMessage(), result.errorText);
        return;
    }
    setEditState(EquipmentEditState::Browse);
    accept();
}

void TfrmSB_RKDFJ::TBtnCancelClick()
{
    // Nothing was written: the rows as stored come back.
    m_rows->discardChanges();
    setEditState(EquipmentEditState::Browse);
}

void TfrmSB_RKDFJ::TBtnExitClick()
{
    reject();
}

void TfrmSB_RKDFJ::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    // Setting key to 0 marks it as used up; for the other results it keeps its value for whoever
    // handles it next.
    switch (m_entry->keyDown(sender, key, shift)) {
    case EquipmentGridEntry::KeyUse::Consumed:
        key = 0;
        return;
    case EquipmentGridEntry::KeyUse::PassedOn:
    case EquipmentGridEntry::KeyUse::Ignored:
        return;
    }
}
