/*
 * Enters and edits equipment stock-in documents, a header above a grid of asset lines. The
 * hand-off value SbRkDocId names the current document, and TBtnRefreshClick shows what is stored
 * for it, or picks one when it is empty. TBtnAddClick gets a new id and number, but header and
 * lines are written by TBtnSaveClick, whose outcome decides whether editing goes on or the window
 * returns to Browse. The lines of a purchase order are brought in through TfrmSB_CGDDY, which
 * answers in SbCgjhId, and the accessories of a stored line are edited in TfrmSB_RKDFJ.
 */
#include "purchasing/TfrmSB_RKDSR.h"

#include "common/db/DbError.h"
#include "common/session/HandOff.h"
#include "common/messages/Messages.h"
#include "common/messages/Presenter.h"
#include "common/db/ServerClock.h"
#include "common/session/Session.h"
#include "common/db/UnitDB.h"
#include "components/ExpandComboBox.h"
#include "components/InputEditBDE.h"
#include "components/LookupRules.h"
#include "components/WzDataGrid.h"
#include "documents/DocumentStatus.h"
#include "purchasing/EquipmentDialog.h"
#include "purchasing/EquipmentGridEntry.h"
#include "purchasing/EquipmentLookups.h"
#include "purchasing/EquipmentRowModel.h"
#include "documents/DocumentQueryWidgets.h"
#include "purchasing/TfrmSB_CGDDY.h"
#include "purchasing/TfrmSB_RKDFJ.h"

#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kHint = u"提示"_s;

} // namespace

TfrmSB_RKDSR::TfrmSB_RKDSR(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(u"frmSB_RKDSR"_s);
    setWindowTitle(EquipmentStockInTitle());
    m_lines = new EquipmentRowModel(EquipmentLineFields(), u"RCMXID"_s, this);
    m_lines->setTypedFields(EquipmentTypedLineFields());
    m_lines->setDerive(DeriveEquipmentLine);
    // The model must exist by now, since the grid and m_entry are built on its pointer.
    buildLayout();
}

TfrmSB_RKDSR::~TfrmSB_RKDSR() = default;

