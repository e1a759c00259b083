/*
 * Reads the requisitions between two dates and in a chosen state into one grid, with the lines of
 * the current one in a second grid, and changes no data. FormShow puts the server's day into the
 * dates and selects the first state before it runs the first query. Later queries come from the
 * refresh button or a change of the state box and read the dates as they stand then.
 * RequisitionPanes holds both grids and their models, and the window keeps only which grid was
 * clicked last, for the column chooser.
 */
#include "stockout/TfrmWZ_QLDCX.h"

#include "common/text/AmountRounding.h"
#include "common/db/DbError.h"
#include "common/messages/Messages.h"
#include "common/db/ServerClock.h"
#include "common/session/WzParams.h"
#include "components/ExpandComboBox.h"
#include "components/GridLayouts.h"
#include "components/TDBgridEhAgent.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentFlowWidgets.h"
#include "stockout/RequisitionRules.h"
#include "stockout/RequisitionStore.h"
#include "stockout/RequisitionWidgets.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QSplitter>
#include <QSqlQueryModel>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TfrmWZ_QLDCX::TfrmWZ_QLDCX(QWidget *parent) : TfrmQueryModel(parent)
{
    setObjectName(u"frmWZ_QLDCX"_s);
    setWindowTitle(u"科室请领单查询"_s);
    buildLayout();
    m_panes->list->agent()->AgentCreate();
    m_panes->lines->agent()->AgentCreate();
}

TfrmWZ_QLDCX::~TfrmWZ_QLDCX() = default;

WzDataGrid *TfrmWZ_QLDCX::requisitionGrid() const
{
    return m_panes->list;
}

WzDataGrid *TfrmWZ_QLDCX::lineGrid() const
{
    return m_panes->lines;
}

// The value "1" means the requisitions and everything else the lines, so the starting "0" selects
// the lines before either grid has been clicked.
WzDataGrid *TfrmWZ_QLDCX::lastGridClicked() const
{
    return m_lastGrid == u"1"_s ? m_panes->list : m_panes->lines;
}

void TfrmWZ_QLDCX::buildLayout()
{
    QToolBar *toolBar = MakeRequisitionToolBar(
        this, {{u"TBtnLocate", u"查找(&L)", [this] { TBtnLocateClick(); }},
               {u"BtnRefresh", u"刷新(&R)", [this] { BtnRefreshClick(); }},
               {u"BtnSelect", u"选项(&O)", [this] { BtnSelectClick(); }},
               {u"BtnPrint", u"打印(&P)", nullptr, false},
               {u"BtnExit", u"退出(&X)", [this] { BtnExitClick(); }},
               {u"BtnHelp", u"帮助(&H)", nullptr}});

    // The number of price decimals is a site setting. The format has to exist before the panes are
    // built, because the line columns take it when they are created.
    const QString priceFormat
        = AmountDisplayFormat(AmountDecimals(wzParams().WZ_SYDJJEBLSWXS.trimmed()));
    m_panes = std::make_unique<RequisitionPanes>(this, QueryRequisitionColumns(),
                                                 QueryRequisitionLineColumns(priceFormat));
    AddRequisitionNavigator(toolBar, m_panes->list);

    auto *header = new QWidget(this);
    header->setObjectName(u"Panel1"_s);
    auto *row = new QHBoxLayout(header);
    row->addWidget(new QLabel(u"请领日期"_s, header));
    StartDate = MakeDatePicker(header, u"StartDate"_s);
    row->addWidget(StartDate);
    // Alt and the digit reach the requisitions, the lines and the state box.
    auto *alt1 = new QLabel(u"(&1)"_s, header);
    alt1->setBuddy(m_panes->list);
    row->addWidget(alt1);
    row->addWidget(new QLabel(u"--"_s, header));
    EndDate = MakeDatePicker(header, u"EndDate"_s);
    row->addWidget(EndDate);
    auto *alt2 = new QLabel(u"(&2)"_s, header);
    alt2->setBuddy(m_panes->lines);
    row->addWidget(alt2);
    row->addSpacing(20);
    row->addWidget(new QLabel(u"状态"_s, header));
    EcombZT = new TExpandComboBox(header);
    EcombZT->setObjectName(u"EcombZT"_s);
    EcombZT->setMinimumWidth(90);
    // Text and value are added in the same pass, so both lists keep the same order: 已审核 is the
    // entry at index 2 and its value is "1". The query works with the value, not with the index or
    // the text.
    const QList<QPair<QString, QString>> states = {
        {u"<全部>"_s, u"-1"_s}, {u"已开单"_s, u"0"_s}, {u"已审核"_s, u"1"_s},
        {u"已处理"_s, u"2"_s},  {u"已退回"_s, u"3"_s}, {u"已作废"_s, u"4"_s},
    };
    for (const auto &[text, value] : states) {
        EcombZT->addItem(text);
        EcombZT->Values() << value;
    }
    row->addWidget(EcombZT);
    auto *alt3 = new QLabel(u"(&3)"_s, header);
    alt3->setBuddy(EcombZT);
    row->addWidget(alt3);
    // Kept as the window has them, never shown.
    for (const QString &caption : {u"已开单"_s, u"已审核"_s, u"已处理"_s}) {
        auto *box = new QCheckBox(caption, header);
        box->hide();
    }
    row->addStretch(1);
    // Connected only after the entries are in: a Qt combo box makes the first item added to it
    // current and signals that, which would start a query while the window is still being built.
    connect(EcombZT, &QComboBox::currentIndexChanged, this, &TfrmWZ_QLDCX::BtnRefreshClick);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(header);
    layout->addWidget(m_panes->splitter, 1);
}

