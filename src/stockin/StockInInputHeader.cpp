/*
 * Builds the header row of the stock-in input and moves its values between the widgets, a stored
 * document and the document to be saved. build() creates the widgets and must come first; setup()
 * then fills the lists and shows the controls the settings ask for. show(), showNone() and
 * beginAdd() put content in, and fill() reads it out. The supplier is kept as a visible name, a
 * hidden id and the flag m_supplierPicked, which have to change together; a looked-up buyer is
 * likewise a text plus m_buyerId. Picks end in supplierLookupLeft() or buyerPicked(), which take
 * over the id and run m_changed.
 */
#include "stockin/StockInInputHeader.h"

#include "common/db/ServerClock.h"
#include "components/ExpandComboBox.h"
#include "components/InputEditBDE.h"
#include "components/LookupRules.h"
#include "documents/DocumentEntry.h"
#include "documents/DocumentTitle.h"
#include "stockin/StockInDocument.h"
#include "stockin/StockInInputRules.h"
#include "stockin/StockInLineEntry.h"
#include "stockin/StockInLineRules.h"
#include "stockin/StockInPrintTexts.h"
#include "stockin/StockInSave.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

void StockInInputHeader::build(QWidget *window, QVBoxLayout *layout,
                               std::function<void()> changed)
{
    // Run without a check on each pick or typed supplier name, so it has to hold a callable: an
    // empty std::function throws when called.
    m_changed = std::move(changed);
    layout->addWidget(MakeDocumentTitle(window, StockInTitle()));

    // Type, buyer, supplier, date and number in one row.
    auto *header = new QWidget(window);
    header->setObjectName(u"PnlHeader"_s);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(6, 2, 6, 2);
    row->setSpacing(4);
    auto label = [&](const QString &text) {
        auto *l = new QLabel(text, header);
        row->addWidget(l);
        return l;
    };
    label(u"入库类型"_s);
    ECmbRKLX = new TExpandComboBox(header);
    ECmbRKLX->setObjectName(u"ECmbRKLX"_s);
    ECmbRKLX->setMinimumWidth(110);
    row->addWidget(ECmbRKLX);
    auto *alt1 = label(u"(&1)"_s);
    alt1->setBuddy(ECmbRKLX);
    row->addSpacing(10);
    LblCGY = label(u"采购员"_s);
    ECmbCGY = new TExpandComboBox(header);
    ECmbCGY->setObjectName(u"ECmbCGY"_s);
    ECmbCGY->setMinimumWidth(100);
    row->addWidget(ECmbCGY);
    IEdtCGY = new TInputEditBDE(header);
    IEdtCGY->setObjectName(u"IEdtCGY"_s);
    IEdtCGY->setDataBaseName(u"HIS_DB"_s);
    IEdtCGY->setMinimumWidth(100);
    IEdtCGY->setMaximumWidth(130);
    row->addWidget(IEdtCGY);
    LblAlt2 = label(u"(&2)"_s);
    row->addSpacing(10);
    label(u"供货单位"_s);
    EditGHDWMC = new QLineEdit(header);
    EditGHDWMC->setObjectName(u"EditGHDWMC"_s);
    EditGHDWMC->setMinimumWidth(220);
    EditGHDWMC->setMaximumWidth(420);
    row->addWidget(EditGHDWMC, 1);
    // The typed name no longer names the supplier picked before.
    QObject::connect(EditGHDWMC, &QLineEdit::textEdited, header, [this] {
        // textEdited comes from typing only. The setText calls in show(), beginAdd() and
        // supplierLookupLeft() do not raise it, so they can set name and id without the id being
        // wiped here.
        IEdtFHBMBH->clear();
        m_supplierPicked = false;
        m_changed();
    });
    // Kept out of the row layout on purpose: openSupplierLookup() lays it over EditGHDWMC. Both
    // have header as parent, so the geometry of one fits the other.
    IEdtGHDW = new TInputEditBDE(header);
    IEdtGHDW->setObjectName(u"IEdtGHDW"_s);
    IEdtGHDW->setDataBaseName(u"HIS_DB"_s);
    IEdtGHDW->setDispWinWidth(600);
    IEdtGHDW->hide();
    // Never shown; it only holds the id that belongs to the name in EditGHDWMC.
    IEdtFHBMBH = new QLineEdit(header);
    IEdtFHBMBH->setObjectName(u"IEdtFHBMBH"_s);
    IEdtFHBMBH->hide();
    row->addSpacing(10);
    LblRKRQ = label(u"入库日期"_s);
    RKDate = new QDateEdit(header);
    RKDate->setObjectName(u"RKDate"_s);
    RKDate->setDisplayFormat(u"yyyy.MM.dd"_s);
    RKDate->setCalendarPopup(true);
    RKDate->setDate(ServerClock::now().date());
    row->addWidget(RKDate);
    LblRKRQ->hide();
    RKDate->hide();
    LblRKDH = label(u"入库单号"_s);
    UMEdtRKDH = new QLineEdit(header);
    UMEdtRKDH->setObjectName(u"UMEdtRKDH"_s);
    UMEdtRKDH->setReadOnly(true);
    UMEdtRKDH->setFocusPolicy(Qt::NoFocus);
    // Room for the whole twelve-character number.
    UMEdtRKDH->setMinimumWidth(UMEdtRKDH->fontMetrics().horizontalAdvance(u"000000000000"_s) + 16);
    UMEdtRKDH->setMaximumWidth(UMEdtRKDH->minimumWidth() + 20);
    row->addWidget(UMEdtRKDH);
    LblRKDH->hide();
    UMEdtRKDH->hide();
    row->addStretch(1);
    layout->addWidget(header);
}

