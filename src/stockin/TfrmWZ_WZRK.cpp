#include "stockin/TfrmWZ_WZRK.h"

#include "common/db/DbError.h"
#include "common/session/HandOff.h"
#include "common/messages/Messages.h"
#include "common/db/ServerClock.h"
#include "common/session/Session.h"
#include "common/db/SqlHelpers.h"
#include "common/db/UnitDB.h"
#include "components/ChildForms.h"
#include "documents/DocumentStatus.h"
#include "documents/DocumentTitle.h"
#include "components/ExpandComboBox.h"
#include "components/GridLayouts.h"
#include "components/GridRoutines.h"
#include "components/InputEditBDE.h"
#include "components/LookupRules.h"
#include "components/StatusText.h"
#include "components/TDBgridEhAgent.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "printing/TfrmPrintGrid.h"
#include "stockin/StockInFlow.h"
#include "stockin/StockInLineEntry.h"
#include "stockin/StockInLineModel.h"
#include "stockin/StockInPrintTexts.h"
#include "stockin/StockInValidation.h"

#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kAsk = u"询问"_s;

} // namespace

// Leaving the buyer or the supplier lookup by mouse or by the focus moving on takes its
// pick as Enter does; the focus going to the lookup's own pop-up is not leaving it.
class TfrmWZ_WZRK::LookupExit : public QObject
{
public:
    explicit LookupExit(TfrmWZ_WZRK *form) : QObject(form), m_form(form) { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *edit = static_cast<TInputEditBDE *>(watched);
        if (!edit->focusLeaves(event))
            return false;
        if (edit == m_form->IEdtCGY)
            m_form->buyerPicked();
        else if (edit->isVisible())
            m_form->supplierLookupLeft(false);
        return false;
    }

private:
    TfrmWZ_WZRK *m_form;
};

TfrmWZ_WZRK::TfrmWZ_WZRK(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(u"frmWZ_WZRK"_s);
    setWindowTitle(StockInWindowCaption());
    m_lines = new StockInLineModel(this);
    m_lookupExit = new LookupExit(this);
    buildLayout();
    connect(m_entry, &StockInLineEntry::edited, this, [this] { m_saved = false; });
    connect(m_entry, &StockInLineEntry::saveRequested, this, &TfrmWZ_WZRK::TBtnSaveClick);
    connect(m_lines, &StockInLineModel::lineEdited, this, [this] { m_saved = false; });
    connect(m_lines, &StockInLineModel::editRefused, this,
            [](int, LineField, const QString &message) { ShowWarning(message); });
}

TfrmWZ_WZRK::~TfrmWZ_WZRK() = default;

