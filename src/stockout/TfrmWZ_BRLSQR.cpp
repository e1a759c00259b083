/*
 * Shows one patient's retail documents of the storeroom and confirms, voids or hands them on.
 * Reading a card sets m_patient; TBtnRefreshClick then reads the list for that patient and the
 * chosen dates, and each change of the current row runs showCurrent, which fills the lines and the
 * charge. The actions turn list records into OutDocument values before they open dialogs or call
 * StockOutWorkflow, and re-read the list once they succeed. FormShow must load m_settings first,
 * since the list query and the workflow calls take the storeroom and the user from it.
 */
#include "stockout/TfrmWZ_BRLSQR.h"

#include "common/db/DbError.h"
#include "common/text/AmountRounding.h"
#include "common/db/ServerClock.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/DocumentLists.h"
#include "stockout/RequisitionWidgets.h"
#include "stockout/StockOutFlow.h"
#include "documents/OutDocumentListWidgets.h"
#include "documents/OutDocumentLists.h"
#include "stockout/StockOutPrints.h"
#include "stockout/StockOutWorkflow.h"
#include "stockout/TFrmWZ_BRGMHC.h"

#include <QApplication>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QSqlRecord>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

using namespace Qt::StringLiterals;

TfrmWZ_BRLSQR::TfrmWZ_BRLSQR(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(u"frmWZ_BRLSQR"_s);
    setWindowTitle(RetailConfirmCaption());

    QToolBar *toolBar = MakeRequisitionToolBar(
        this, {{u"TBtnConfirm", u"确认(&Q)", [this] { TBtnConfirmClick(); }},
               {u"TBtnRefresh", u"刷新(&R)", [this] { TBtnRefreshClick(); }},
               {u"TBtnModify", u"修改(&E)", [this] { TBtnModifyClick(); }},
               {u"TBtnDelete", u"作废(&D)", [this] { TBtnDeleteClick(); }},
               {u"TBtnPrint", u"打印(&P)", nullptr, false},
               {u"TBtnHelp", u"帮助(&H)", nullptr, false},
               {u"TBtnExit", u"退出(&X)", [this] { TBtnExitClick(); }}});

    auto *header = new QWidget(this);
    header->setObjectName(u"Panel1"_s);
    auto *grid = new QGridLayout(header);
    grid->setContentsMargins(8, 4, 8, 4);
    grid->setHorizontalSpacing(6);
    const auto edit = [&](const QString &name, int width, int row, int column) {
        auto *e = new QLineEdit(header);
        e->setObjectName(name);
        e->setMinimumWidth(width);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        grid->addWidget(e, row, column);
        return e;
    };
    const auto label = [&](const QString &text, int row, int column) {
        grid->addWidget(new QLabel(text, header), row, column, Qt::AlignRight | Qt::AlignVCenter);
    };
    label(u"卡号："_s, 0, 0);
    EdtKH = edit(u"EdtKH"_s, 150, 0, 1);
    BitBtn1 = new QToolButton(header);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    BitBtn1->setText(u"读卡"_s);
    BitBtn1->setToolTip(u"读IC卡"_s);
    grid->addWidget(BitBtn1, 0, 2);
    RbtnMz = new QRadioButton(u"门诊号(&M)"_s, header);
    RbtnMz->setObjectName(u"RbtnMz"_s);
    grid->addWidget(RbtnMz, 0, 3);
    UmEdtZyhghh = edit(u"UmEdtZyhghh"_s, 120, 0, 4);
    // The edit helper makes display fields that take no input and no focus; both settings are
    // undone here because the registration number can be typed.
    UmEdtZyhghh->setReadOnly(false);
    UmEdtZyhghh->setFocusPolicy(Qt::StrongFocus);
    label(u"开单日期："_s, 0, 5);
    auto *dates = new QHBoxLayout;
    DtpKSSJ = MakeDatePicker(header, u"DtpKSSJ"_s);
    DtpJSSJ = MakeDatePicker(header, u"DtpJSSJ"_s);
    dates->addWidget(DtpKSSJ);
    dates->addWidget(new QLabel(u"--"_s, header));
    dates->addWidget(DtpJSSJ);
    grid->addLayout(dates, 0, 6, 1, 3);
    label(u"姓名："_s, 1, 0);
    EdtXM = edit(u"EdtXM"_s, 120, 1, 1);
    label(u"性别："_s, 1, 3);
    EdtXB = edit(u"EdtXB"_s, 50, 1, 4);
    label(u"年龄："_s, 1, 5);
    EdtNL = edit(u"EdtNL"_s, 50, 1, 6);
    label(u"科别："_s, 1, 7);
    EdtKB = edit(u"EdtKB"_s, 120, 1, 8);
    label(u"费别："_s, 2, 0);
    EdtFB = edit(u"EdtFB"_s, 100, 2, 1);
    label(u"帐户："_s, 2, 3);
    EdtZHLB = edit(u"EdtZHLB"_s, 80, 2, 4);
    label(u"可用金额："_s, 2, 5);
    EdtKYJE = edit(u"EdtKYJE"_s, 100, 2, 6);
    label(u"费用："_s, 2, 7);
    EdtFY = edit(u"EdtFY"_s, 100, 2, 8);
    grid->setColumnStretch(9, 1);

    // Two decimals are only a start; FormShow sets the line columns again with the configured
    // number.
    m_panes = std::make_unique<DocumentFlowPanes>(
        this, StockOutConfirmListColumns(), StockOutListLineColumns(AmountDisplayFormat(2), false));
    m_panes->list->setObjectName(u"DBGridEhWCKD"_s);
    m_panes->lines->setObjectName(u"DBGridEhWCKMX"_s);
    // The callback picks the rows the delegate marks: those whose CXBZ00 is anything but Z after
    // trimming. A null or empty CXBZ00 also counts as different, so such a row is marked too.
    m_panes->lines->setItemDelegate(new RedRowDelegate(
        [this](int row) {
            // The delegate passes a grid row, which sorting or filtering can set apart from the
            // record's position, so it is mapped before the record is read. The range check covers
            // a repaint with no matching record.
            const int source = m_panes->lines->gridModel()->sourceRow(row);
            if (source < 0 || source >= m_panes->lineRows->rowCount())
                return false;
            return m_panes->lineRows->record(source).value(u"CXBZ00"_s).toString().trimmed()
                != u"Z"_s;
        },
        this));
    AddListNavigator(toolBar, m_panes->list, [this](int row) { makeRowCurrent(row); });
    m_panes->layOut(this, toolBar, header);
    // Without tracking, Qt sends move events only while a button is held, and eventFilter would
    // miss plain pointer movement. The filter sits on the viewport because that is the widget
    // which gets an item view's mouse events.
    m_panes->list->viewport()->setMouseTracking(true);
    m_panes->list->viewport()->installEventFilter(this);

    connect(m_panes->list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { showCurrent(true); });
    connect(m_panes->list, &QAbstractItemView::doubleClicked, this, &TfrmWZ_BRLSQR::TBtnModifyClick);
    connect(BitBtn1, &QToolButton::clicked, this, &TfrmWZ_BRLSQR::BitBtn1Click);
    // textChanged fires for setText as well as for typing. Typed changes empty the patient fields,
    // the list and the lines, so documents never stand beside a number they were not read for;
    // m_settingNumber keeps ShowPatientInfo out of this.
    connect(UmEdtZyhghh, &QLineEdit::textChanged, this, [this] {
        if (m_settingNumber)
            return;
        clearPatient();
        m_panes->docs->clear();
        m_panes->showLines(nullptr);
    });
}

