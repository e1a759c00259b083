#include "stockin/TfrmWZ_WZRKSH.h"

#include "common/AmountRounding.h"
#include "common/DbError.h"
#include "common/ServerClock.h"
#include "common/Session.h"
#include "common/WzParams.h"
#include "components/StatusText.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "stockin/StockInFlow.h"
#include "stockin/StockInFlowLists.h"
#include "stockin/StockInFlowWidgets.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QSqlQueryModel>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TfrmWZ_WZRKSH::TfrmWZ_WZRKSH(QWidget *parent)
    : TfrmOperateModel(parent)
{
    setObjectName(u"frmWZ_WZRKSH"_s);
    setWindowTitle(u"入库单审核"_s);
    buildLayout();
}

TfrmWZ_WZRKSH::~TfrmWZ_WZRKSH() = default;

void TfrmWZ_WZRKSH::buildLayout()
{
    auto *toolBar = new QToolBar(this);
    toolBar->setObjectName(u"ToolBar1"_s);
    QToolButton *confirm = MakeToolButton(toolBar, u"TBtnConfirm"_s, u"审核(&Q)"_s);
    connect(confirm, &QToolButton::clicked, this, &TfrmWZ_WZRKSH::TBtnConfirmClick);
    toolBar->addWidget(confirm);
    QToolButton *refresh = MakeToolButton(toolBar, u"TBtnRefresh"_s, u"刷新(&R)"_s);
    connect(refresh, &QToolButton::clicked, this, &TfrmWZ_WZRKSH::TBtnRefreshClick);
    toolBar->addWidget(refresh);
    // Printing of documents is not part of this program yet: the button keeps its place
    // in the tool bar but does nothing.
    QToolButton *print = MakeToolButton(toolBar, u"TBtnPrint"_s, u"打印(&P)"_s);
    print->setEnabled(false);
    toolBar->addWidget(print);
    QToolButton *exit = MakeToolButton(toolBar, u"TBtnExit"_s, u"退出(&X)"_s);
    connect(exit, &QToolButton::clicked, this, &TfrmWZ_WZRKSH::TBtnExitClick);
    toolBar->addWidget(exit);

    auto *header = new QWidget(this);
    header->setObjectName(u"Panel1"_s);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->addWidget(new QLabel(u"开单日期:"_s, header));
    m_start = MakeDatePicker(header, u"DateStart"_s);
    headerLayout->addWidget(m_start);
    headerLayout->addWidget(new QLabel(u"(&1)"_s, header));
    headerLayout->addWidget(new QLabel(u"--"_s, header));
    m_end = MakeDatePicker(header, u"DateEnd"_s);
    headerLayout->addWidget(m_end);
    headerLayout->addWidget(new QLabel(u"(&2)"_s, header));
    headerLayout->addWidget(new QLabel(u"入库单号"_s, header));
    m_number = new QLineEdit(header);
    m_number->setObjectName(u"EdtRCKDH0"_s);
    headerLayout->addWidget(m_number);
    headerLayout->addWidget(new QLabel(u"(&3)"_s, header));
    headerLayout->addStretch();
    connect(m_number, &QLineEdit::returnPressed, this, &TfrmWZ_WZRKSH::TBtnRefreshClick);

    const QString amountFormat
        = AmountDisplayFormat(AmountDecimals(wzParams().WZ_SYDJJEBLSWXS.trimmed()));

    m_docs = new StockInDocListModel(this);
    m_list = new WzDataGrid(this);
    m_list->setObjectName(u"DBGridEhWRKD"_s);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setColumns(AuditListColumns());
    m_list->setSourceModel(m_docs);
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmWZ_WZRKSH::currentDocumentChanged);
    connect(m_list, &QAbstractItemView::clicked, this, &TfrmWZ_WZRKSH::currentDocumentChanged);
    AddListNavigator(toolBar, m_list, [this](int row) { makeRowCurrent(row); });

    m_lineRows = new QSqlQueryModel(this);
    m_lineRows->clear(); // until it runs, a query model offers rows to fetch for ever
    m_lines = new WzDataGrid(this);
    m_lines->setObjectName(u"DBGridEhWRKMX"_s);
    m_lines->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lines->setColumns(AuditLineColumns(amountFormat));
    m_lines->setSourceModel(m_lineRows);
    m_lines->setFooterVisible(true);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(u"Splitter1"_s);
    splitter->addWidget(m_list);
    splitter->addWidget(m_lines);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(header);
    layout->addWidget(splitter, 1);
}

