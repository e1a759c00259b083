#include "stockout/TfrmWZ_WZCKSR.h"

#include "common/text/AmountRounding.h"
#include "common/db/DbError.h"
#include "common/session/HandOff.h"
#include "common/messages/Messages.h"
#include "common/db/ServerClock.h"
#include "common/db/SqlHelpers.h"
#include "common/text/TextRoutines.h"
#include "common/db/UnitDB.h"
#include "documents/DocumentTitle.h"
#include "components/ExpandComboBox.h"
#include "components/GridLayouts.h"
#include "components/GridRoutines.h"
#include "components/InputEditBDE.h"
#include "components/LineGridKeys.h"
#include "components/LookupRules.h"
#include "components/StatusText.h"
#include "components/TDBgridEhAgent.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentStatus.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/DocumentEntry.h"
#include "documents/DocumentQueryWidgets.h"
#include "stockout/RequisitionWidgets.h"
#include "stockout/StockOutFlow.h"
#include "documents/OutDocumentGridDelegate.h"
#include "documents/OutDocumentInputWidgets.h"
#include "documents/OutDocumentLineModel.h"
#include "printing/DocumentPrints.h"
#include "printing/TfrmPrintGrid.h"
#include "stockout/StockOutPrints.h"
#include "documents/OutDocumentRules.h"

#include <QAction>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString kAsk = u"询问"_s;

QList<WzGridColumn> stockOutLineColumns(const QString &amountFormat)
{
    const auto number = [](const QString &field, const QString &caption, int width) {
        WzGridColumn c = NumberColumn(field, caption, width);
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
        number(u"CRKSL0"_s, u"数量"_s, 70),
        NumberColumn(u"JCS000"_s, u"库存数"_s, 70),
        NumberColumn(u"CKPFJ0"_s, u"单价"_s, 70),
        WithFooter(NumberColumn(u"C_CKJE"_s, u"金额"_s, 80), FooterKind::Sum),
        NumberColumn(u"LSJE00"_s, u"零售金额"_s, 80),
        NumberColumn(u"WZJCL0"_s, u"加成率"_s, 55),
        NumberColumn(u"LSJ000"_s, u"零售单价"_s, 70),
        ReadOnlyColumn(u"CJMC00"_s, u"厂家名称"_s, 160),
        WzGridColumn {u"PH0000"_s, u"批号"_s, 90},
        YmdColumn(u"SXRQ00"_s, u"失效日期"_s, 85),
        WzGridColumn {u"BZ0000"_s, u"备注"_s, 120},
    };
    columns[10].displayFormat = amountFormat;
    columns[11].displayFormat = amountFormat;
    columns << ExtFieldColumns();
    WzGridColumn sterilised = YmdColumn(u"MJRQ00"_s, u"灭菌日期"_s, 85);
    sterilised.readOnly = false;
    columns << HiddenColumn(sterilised);
    return columns;
}

} // namespace

TfrmWZ_WZCKSR::TfrmWZ_WZCKSR(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(u"frmWZ_WZCKSR"_s);
    setWindowTitle(StockOutWindowCaption());
    m_lines = new OutDocumentLineModel(this);
    buildLayout();
    connect(m_lines, &OutDocumentLineModel::lineEdited, this, [this] { m_saved = false; });
    connect(m_lines, &OutDocumentLineModel::quantityTyped, this,
            [this](const QString &quantity) { m_lastQuantity = quantity; });
    // The column chooser's dialog, built with the window.
    DBGridEh1->agent()->AgentCreate();
}

TfrmWZ_WZCKSR::~TfrmWZ_WZCKSR() = default;