// Defined here, where DocumentFlowPanes is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
TfrmWZ_BRLSQR::~TfrmWZ_BRLSQR() = default;

WzDataGrid *TfrmWZ_BRLSQR::documentGrid() const
{
    return m_panes->list;
}

WzDataGrid *TfrmWZ_BRLSQR::lineGrid() const
{
    return m_panes->lines;
}

QString TfrmWZ_BRLSQR::chargeText() const
{
    return EdtFY->text();
}

// The settings come first because the column format and the line rules depend on them, and the
// rules follow setColumns because they work on the columns just set. When VoidOtherMonthsOnOpen
// returns false the list stays unread.
void TfrmWZ_BRLSQR::FormShow()
{
    m_settings = OutDocumentSettings::current();
    ShowServerDay(DtpKSSJ, DtpJSSJ);
    m_panes->lines->setColumns(
        StockOutListLineColumns(AmountDisplayFormat(m_settings.decimals), false));
    ApplyStockOutLineRules(*m_panes->lines, m_settings);
    if (!VoidOtherMonthsOnOpen(DocumentDataModule(), m_settings))
        return;
    TBtnRefreshClick();
}

// Empties display fields only. The card number, the registration number and m_patient stay, so a
// caller that drops the patient must also reset m_patient, as BitBtn1Click does.
void TfrmWZ_BRLSQR::clearPatient()
{
    for (QLineEdit *e : {EdtXM, EdtXB, EdtNL, EdtKB, EdtFB, EdtZHLB, EdtKYJE, EdtFY})
        e->clear();
}

