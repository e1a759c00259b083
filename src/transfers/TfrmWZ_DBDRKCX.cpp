#include "transfers/TfrmWZ_DBDRKCX.h"

#include "common/db/DbError.h"
#include "common/db/ServerClock.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "common/session/WzParams.h"
#include "components/ExpandComboBox.h"
#include "components/GridLayouts.h"
#include "components/GridRoutines.h"
#include "components/InputEditBDE.h"
#include "components/PagedQueryModel.h"
#include "components/TDBgridEhAgent.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/DocumentQueryWidgets.h"
#include "documents/GridPrintTexts.h"
#include "documents/InDocumentQueryColumns.h"
#include "documents/OutDocumentListWidgets.h"
#include "printing/DocumentPrints.h"
#include "transfers/TransferInput.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QSplitter>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TfrmWZ_DBDRKCX::TfrmWZ_DBDRKCX(QWidget *parent) : TfrmQueryModel(parent)
{
    setObjectName(u"frmWZ_DBDRKCX"_s);
    setWindowTitle(u"调拨入库单查询"_s);
    setStartMaximized(true);
    buildControls();
    m_lineGrid->agent()->AgentCreate();
}

TfrmWZ_DBDRKCX::~TfrmWZ_DBDRKCX() = default;

void TfrmWZ_DBDRKCX::buildControls()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 2);
    auto *tools = new QHBoxLayout;
    root->addLayout(tools);
    const auto tool = [&](const QString &name, const QString &text, void (TfrmWZ_DBDRKCX::*handler)()) {
        QToolButton *b = addToolButton(this, tools, name, text);
        if (handler)
            connect(b, &QToolButton::clicked, this, handler);
    };
    tool(u"TBtnLocate"_s, u"查找(&L)"_s, &TfrmWZ_DBDRKCX::TBtnLocateClick);
    tool(u"BtnRefresh"_s, u"刷新(&R)"_s, &TfrmWZ_DBDRKCX::BtnRefreshClick);
    tool(u"BtnSelect"_s, u"选项(&O)"_s, &TfrmWZ_DBDRKCX::BtnSelectClick);
    tool(u"BtnPrint"_s, u"打印(&P)"_s, &TfrmWZ_DBDRKCX::BtnPrintClick);
    tool(u"ToolButton1"_s, u"打印(&T)"_s, &TfrmWZ_DBDRKCX::ToolButton1Click);
    tool(u"BtnExit"_s, u"退出(&X)"_s, &TfrmWZ_DBDRKCX::BtnExitClick);
    tool(u"BtnHelp"_s, u"帮助(&H)"_s, nullptr);
    tools->addSpacing(16);

    auto *row1 = new QHBoxLayout;
    root->addLayout(row1);
    StartDate = MakeDatePicker(this, u"StartDate"_s);
    EndDate = MakeDatePicker(this, u"EndDate"_s);
    row1->addWidget(makeLabel(this, u"入库日期"_s));
    row1->addWidget(StartDate);
    row1->addWidget(makeLabel(this, u"(&1)"_s, StartDate));
    row1->addWidget(makeLabel(this, u"--"_s));
    row1->addWidget(EndDate);
    row1->addWidget(makeLabel(this, u"(&2)"_s, EndDate));
    IEdtGHDW = new TInputEditBDE(this);
    IEdtGHDW->setObjectName(u"IEdtGHDW"_s);
    IEdtGHDW->setDataBaseName(u"HIS_DB"_s);
    IEdtGHDW->setMinimumWidth(160);
    IEdtGHDW->setQueryOption(TransferReceiverLookupOption());
    IEdtGHDW->setInputFieldIndex(svPYM);
    row1->addSpacing(12);
    row1->addWidget(makeLabel(this, u"调出部门"_s, IEdtGHDW));
    row1->addWidget(IEdtGHDW);
    ECmb_WZSX = makeFilterCombo(this, u"ECmb_WZSX"_s, 100);
    ECmb_EJLB = makeFilterCombo(this, u"ECmb_EJLB"_s, 110);
    ECmb_SJLB = makeFilterCombo(this, u"ECmb_SJLB"_s, 110);
    row1->addSpacing(12);
    row1->addWidget(makeLabel(this, u"物资类别"_s, ECmb_WZSX));
    row1->addWidget(ECmb_WZSX);
    row1->addWidget(makeLabel(this, u"二级类别"_s, ECmb_EJLB));
    row1->addWidget(ECmb_EJLB);
    row1->addWidget(makeLabel(this, u"三级类别"_s, ECmb_SJLB));
    row1->addWidget(ECmb_SJLB);
    ChkXS0 = new QCheckBox(u"显示0"_s, this);
    ChkXS0->setObjectName(u"ChkXS0"_s);
    ChkCxbz = new QCheckBox(u"显示被冲"_s, this);
    ChkCxbz->setObjectName(u"ChkCxbz"_s);
    ChkCxbz->setChecked(true);
    row1->addWidget(ChkXS0);
    row1->addWidget(ChkCxbz);
    row1->addStretch();
    connect(ChkXS0, &QCheckBox::clicked, this, &TfrmWZ_DBDRKCX::BtnRefreshClick);
    connect(ChkCxbz, &QCheckBox::clicked, this, &TfrmWZ_DBDRKCX::BtnRefreshClick);
    connect(ECmb_WZSX, &QComboBox::currentIndexChanged, this,
            [this] { refillSecondLevelCategories(*ECmb_WZSX, *ECmb_EJLB, *ECmb_SJLB); });
    connect(ECmb_EJLB, &QComboBox::currentIndexChanged, this,
            [this] { refillThirdLevelCategories(*ECmb_EJLB, *ECmb_SJLB); });

    auto *splitter = new QSplitter(Qt::Vertical, this);
    root->addWidget(splitter, 1);
    m_docGrid = new WzDataGrid(splitter);
    m_docGrid->setObjectName(u"DBGridEh2"_s);
    m_docs = new QSqlQueryModel(this);
    m_docGrid->setColumns(stockInDocumentColumns());
    SetGridFieldCaption(*m_docGrid, u"RCKDH0"_s, u"调拨入库单号"_s);
    m_docGrid->setSourceModel(m_docs);
    m_docGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_docGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_docGrid->hide();
    m_lineGrid = new WzDataGrid(splitter);
    m_lineGrid->setObjectName(u"DBGridEh1"_s);
    m_lines = new PagedQueryModel(this);
    m_lineGrid->setColumns(stockInLineColumns(wzParams()));
    m_lineGrid->setSourceModel(m_lines);
    m_lineGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lineGrid->setSortMarkingEnabled(true);
    m_lineGrid->setItemDelegate(
        new RedRowDelegate([this](int row) { return lineReversed(row); }, this));
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    addNavigator(this, tools, m_lineGrid);
    tools->addStretch();
    connect(m_docGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmWZ_DBDRKCX::showDocumentLines);
    connect(m_docGrid, &QAbstractItemView::clicked, this, &TfrmWZ_DBDRKCX::showDocumentLines);
}