void TfrmWZ_WZRK::buildLayout()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    // Tool bar: flat buttons with captions; Alt and the underlined letter press them.
    QFrame *bar = MakeToolBarFrame(this);
    auto button = [&](QToolButton *&b, const QString &name, const QString &caption,
                      void (TfrmWZ_WZRK::*handler)()) {
        b = AddToolBarButton(bar, name, caption, 64);
        if (handler)
            connect(b, &QToolButton::clicked, this, handler);
    };
    button(TBtnAdd, u"TBtnAdd"_s, u"增加(&A)"_s, &TfrmWZ_WZRK::TBtnAddClick);
    button(TBtnDelete, u"TBtnDelete"_s, u"删除(&D)"_s, &TfrmWZ_WZRK::TBtnDeleteClick);
    button(ToolButton1, u"ToolButton1"_s, u"修改(&E)"_s, &TfrmWZ_WZRK::ToolButton1Click);
    button(TBtnEdit, u"TBtnEdit"_s, u"资产录入(&E)"_s, &TfrmWZ_WZRK::TBtnEditClick);
    button(TBtnSave, u"TBtnSave"_s, u"保存(&S)"_s, &TfrmWZ_WZRK::TBtnSaveClick);
    button(TBtnCancel, u"TBtnCancel"_s, u"取消(&C)"_s, &TfrmWZ_WZRK::TBtnCancelClick);
    button(TBtnRefresh, u"TBtnRefresh"_s, u"刷新(R)"_s, &TfrmWZ_WZRK::TBtnRefreshClick);
    button(btnPrint, u"btnPrint"_s, u"打印(&P)"_s, &TfrmWZ_WZRK::btnPrintClick);
    button(TBtnSelect, u"TBtnSelect"_s, u"选项(&O)"_s, &TfrmWZ_WZRK::TBtnSelectClick);
    button(TBtnSYD, u"TBtnSYD"_s, u"上一单(&F)"_s, &TfrmWZ_WZRK::TBtnSYDClick);
    button(TBtnXYD, u"TBtnXYD"_s, u"下一单(&L)"_s, &TfrmWZ_WZRK::TBtnXYDClick);
    button(TBtnExit, u"TBtnExit"_s, u"退出(&X)"_s, &TfrmWZ_WZRK::TBtnExitClick);
    button(TBtnHelp, u"TBtnHelp"_s, u"帮助(&H)"_s, nullptr);
    TBtnHelp->hide();
    layout->addWidget(bar);

    LblTitle = MakeDocumentTitle(this, StockInTitle());
    layout->addWidget(LblTitle);

    // Header: type, buyer, supplier, date and number in one row.
    auto *header = new QWidget(this);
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
    IEdtCGY->installEventFilter(m_lookupExit);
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
    connect(EditGHDWMC, &QLineEdit::textEdited, this, [this] {
        IEdtFHBMBH->clear();
        m_supplierPicked = false;
        m_saved = false;
    });
    IEdtGHDW = new TInputEditBDE(header);
    IEdtGHDW->setObjectName(u"IEdtGHDW"_s);
    IEdtGHDW->setDataBaseName(u"HIS_DB"_s);
    IEdtGHDW->setDispWinWidth(600);
    IEdtGHDW->installEventFilter(m_lookupExit);
    IEdtGHDW->hide();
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

    // The grid; the lookups over its cells are its siblings, laid over a cell when
    // they open.
    auto *gridArea = new QWidget(this);
    gridArea->setObjectName(u"PnlGrid"_s);
    auto *gridLayout = new QVBoxLayout(gridArea);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    DBGridEh1 = new WzDataGrid(gridArea);
    DBGridEh1->setObjectName(u"DBGridEh1"_s);
    DBGridEh1->setSourceModel(m_lines);
    DBGridEh1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                               | QAbstractItemView::EditKeyPressed);
    gridLayout->addWidget(DBGridEh1);
    m_entry = new StockInLineEntry(DBGridEh1, m_lines, this);
    layout->addWidget(gridArea, 1);

    // The column chooser's dialog, built with the window.
    DBGridEh1->agent()->AgentCreate();
}

void TfrmWZ_WZRK::FormShow()
{
    SqlSession &db = hisDb();
    m_settings = StockInSettings::current();
    m_window = StockInWindowSettings::current();
    m_rules = std::make_unique<StockInLineRules>(m_settings, &db);
    m_lines->setRules(m_rules.get());

    m_saved = true;
    stockInMemory().zeroQuantityHighlight = u"N"_s;
    const QString settingsFile = ReturnKeyIniPath();
    m_materialLookup = MaterialLookupLayout::design();
    EnsureStockInInputDefaults(settingsFile);
    LoadStockInInputLayout(settingsFile, m_materialLookup);
    ApplyMaterialLookupParameters(m_materialLookup, m_window);

    const QList<QPair<QString, QString>> periods = LoadTenderPeriods(db);
    DBGridEh1->setColumns(StockInDesignColumns(m_window, periods));
    m_entry->setup(m_settings, m_window, periods, m_materialLookup);

    const ChoiceList buyers = LoadBuyers(db, m_window);
    ECmbCGY->clear();
    ECmbCGY->addItems(buyers.names);
    ECmbCGY->setValues(buyers.values);
    m_buyersExist = !buyers.values.isEmpty();
    ECmbCGY->setCurrentIndex(DefaultBuyerIndex(buyers, m_window.defaultBuyer));

    const ChoiceList types = LoadStockInTypes(db);
    ECmbRKLX->clear();
    ECmbRKLX->addItems(types.names);
    ECmbRKLX->setValues(types.values);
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
    const bool byLookup = m_window.buyerByLookup();
    ECmbCGY->setVisible(!byLookup && m_window.withBuyer());
    IEdtCGY->setVisible(byLookup && m_window.withBuyer());
    LblCGY->setVisible(m_window.withBuyer());
    LblAlt2->setVisible(m_window.withBuyer());
    LblAlt2->setBuddy(byLookup ? static_cast<QWidget *>(IEdtCGY) : ECmbCGY);

    SetStockInEditState(StockInEditState::Browse);
    TBtnRefreshClick();
    LoadGridLayout(QString::fromUtf16(kGridLayoutSystem), this);
    applyColumnOverrides();
}