void TfrmSB_RKDSR::buildLayout()
{
    const auto [layout, bar] = MakeEquipmentFrame(this);
    // A database error in a handler goes to the error dialog, never through the
    // toolkit's event delivery.
    auto button = [&](QToolButton *&b, const QString &name, const QString &caption,
                      void (TfrmSB_RKDSR::*handler)()) {
        b = addToolButton(this, bar, name, caption);
        // Without focus on the button, a click leaves the cursor in the field or cell being
        // edited. That is why TBtnSaveClick has to finish an open cell edit itself.
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumWidth(60);
        // A null handler leaves the button unconnected, as for TBtnPrint.
        if (handler) {
            connect(b, &QToolButton::clicked, this, [this, handler] {
                try {
                    (this->*handler)();
                } catch (const DbError &e) {
                    ShowErrorDialog(u"错误"_s, e);
                }
            });
        }
    };
    button(TBtnLoolup, u"TBtnLoolup"_s, u"采购(&G)"_s, &TfrmSB_RKDSR::TBtnLoolupClick);
    button(TBtnAdd, u"TBtnAdd"_s, u"增加(&A)"_s, &TfrmSB_RKDSR::TBtnAddClick);
    button(TBtnDelete, u"TBtnDelete"_s, u"删除(&D)"_s, &TfrmSB_RKDSR::TBtnDeleteClick);
    button(TBtnEdit, u"TBtnEdit"_s, u"修改(&E)"_s, &TfrmSB_RKDSR::TBtnEditClick);
    button(TBtnRefresh, u"TBtnRefresh"_s, u"刷新(R)"_s, &TfrmSB_RKDSR::TBtnRefreshClick);
    button(TBtnSave, u"TBtnSave"_s, u"保存(&S)"_s, &TfrmSB_RKDSR::TBtnSaveClick);
    // Equipment documents have no print layout: printing would print the materials
    // document of the same id, so the button stays disabled where it is shown.
    button(TBtnPrint, u"TBtnPrint"_s, u"打印(&P)"_s, nullptr);
    TBtnPrint->setEnabled(false);
    TBtnPrint->hide();
    button(TBtnCancel, u"TBtnCancel"_s, u"取消(&C)"_s, &TfrmSB_RKDSR::TBtnCancelClick);
    button(TBtnAnnex, u"TBtnAnnex"_s, u"附件(&U)"_s, &TfrmSB_RKDSR::TBtnAnnexClick);
    button(TBtnSYD, u"TBtnSYD"_s, u"上单(&F)"_s, &TfrmSB_RKDSR::TBtnSYDClick);
    button(TBtnXYD, u"TBtnXYD"_s, u"下单(&L)"_s, &TfrmSB_RKDSR::TBtnXYDClick);
    button(TBtnExit, u"TBtnExit"_s, u"退出(&X)"_s, &TfrmSB_RKDSR::TBtnExitClick);
    bar->addStretch(1);

    // Header in two rows.
    auto *header = new QWidget(this);
    header->setObjectName(u"PnlHeader"_s);
    auto *rows = new QGridLayout(header);
    rows->setContentsMargins(6, 4, 6, 4);
    rows->setHorizontalSpacing(6);
    // Each caption and control take a pair of grid columns: logical column 3 puts the label in 6
    // and the control in 7. The stretch loop below depends on this, widening just the odd columns
    // 1, 3, 5 and 7.
    auto place = [&](QWidget *control, const QString &caption, int row, int column) {
        rows->addWidget(new QLabel(caption, header), row, column * 2, Qt::AlignRight);
        rows->addWidget(control, row, column * 2 + 1);
    };
    auto person = [&](TInputEditBDE *&edit, const QString &name) {
        edit = MakeEquipmentLookup(header, name, EquipmentStaffLookupOption());
        return edit;
    };
    auto readOnly = [&](QLineEdit *&edit, const QString &name) {
        edit = new QLineEdit(header);
        edit->setObjectName(name);
        edit->setReadOnly(true);
        // These fields can be clicked, for copying their text, but Tab passes them by. The window
        // colour as background shows that they cannot be typed in.
        edit->setFocusPolicy(Qt::ClickFocus);
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Window));
        edit->setPalette(palette);
        return edit;
    };
    DtpDJRQ = new QDateTimeEdit(header);
    DtpDJRQ->setObjectName(u"DtpDJRQ"_s);
    DtpDJRQ->setDisplayFormat(u"yyyy.MM.dd HH:mm:ss"_s);
    DtpDJRQ->setCalendarPopup(true);
    CmbCKMC = new TExpandComboBox(header);
    CmbCKMC->setObjectName(u"CmbCKMC"_s);
    // setEditState leaves this box out, so the user never chooses the storeroom: it is the
    // session's department or the one in the loaded header.
    CmbCKMC->setEnabled(false);
    CmbRKLX = new TExpandComboBox(header);
    CmbRKLX->setObjectName(u"CmbRKLX"_s);
    place(DtpDJRQ, u"登记日期"_s, 0, 0);
    place(person(EditCGR, u"EditCGR"_s), u"采购人"_s, 0, 1);
    place(person(EditYSR, u"EditYSR"_s), u"验收人"_s, 0, 2);
    place(CmbCKMC, u"仓库名称"_s, 0, 3);
    place(CmbRKLX, u"入库类型"_s, 1, 0);
    place(person(EditBGR, u"EditBGR"_s), u"保管人"_s, 1, 1);
    place(readOnly(EditRKDH, u"EditRKDH"_s), u"入库单号"_s, 1, 2);
    place(readOnly(EditDJZT, u"EditDJZT"_s), u"单据状态"_s, 1, 3);
    for (int c = 1; c < 8; c += 2)
        rows->setColumnStretch(c, 1);
    layout->addWidget(header);

    // The grid; the lookups over its cells are its siblings.
    auto *gridArea = new QWidget(this);
    gridArea->setObjectName(u"PnlGrid"_s);
    auto *gridLayout = new QVBoxLayout(gridArea);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    DBgEhZSB = MakeEquipmentGrid(gridArea, u"DBgEhZSB"_s, m_lines, EquipmentLineColumns());
    gridLayout->addWidget(DBgEhZSB);
    layout->addWidget(gridArea, 1);

    EditZCMC = MakeEquipmentLookup(gridArea, u"EditZCMC"_s, EquipmentAssetLookupOption());
    EditZCMC->setDispWinWidth(550);
    EditGHS = MakeEquipmentLookup(gridArea, u"EditGHS"_s, EquipmentVendorLookupOption());
    m_entry = new EquipmentGridEntry(this, DBgEhZSB, m_lines, this);
    m_entry->addLookup({u"ZWPM00"_s, EditZCMC, u"SL0000"_s,
                        [this](int row) { return lookupAssetPicked(row); }});
    m_entry->addLookup({u"CJMC00"_s, EditGHS, u"CJMC00"_s,
                        [this](int row) { return lookupVendorPicked(row); }});
    m_entry->setEnterOrder(EquipmentLineEnterField);
    m_entry->setKeyFilter(EquipmentLineAcceptsKey);
    m_entry->setFirstField(u"FPH000"_s);
    // The same validation as in TBtnSaveClick, so a line refused here would be refused by the save
    // as well.
    m_entry->setRowCheck([this] {
        const EquipmentLineCheck check = ValidateEquipmentLines(*m_lines);
        if (check.ok)
            return true;
        ShowWarning(check.message);
        m_entry->toCell(check.row, check.field);
        return false;
    });
    // Ignored while editing, as TBtnAnnex is disabled then: TBtnAnnexClick ends with a reload,
    // which would throw away the typed lines.
    connect(DBgEhZSB, &QAbstractItemView::doubleClicked, this, [this] {
        if (m_state == EquipmentEditState::Browse)
            TBtnAnnexClick();
    });

    layout->addWidget(MakeEquipmentStatusBar(this, m_panels));
}