void TfrmWZ_WZCKSR::buildLayout()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    QToolBar *toolBar = m_toolBar = MakeRequisitionToolBar(
        this, {{u"TBtnAdd", u"增加(&A)", [this] { TBtnAddClick(); }},
               {u"TBtnDelete", u"删除(&D)", [this] { TBtnDeleteClick(); }},
               {u"TBtnEdit", u"修改(&E)", [this] { TBtnEditClick(); }},
               {u"TBtnRefresh", u"刷新(R)", [this] { TBtnRefreshClick(); }},
               {u"TBtnSelect", u"选项(&O)", [this] { TBtnSelectClick(); }},
               {u"TBtnSave", u"保存(&S)", [this] { TBtnSaveClick(); }},
               {u"TBtnCancel", u"取消(&C)", [this] { TBtnCancelClick(); }},
               {u"btnPrint", u"打印(&P)", [this] { btnPrintClick(); }},
               {u"TBtnSYD", u"上一单(&F)", [this] { TBtnSYDClick(); }},
               {u"TBtnXYD", u"下一单(&L)", [this] { TBtnXYDClick(); }},
               {u"TBtnExit", u"退出(&X)", [this] { TBtnExitClick(); }},
               {u"TBtnHelp", u"帮助(&H)", nullptr, false}});
    const auto button = [toolBar](const QString &name) {
        return toolBar->findChild<QToolButton *>(name);
    };
    TBtnAdd = button(u"TBtnAdd"_s);
    TBtnDelete = button(u"TBtnDelete"_s);
    TBtnEdit = button(u"TBtnEdit"_s);
    TBtnRefresh = button(u"TBtnRefresh"_s);
    TBtnSelect = button(u"TBtnSelect"_s);
    TBtnSave = button(u"TBtnSave"_s);
    TBtnCancel = button(u"TBtnCancel"_s);
    btnPrint = button(u"btnPrint"_s);
    TBtnSYD = button(u"TBtnSYD"_s);
    TBtnXYD = button(u"TBtnXYD"_s);
    layout->addWidget(toolBar);

    LblTitle = MakeDocumentTitle(this, StockOutTitle());
    layout->addWidget(LblTitle);

    const OutDocumentInputWidgets w = MakeOutDocumentInputWidgets(
        this, layout, {u"出库类型"_s, u"收货方"_s, u"领用人"_s, u"出库日期"_s, u"出库单号"_s},
        stockOutLineColumns(AmountDisplayFormat(2)), m_lines);
    ECmbRKLX = w.ECmbRKLX;
    IEdtSHF = w.IEdtSHF;
    EditSHFMC = w.EditSHFMC;
    IEdtSHBMBH = w.IEdtSHBMBH;
    LblLYR = w.LblLYR;
    ECmbLYR = w.ECmbLYR;
    IEdtLYR = w.IEdtLYR;
    EditDATE = w.EditDATE;
    LblRKDate = w.LblRKDate;
    RKDate = w.RKDate;
    LblRKDH = w.LblRKDH;
    UMEdtRKDH = w.UMEdtRKDH;
    LabKC = w.LabKC;
    DBGridEh1 = w.DBGridEh1;
    m_delegate = w.delegate;
    QWidget *gridArea = w.gridArea;
    connect(DBGridEh1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { currentLineChanged(); });
    // The lookups lie over the name cell while they are open.
    const auto lineLookup = [&](const QString &name) {
        auto *edit = new TInputEditBDE(gridArea);
        edit->setObjectName(name);
        edit->setDataBaseName(u"HIS_DB"_s);
        edit->setDispWinWidth(700);
        edit->installEventFilter(this);
        edit->hide();
        return edit;
    };
    IEdtWZMC = lineLookup(u"IEdtWZMC"_s);
    IEdtWZMC->setInputFieldIndex(svPYM);
    IEdtTKMC = lineLookup(u"IEdtTKMC"_s);
    IEdtTKMC->setInputFieldIndex(svBM);

    IEdtSHF->setQueryOption(ReceiverLookupOption());
    connect(IEdtSHF, &TInputEditBDE::entered, this, [this] { receiverEntered(); });
}

// ---- showing -------------------------------------------------------------------------