void TfrmWZ_WZRK::applyColumnOverrides()
{
    // The parameters decide these columns whatever the user's stored layout says.
    for (const StockInColumnOverride &o : StockInColumnOverrides(m_window)) {
        const int position = FindGridColumn(*DBGridEh1, lineFieldName(o.field));
        if (position < 0)
            continue;
        if (o.visible)
            DBGridEh1->setGridColumnVisible(position, *o.visible);
        if (!o.caption.isEmpty())
            DBGridEh1->setColumnCaption(position, o.caption);
    }
    QSet<LineField> readOnly = StockInParameterReadOnlyFields(m_window);
    readOnly.unite(
        ReadOnlyColumns(ReturnKeyIniPath(), CurrentColumnCaptions(DBGridEh1->columnStates())));
    m_lines->setReadOnlyFields(readOnly);
}

void TfrmWZ_WZRK::FormActivate()
{
    TfrmOperateModel::FormActivate();
    ShowStatusText(StockInBrowseHint());
}

bool TfrmWZ_WZRK::FormCloseQuery()
{
    if (!m_saved && !AskYesNo(CloseUnsavedQuestion(), kAsk))
        return false;
    return true;
}

// ---- edit states -----------------------------------------------------------------

void TfrmWZ_WZRK::SetStockInEditState(StockInEditState state)
{
    m_editState = state;
    const bool browse = state == StockInEditState::Browse;
    for (QToolButton *b :
         {TBtnAdd, ToolButton1, TBtnEdit, TBtnRefresh, TBtnSYD, TBtnXYD, TBtnSelect, btnPrint})
        b->setEnabled(browse);
    TBtnDelete->setVisible(browse);
    TBtnSave->setEnabled(!browse);
    TBtnCancel->setEnabled(!browse);
    ECmbRKLX->setEnabled(!browse);
    EditGHDWMC->setEnabled(!browse);
    IEdtGHDW->setEnabled(!browse);
    RKDate->setEnabled(!browse);
    ECmbCGY->setEnabled(!browse);
    IEdtCGY->setEnabled(!browse);
    m_lines->setEditable(!browse);
    m_entry->setEditing(!browse);
    if (state == StockInEditState::Add) {
        handOff().RkEditMode = u"ADD"_s;
        ShowStatusText(StockInAddHint());
    } else if (state == StockInEditState::Modify) {
        handOff().RkEditMode = u"MODIFY"_s;
        ShowStatusText(StockInModifyHint());
    }
    if (!browse) {
        IEdtGHDW->hide();
        EditGHDWMC->setReadOnly(false);
    }
}