void TfrmWZ_WZRKSH::FormShow()
{
    const WzParameters &params = wzParams();
    const QDate today = ServerClock::now().date();
    m_start->setDate(today);
    m_end->setDate(today);
    ShowGridField(*m_lines, u"WZJCL0"_s, params.WZ_SFXSJCL.trimmed() == u"Y"_s);
    ShowGridField(*m_lines, u"LSJ000"_s, params.WZ_SFXSLSJ.trimmed() == u"Y"_s);
    const bool combined = params.WZ_YYGXH.trimmed() == u"9"_s;
    ShowGridField(*m_lines, u"GGXH00"_s, combined);
    ShowGridField(*m_lines, u"GG0000"_s, !combined);
    ShowGridField(*m_lines, u"WZXH00"_s, !combined);
    ApplyExtFieldColumns(*m_lines, params);
    TBtnRefreshClick();
}

void TfrmWZ_WZRKSH::FormActivate()
{
    TfrmOperateModel::FormActivate();
    ShowStatusText(u"Ctrl+鼠标或Shift+上下方向键---多行选择"_s);
}

void TfrmWZ_WZRKSH::readList()
{
    const StockInListDates dates = StockInQueryDates(m_start->date(), m_end->date());
    m_docs->read(AuditListQuery(session().DeptId, dates, m_number->text()));
    if (m_docs->rowCount() == 0)
        currentDocumentChanged();
}

StockInFlowDoc TfrmWZ_WZRKSH::currentDocument() const
{
    const QModelIndex current = m_list->currentIndex();
    if (!current.isValid())
        return {};
    return m_docs->document(m_list->gridModel()->sourceRow(current.row()));
}

void TfrmWZ_WZRKSH::makeRowCurrent(int row)
{
    const int column = std::max(0, m_list->currentIndex().column());
    m_list->selectionModel()->setCurrentIndex(m_list->gridModel()->index(row, column),
                                              QItemSelectionModel::NoUpdate);
    m_list->scrollTo(m_list->currentIndex());
}

void TfrmWZ_WZRKSH::currentDocumentChanged()
{
    const StockInFlowDoc doc = currentDocument();
    try {
        if (doc.id == 0)
            m_lineRows->clear();
        else
            ReadLinesModel(*m_lineRows, AuditLinesQuery(doc.id));
    } catch (const DbError &e) {
        ShowStockInDbError(e);
    }
}

void TfrmWZ_WZRKSH::TBtnConfirmClick()
{
    if (m_list->gridModel()->rowCount() == 0)
        return;
    const QList<int> rows = SelectedGridRows(*m_list);
    if (rows.isEmpty()) {
        TBtnRefreshClick();
        return;
    }
    QList<StockInFlowDoc> docs;
    for (int row : rows)
        docs << m_docs->document(m_list->gridModel()->sourceRow(row));
    StockInFlow flow(StockInDataModule(), StockInFlowSettings::current());
    // The print offer after each audit belongs to the printing of documents, which this
    // program does not have yet.
    const StockInRunResult result
        = flow.auditDocuments(docs, [&](int index) { makeRowCurrent(rows[index]); });
    if (result.outcome == StockInRunResult::Outcome::Failed)
        ShowStockInFlowError(result.error);
    if (result.rereadList())
        TBtnRefreshClick();
}

void TfrmWZ_WZRKSH::TBtnRefreshClick()
{
    m_list->setFocus();
    m_list->clearFilter();
    try {
        readList();
    } catch (const DbError &e) {
        ShowStockInDbError(e);
    }
}

void TfrmWZ_WZRKSH::TBtnExitClick()
{
    close();
}

void TfrmWZ_WZRKSH::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmOperateModel::FormKeyDown(sender, key, shift);
    if (!(shift & Qt::AltModifier))
        return;
    QWidget *target = key == Qt::Key_1 ? static_cast<QWidget *>(m_start)
                      : key == Qt::Key_2 ? static_cast<QWidget *>(m_end)
                      : key == Qt::Key_3 ? static_cast<QWidget *>(m_number)
                                         : nullptr;
    if (target) {
        target->setFocus();
        key = 0;
    }
}