// Needs the widgets from build(). The settings are copied first because the rest of the class,
// from clear() to the key handling, reads m_window and works on default settings until then.
void StockInInputHeader::setup(SqlSession &db, const StockInWindowSettings &window)
{
    m_window = window;
    const ChoiceList buyers = LoadBuyers(db, m_window);
    ECmbCGY->clear();
    ECmbCGY->addItems(buyers.names);
    ECmbCGY->setValues(buyers.values);
    // Goes into the save input through fill(), so that an empty buyer can be told from an empty
    // buyer list.
    m_buyersExist = !buyers.values.isEmpty();
    ECmbCGY->setCurrentIndex(DefaultBuyerIndex(buyers, m_window.defaultBuyer));

    const ChoiceList types = LoadStockInTypes(db);
    ECmbRKLX->clear();
    ECmbRKLX->addItems(types.names);
    ECmbRKLX->setValues(types.values);
    // The first type is preselected, so the order of LoadStockInTypes() decides it; -1 selects
    // nothing when there are no types.
    ECmbRKLX->setCurrentIndex(types.values.isEmpty() ? -1 : 0);

    if (m_window.variant(u"3") || m_window.variant(u"4")) {
        LblRKRQ->show();
        RKDate->show();
        RKDate->setDate(ServerClock::now().date());
    }
    if (m_window.variant(u"4")) {
        LblRKDH->show();
        UMEdtRKDH->show();
    }

    // The buyer control: the staff lookup in input mode "2", else the list; none at all
    // where the site keeps no buyer.
    IEdtCGY->clear();
    IEdtCGY->setQueryOption(BuyerLookupOption(m_window));
    IEdtGHDW->setQueryOption(SupplierLookupOption(m_window));
    // At most one of the two buyer controls becomes visible, and the Enter and Alt+2 handling
    // relies on that. Without a buyer both are hidden, along with their labels.
    const bool byLookup = m_window.buyerByLookup();
    ECmbCGY->setVisible(!byLookup && m_window.withBuyer());
    IEdtCGY->setVisible(byLookup && m_window.withBuyer());
    LblCGY->setVisible(m_window.withBuyer());
    LblAlt2->setVisible(m_window.withBuyer());
    LblAlt2->setBuddy(byLookup ? static_cast<QWidget *>(IEdtCGY) : ECmbCGY);
}