void TfrmWZ_WZRK::TBtnAddClick()
{
    SetStockInEditState(StockInEditState::Add);
    if (m_window.selectsDefaultBuyerOnAdd())
        ECmbCGY->setCurrentIndex(int(ECmbCGY->Values().indexOf(m_window.defaultBuyer.trimmed())));

    m_lines->setLines({StockInLine {}});
    m_modifyDocId.clear();
    m_modifyDocNumber.clear();
    IEdtGHDW->clear();
    clearHeader();
    m_supplierPicked = false;

    if (m_window.buyerByLookup() && m_window.withBuyer())
        IEdtCGY->setFocus();
    else
        EditGHDWMC->setFocus();

    if (m_window.takeLatestSupplier.trimmed() == u"N"_s)
        return;
    const std::optional<LatestSupplier> latest = FindLatestSupplier(hisDb(), m_window.deptId);
    if (!latest)
        return;
    EditGHDWMC->setText(latest->supplierName);
    IEdtFHBMBH->setText(latest->supplierId);
    IEdtGHDW->setText(latest->supplierRow.value(0));
    m_supplierPicked = true;
    EditGHDWMC->selectAll();
    // The latest document's last line decides, also when it names no manufacturer.
    stockInMemory().manufacturerId = latest->manufacturerId;
    stockInMemory().manufacturerName = latest->manufacturerName;
}

void TfrmWZ_WZRK::ToolButton1Click()
{
    if (m_lines->lineCount() == 0)
        return;
    if (!ShownDocumentEntered(hisDb(), m_shownDocId, NothingToModifyMessage(),
                              ConfirmedNoModifyMessage()))
        return;
    m_modifyDocId = m_shownDocId;
    m_modifyDocNumber = UMEdtRKDH->text().trimmed();
    SetStockInEditState(StockInEditState::Modify);
    // A supplier name that the supplier table does not know yet is added when saving;
    // the document's supplier id stays until another supplier is picked.
    m_supplierPicked = false;
}

void TfrmWZ_WZRK::TBtnEditClick()
{
    OpenChildForm(u"frmSB_RKDSR"_s);
}

void TfrmWZ_WZRK::TBtnCancelClick()
{
    if (!AskYesNo(CancelEditQuestion(), kAsk))
        return;
    // Nothing of the document is written before 保存, so there is nothing to undo in the
    // database: the window only shows again what is stored.
    if (m_editState == StockInEditState::Add)
        handOff().EditDocId.clear();
    else if (m_editState == StockInEditState::Modify)
        handOff().EditDocId = m_modifyDocId;
    TBtnRefreshClick();
    SetStockInEditState(StockInEditState::Browse);
    m_saved = true;
}

void TfrmWZ_WZRK::TBtnDeleteClick()
{
    if (!ShownDocumentEntered(hisDb(), m_shownDocId, NoDocumentToDeleteMessage(),
                              ConfirmedNoDeleteMessage()))
        return;
    if (AskYesNo(DeleteDocumentQuestion(), kAsk)) {
        const StockInDeleteResult result = DeleteStockIn(hisDb(), m_shownDocId, m_window.deptId);
        switch (result.outcome) {
        case StockInDeleteResult::Outcome::Deleted:
            break;
        case StockInDeleteResult::Outcome::ChangedElsewhere:
            ShowWarning(ChangedElsewhereOnDeleteMessage());
            break;
        case StockInDeleteResult::Outcome::Failed:
            ShowWarning(DeleteFailedMessage());
            return;
        }
    }
    handOff().EditDocId.clear();
    TBtnRefreshClick();
    SetStockInEditState(StockInEditState::Browse);
}

void TfrmWZ_WZRK::TBtnSelectClick()
{
    DBGridEh1->chooseColumns(objectName());
}

void TfrmWZ_WZRK::btnPrintClick()
{
    if (DBGridEh1->gridModel()->rowCount() == 0)
        return;
    QString serverDate;
    try {
        serverDate = GetServerDateText();
    } catch (const DbError &e) {
        ShowErrorDialog({}, e);
        return;
    }
    const StockInHeaderTexts header {EditGHDWMC->text(), UMEdtRKDH->text(), ECmbRKLX->currentText(),
                                     RKDate->date(), IEdtCGY->text()};
    const GridPrintTexts t = stockInInputPrintTexts(session().HospitalName, header,
                                                    session().UserName, serverDate);
    PrintGrid(DBGridEh1, t.title, t.subtitle, t.footer);
}