void TfrmWZ_WZCKSR::FormShow()
{
    m_settings = OutDocumentSettings::current();
    SqlSession &db = hisDb();
    m_lines->setDecimals(m_settings.decimals);
    DBGridEh1->setColumns(stockOutLineColumns(AmountDisplayFormat(m_settings.decimals)));

    const bool byList = m_settings.recipientFromList();
    ECmbLYR->setVisible(byList);
    IEdtLYR->setVisible(!byList);

    fillComboEntries(*ECmbRKLX, StockOutTypeEntries(db));

    if (m_settings.variant(u"3")) {
        LblRKDate->show();
        RKDate->show();
        RKDate->setDate(ServerClock::now().date());
    }
    if (m_settings.variant(u"4")) {
        LblLYR->hide();
        ECmbLYR->hide();
        IEdtLYR->hide();
    }
    m_saved = true;
    m_lines->setZeroLinesMarked(false);

    LoadGridLayout(QString::fromUtf16(kGridLayoutSystem), this);
    applyColumnRules();

    // A document handed over by the confirmation window opens in modify state; the
    // hand-off is taken once, by this window.
    if (handOff().CkEditMode.trimmed() == u"MODIFY"_s && !handOff().EditDocId.isEmpty()) {
        handOff().CkEditMode.clear();
        m_docId = handOff().EditDocId.trimmed();
        SetEditMode(StockOutEditState::Browse);
        TBtnRefreshClick();
        TBtnEditClick();
        return;
    }
    SetEditMode(StockOutEditState::Browse);
    if (OutDocumentSettings::yes(m_settings.hideBatchAndMarkup))
        TBtnRefreshClick();
    else
        clearHeader();
}

void TfrmWZ_WZCKSR::applyColumnRules()
{
    const bool joined = m_settings.variant(u"9");
    ShowGridField(*DBGridEh1, u"WZJCL0"_s, OutDocumentSettings::yes(m_settings.showMarkup));
    ShowGridField(*DBGridEh1, u"LSJ000"_s, OutDocumentSettings::yes(m_settings.showRetail));
    ShowGridField(*DBGridEh1, u"GG0000"_s, !joined);
    ShowGridField(*DBGridEh1, u"WZXH00"_s, !joined);
    ShowGridField(*DBGridEh1, u"GGXH00"_s, joined);
    for (int k = 0; k < 4; ++k) {
        const QString field = ckFieldName(ckExtField(k));
        const bool inUse = m_settings.extFieldInUse(k);
        ShowGridField(*DBGridEh1, field, inUse);
        if (inUse)
            SetGridFieldCaption(*DBGridEh1, field, m_settings.extFieldCaptions[size_t(k)].trimmed());
    }
    ShowGridField(*DBGridEh1, u"MJRQ00"_s, OutDocumentSettings::yes(m_settings.sterilisationDate));
}

void TfrmWZ_WZCKSR::FormActivate()
{
    TfrmOperateModel::FormActivate();
    ShowStatusText(StockOutBrowseHint());
}

bool TfrmWZ_WZCKSR::FormCloseQuery()
{
    if (m_saved)
        return true;
    return AskYesNo(StockOutNotSavedQuestion(), kAsk);
}

void TfrmWZ_WZCKSR::SetEditMode(StockOutEditState state)
{
    m_editState = state;
    const bool browse = state == StockOutEditState::Browse;
    for (QToolButton *b : {TBtnAdd, TBtnDelete, TBtnEdit, TBtnRefresh, TBtnSYD, TBtnXYD, btnPrint})
        b->setEnabled(browse);
    // A button on a tool bar shows and hides through its action.
    for (QAction *a : m_toolBar->actions()) {
        if (m_toolBar->widgetForAction(a) == TBtnSelect)
            a->setVisible(browse);
    }
    for (QWidget *w : std::initializer_list<QWidget *> {TBtnSave, TBtnCancel, ECmbRKLX, IEdtSHF,
                                                        RKDate, ECmbLYR, IEdtLYR})
        w->setEnabled(!browse);
    m_lines->setEditable(!browse);
    if (state == StockOutEditState::Add) {
        EditDATE->setText(GetServerDateText());
        IEdtSHF->show();
        EditSHFMC->hide();
        ShowStatusText(StockOutAddHint());
    } else if (state == StockOutEditState::Modify) {
        IEdtSHF->setText(EditSHFMC->text());
        IEdtSHF->show();
        EditSHFMC->hide();
        ShowStatusText(StockOutModifyHint());
    }
}

// ---- the tool bar --------------------------------------------------------------------

void TfrmWZ_WZCKSR::TBtnAddClick()
{
    SetEditMode(StockOutEditState::Add);
    m_lines->setZeroLinesMarked(false);
    m_lines->setLines({OutDocumentLine {}});
    IEdtSHF->clear();
    IEdtSHF->clearResultList();
    IEdtSHBMBH->clear();
    EditSHFMC->clear();
    ECmbLYR->setCurrentIndex(-1);
    IEdtLYR->clear();
    IEdtLYR->clearResultList();
    m_recipientId.clear();
    LblRKDH->hide();
    UMEdtRKDH->clear();
    UMEdtRKDH->hide();
    LabKC->clear();
    IEdtSHF->setFocus();
}