void TfrmWZ_DBDRKCX::FormShow()
{
    const WzParameters &p = wzParams();
    m_lineGrid->setColumns(stockInLineColumns(p));
    SetGridFieldCaption(*m_lineGrid, u"RCKDH0"_s, u"调拨入库单号"_s);
    SetGridFieldCaption(*m_lineGrid, u"FHBMMC"_s, u"调出部门"_s);
    SetGridFieldCaption(*m_lineGrid, u"QGKSMC"_s, u"申请部门"_s);
    ShowGridField(*m_lineGrid, u"FPDWQK"_s, false);
    const QDate today = ServerClock::now().date();
    StartDate->setDate(today);
    EndDate->setDate(today);
    LoadGridLayout(QString::fromUtf16(kGridLayoutSystem), this);
    try {
        QList<ComboEntry> level1 {allCategoriesEntry()};
        level1 << firstLevelCategories(hisDb());
        fillComboEntries(*ECmb_WZSX, level1);
        fillComboEntries(*ECmb_EJLB, {allCategoriesEntry()});
        fillComboEntries(*ECmb_SJLB, {allCategoriesEntry()});
    } catch (const DbError &e) {
        ShowErrorDialog({}, e);
    }
    m_documentView = p.WZ_YYGXH.trimmed() == u"9"_s;
    m_docGrid->setVisible(m_documentView);
    BtnRefreshClick();
}

StockInQueryFilter TfrmWZ_DBDRKCX::currentFilter() const
{
    StockInQueryFilter f;
    f.startDate = StartDate->date();
    f.endDate = EndDate->date();
    f.deptId = session().DeptId;
    f.transfersIn = true;
    f.supplier = IEdtGHDW->text().trimmed();
    f.categoryPrefix = queryCategoryPrefix(hisDb(), ECmb_WZSX->currentValue(),
                                           ECmb_EJLB->currentValue(), ECmb_SJLB->currentValue());
    f.showReversed = ChkCxbz->isChecked();
    f.showZero = ChkXS0->isChecked();
    f.showCategory = wzParams().WZ_SFXSWZLB.trimmed() == u"Y"_s;
    return f;
}