void TfrmWZ_WZRK::TBtnExitClick()
{
    close();
}

// ---- showing documents -------------------------------------------------------------

void TfrmWZ_WZRK::TBtnRefreshClick()
{
    stockInMemory().zeroQuantityHighlight = u"N"_s;
    const QString id = handOff().EditDocId;
    if (!id.isEmpty()) {
        if (const std::optional<StockInHeader> header = LoadStockInHeader(hisDb(), id)) {
            showDocument(*header, true);
            return;
        }
    }
    TBtnRefreshNULL();
}

void TfrmWZ_WZRK::TBtnRefreshNULL()
{
    const QList<qint64> ids = UnconfirmedStockIns(hisDb(), m_window.deptId);
    if (ids.isEmpty()) {
        clearDocument();
        return;
    }
    handOff().EditDocId = QString::number(ids.last());
    if (const std::optional<StockInHeader> header = LoadStockInHeader(hisDb(), handOff().EditDocId))
        showDocument(*header, false);
    else
        clearDocument();
    TBtnXYD->setEnabled(false);
}

void TfrmWZ_WZRK::showDocument(const StockInHeader &header, bool withDate)
{
    m_shownDocId = header.RCKID0;
    handOff().EditDocId = header.RCKID0;
    ECmbRKLX->setCurrentIndex(int(ECmbRKLX->Values().indexOf(header.RCKLX0)));
    setBuyerFromDocument(header.CGYGBH, header.CGYGXM);
    EditGHDWMC->setText(header.FHBMMC);
    EditGHDWMC->setReadOnly(true);
    IEdtFHBMBH->setText(header.FHBMBH);
    IEdtGHDW->hide();
    IEdtGHDW->setEnabled(false);
    m_supplierPicked = false;
    LblRKDH->show();
    UMEdtRKDH->show();
    UMEdtRKDH->setText(header.RCKDH0);
    if (withDate && !header.QRRQBC.isEmpty()) {
        const QDate date = QDate::fromString(header.QRRQBC, u"yyyyMMdd"_s);
        if (date.isValid())
            RKDate->setDate(date);
    }
    m_lines->setLines(LoadStockInLines(hisDb(), header.RCKID0));
}

void TfrmWZ_WZRK::clearDocument()
{
    m_shownDocId.clear();
    clearHeader();
    EditGHDWMC->setReadOnly(true);
    m_lines->clear();
}

void TfrmWZ_WZRK::clearHeader()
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

void TfrmWZ_WZRK::setBuyerFromDocument(const QString &id, const QString &name)
{
    if (m_window.buyerByLookup()) {
        // The document's buyer counts as picked until another one is.
        IEdtCGY->setText(name);
        m_buyerId = id;
    } else {
        ECmbCGY->setCurrentIndex(int(ECmbCGY->Values().indexOf(id)));
    }
}

void TfrmWZ_WZRK::TBtnSYDClick()
{
    stepDocument(-1);
}

void TfrmWZ_WZRK::TBtnXYDClick()
{
    stepDocument(1);
}

void TfrmWZ_WZRK::stepDocument(int step)
{
    const QList<qint64> ids = UnconfirmedStockIns(hisDb(), m_window.deptId);
    const QString current = m_shownDocId.isEmpty() ? handOff().EditDocId : m_shownDocId;
    const std::optional<qint64> target = StepDocument(ids, current, step);
    if (!target) {
        (step < 0 ? TBtnSYD : TBtnXYD)->setEnabled(false);
        return;
    }
    TBtnSYD->setEnabled(true);
    TBtnXYD->setEnabled(true);
    handOff().EditDocId = QString::number(*target);
    TBtnRefreshClick();
}

// ---- saving --------------------------------------------------------------------------