void TfrmWZ_WZCKSR::TBtnEditClick()
{
    if (m_lines->lineCount() == 0)
        return;
    if (!ShownDocumentEntered(hisDb(), m_docId, StockOutNothingToModifyMessage(),
                              StockOutConfirmedNoModifyMessage()))
        return;
    SetEditMode(StockOutEditState::Modify);
    IEdtSHF->clearResultList();
}

void TfrmWZ_WZCKSR::TBtnDeleteClick()
{
    if (!ShownDocumentEntered(hisDb(), m_docId, StockOutMissingOnDeleteMessage(),
                              StockOutConfirmedNoDeleteMessage()))
        return;
    if (AskYesNo(DeleteStockOutQuestion(), kAsk)) {
        const StockOutDeleteResult result = DeleteStockOut(hisDb(), m_docId, m_settings.deptId);
        switch (result.outcome) {
        case StockOutDeleteResult::Outcome::Deleted:
            break;
        case StockOutDeleteResult::Outcome::ChangedElsewhere:
            ShowWarning(StockOutChangedMessage());
            break;
        case StockOutDeleteResult::Outcome::Failed:
            ShowErrorDialog(u"错误"_s, DeleteStockOutFailedMessage(), result.errorText);
            return;
        }
    }
    m_docId.clear();
    TBtnRefreshClick();
    SetEditMode(StockOutEditState::Browse);
}

void TfrmWZ_WZCKSR::TBtnCancelClick()
{
    // Nothing of the document is written before 保存, so nothing needs undoing in the
    // database: the window shows again what is stored (the new document is dropped,
    // a modified one shown as it was).
    if (m_editState == StockOutEditState::Add)
        m_docId.clear();
    if (IEdtWZMC->isVisible() || IEdtTKMC->isVisible())
        lineLookupLeft(false);
    SetEditMode(StockOutEditState::Browse);
    TBtnRefreshClick();
    m_saved = true;
}

void TfrmWZ_WZCKSR::TBtnSelectClick()
{
    DBGridEh1->chooseColumns(objectName());
}

void TfrmWZ_WZCKSR::TBtnExitClick()
{
    close();
}

void TfrmWZ_WZCKSR::btnPrintClick()
{
    if (m_lines->lineCount() == 0)
        return;
    const QString subtitle = u"收货方:"_s + EditSHFMC->text().trimmed() + u"      出库单号:"_s
        + UMEdtRKDH->text().trimmed() + u"      出库类型:"_s + ECmbRKLX->currentText()
        + u"      出库日期:"_s + RKDate->date().toString(u"yyyy.MM.dd"_s) + u"      领用人:"_s
        + IEdtLYR->text();
    PrintGrid(DBGridEh1, m_settings.hospitalName + u"物资出库表"_s, subtitle,
                                     u"制表人:"_s + m_settings.userName + QString(21, u' ')
                                         + u"打印日期:"_s + GetServerDateText());
}

// ---- showing documents ---------------------------------------------------------------

void TfrmWZ_WZCKSR::TBtnRefreshClick()
{
    m_lines->setZeroLinesMarked(false);
    if (!m_docId.isEmpty()) {
        if (const std::optional<StockOutHeader> header = LoadStockOutHeader(hisDb(), m_docId)) {
            showHeader(*header, true);
            LoadDocumentLines(header->RCKID0);
            return;
        }
    }
    TBtnRefreshNULL();
}

void TfrmWZ_WZCKSR::TBtnRefreshNULL()
{
    const QList<qint64> ids = OpenStockOuts(hisDb(), m_settings.deptId, OpenStockOutKinds::NoLosses);
    if (ids.isEmpty()) {
        m_docId.clear();
        clearHeader();
        LoadDocumentLines(u"0"_s);
        return;
    }
    m_docId = QString::number(ids.last());
    TBtnXYD->setEnabled(false);
    // A document the window does not show (a transfer out, or one for the receiver
    // 11111) shows its lines under an empty header.
    if (const std::optional<StockOutHeader> header = LoadStockOutHeader(hisDb(), m_docId))
        showHeader(*header, false);
    else
        clearHeader();
    LoadDocumentLines(m_docId);
}