void TfrmWZ_QLDCX::FormShow()
{
    ShowServerDay(StartDate, EndDate);
    ApplyRequisitionLineFieldRules(*m_panes->lines, wzParams());
    LoadGridLayout(QString::fromUtf16(kGridLayoutSystem), this);
    {
        // Choosing the first entry refreshes once, below.
        const QSignalBlocker block(EcombZT);
        EcombZT->setCurrentIndex(0);
    }
    BtnRefreshClick();
}

// Both grids are emptied on closing, so a closed window holds on to no rows. The next FormShow
// queries again.
void TfrmWZ_QLDCX::FormClose()
{
    TfrmQueryModel::FormClose();
    m_panes->clearLines();
    m_panes->listRows->clear();
}

void TfrmWZ_QLDCX::BtnRefreshClick()
{
    m_panes->lines->setFocus();
    // The entry for all states goes to the query as an empty string instead of "-1"; 已处理 goes
    // through unchanged as "2".
    const QString state = EcombZT->currentValue() == u"-1"_s ? QString() : EcombZT->currentValue();
    try {
        m_panes->readList(RequisitionQueryList(RequisitionSettings::current().deptId,
                                               StartDate->date(), EndDate->date(), state));
    } catch (const DbError &e) {
        // After a failed query the old rows are removed, so they cannot pass for the result of the
        // dates and state now shown.
        m_panes->listRows->clear();
        ShowErrorDialog({}, e);
    }
}

void TfrmWZ_QLDCX::TBtnLocateClick()
{
    m_panes->list->filterByColumn();
}

void TfrmWZ_QLDCX::BtnSelectClick()
{
    lastGridClicked()->chooseColumns(objectName());
}

void TfrmWZ_QLDCX::BtnExitClick()
{
    close();
}

// Only plain Alt counts; with Shift or Ctrl held as well the key goes on unused. Setting key to 0
// marks it as handled. Moving the focus this way leaves m_lastGrid as it was, so 选项 still follows
// the last mouse press.
void TfrmWZ_QLDCX::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmQueryModel::FormKeyDown(sender, key, shift);
    if (shift != Qt::AltModifier)
        return;
    if (key == Qt::Key_1) {
        m_panes->list->setFocus();
        key = 0;
    } else if (key == Qt::Key_2) {
        m_panes->lines->setFocus();
        key = 0;
    } else if (key == Qt::Key_3) {
        EcombZT->setFocus();
        key = 0;
    }
}

// The window watches every event of the program (its key preview); a press of a mouse
// button on either grid makes it the one 选项 configures.
bool TfrmWZ_QLDCX::eventFilter(QObject *watched, QEvent *event)
{
    // Mouse presses reach a grid's viewport, not the grid widget, so the viewports are compared.
    // The event is only noted here and goes on to the base class in every case.
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == m_panes->list->viewport())
            m_lastGrid = u"1"_s;
        else if (watched == m_panes->lines->viewport())
            m_lastGrid = u"0"_s;
    }
    return TfrmQueryModel::eventFilter(watched, event);
}