StockInDocumentInput TfrmWZ_WZRK::documentInput() const
{
    StockInDocumentInput input;
    input.state = m_editState;
    input.docId = m_modifyDocId;
    input.docNumber = m_modifyDocNumber;
    input.typeCode = ECmbRKLX->currentValue();
    input.typeName = ECmbRKLX->currentText();
    input.buyerId = m_window.buyerByLookup() ? m_buyerId : ECmbCGY->currentValue();
    input.buyersExist = m_buyersExist;
    input.supplierText = EditGHDWMC->text();
    input.supplierId = IEdtFHBMBH->text().trimmed();
    input.supplierPicked = m_supplierPicked;
    input.stockInDate = RKDate->date();
    input.lines = m_lines->lines();
    return input;
}

void TfrmWZ_WZRK::TBtnSaveClick()
{
    if (!editing())
        return;
    m_entry->finishEditing();

    StockInDocumentInput input = documentInput();
    StockInValidationInput validation;
    validation.buyerGiven = m_window.buyerByLookup()
        ? !IEdtCGY->text().trimmed().isEmpty() && !m_buyerId.isEmpty()
        : ECmbCGY->currentIndex() >= 0;
    validation.today = ServerClock::now().date();
    validation.requiredColumns
        = RequiredColumns(ReturnKeyIniPath(), CurrentColumnCaptions(DBGridEh1->columnStates()));

    StockInSaver saver(*frmDB, m_settings);
    const int rowBefore = m_entry->currentRow();
    const size_t linesBefore = input.lines.size();
    const StockInSaveCheck check = saver.checkBeforeSave(input, validation);
    if (input.lines.size() < linesBefore) {
        // The empty last line is not part of the document.
        m_lines->removeLine(m_lines->lineCount() - 1);
        m_entry->toRow(std::min(rowBefore, m_lines->lineCount() - 1));
    }
    if (!check.ok) {
        if (!check.message.isEmpty())
            ShowWarning(check.message);
        if (check.focusSupplier)
            EditGHDWMC->setFocus();
        else if (check.row >= 0)
            m_entry->toCell(check.row, check.field);
        return;
    }

    const StockInEditState state = m_editState;
    const StockInSaveResult result = saver.save(input, [this](int row) {
        m_entry->toRow(row);
        return AskYesNo(ZeroQuantityQuestion(), kAsk);
    });
    switch (result.outcome) {
    case StockInSaveResult::Outcome::CorrectZeroLines:
        stockInMemory().zeroQuantityHighlight = u"Y"_s;
        DBGridEh1->viewport()->update();
        m_entry->toFirstColumn();
        return;
    case StockInSaveResult::Outcome::ChangedElsewhere:
        ShowWarning(ChangedElsewhereOnSaveMessage());
        return;
    case StockInSaveResult::Outcome::Failed:
        ShowErrorDialog(u"错误"_s, result.failedMessage, result.errorText);
        m_entry->toFirstColumn();
        return;
    case StockInSaveResult::Outcome::Saved:
        break;
    }

    // From here the document is saved: whatever follows fails on its own, and the
    // window goes back to the saved document so that the lines cannot be saved twice.
    m_saved = true;
    handOff().EditDocId = result.docId;
    if (!result.supplierError.isEmpty())
        ShowErrorDialog(u"错误"_s, SaveFailedMessage(), result.supplierError);
    ShowInfo(StockInSavedMessage(result.number));
    if (state == StockInEditState::Add) {
        if (!result.documentRemoved)
            confirmAfterSave(result.docId);
        TBtnAddClick();
    }
    TBtnRefreshClick();
    SetStockInEditState(StockInEditState::Browse);
}

void TfrmWZ_WZRK::confirmAfterSave(const QString &docId)
{
    // The new document may be confirmed, printed and audited at once, as the user's
    // options say; it stays saved whatever fails there, and the refresh that follows
    // shows where it stands.
    const QString chosenDate = RKDate->date().toString(u"yyyyMMdd"_s);
    const StockInAfterSaveResult result
        = StockInFlow(*frmDB, StockInFlowSettings::current())
              .confirmAfterSave(docId.toLongLong(), chosenDate, ECmbRKLX->currentText());
    if (result.failed)
        ShowDocumentFlowError(result.error);
}