void TfrmWZ_WZCKSR::LoadDocumentLines(const QString &docId)
{
    m_lines->setLines(LoadStockOutLines(hisDb(), docId));
    m_shownRow = -1;
    if (m_lines->lineCount() > 0)
        toCell(0, CkField::WZMC00);
}

void TfrmWZ_WZCKSR::showHeader(const StockOutHeader &header, bool withDate)
{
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
        const QDate date = QDate::fromString(header.QRRQBC, u"yyyyMMdd"_s);
        if (date.isValid())
            RKDate->setDate(date);
    }
    ECmbLYR->clear();
    ECmbLYR->Values().clear();
    m_recipientsFilled = false;
    if (const std::optional<StaffEntry> staff = StaffMember(hisDb(), header.CGYGBH)) {
        ECmbLYR->addItem(staff->name);
        ECmbLYR->Values() << staff->id;
        ECmbLYR->setCurrentIndex(0);
        m_recipientsFilled = true;
    }
    m_recipientId = header.CGYGBH;
    IEdtLYR->setText(header.CGYGXM);
}

void TfrmWZ_WZCKSR::clearHeader()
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
    m_recipientsFilled = false;
    IEdtLYR->clear();
    m_recipientId.clear();
}

void TfrmWZ_WZCKSR::TBtnSYDClick()
{
    stepDocument(-1);
}

void TfrmWZ_WZCKSR::TBtnXYDClick()
{
    stepDocument(1);
}

void TfrmWZ_WZCKSR::stepDocument(int step)
{
    const QList<qint64> ids = OpenStockOuts(hisDb(), m_settings.deptId, OpenStockOutKinds::All);
    const std::optional<qint64> target = StepDocument(ids, m_docId, step);
    if (!target) {
        (step < 0 ? TBtnSYD : TBtnXYD)->setEnabled(false);
        return;
    }
    TBtnSYD->setEnabled(true);
    TBtnXYD->setEnabled(true);
    m_docId = QString::number(*target);
    TBtnRefreshClick();
}

// ---- the header ----------------------------------------------------------------------

QString TfrmWZ_WZCKSR::typeName() const
{
    return ECmbRKLX->currentText().trimmed();
}

bool TfrmWZ_WZCKSR::returnCase() const
{
    return typeName() == QString::fromUtf16(kTypeReturnToStock) && m_settings.variant(u"8");
}

QString TfrmWZ_WZCKSR::recipientId() const
{
    if (m_settings.variant(u"4"))
        return {};
    if (m_settings.recipientFromList())
        return m_recipientsFilled && ECmbLYR->currentIndex() >= 0 ? ECmbLYR->currentValue().trimmed()
                                                                  : QString();
    return IEdtLYR->text().trimmed().isEmpty() ? QString() : m_recipientId;
}

void TfrmWZ_WZCKSR::receiverEntered()
{
    TQueryOption option = IEdtSHF->QueryOption();
    SetReceiverFilter(option, typeName(), m_settings);
    IEdtSHF->setQueryOption(option);
}

void TfrmWZ_WZCKSR::receiverLeft()
{
    if (!editing() || IEdtSHF->text().trimmed().isEmpty())
        return;
    const QStringList values = IEdtSHF->ResultList();
    const QString id = LookupPickValue(values, IEdtSHF->text(), 5, 4);
    if (id.isEmpty() || id == IEdtSHBMBH->text())
        return;
    IEdtSHBMBH->setText(id);
    EditSHFMC->setText(values.value(0).trimmed());
    m_saved = false;
    fillRecipients(id);
}

void TfrmWZ_WZCKSR::fillRecipients(const QString &deptId)
{
    ECmbLYR->clear();
    ECmbLYR->Values().clear();
    const QList<StaffEntry> staff = DepartmentStaff(hisDb(), deptId);
    for (const StaffEntry &e : staff) {
        ECmbLYR->addItem(e.name);
        ECmbLYR->Values() << e.id;
    }
    m_recipientsFilled = !staff.isEmpty();
    ECmbLYR->setCurrentIndex(m_recipientsFilled ? 0 : -1);
}