void TfrmWZ_DBDRKCX::BtnRefreshClick()
{
    try {
        const StockInQueryFilter filter = currentFilter();
        SqlSession &db = hisDb();
        if (!m_documentView) {
            m_lineGrid->setFocus();
            const QueryStatement st = stockInLineQuery(filter);
            // The first page shows at once, the rest follows as the grid scrolls.
            m_lines->read(db, gridOrderedStatement(*m_lineGrid, st.sql), st.params);
            m_lineGrid->clearFilter();
            return;
        }
        m_docGrid->setFocus();
        const QueryStatement st = stockInDocumentQuery(filter);
        m_docs->setQuery(db.select(st.sql, st.params, kDateRangePlan));
        m_docGrid->clearFilter();
        showDocumentLines();
    } catch (const DbError &e) {
        m_lines->clear();
        m_docs->clear();
        ShowErrorDialog({}, e);
    }
}

void TfrmWZ_DBDRKCX::showDocumentLines()
{
    if (!m_documentView)
        return;
    if (m_docGrid->gridModel()->rowCount() == 0) {
        m_lines->clear();
        return;
    }
    const QModelIndex current = m_docGrid->currentIndex();
    const int sourceRow = m_docGrid->gridModel()->sourceRow(current.isValid() ? current.row() : 0);
    const qint64 docId = m_docs->record(sourceRow).value(u"RCKID0"_s).toLongLong();
    try {
        const QueryStatement st
            = stockInDocumentLinesQuery(docId, wzParams().WZ_SFXSWZLB.trimmed() == u"Y"_s, true);
        m_lines->read(hisDb(), st.sql, st.params);
        m_lineGrid->clearFilter();
    } catch (const DbError &e) {
        m_lines->clear();
        ShowErrorDialog({}, e);
    }
}

bool TfrmWZ_DBDRKCX::lineReversed(int row) const
{
    const int source = m_lineGrid->gridModel()->sourceRow(row);
    if (source < 0 || source >= m_lines->rowCount())
        return false;
    return isReversedLine(m_lines->record(source).value(u"CXBZ00"_s).toString());
}

std::optional<std::pair<qint64, QString>> TfrmWZ_DBDRKCX::currentLineDocument() const
{
    if (m_lineGrid->gridModel()->rowCount() == 0)
        return std::nullopt;
    const QModelIndex current = m_lineGrid->currentIndex();
    const int source = m_lineGrid->gridModel()->sourceRow(current.isValid() ? current.row() : 0);
    if (source < 0 || source >= m_lines->rowCount())
        return std::nullopt;
    const QSqlRecord r = m_lines->record(source);
    const qint64 id = r.value(u"RCKID0"_s).toLongLong();
    if (id <= 0)
        return std::nullopt;
    return std::pair {id, r.value(u"ZTBZ00"_s).toString().trimmed()};
}

void TfrmWZ_DBDRKCX::BtnPrintClick()
{
    const auto doc = currentLineDocument();
    if (!doc)
        return;
    const QString id = QString::number(doc->first);
    if (doc->second == u"5"_s)
        PrintStockInNote(id, 1);
    else if (wzParams().CustomFormatFlags[1].trimmed() != u"N"_s)
        PrintStockInByTemplate(id, u"0"_s);
    else
        PrintStockInNote(id, 0);
}

void TfrmWZ_DBDRKCX::ToolButton1Click()
{
    if (m_lineGrid->gridModel()->rowCount() == 0)
        return;
    GridPrintTexts t = queryListPrintTexts(StartDate->date(), EndDate->date(), wzParams().WZ_YYGXH,
                                           session().UserName, ServerClock::now().date());
    t.title = u"消耗品入库报表"_s;
    printGridWithStatusNames(m_lineGrid, u"ZTBZMC"_s, u"入库状态"_s, t.title, t.subtitle, t.footer);
}

void TfrmWZ_DBDRKCX::TBtnLocateClick()
{
    m_lineGrid->filterByColumn();
}

void TfrmWZ_DBDRKCX::BtnSelectClick()
{
    m_lineGrid->chooseColumns(objectName());
}

void TfrmWZ_DBDRKCX::BtnExitClick()
{
    close();
}

void TfrmWZ_DBDRKCX::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmQueryModel::FormKeyDown(sender, key, shift);
    if (key == 0)
        return;
    if (shift.testFlag(Qt::AltModifier) && (key == Qt::Key_1 || key == Qt::Key_2)) {
        (key == Qt::Key_1 ? StartDate : EndDate)->setFocus();
        key = 0;
        return;
    }
    if (key == Qt::Key_Backtab && (sender == m_lineGrid || sender == m_docGrid)) {
        auto *grid = static_cast<WzDataGrid *>(sender);
        const QModelIndex current = grid->currentIndex();
        if (!current.isValid() || (current.row() == 0 && grid->columnPosition(current.column()) == 0)) {
            EndDate->setFocus();
            key = 0;
        }
    }
}