// Enables or disables the inputs as a group. Going into editing also lifts the read-only state
// that show() and showNone() put on the supplier, so a document has to be shown before editing
// begins; showing it afterwards would lock the supplier again.
void StockInInputHeader::setEditing(bool editing)
{
    m_editing = editing;
    for (QWidget *w : std::initializer_list<QWidget *> {ECmbRKLX, EditGHDWMC, IEdtGHDW, RKDate,
                                                        ECmbCGY, IEdtCGY})
        w->setEnabled(editing);
    if (editing) {
        IEdtGHDW->hide();
        EditGHDWMC->setReadOnly(false);
    }
}

// ---- the document ------------------------------------------------------------------

void StockInInputHeader::show(const StockInHeader &header, bool withDate)
{
    // indexOf gives -1 for a type that is not in the list, which leaves the box without a
    // selection instead of keeping the previous document's type.
    ECmbRKLX->setCurrentIndex(int(ECmbRKLX->Values().indexOf(header.RCKLX0)));
    setBuyerFromDocument(header.CGYGBH, header.CGYGXM);
    EditGHDWMC->setText(header.FHBMMC);
    EditGHDWMC->setReadOnly(true);
    IEdtFHBMBH->setText(header.FHBMBH);
    IEdtGHDW->hide();
    IEdtGHDW->setEnabled(false);
    // The id came from the document and not from a pick; fill() passes both on, so the two cases
    // stay distinct.
    m_supplierPicked = false;
    LblRKDH->show();
    UMEdtRKDH->show();
    UMEdtRKDH->setText(header.RCKDH0);
    // An empty or unreadable date leaves RKDate as it is.
    if (withDate && !header.QRRQBC.isEmpty()) {
        const QDate date = QDate::fromString(header.QRRQBC, u"yyyyMMdd"_s);
        if (date.isValid())
            RKDate->setDate(date);
    }
}

void StockInInputHeader::showNone()
{
    clear();
    EditGHDWMC->setReadOnly(true);
}

// Leaves the type, the buyer list, the date and m_supplierPicked alone; beginAdd() resets the flag
// itself.
void StockInInputHeader::clear()
{
    EditGHDWMC->clear();
    IEdtFHBMBH->clear();
    IEdtCGY->clear();
    m_buyerId.clear();
    UMEdtRKDH->clear();
    if (!m_window.variant(u"4")) {
        LblRKDH->hide();
        UMEdtRKDH->hide();
    }
}

// Lookup mode needs both name and id, since the text alone is no pick. List mode finds the entry
// by id and ignores the name; an id missing from the list selects nothing.
void StockInInputHeader::setBuyerFromDocument(const QString &id, const QString &name)
{
    if (m_window.buyerByLookup()) {
        // The document's buyer counts as picked until another one is.
        IEdtCGY->setText(name);
        m_buyerId = id;
    } else {
        ECmbCGY->setCurrentIndex(int(ECmbCGY->Values().indexOf(id)));
    }
}

// Empties first and then proposes. The focus is set before the query, so it is in place also when
// no latest supplier is found and the method returns early.
void StockInInputHeader::beginAdd(SqlSession &db)
{
    if (m_window.selectsDefaultBuyerOnAdd())
        ECmbCGY->setCurrentIndex(int(ECmbCGY->Values().indexOf(m_window.defaultBuyer.trimmed())));
    IEdtGHDW->clear();
    clear();
    m_supplierPicked = false;

    if (m_window.buyerByLookup() && m_window.withBuyer())
        IEdtCGY->setFocus();
    else
        EditGHDWMC->setFocus();

    // Only "N" switches the proposal off; an empty setting goes on to the query.
    if (m_window.takeLatestSupplier.trimmed() == u"N"_s)
        return;
    const std::optional<LatestSupplier> latest = FindLatestSupplier(db, m_window.deptId);
    if (!latest)
        return;
    EditGHDWMC->setText(latest->supplierName);
    IEdtFHBMBH->setText(latest->supplierId);
    IEdtGHDW->setText(latest->supplierRow.value(0));
    // The proposal counts as a pick, because its name and id come from the same supplier row.
    m_supplierPicked = true;
    // With the text selected, the first typed character replaces the proposed name, and the
    // textEdited handler then drops its id.
    EditGHDWMC->selectAll();
    // The latest document's last line decides, also when it names no manufacturer.
    stockInMemory().manufacturerId = latest->manufacturerId;
    stockInMemory().manufacturerName = latest->manufacturerName;
}