void TfrmWZ_BRLSQR::ShowPatientInfo(const PatientInfo &patient)
{
    m_patient = patient;
    // Raised around setText alone: the signal is handled before setText returns, and without the
    // flag it would empty the list as if the user had typed.
    m_settingNumber = true;
    UmEdtZyhghh->setText(patient.registrationNumber);
    m_settingNumber = false;
    EdtXM->setText(patient.name);
    EdtXB->setText(patient.sex);
    EdtNL->setText(patient.age);
    EdtKB->setText(patient.department);
    EdtFB->setText(patient.feeCategory);
    EdtZHLB->setText(RetailAccountText());
    EdtKYJE->setText(patient.balance);
    RbtnMz->setChecked(true);
}

void TfrmWZ_BRLSQR::BitBtn1Click()
{
    clearPatient();
    m_panes->docs->clear();
    m_panes->showLines(nullptr);
    QString cardText;
    const std::optional<qint64> patient = ReadPatientCard(&cardText);
    if (!patient)
        return;
    EdtKH->setText(cardText);
    const qint64 id = *patient;
    // Only the id is kept from here on, so no registration or flag of the previous patient can
    // reach a later hand-off if the lookup does not succeed.
    m_patient = PatientInfo {};
    m_patient.patientId = id;
    // A card with id 0 leaves its number on show, but no patient is looked up and no list is read.
    if (id == 0)
        return;
    try {
        ShowPatientInfo(PatientById(hisDb(), id));
    } catch (const DbError &e) {
        ShowErrorDialog(windowTitle(), RaisedMessage(e.serverTextOrMessage()),
                        e.serverTextOrMessage());
        UmEdtZyhghh->setFocus();
        clearPatient();
        m_patient = PatientInfo {};
        // The refresh below still runs after a failed lookup; with -1 it asks for neither the
        // failed id nor the previous patient.
        m_patient.patientId = -1;
    }
    TBtnRefreshClick();
}

void TfrmWZ_BRLSQR::TBtnRefreshClick()
{
    m_panes->reread([this] {
        m_panes->docs->clear();
        m_panes->showLines(nullptr);
        // No current document gives id 0, so -1 stands for "nothing shown yet" and makes the next
        // showCurrent read in either case.
        m_linesOf = -1;
        EdtFY->clear();
        m_panes->docs->read(RetailDocumentList(m_settings.deptId, DtpKSSJ->date(),
                                               DtpJSSJ->date(), m_patient.patientId));
        if (m_panes->list->gridModel()->rowCount() > 0)
            makeRowCurrent(0);
        // Also needed for an empty list: currentDoc then gives id 0, and the lines and the charge
        // are emptied.
        showCurrent(true);
    });
}

void TfrmWZ_BRLSQR::makeRowCurrent(int row)
{
    m_panes->makeRowCurrent(row);
}

OutDocument TfrmWZ_BRLSQR::currentDoc() const
{
    const QModelIndex current = m_panes->list->currentIndex();
    if (!current.isValid())
        return {};
    return StockOutDocFromRecord(
        m_panes->docs->record(m_panes->list->gridModel()->sourceRow(current.row())));
}

void TfrmWZ_BRLSQR::showCurrent(bool always)
{
    const OutDocument doc = currentDoc();
    // Mouse movement calls this constantly. With document 120 shown and still current it returns
    // without a query; after a refresh m_linesOf is -1, so 120 is read again.
    if (!always && doc.id == m_linesOf)
        return;
    // Stored before the reads, so a failing charge query is not repeated at every mouse move.
    m_linesOf = doc.id;
    if (doc.id == 0) {
        m_panes->showLines(nullptr);
        EdtFY->clear();
        return;
    }
    const DocumentListQuery lines = StockOutLines(doc.id);
    m_panes->showLines(&lines);
    try {
        EdtFY->setText(RetailChargeAmount(hisDb(), QString::number(doc.id), m_patient.patientId));
    } catch (const DbError &) {
        // A failed charge query leaves the field blank without a dialog; the lines stay visible.
        EdtFY->clear();
    }
}