QString TfrmSB_RKDSR::statusText(int panel) const
{
    // A panel number other than 0 or 1 gives an empty string.
    return panel >= 0 && panel < 2 ? m_panels[panel]->text() : QString();
}

qint64 TfrmSB_RKDSR::documentId() const
{
    // 0 stands for no document, whether the hand-off value is empty or not a number.
    return numericId(handOff().SbRkDocId).value_or(0);
}

void TfrmSB_RKDSR::FormShow()
{
    SqlSession &db = hisDb();
    // Both values may be left from earlier work. With no document id, the refresh below starts
    // from the user's open documents.
    handOff().SbCgjhId.clear();
    handOff().SbRkDocId.clear();
    DtpDJRQ->setDateTime(ServerClock::now());
    // Types and storerooms are filled in before the refresh, because showHeader selects them by
    // looking up their position in these lists.
    const ChoiceList types = LoadEquipmentStockInTypes(db);
    CmbRKLX->clear();
    CmbRKLX->addItems(types.names);
    CmbRKLX->setValues(types.values);
    const ChoiceList stores = LoadEquipmentStorerooms(db);
    CmbCKMC->clear();
    CmbCKMC->addItems(stores.names);
    CmbCKMC->setValues(stores.values);
    TBtnRefreshClick();
    setEditState(EquipmentEditState::Browse);
    // Set after the refresh, which may have selected the storeroom of the document. With the
    // values 12 and 15, department 15 gives index 1, while department 20 gives -1 and the window
    // closes.
    const int store = int(CmbCKMC->Values().indexOf(QString::number(session().DeptId)));
    CmbCKMC->setCurrentIndex(store);
    if (store < 0) {
        ShowWarning(NotEquipmentStoreroomMessage());
        // Closed once it is shown: closing while the main window shows it would pull
        // its sub-window away under it.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    DBgEhZSB->setFocus();
    // A missing parameter comes out as an empty string and, like any value but "Y", hides the
    // button.
    const QString print = db.scalar(u"select VALUE0 from XT_XTCS00 where upper(NAME00) = 'SB_RKDSR_SFDY'"
                                    " order by CSID00 limit 1"_s)
                              .toString()
                              .trimmed();
    TBtnPrint->setVisible(print == u"Y"_s);
}

void TfrmSB_RKDSR::setEditState(EquipmentEditState state)
{
    m_state = state;
    const bool browse = state == EquipmentEditState::Browse;
    for (QToolButton *b : {TBtnAdd, TBtnDelete, TBtnEdit, TBtnRefresh, TBtnExit, TBtnAnnex, TBtnSYD,
                           TBtnXYD})
        b->setEnabled(browse);
    TBtnSave->setEnabled(!browse);
    TBtnCancel->setEnabled(!browse);
    // An order can be called for a new document only; TBtnSaveClick passes the order id in that
    // state alone.
    TBtnLoolup->setEnabled(state == EquipmentEditState::Add);
    for (QWidget *w : std::initializer_list<QWidget *> {DtpDJRQ, CmbRKLX, EditCGR, EditYSR, EditBGR})
        w->setEnabled(!browse);
    // The grid follows the header fields: both can be changed in Add and Modify and are locked in
    // Browse.
    m_entry->setEditing(!browse);
    m_panels[0]->setText(EquipmentModeText(state));
    m_panels[1]->setText(browse ? QString() : QString::fromUtf16(kEquipmentEditHint));
}

// ---- showing documents -------------------------------------------------------------

void TfrmSB_RKDSR::clearHeader()
{
    EditRKDH->clear();
    CmbRKLX->setCurrentIndex(-1);
    DtpDJRQ->setDateTime(ServerClock::now());
    // The picked results go together with the text. personId prefers a pick to the held id, so one
    // left over would put a person of the previous document into the next.
    for (TInputEditBDE *edit : {EditCGR, EditYSR, EditBGR}) {
        edit->clear();
        edit->clearResultList();
    }
    m_heldBuyer.clear();
    m_heldReceiver.clear();
    m_heldKeeper.clear();
}

void TfrmSB_RKDSR::showHeader(const EquipmentHeader &header)
{
    EditRKDH->setText(header.RCKDH0);
    // "20240305" with "14:07:09" shows as 2024.03.05 14:07:09. An unreadable time counts as
    // midnight; an empty or unreadable date leaves the field as it was.
    if (!header.DJRQ00.isEmpty()) {
        const QDate date = QDate::fromString(header.DJRQ00, u"yyyyMMdd"_s);
        const QTime time = QTime::fromString(header.DJSJ00, u"HH:mm:ss"_s);
        if (date.isValid())
            DtpDJRQ->setDateTime(QDateTime(date, time.isValid() ? time : QTime(0, 0)));
    }
    // A type that is not in the list gives -1, an empty box, and headerComplete then asks for one
    // before a save.
    CmbRKLX->setCurrentIndex(int(CmbRKLX->Values().indexOf(header.LXID00)));
    // The edits show names only. The ids are held here so that saving an untouched person writes
    // back the same id.
    m_heldBuyer = header.CBR000;
    m_heldReceiver = header.YSR000;
    m_heldKeeper = header.BGY000;
    const QList<QPair<TInputEditBDE *, QString>> persons
        = {{EditCGR, header.CBRXM0}, {EditYSR, header.YSRXM0}, {EditBGR, header.BGYXM0}};
    for (const auto &[edit, name] : persons) {
        edit->clearResultList();
        edit->setText(name);
    }
    CmbCKMC->setCurrentIndex(int(CmbCKMC->Values().indexOf(header.CKBH00)));
    EditDJZT->setText(EquipmentStatusText(header.SHBZ00));
}

void TfrmSB_RKDSR::TBtnRefreshClick()
{
    // Whatever is shown from here on comes from the database, so the mark set by TBtnAddClick must
    // not survive.
    m_newHeader = false;
    SqlSession &db = hisDb();
    std::optional<EquipmentHeader> header;
    if (const qint64 id = documentId()) {
        header = LoadEquipmentHeader(db, id);
    } else {
        // With no current document, the last entry in the list of open documents for this
        // department and user is taken and becomes the current one.
        const QList<qint64> ids = OpenEquipmentStockIns(db, session().DeptId, session().UserId);
        if (!ids.isEmpty()) {
            handOff().SbRkDocId = QString::number(ids.last());
            header = LoadEquipmentHeader(db, ids.last());
        }
    }
    // Either there is no open document or the current id no longer loads, for example after it was
    // deleted elsewhere. Clearing the id lets the next refresh start from the list instead of
    // failing on the same id.
    if (!header) {
        handOff().SbRkDocId.clear();
        clearHeader();
        EditDJZT->clear();
        m_lines->clear();
        return;
    }
    showHeader(*header);
    // Rows added later in Modify need the document's id and number, so the defaults change with
    // each document shown.
    m_lines->setNewRowDefaults({{u"RCKID0"_s, header->RCKID0},
                                {u"RKDH00"_s, header->RCKDH0},
                                {u"FJBZ00"_s, u"2"_s},
                                {u"CXBZ00"_s, u"Z"_s}});
    m_lines->load(LoadEquipmentLines(db, documentId()));
    // Returns to the line whose accessories were opened last, as TBtnAnnexClick left its id in the
    // hand-off value.
    const int row = m_lines->rowOfId(handOff().SbRkDetailId);
    if (row >= 0)
        m_entry->toCell(row, m_entry->currentField());
}

void TfrmSB_RKDSR::TBtnSYDClick()
{
    stepDocument(-1);
}

void TfrmSB_RKDSR::TBtnXYDClick()
{
    stepDocument(1);
}

void TfrmSB_RKDSR::stepDocument(int step)
{
    // The list is read again for each step, so documents opened or audited in the meantime are
    // taken into account.
    const QList<qint64> ids = OpenEquipmentStockIns(hisDb(), session().DeptId, session().UserId);
    const std::optional<qint64> target = StepDocument(ids, handOff().SbRkDocId, step);
    // At the end of the list the document stays and only the button for that direction goes dark.
    // A successful step the other way enables both again.
    if (!target) {
        (step < 0 ? TBtnSYD : TBtnXYD)->setEnabled(false);
        return;
    }
    TBtnSYD->setEnabled(true);
    TBtnXYD->setEnabled(true);
    handOff().SbRkDocId = QString::number(*target);
    TBtnRefreshClick();
}

// ---- editing -------------------------------------------------------------------------

void TfrmSB_RKDSR::TBtnAddClick()
{
    clearHeader();
    handOff().SbCgjhId.clear();
    m_lines->clear();
    NewEquipmentDocument doc;
    try {
        // SbRkDocId still names the previous document at this point. If no id and number can be
        // had, the refresh brings that document back into the window emptied above.
        doc = StartEquipmentDocument(hisDb());
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
        TBtnRefreshClick();
        return;
    }
    handOff().SbRkDocId = QString::number(doc.id);
    EditRKDH->setText(doc.number);
    // Set before appendRow, so that the first line already carries the new document's id and
    // number.
    m_lines->setNewRowDefaults({{u"RCKID0"_s, handOff().SbRkDocId},
                                {u"RKDH00"_s, doc.number},
                                {u"FJBZ00"_s, u"2"_s},
                                {u"CXBZ00"_s, u"Z"_s}});
    setEditState(EquipmentEditState::Add);
    m_lines->appendRow();
    m_entry->toCell(0, u"FPH000"_s);
    // clearHeader does not touch the storeroom, which may still be that of the document shown
    // before.
    CmbCKMC->setCurrentIndex(int(CmbCKMC->Values().indexOf(QString::number(session().DeptId))));
    // "1" is the status that TBtnEditClick and TBtnDeleteClick require, so the new document shows
    // as open to changes.
    EditDJZT->setText(EquipmentStatusText(u"1"_s));
    // Tells the save that no header is stored yet. It stays true until the next reload, so a save
    // that failed can be repeated as a new document.
    m_newHeader = true;
    DtpDJRQ->setFocus();
}

void TfrmSB_RKDSR::TBtnLoolupClick()
{
    if (m_state != EquipmentEditState::Add)
        return;
    // One order per document: a second one would leave the first called by nobody.
    if (!handOff().SbCgjhId.isEmpty()) {
        ShowWarning(EquipmentSecondOrderMessage());
        return;
    }
    {
        // The block destroys the dialog before the order is read; its answer outlives it in the
        // hand-off value.
        TfrmSB_CGDDY pick;
        presenter().execModal(&pick);
    }
    // Empty when the dialog was left without choosing an order; the document then stays as it is.
    const QString orderId = handOff().SbCgjhId;
    if (orderId.isEmpty())
        return;
    // The order is checked again on reading, since someone else may have called it while the list
    // was on screen. Clearing the id on refusal lets the user pick another one.
    const std::optional<EquipmentOrderLines> order
        = ReadOpenOrder(hisDb(), orderId, handOff().SbRkDocId, EditRKDH->text());
    if (!order) {
        handOff().SbCgjhId.clear();
        ShowWarning(EquipmentOrderTakenMessage());
        return;
    }
    CmbRKLX->setCurrentIndex(int(CmbRKLX->Values().indexOf(order->typeId)));
    // The order's lines follow the lines typed so far; empty lines at the end go.
    QStringList typed = EquipmentLineGridFields();
    // FJBZ00 is "2" in each new row by default, so with it in the comparison no row would ever
    // count as blank.
    typed.removeAll(u"FJBZ00"_s);
    // Only the tail is trimmed: with a typed row followed by two blank ones, both blanks go, but a
    // blank row between typed ones stays.
    while (m_lines->count() > 0 && m_lines->isBlank(m_lines->count() - 1, typed))
        m_lines->removeRow(m_lines->count() - 1);
    for (EquipmentRecord line : order->lines) {
        // Marks the line as belonging to the order. TBtnSaveClick finds the lines by this mark if
        // the order turns out to be taken.
        line.insert(u"CGJHID"_s, orderId);
        m_lines->appendRow(line);
    }
    m_entry->toCell(0, u"FPH000"_s);
}

QString TfrmSB_RKDSR::personId(const TInputEditBDE *edit, const QString &heldId) const
{
    // An emptied field means nobody, even if an id is held. Otherwise the fourth value of the pick
    // is the id, and with no pick the id loaded with the document stands.
    if (edit->text().trimmed().isEmpty())
        return {};
    const QStringList picked = edit->ResultList();
    return picked.isEmpty() ? heldId : picked.value(3).trimmed();
}

bool TfrmSB_RKDSR::headerComplete()
{
    // Reports one missing entry at a time and puts the cursor there. Buyer and receiver are not
    // checked and may stay empty.
    if (CmbCKMC->currentText().trimmed().isEmpty()) {
        ShowWarning(u"仓库名称不能为空！"_s);
        CmbCKMC->setFocus();
        return false;
    }
    if (CmbRKLX->currentIndex() < 0) {
        ShowWarning(u"入库类型不能为空！"_s);
        CmbRKLX->setFocus();
        return false;
    }
    // A keeper typed but never picked names nobody.
    if (personId(EditBGR, m_heldKeeper).isEmpty()) {
        ShowWarning(u"保管人不能为空！"_s);
        EditBGR->setFocus();
        return false;
    }
    return true;
}

void TfrmSB_RKDSR::TBtnSaveClick()
{
    if (m_state == EquipmentEditState::Browse || !headerComplete())
        return;
    // Ends an open cell edit so that its text is in the model before the validation and the save
    // read it.
    m_entry->finishEditing();
    const EquipmentLineCheck check = ValidateEquipmentLines(*m_lines);
    if (!check.ok) {
        ShowWarning(check.message);
        m_entry->toCell(check.row, check.field);
        return;
    }
    if (m_lines->count() == 0) {
        ShowWarning(EquipmentNothingToSaveMessage());
        return;
    }

    EquipmentHeaderInput input;
    input.docId = documentId();
    input.number = EditRKDH->text();
    input.typeId = CmbRKLX->currentValue();
    input.storeroomId = CmbCKMC->currentValue();
    input.buyerId = personId(EditCGR, m_heldBuyer);
    input.receiverId = personId(EditYSR, m_heldReceiver);
    input.keeperId = personId(EditBGR, m_heldKeeper);
    input.userId = session().UserId;
    input.date = DtpDJRQ->date().toString(u"yyyyMMdd"_s);
    input.time = DtpDJRQ->time().toString(u"HH:mm:ss"_s);
    // For a modified document the order id stays empty, whatever the hand-off value holds.
    if (m_state == EquipmentEditState::Add)
        input.orderId = handOff().SbCgjhId;

    const EquipmentSaveResult result
        = SaveEquipmentStockIn(hisDb(), m_state, m_newHeader, input, *m_lines);
    switch (result.outcome) {
    case EquipmentSaveResult::Outcome::Saved:
        break;
    case EquipmentSaveResult::Outcome::OrderTaken: {
        // The order's lines cannot be received here; what was typed stays.
        for (int row = m_lines->count() - 1; row >= 0; --row) {
            if (m_lines->value(row, u"CGJHID"_s) == input.orderId)
                m_lines->removeRow(row);
        }
        // With the id cleared, TBtnLoolupClick accepts another order for this same document.
        handOff().SbCgjhId.clear();
        ShowWarning(EquipmentOrderTakenMessage());
        return;
    }
    // The stored document can no longer be modified, so the typed changes are dropped and the
    // stored state is shown.
    case EquipmentSaveResult::Outcome::ChangedElsewhere:
        ShowWarning(EquipmentAuditedNoModifyMessage());
        TBtnRefreshClick();
        setEditState(EquipmentEditState::Browse);
        return;
    // Stays in the edit state with m_newHeader unchanged, so the same save can be tried again.
    case EquipmentSaveResult::Outcome::HeaderFailed:
        ShowErrorDialog(kHint, EquipmentSaveFailedMessage(), result.errorText);
        return;
    case EquipmentSaveResult::Outcome::LinesFailed:
        // The typed lines stay as they are, to be corrected and saved again.
        ShowErrorDialog(kHint, EquipmentLinesSaveFailedMessage(), result.errorText);
        // A negative row means the error belongs to no particular line, and the cursor stays where
        // it is.
        if (result.row >= 0)
            m_entry->toCell(result.row, u"FPH000"_s);
        return;
    case EquipmentSaveResult::Outcome::AccessoriesFailed:
        ShowErrorDialog(kHint, EquipmentAccessoryUpdateFailedMessage(), result.errorText);
        return;
    }
    // The order now belongs to the saved document and must not count against the next one.
    // SbRkDocId is kept, so the refresh shows what was just saved.
    handOff().SbCgjhId.clear();
    TBtnRefreshClick();
    setEditState(EquipmentEditState::Browse);
}

void TfrmSB_RKDSR::TBtnCancelClick()
{
    // Nothing of the document is written before 保存: the window shows again what is
    // stored (a new document's id and number stay unused).
    if (m_state == EquipmentEditState::Add) {
        // The unused id would load nothing. Once it is cleared, the refresh goes to the last open
        // document; a cancelled modification keeps its id and shows the same document again.
        handOff().SbRkDocId.clear();
        handOff().SbCgjhId.clear();
    }
    TBtnRefreshClick();
    setEditState(EquipmentEditState::Browse);
}

void TfrmSB_RKDSR::TBtnEditClick()
{
    const qint64 id = documentId();
    if (id == 0) {
        ShowInfo(EquipmentNothingToModifyMessage());
        return;
    }
    // The status is read afresh and not taken from EditDJZT, which shows what was true at the last
    // load.
    if (ReadEquipmentStatus(hisDb(), id) != u"1"_s) {
        ShowWarning(EquipmentAuditedNoModifyMessage());
        return;
    }
    setEditState(EquipmentEditState::Modify);
    // With no current row, reported as a negative number, editing starts in row 0.
    m_entry->toCell(std::max(0, m_entry->currentRow()), u"FPH000"_s);
}

void TfrmSB_RKDSR::TBtnDeleteClick()
{
    const qint64 id = documentId();
    if (id == 0) {
        ShowInfo(EquipmentNoDocumentToDeleteMessage());
        return;
    }
    if (ReadEquipmentStatus(hisDb(), id) != u"1"_s) {
        ShowWarning(EquipmentAuditedNoDeleteMessage());
        return;
    }
    if (m_lines->count() == 0)
        return;
    if (AskYesNo(EquipmentDeleteQuestion(), u"询问"_s)) {
        const EquipmentDeleteResult result
            = DeleteEquipmentStockIn(hisDb(), id, session().DeptId, session().UserId);
        // Each failure returns from inside the switch, so the document stays on screen and its id
        // stays current.
        switch (result.outcome) {
        case EquipmentDeleteResult::Outcome::Deleted:
            break;
        case EquipmentDeleteResult::Outcome::Missing:
            ShowInfo(EquipmentNoDocumentToDeleteMessage());
            return;
        case EquipmentDeleteResult::Outcome::Audited:
            ShowWarning(EquipmentAuditedNoDeleteMessage());
            return;
        case EquipmentDeleteResult::Outcome::OrderFailed:
            ShowErrorDialog(kHint, EquipmentSaveFailedMessage(), result.errorText);
            return;
        case EquipmentDeleteResult::Outcome::AccessoriesFailed:
            ShowWarning(u"入库附件明细删除出错！"_s);
            return;
        case EquipmentDeleteResult::Outcome::LinesFailed:
            ShowWarning(u"入库明细删除出错！"_s);
            return;
        }
    }
    // After a deletion the id names nothing stored. Without it, the refresh moves to the last
    // document still open, or empties the window if there is none.
    handOff().SbRkDocId.clear();
    TBtnRefreshClick();
    setEditState(EquipmentEditState::Browse);
}

void TfrmSB_RKDSR::TBtnAnnexClick()
{
    const int row = m_entry->currentRow();
    // The id serves twice: the dialog loads the accessories by it, and the refresh afterwards
    // finds the way back to this row. A line without an id has nothing to attach accessories to.
    handOff().SbRkDetailId = m_lines->value(row, u"RCMXID"_s);
    if (handOff().SbRkDetailId.isEmpty()) {
        ShowInfo(EquipmentNoAssetLineMessage());
        return;
    }
    {
        TfrmSB_RKDFJ accessories;
        // Must come before execModal, because the dialog's FormShow reads the quantity from the
        // fields filled here.
        accessories.setLine(m_lines->value(row, u"ZWPM00"_s), m_lines->value(row, u"GG0000"_s),
                            m_lines->value(row, u"XH0000"_s), m_lines->value(row, u"DJ0000"_s),
                            m_lines->value(row, u"SL0000"_s));
        presenter().execModal(&accessories);
    }
    // Needed however the dialog was closed: a delete in it is written at once, even if the user
    // then leaves with 退出.
    TBtnRefreshClick();
}

void TfrmSB_RKDSR::TBtnExitClick()
{
    close();
}

// ---- the grid's lookups --------------------------------------------------------------

bool TfrmSB_RKDSR::lookupAssetPicked(int row)
{
    // The document's id and number go along with the pick so that the row filled from it is tied
    // to this document.
    ApplyPickedAsset(*m_lines, row, EditZCMC->ResultList(), EditZCMC->text(),
                     handOff().SbRkDocId, EditRKDH->text());
    return true;
}

bool TfrmSB_RKDSR::lookupVendorPicked(int row)
{
    // An emptied cell clears the vendor's id and name together. A pick gives the id at index 5 and
    // the name at index 0; a shorter list means no usable pick and leaves the row unchanged.
    const QStringList values = EditGHS->ResultList();
    if (EditGHS->text().trimmed().isEmpty()) {
        m_lines->setValue(row, u"CJID00"_s, {});
        m_lines->setValue(row, u"CJMC00"_s, {});
    } else if (values.size() > 5) {
        m_lines->setValue(row, u"CJID00"_s, values[5].trimmed());
        m_lines->setValue(row, u"CJMC00"_s, values[0].trimmed());
    }
    return true;
}

// ---- keys ----------------------------------------------------------------------------

void TfrmSB_RKDSR::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    // The base class sees the key first. If it sets the key to 0 it has used it, and neither the
    // grid nor the header may act on it again.
    TfrmOperateModel::FormKeyDown(sender, key, shift);
    if (key == 0)
        return;
    switch (m_entry->keyDown(sender, key, shift)) {
    case EquipmentGridEntry::KeyUse::Consumed:
        key = 0;
        return;
    case EquipmentGridEntry::KeyUse::PassedOn:
        return;
    case EquipmentGridEntry::KeyUse::Ignored:
        break;
    }
    // From here on only the keys that move to the next field matter.
    if (!lookupEnterKey(key))
        return;
    for (TInputEditBDE *edit : {EditCGR, EditYSR, EditBGR}) {
        // Keys of an open pop-up belong to it; the Enter it posts after a pick still
        // reaches the edit.
        if (sender == edit && edit->popupBusy())
            return;
    }
    // Enter walks the header: date, buyer, receiver, keeper, then the grid.
    const QList<QWidget *> chain = {DtpDJRQ, EditCGR, EditYSR, EditBGR};
    for (qsizetype i = 0; i < chain.size(); ++i) {
        // The key may come from a widget inside the date field and not from the field itself,
        // hence KeyFromWithin. In Browse the four fields are disabled, so none of them matches.
        if (!KeyFromWithin(sender, chain[i]) || !chain[i]->isEnabled())
            continue;
        // From the date the focus goes to EditCGR, and from the keeper, the last in the chain,
        // into the grid at SBBH00.
        if (i + 1 < chain.size())
            chain[i + 1]->setFocus();
        else
            m_entry->toField(u"SBBH00"_s);
        // For the three lookups the key is left as it is, so that the edit can still act on its
        // own Enter; for the date field it ends here.
        if (sender != EditCGR && sender != EditYSR && sender != EditBGR)
            key = 0;
        return;
    }
    // The two read-only fields are not part of the chain. While editing, Enter in either goes
    // straight to the grid at FPH000.
    if ((sender == EditRKDH || sender == EditDJZT) && m_state != EquipmentEditState::Browse) {
        m_entry->toField(u"FPH000"_s);
        key = 0;
    }
}