void TfrmWZ_WZCKSR::recipientLeft()
{
    if (!editing() || IEdtLYR->text().trimmed().isEmpty())
        return;
    const QString id = LookupPickValue(IEdtLYR->ResultList(), IEdtLYR->text(), 5, 4);
    if (!id.isEmpty())
        m_recipientId = id;
}

// ---- saving --------------------------------------------------------------------------

StockOutDocumentInput TfrmWZ_WZCKSR::documentInput() const
{
    StockOutDocumentInput input;
    input.state = m_editState;
    input.docId = m_docId;
    input.docNumber = UMEdtRKDH->text().trimmed();
    input.typeCode = ECmbRKLX->currentValue();
    input.typeName = typeName();
    input.receiverId = IEdtSHBMBH->text().trimmed();
    input.receiverName = EditSHFMC->text().trimmed();
    input.recipientId = recipientId();
    input.chosenDate = RKDate->date();
    input.lines = m_lines->lines();
    return input;
}

bool TfrmWZ_WZCKSR::ValidateDocument()
{
    StockOutCheckInput input;
    input.typeName = typeName();
    input.receiverText = IEdtSHF->isVisible() ? IEdtSHF->text() : EditSHFMC->text();
    if (input.receiverText.trimmed().isEmpty())
        input.receiverText = EditSHFMC->text();
    input.receiverId = IEdtSHBMBH->text();
    input.recipientId = recipientId();
    input.lines = m_lines->lines();
    StockOutCheck check;
    try {
        check = ValidateStockOut(hisDb(), input, m_settings);
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
        return false;
    }
    if (check.ok)
        return true;
    if (!check.message.isEmpty())
        ShowWarning(check.message);
    if (check.focusReceiver)
        (IEdtSHF->isVisible() ? static_cast<QWidget *>(IEdtSHF) : EditSHFMC)->setFocus();
    else if (check.row >= 0)
        toCell(check.row, check.field);
    return false;
}

void TfrmWZ_WZCKSR::TBtnSaveClick()
{
    if (!editing())
        return;
    m_delegate->commitPendingEdit();
    if (IEdtWZMC->isVisible() || IEdtTKMC->isVisible())
        lineLookupLeft(false);
    const int rowBefore = currentRow();
    const int last = m_lines->lineCount() - 1;
    if (last >= 0 && m_lines->value(last, CkField::WZMC00).trimmed().isEmpty()) {
        m_lines->removeLine(last);
        if (m_editState == StockOutEditState::Modify && m_lines->lineCount() > 0)
            toCell(std::clamp(rowBefore, 0, m_lines->lineCount() - 1), currentField());
    }
    if (!ValidateDocument())
        return;

    const StockOutEditState state = m_editState;
    const StockOutDocumentInput input = documentInput();
    StockOutSaver saver(*frmDB, m_settings);
    const StockOutSaveResult result = saver.save(input, [this](int row) {
        toCell(row, CkField::CRKSL0);
        return AskYesNo(StockOutZeroQuantityQuestion(), kAsk);
    });
    switch (result.outcome) {
    case StockOutSaveResult::Outcome::CorrectZeroLines:
        m_lines->setZeroLinesMarked(true);
        toCell(std::max(0, currentRow()), CkField::WZMC00);
        return;
    case StockOutSaveResult::Outcome::ChangedElsewhere:
        ShowWarning(StockOutChangedMessage());
        return;
    case StockOutSaveResult::Outcome::Failed:
        ShowErrorDialog(u"错误"_s, RaisedMessage(result.errorText), result.errorText);
        toCell(std::max(0, currentRow()), CkField::WZMC00);
        return;
    case StockOutSaveResult::Outcome::Saved:
        break;
    }

    m_saved = true;
    m_docId = result.documentRemoved ? QString() : result.docId;
    ShowInfo(StockOutSavedMessage(result.number));
    if (state == StockOutEditState::Add && !result.documentRemoved) {
        confirmAfterSave(result.docId, input.typeName);
        if (m_editState == StockOutEditState::Modify)
            return;
    }
    TBtnRefreshClick();
    SetEditMode(StockOutEditState::Browse);
}