// Only the header's part of input is written; the other members stay as the caller set them. The
// buyer comes from m_buyerId or the list depending on the mode, and the supplier id is trimmed
// while the typed name is passed as it stands.
void StockInInputHeader::fill(StockInDocumentInput &input) const
{
    input.typeCode = ECmbRKLX->currentValue();
    input.typeName = ECmbRKLX->currentText();
    input.buyerId = m_window.buyerByLookup() ? m_buyerId : ECmbCGY->currentValue();
    input.buyersExist = m_buyersExist;
    input.supplierText = EditGHDWMC->text();
    input.supplierId = IEdtFHBMBH->text().trimmed();
    input.supplierPicked = m_supplierPicked;
    input.stockInDate = RKDate->date();
}

// In lookup mode a typed name without a picked id is no buyer, and neither is an id whose text has
// been emptied. In list mode any selected entry will do.
bool StockInInputHeader::buyerGiven() const
{
    return m_window.buyerByLookup() ? !IEdtCGY->text().trimmed().isEmpty() && !m_buyerId.isEmpty()
                                    : ECmbCGY->currentIndex() >= 0;
}

StockInHeaderTexts StockInInputHeader::printTexts() const
{
    return {EditGHDWMC->text(), UMEdtRKDH->text(), ECmbRKLX->currentText(), RKDate->date(),
            IEdtCGY->text()};
}

QString StockInInputHeader::typeName() const
{
    return ECmbRKLX->currentText();
}

QDate StockInInputHeader::date() const
{
    return RKDate->date();
}

QString StockInInputHeader::number() const
{
    return UMEdtRKDH->text().trimmed();
}

// ---- keys --------------------------------------------------------------------------

bool StockInInputHeader::altKey(int &key, Qt::KeyboardModifiers shift)
{
    if (!shift.testFlag(Qt::AltModifier) || (key != Qt::Key_1 && key != Qt::Key_2))
        return false;
    if (key == Qt::Key_1) {
        ECmbRKLX->setFocus();
    } else {
        // Alt+2 goes to whichever buyer control the mode uses. Where the buyer is hidden the focus
        // stays, but the key is still used up.
        QWidget *buyer = m_window.buyerByLookup() ? static_cast<QWidget *>(IEdtCGY) : ECmbCGY;
        if (buyer->isVisible())
            buyer->setFocus();
    }
    key = 0;
    return true;
}