// ---- keys ----------------------------------------------------------------------------

void TfrmWZ_WZRK::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmOperateModel::FormKeyDown(sender, key, shift);
    if (!editing() || key == 0)
        return;
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        GridTabNavigate(this, *DBGridEh1, key,
                        key == Qt::Key_Backtab ? shift | Qt::ShiftModifier : shift);
        return;
    }
    if (shift.testFlag(Qt::AltModifier) && key == Qt::Key_1) {
        ECmbRKLX->setFocus();
        key = 0;
        return;
    }
    if (shift.testFlag(Qt::AltModifier) && key == Qt::Key_2) {
        QWidget *buyer = m_window.buyerByLookup() ? static_cast<QWidget *>(IEdtCGY) : ECmbCGY;
        if (buyer->isVisible())
            buyer->setFocus();
        key = 0;
        return;
    }

    switch (m_entry->keyDown(sender, key, shift)) {
    case StockInLineEntry::KeyUse::Consumed:
        key = 0;
        return;
    case StockInLineEntry::KeyUse::PassedOn:
        return;
    case StockInLineEntry::KeyUse::Ignored:
        break;
    }

    if (sender == IEdtCGY || sender == IEdtGHDW) {
        auto *lookup = static_cast<TInputEditBDE *>(sender);
        if (lookup->popupBusy())
            return; // the keys belong to its pop-up
        if (lookupEnterKey(key)) {
            if (lookup == IEdtCGY) {
                buyerPicked();
                EditGHDWMC->setFocus();
            } else {
                supplierLookupLeft(true);
            }
            // The edit still takes its Enter: the one its pop-up posts after a pick
            // must reach it, or it would deliver it again before the next key.
            return;
        }
        if (key == Qt::Key_Escape && lookup == IEdtGHDW) {
            IEdtGHDW->clearResultList();
            IEdtGHDW->clear();
            supplierLookupLeft(false);
            EditGHDWMC->setFocus();
            key = 0;
        }
        return;
    }
    if (lookupEnterKey(key)) {
        if (sender == ECmbRKLX) {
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
            return;
        }
        key = 0;
        return;
    }
    if (key == Qt::Key_Space && sender == EditGHDWMC && !EditGHDWMC->isReadOnly()) {
        openSupplierLookup();
        key = 0;
    }
}

// ---- the supplier and the buyer ------------------------------------------------------

void TfrmWZ_WZRK::openSupplierLookup()
{
    IEdtGHDW->setGeometry(EditGHDWMC->geometry());
    IEdtGHDW->clearResultList();
    IEdtGHDW->clear();
    IEdtGHDW->setEnabled(true);
    IEdtGHDW->show();
    IEdtGHDW->raise();
    IEdtGHDW->setFocus();
}

void TfrmWZ_WZRK::supplierLookupLeft(bool byEnter)
{
    if (m_leavingLookup)
        return;
    m_leavingLookup = true;
    const QStringList values = IEdtGHDW->ResultList();
    const QString id = LookupPickValue(values, IEdtGHDW->text(), 5, 4);
    if (!id.isEmpty()) {
        EditGHDWMC->setText(values.value(0).trimmed());
        IEdtFHBMBH->setText(id);
        m_supplierPicked = true;
        m_saved = false;
    }
    // The grid takes the focus before the lookup goes, so that the focus does not
    // wander meanwhile.
    if (byEnter)
        m_entry->toEnterStart();
    IEdtGHDW->hide();
    IEdtGHDW->clear();
    m_leavingLookup = false;
}

void TfrmWZ_WZRK::buyerPicked()
{
    if (!editing())
        return;
    const QStringList values = IEdtCGY->ResultList();
    const QString text = IEdtCGY->text().trimmed();
    if (values.size() < 2 || text.isEmpty() || text != values.value(0).trimmed())
        return;
    const QString id = values.value(1).trimmed();
    if (id == m_buyerId)
        return;
    m_buyerId = id;
    m_saved = false;
}