void TfrmWZ_WZCKSR::confirmAfterSave(const QString &docId, const QString &type)
{
    const StockOutAfterSaveResult result
        = StockOutFlow(*frmDB, m_settings)
              .confirmAfterSave(docId.toLongLong(), type, RKDate->date().toString(u"yyyyMMdd"_s));
    if (result.confirmFailed || result.auditFailed)
        ShowDocumentFlowError(result.error);
    if (result.confirmFailed) {
        // The document is saved and still entered: from now on the window modifies it,
        // so that another 保存 does not store its lines a second time.
        TBtnRefreshClick();
        SetEditMode(StockOutEditState::Modify);
    }
}

// ---- keys ----------------------------------------------------------------------------

int TfrmWZ_WZCKSR::currentRow() const
{
    return CurrentGridRow(*DBGridEh1);
}

CkField TfrmWZ_WZCKSR::currentField() const
{
    return ckFieldByName(DBGridEh1->columnFieldName(DBGridEh1->selectedGridColumn()))
        .value_or(CkField::WZMC00);
}

void TfrmWZ_WZCKSR::toCell(int row, CkField field)
{
    MoveToCell(*DBGridEh1, row, ckFieldName(field));
}

void TfrmWZ_WZCKSR::currentLineChanged()
{
    const int row = currentRow();
    if (row == m_shownRow || row < 0 || row >= m_lines->lineCount())
        return;
    m_shownRow = row;
    const QString batch = m_lines->line(row)[CkField::KCID00].trimmed();
    if (batch.isEmpty())
        return;
    try {
        LabKC->setText(BatchStock(hisDb(), batch));
    } catch (const DbError &) {
        LabKC->clear();
    }
}

void TfrmWZ_WZCKSR::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmOperateModel::FormKeyDown(sender, key, shift);
    if (key == 0 || !editing())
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
    if (sender == IEdtWZMC || sender == IEdtTKMC) {
        if (CellLookupKeyDown(static_cast<TInputEditBDE *>(sender), DBGridEh1, key,
                              [this](bool byEnter) { lineLookupLeft(byEnter); }))
            key = 0;
        return;
    }
    if (sender == IEdtSHF || sender == IEdtLYR) {
        auto *lookup = static_cast<TInputEditBDE *>(sender);
        if (lookup->popupBusy() || !lookupEnterKey(key))
            return;
        if (lookup == IEdtSHF) {
            receiverLeft();
            if (ECmbLYR->isVisible())
                ECmbLYR->setFocus();
            else if (IEdtLYR->isVisible())
                IEdtLYR->setFocus();
            else
                toCell(std::max(0, currentRow()), CkField::WZMC00);
        } else {
            recipientLeft();
            toCell(std::max(0, currentRow()), CkField::WZMC00);
        }
        return;
    }
    if (sender == ECmbLYR && lookupEnterKey(key)) {
        toCell(std::max(0, currentRow()), CkField::WZMC00);
        key = 0;
        return;
    }
    if (LineGridKeyDown(sender, *DBGridEh1, *m_lines, *m_delegate, key, shift,
                        ckFieldName(CkField::WZMC00), [this] { gridEnter(); })
        == LineGridKey::Removed)
        m_saved = false;
}

// The window watches every event of the program (its key preview); these are the grid's
// characters and the lookups' focus.
bool TfrmWZ_WZCKSR::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBGridEh1 && event->type() == QEvent::KeyPress) {
        // Characters typed into the grid itself (not into a cell's editor).
        if (const auto typed = TypedCharacter(static_cast<QKeyEvent *>(event)))
            return DBGridEh1KeyPress(*typed);
    }
    if (event->type() == QEvent::FocusOut) {
        if ((watched == IEdtWZMC || watched == IEdtTKMC) && static_cast<QWidget *>(watched)->isVisible()
            && static_cast<TInputEditBDE *>(watched)->focusLeaves(event))
            lineLookupLeft(false);
        else if (watched == IEdtSHF && IEdtSHF->focusLeaves(event))
            receiverLeft();
        else if (watched == IEdtLYR && IEdtLYR->focusLeaves(event))
            recipientLeft();
    }
    return TfrmOperateModel::eventFilter(watched, event);
}