bool StockInInputHeader::keyDown(QObject *sender, int &key)
{
    // Both senders are TInputEditBDE pointers, which makes the static_cast valid. They are handled
    // first because they need their own Enter and Esc treatment.
    if (sender == IEdtCGY || sender == IEdtGHDW) {
        auto *lookup = static_cast<TInputEditBDE *>(sender);
        if (lookup->popupBusy())
            return true; // the keys belong to its pop-up
        if (lookupEnterKey(key)) {
            if (lookup == IEdtCGY) {
                buyerPicked();
                EditGHDWMC->setFocus();
            } else {
                supplierLookupLeft(true);
            }
            // The edit still takes its Enter: the one its pop-up posts after a pick
            // must reach it, or it would deliver it again before the next key.
            return true;
        }
        if (key == Qt::Key_Escape && lookup == IEdtGHDW) {
            // The results are dropped before leaving, so supplierLookupLeft() finds no pick and
            // the supplier entered earlier stays with its id.
            IEdtGHDW->clearResultList();
            IEdtGHDW->clear();
            supplierLookupLeft(false);
            EditGHDWMC->setFocus();
            key = 0;
        }
        // Other keys are claimed but key keeps its value, so they are not used up and can still
        // reach the lookup.
        return true;
    }
    if (lookupEnterKey(key)) {
        if (sender == ECmbRKLX) {
            // Enter on the type goes to the visible buyer control, or straight to the supplier
            // where there is none.
            if (ECmbCGY->isVisible()) {
                ECmbCGY->setFocus();
                ECmbCGY->showPopup();
            } else if (IEdtCGY->isVisible()) {
                IEdtCGY->setFocus();
            } else {
                EditGHDWMC->setFocus();
            }
        } else if (sender == ECmbCGY) {
            EditGHDWMC->setFocus();
        } else if (sender == EditGHDWMC) {
            if (m_window.supplierEnterToInvoice.trimmed() == u"Y"_s)
                m_entry->toFirstColumn();
            else
                m_entry->toColumn(LineField::WZMC00);
        } else {
            return false;
        }
        key = 0;
        return true;
    }
    // The blank opens the lookup instead of being typed. A read-only supplier, as on a document
    // being viewed, opens nothing.
    if (key == Qt::Key_Space && sender == EditGHDWMC && !EditGHDWMC->isReadOnly()) {
        openSupplierLookup();
        key = 0;
        return true;
    }
    return false;
}

// An already hidden supplier lookup was closed by Enter or Esc, so there is nothing left to take
// over.
void StockInInputHeader::lookupLeft(QObject *lookup)
{
    if (lookup == IEdtCGY)
        buyerPicked();
    else if (IEdtGHDW->isVisible())
        supplierLookupLeft(false);
}

// ---- the supplier and the buyer ----------------------------------------------------

void StockInInputHeader::openSupplierLookup()
{
    IEdtGHDW->setGeometry(EditGHDWMC->geometry());
    IEdtGHDW->clearResultList();
    IEdtGHDW->clear();
    // show() disables the lookup, so it has to be enabled before it can take the focus.
    IEdtGHDW->setEnabled(true);
    IEdtGHDW->show();
    IEdtGHDW->raise();
    IEdtGHDW->setFocus();
}

// Takes over the picked supplier, if there is one, and closes the lookup. Without a pick the
// previous name and id remain. byEnter also sends the cursor to the lines; otherwise the focus is
// left to the caller.
void StockInInputHeader::supplierLookupLeft(bool byEnter)
{
    if (m_leavingLookup)
        return;
    // Moving the focus or hiding the lookup can bring lookupLeft() back here while the work is
    // under way; the flag makes that second call do nothing.
    m_leavingLookup = true;
    const QStringList values = IEdtGHDW->ResultList();
    // Position 4, counted from 0, is GHDWID in SupplierLookupOption() and position 0 is the name.
    // Reordering those fields would store a wrong value as the supplier id.
    const QString id = LookupPickValue(values, IEdtGHDW->text(), 5, 4);
    if (!id.isEmpty()) {
        EditGHDWMC->setText(values.value(0).trimmed());
        IEdtFHBMBH->setText(id);
        m_supplierPicked = true;
        m_changed();
    }
    // The grid takes the focus before the lookup goes, so that the focus does not
    // wander meanwhile.
    if (byEnter)
        m_entry->toEnterStart();
    IEdtGHDW->hide();
    IEdtGHDW->clear();
    m_leavingLookup = false;
}

void StockInInputHeader::buyerPicked()
{
    // Losing the focus while a document is only being viewed must not change its buyer.
    if (!m_editing)
        return;
    const QStringList values = IEdtCGY->ResultList();
    const QString text = IEdtCGY->text().trimmed();
    // The text has to equal the name in the result row; otherwise the row belongs to something
    // picked before the text was altered. Value 0 is the name and value 1 the staff number, as in
    // BuyerLookupOption().
    if (values.size() < 2 || text.isEmpty() || text != values.value(0).trimmed())
        return;
    const QString id = values.value(1).trimmed();
    // Leaving the lookup again with the same buyer is no change, so m_changed does not run.
    if (id == m_buyerId)
        return;
    m_buyerId = id;
    m_changed();
}