void TfrmWZ_BRLSQR::TBtnConfirmClick()
{
    if (m_panes->list->gridModel()->rowCount() == 0)
        return;
    QList<int> rows = SelectedGridRows(*m_panes->list);
    std::sort(rows.begin(), rows.end());
    if (rows.isEmpty()) {
        TBtnRefreshClick();
        return;
    }
    // The documents are copied before the loop because makeRowCurrent moves the current row, and
    // what gets confirmed must not depend on that. Rows selected as 4, 1, 2 are sorted and handled
    // as 1, 2, 4, with docs[i] matching rows[i].
    QList<OutDocument> docs;
    for (int row : rows)
        docs << StockOutDocFromRecord(m_panes->docs->record(m_panes->list->gridModel()->sourceRow(row)));
    StockOutWorkflow workflow(DocumentDataModule());
    for (int i = 0; i < docs.size(); ++i) {
        makeRowCurrent(rows[i]);
        const OutDocument &doc = docs[i];
        // A "no" ends the whole run, not just this document: with three selected and the second
        // declined, the first stays confirmed and the third is never asked about. A database error
        // below ends it the same way.
        if (!AskYesNo(ConfirmStockOutQuestion(doc.number), StockOutAskCaption()))
            return;
        try {
            workflow.confirmRetail(doc.id, m_settings.deptId, m_settings.userId, m_settings.userCode);
        } catch (const DbError &e) {
            ShowErrorDialog(u"错误"_s, e.message(), e.databaseText());
            return;
        }
        // Variant 3 suppresses printing altogether; otherwise printWithoutAsking skips the
        // question, since the right side of the || is then not evaluated.
        if (!m_settings.variant(u"3")
            && (m_settings.printWithoutAsking
                || AskYesNo(PrintAfterConfirmQuestion(), StockOutAskCaption())))
            RunStockOutPrint(doc.id, PrintAfterVoid(m_settings));
    }
    TBtnRefreshClick();
}

void TfrmWZ_BRLSQR::TBtnDeleteClick()
{
    const OutDocument doc = currentDoc();
    // Documents that stem from a department return, recognised by their remark, are left alone
    // without a message.
    if (doc.id == 0 || StockOutFromDeptReturn(doc.remark))
        return;
    if (!AskYesNo(VoidStockOutQuestion(doc.number), StockOutAskCaption()))
        return;
    try {
        StockOutWorkflow(DocumentDataModule()).voidRetail(doc.id, m_settings.deptId);
    } catch (const DbError &e) {
        // A document changed meanwhile is told apart by its message text and shown as it is; other
        // errors get a general message with the full text as detail.
        if (e.message() == StockOutWorkflow::DocumentChangedMessage())
            ShowErrorDialog(u"错误"_s, e.message(), e.databaseText());
        else
            ShowErrorDialog(u"错误"_s, StockOutDataErrorMessage(), e.fullText());
        return;
    }
    ShowMsg(StockOutVoidedMessage(), 3);
    if (m_settings.variant(u"8") && AskYesNo(PrintAfterVoidQuestion(), StockOutAskCaption()))
        RunStockOutPrint(doc.id, PrintAfterVoid(m_settings));
    TBtnRefreshClick();
}

void TfrmWZ_BRLSQR::TBtnModifyClick()
{
    const OutDocument doc = currentDoc();
    if (doc.id == 0)
        return;
    auto *retail = new TFrmWZ_BRGMHC;
    // The window has no parent here, so it must free itself when closed.
    retail->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow *own = mdiSubWindow();
    // mdiSubWindow gives null when this window is not inside an MDI area; the retail window then
    // opens on its own.
    if (QMdiArea *area = own ? own->mdiArea() : nullptr) {
        QMdiSubWindow *sub = area->addSubWindow(retail);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->showMaximized();
    } else {
        retail->show();
    }
    retail->setEditModeText(u"MODIFY"_s);
    // The order is the contract: values[0] goes to field 1 and values[5] to field 6. handOffField
    // returns null outside 1 to 6, so the loop must not run further.
    const QString values[6] = {m_patient.registrationNumber, m_patient.registrationId,
                               QString::number(m_patient.patientId), m_patient.flag,
                               QString::number(doc.id), u"BRLSQR"_s};
    for (int n = 1; n <= 6; ++n)
        retail->handOffField(n)->setText(values[n - 1]);
    PatientInfo shown = m_patient;
    shown.name = EdtXM->text();
    shown.sex = EdtXB->text();
    shown.department = EdtKB->text();
    shown.feeCategory = EdtFB->text();
    shown.balance = EdtKYJE->text();
    retail->showHandedPatient(shown);
    // Comes after the mode, the six fields and the patient are set, because the refresh works from
    // them.
    retail->TBtnSplashClick();
    close();
}

void TfrmWZ_BRLSQR::TBtnExitClick()
{
    close();
}

void TfrmWZ_BRLSQR::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmOperateModel::FormKeyDown(sender, key, shift);
    // The base class sets key to 0 once it has used it, and a used key must not act on the lines
    // grid as well.
    if (key != 0)
        LinesGridKeys(this, *m_panes->lines, sender, key, shift);
}

// Only watches: the event goes on to the base class in every case, so selection and clicks work as
// usual.
bool TfrmWZ_BRLSQR::eventFilter(QObject *watched, QEvent *event)
{
    if (m_panes && watched == m_panes->list->viewport()
        && (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress))
        showCurrent(false);
    return TfrmOperateModel::eventFilter(watched, event);
}