bool TfrmWZ_WZCKSR::DBGridEh1KeyPress(QChar key)
{
    if (!editing())
        return true; // grid keys do nothing while browsing
    if (m_lines->lineCount() == 0 || !DBGridEh1->currentIndex().isValid())
        return false;
    const CkField field = currentField();
    if (field == CkField::WZMC00) {
        if (key == u' ' || key.isDigit() || isAsciiLetter(key))
            openLineLookup(QString(key));
        return true;
    }
    // Model, unit and quantity take no exponent and no sign.
    if (field == CkField::WZXH00 || field == CkField::WZDW00 || field == CkField::CRKSL0) {
        m_saved = false;
        if (key == u'e' || key == u'E' || key == u'-')
            return true;
    }
    return false;
}

void TfrmWZ_WZCKSR::gridEnter()
{
    if (m_lines->lineCount() == 0) {
        toCell(m_lines->appendLine(), CkField::WZMC00);
        return;
    }
    if (currentField() == CkField::WZMC00) {
        toCell(currentRow(), CkField::CRKSL0);
        return;
    }
    // On to the next column the user may type into; from the quantity on, or past the
    // last column, the line is done.
    for (int next = DBGridEh1->selectedGridColumn() + 1; next < DBGridEh1->gridColumnCount(); ++next) {
        if (!DBGridEh1->isGridColumnVisible(next))
            continue;
        // Enter stops at the columns the user may type into.
        const auto field = ckFieldByName(DBGridEh1->columnFieldName(next));
        if (!field || !OutDocumentLineModel::isTypedField(*field))
            continue;
        if (int(*field) >= int(CkField::JCS000))
            break;
        DBGridEh1->setSelectedGridColumn(next);
        return;
    }
    lineEnd();
}

void TfrmWZ_WZCKSR::lineEnd()
{
    const QString question = StockOutLineCapQuestion(m_lines->lineCount(), m_settings.lineCap);
    if (!question.isEmpty() && AskYesNo(question, kAsk)) {
        TBtnSaveClick();
        return;
    }
    toCell(currentRow(), CkField::CRKSL0);
    const long double stock = std::nearbyint(DecimalOrZero(LabKC->text()) * 100.0L) / 100.0L;
    if (stock < DecimalOrZero(m_lastQuantity)) {
        ShowMsg(OverStockOnEnterMessage(), 3);
        return;
    }
    toCell(m_lines->appendLine(), CkField::WZMC00);
}

void TfrmWZ_WZCKSR::openLineLookup(const QString &text)
{
    TQueryOption option;
    if (returnCase()) {
        const QString recipient = recipientId();
        if (recipient.isEmpty()) {
            ShowWarning(RecipientRequiredMessage());
            return;
        }
        m_lookup = IEdtTKMC;
        option = IssuedLookupOption(m_settings, recipient);
        ShowExtFieldsInLookup(option, 27, m_settings);
    } else {
        m_lookup = IEdtWZMC;
        option = StockLookupOption(m_settings);
        ShowExtFieldsInLookup(option, 25, m_settings);
    }
    m_lookupRow = currentRow();
    m_lineBeforeLookup = m_lines->line(m_lookupRow);
    OpenNameLookup(m_lookup, option, *DBGridEh1, text);
}

void TfrmWZ_WZCKSR::lineLookupLeft(bool byEnter)
{
    if (m_leavingLookup || m_lookupRow < 0 || !m_lookup)
        return;
    m_leavingLookup = true;
    TInputEditBDE *lookup = m_lookup;
    const int row = m_lookupRow;
    m_lookupRow = -1;
    OutDocumentLine line = m_lineBeforeLookup;
    bool picked = false;
    if (!lookup->text().trimmed().isEmpty()) {
        picked = lookup == IEdtTKMC ? FillLineFromIssued(line, lookup->ResultList(), m_settings)
                                    : FillLineFromStock(line, lookup->ResultList(), m_settings);
    }
    // Without a pick the line stays as it was before the lookup opened.
    m_lines->setLine(row, line);
    if (picked) {
        m_saved = false;
        LabKC->setText(line[CkField::JCS000]);
        m_shownRow = row;
    }
    if (byEnter)
        toCell(row, CkField::CRKSL0);
    lookup->hide();
    lookup->clear();
    lookup->clearResultList();
    if (!byEnter)
        DBGridEh1->setFocus();
    m_leavingLookup = false;
}
