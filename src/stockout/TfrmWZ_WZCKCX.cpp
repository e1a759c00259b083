#include "stockout/TfrmWZ_WZCKCX.h"

#include "common/text/AmountRounding.h"
#include "common/db/DbError.h"
#include "common/messages/Messages.h"
#include "common/db/ServerClock.h"
#include "common/db/UnitDB.h"
#include "components/ExpandComboBox.h"
#include "components/GridLayouts.h"
#include "components/GridRoutines.h"
#include "components/PagedQueryModel.h"
#include "components/TDBgridEhAgent.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/GridPrintTexts.h"
#include "documents/DocumentQuerySql.h"
#include "documents/DocumentQueryWidgets.h"
#include "documents/OutDocumentListWidgets.h"
#include "printing/DocumentPrints.h"
#include "printing/TfrmPrintGrid.h"
#include "stockout/StockOutPrints.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QSqlRecord>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TfrmWZ_WZCKCX::TfrmWZ_WZCKCX(QWidget *parent) : TfrmQueryModel(parent)
{
    setObjectName(u"frmWZ_WZCKCX"_s);
    setWindowTitle(u"消耗品出库查询"_s);
    setStartMaximized(true);
    buildControls();
    DBGridEh1->agent()->AgentCreate();
}

TfrmWZ_WZCKCX::~TfrmWZ_WZCKCX() = default;

void TfrmWZ_WZCKCX::buildControls()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 2);

    auto *tools = new QHBoxLayout;
    root->addLayout(tools);
    const auto tool = [&](const QString &name, const QString &text, void (TfrmWZ_WZCKCX::*handler)()) {
        QToolButton *b = addToolButton(this, tools, name, text);
        if (handler)
            connect(b, &QToolButton::clicked, this, handler);
        return b;
    };
    tool(u"TBtnLocate"_s, u"查找(&L)"_s, &TfrmWZ_WZCKCX::TBtnLocateClick);
    tool(u"BtnRefresh"_s, u"刷新(&R)"_s, &TfrmWZ_WZCKCX::BtnRefreshClick);
    tool(u"BtnSelect"_s, u"选项(&O)"_s, &TfrmWZ_WZCKCX::BtnSelectClick);
    BtnSPDY = tool(u"BtnSPDY"_s, u"审批单打印"_s, &TfrmWZ_WZCKCX::BtnSPDYClick);
    tool(u"BtnPrint"_s, u"打印(&P)"_s, &TfrmWZ_WZCKCX::BtnPrintClick);
    tool(u"ToolButton1"_s, u"打印(&T)"_s, &TfrmWZ_WZCKCX::ToolButton1Click);
    tool(u"BtnExit"_s, u"退出(&X)"_s, &TfrmWZ_WZCKCX::BtnExitClick);
    tool(u"BtnHelp"_s, u"帮助(&H)"_s, nullptr);
    tools->addSpacing(16);

    auto *row1 = new QHBoxLayout;
    root->addLayout(row1);
    StartDate = MakeDatePicker(this, u"StartDate"_s);
    EndDate = MakeDatePicker(this, u"EndDate"_s);
    row1->addWidget(makeLabel(this, u"出库日期"_s));
    row1->addWidget(StartDate);
    row1->addWidget(makeLabel(this, u"(&1)"_s, StartDate));
    row1->addWidget(makeLabel(this, u"--"_s));
    row1->addWidget(EndDate);
    row1->addWidget(makeLabel(this, u"(&2)"_s, EndDate));
    ECmb_WZSX = makeFilterCombo(this, u"ECmb_WZSX"_s, 100);
    ECmb_EJLB = makeFilterCombo(this, u"ECmb_EJLB"_s, 110);
    ECmb_SJLB = makeFilterCombo(this, u"ECmb_SJLB"_s, 110);
    ECmbRKLX = makeFilterCombo(this, u"ECmbRKLX"_s, 100);
    row1->addSpacing(12);
    row1->addWidget(makeLabel(this, u"物资类别"_s, ECmb_WZSX));
    row1->addWidget(ECmb_WZSX);
    row1->addWidget(makeLabel(this, u"二级类别"_s, ECmb_EJLB));
    row1->addWidget(ECmb_EJLB);
    row1->addWidget(makeLabel(this, u"三级类别"_s, ECmb_SJLB));
    row1->addWidget(ECmb_SJLB);
    row1->addSpacing(12);
    row1->addWidget(makeLabel(this, u"出库类型"_s, ECmbRKLX));
    row1->addWidget(ECmbRKLX);
    ChkCxbz = new QCheckBox(u"显示被冲"_s, this);
    ChkCxbz->setObjectName(u"ChkCxbz"_s);
    ChkXS0 = new QCheckBox(u"显示0"_s, this);
    ChkXS0->setObjectName(u"ChkXS0"_s);
    row1->addWidget(ChkCxbz);
    row1->addWidget(ChkXS0);
    row1->addStretch();
    connect(ChkCxbz, &QCheckBox::clicked, this, &TfrmWZ_WZCKCX::BtnRefreshClick);
    connect(ChkXS0, &QCheckBox::clicked, this, &TfrmWZ_WZCKCX::BtnRefreshClick);
    connect(ECmb_WZSX, &QComboBox::currentIndexChanged, this, &TfrmWZ_WZCKCX::ECmb_WZSXChange);
    connect(ECmb_EJLB, &QComboBox::currentIndexChanged, this, &TfrmWZ_WZCKCX::ECmb_EJLBChange);

    DBGridEh1 = new WzDataGrid(this);
    DBGridEh1->setObjectName(u"DBGridEh1"_s);
    m_lines = new PagedQueryModel(this);
    connect(m_lines, &PagedQueryModel::allRowsRead, this, &TfrmWZ_WZCKCX::TJCKDHGS);
    DBGridEh1->setColumns(StockOutQueryColumns(AmountDisplayFormat(2)));
    DBGridEh1->setSourceModel(m_lines);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setItemDelegate(
        new RedRowDelegate([this](int row) { return lineReversed(row); }, this));
    root->addWidget(DBGridEh1, 1);
    addNavigator(this, tools, DBGridEh1);
    tools->addStretch();
    connect(DBGridEh1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmWZ_WZCKCX::DS_WZKCXXDataChange);
}

void TfrmWZ_WZCKCX::FormShow()
{
    m_settings = OutDocumentSettings::current();
    BtnSPDY->setVisible(OutDocumentSettings::yes(m_settings.returnApprovalPrint));
    DBGridEh1->setColumns(StockOutQueryColumns(AmountDisplayFormat(m_settings.decimals)));
    const bool joined = m_settings.variant(u"9");
    ShowGridField(*DBGridEh1, u"GG0000"_s, !joined);
    ShowGridField(*DBGridEh1, u"WZXH00"_s, !joined);
    ShowGridField(*DBGridEh1, u"GGXH00"_s, joined);
    ShowGridField(*DBGridEh1, u"QLQRR0"_s, OutDocumentSettings::yes(m_settings.requisitionConfirmer));
    for (int k = 0; k < 4; ++k) {
        if (!m_settings.extFieldInUse(k))
            continue;
        const QString field = u"XZZD0%1"_s.arg(k + 1);
        SetGridFieldCaption(*DBGridEh1, field, m_settings.extFieldCaptions[size_t(k)].trimmed());
        ShowGridField(*DBGridEh1, field, true);
    }
    const QDate today = ServerClock::now().date();
    StartDate->setDate(today);
    EndDate->setDate(today);
    try {
        SqlSession &db = hisDb();
        QList<ComboEntry> level1 {allCategoriesEntry()};
        level1 << firstLevelCategories(db);
        fillComboEntries(*ECmb_WZSX, level1);
        fillComboEntries(*ECmb_EJLB, {allCategoriesEntry()});
        fillComboEntries(*ECmb_SJLB, {allCategoriesEntry()});
        fillComboEntries(*ECmbRKLX, StockOutQueryTypes(db));
    } catch (const DbError &e) {
        ShowErrorDialog({}, e);
    }
    LoadGridLayout(QString::fromUtf16(kGridLayoutSystem), this);
    BtnRefreshClick();
}

void TfrmWZ_WZCKCX::ECmb_WZSXChange()
{
    refillSecondLevelCategories(*ECmb_WZSX, *ECmb_EJLB, *ECmb_SJLB);
}

void TfrmWZ_WZCKCX::ECmb_EJLBChange()
{
    refillThirdLevelCategories(*ECmb_EJLB, *ECmb_SJLB);
}

StockOutQueryFilter TfrmWZ_WZCKCX::currentFilter() const
{
    StockOutQueryFilter f;
    f.storeroom = m_settings.deptId;
    f.start = StartDate->date();
    f.end = EndDate->date();
    f.type = ECmbRKLX->currentValue();
    f.categoryPrefix = queryCategoryPrefix(hisDb(), ECmb_WZSX->currentValue(),
                                             ECmb_EJLB->currentValue(), ECmb_SJLB->currentValue());
    f.showReversed = ChkCxbz->isChecked();
    f.showZero = ChkXS0->isChecked();
    return f;
}

void TfrmWZ_WZCKCX::BtnRefreshClick()
{
    DBGridEh1->setFocus();
    try {
        const DocumentListQuery q = StockOutQueryLines(currentFilter());
        // The first page shows at once; the rest follows as the grid scrolls.
        m_lines->read(hisDb(), gridOrderedStatement(*DBGridEh1, q.sql), q.params);
    } catch (const DbError &e) {
        m_lines->clear();
        ShowErrorDialog({}, e);
    }
    DBGridEh1->clearFilter();
    TJCKDHGS();
    if (DBGridEh1->gridModel()->rowCount() > 0)
        DBGridEh1->setCurrentIndex(DBGridEh1->gridModel()->index(0, DBGridEh1->logicalColumn(0)));
    DS_WZKCXXDataChange();
}

void TfrmWZ_WZCKCX::TJCKDHGS()
{
    CountDocumentNumbers(*DBGridEh1);
}

bool TfrmWZ_WZCKCX::lineReversed(int row) const
{
    const int source = DBGridEh1->gridModel()->sourceRow(row);
    if (source < 0 || source >= m_lines->rowCount())
        return false;
    return m_lines->record(source).value(u"CXBZ00"_s).toString().trimmed() != u"Z"_s;
}

QString TfrmWZ_WZCKCX::currentValue(const QString &field) const
{
    const QModelIndex current = DBGridEh1->currentIndex();
    if (!current.isValid())
        return {};
    const int source = DBGridEh1->gridModel()->sourceRow(current.row());
    if (source < 0 || source >= m_lines->rowCount())
        return {};
    return m_lines->record(source).value(field).toString().trimmed();
}

void TfrmWZ_WZCKCX::DS_WZKCXXDataChange()
{
    BtnSPDY->setEnabled(currentValue(u"RCKBMC"_s) == u"退货"_s);
}

void TfrmWZ_WZCKCX::TBtnLocateClick()
{
    DBGridEh1->filterByColumn();
    TJCKDHGS();
}

void TfrmWZ_WZCKCX::BtnSelectClick()
{
    DBGridEh1->chooseColumns(objectName());
}

void TfrmWZ_WZCKCX::BtnExitClick()
{
    close();
}

void TfrmWZ_WZCKCX::ToolButton1Click()
{
    if (DBGridEh1->gridModel()->rowCount() == 0)
        return;
    // The stock-in report's signature lines, under this report's title and dates.
    GridPrintTexts t = queryListPrintTexts(StartDate->date(), EndDate->date(),
                                               m_settings.siteVariant, m_settings.userName,
                                               ServerClock::now().date());
    t.title = u"消耗品出库报表"_s;
    t.subtitle = u"出库日期:"_s + StartDate->date().toString(u"yyyy.MM.dd"_s) + u"至"_s
        + EndDate->date().toString(u"yyyy.MM.dd"_s);
    printGridWithStatusNames(DBGridEh1, u"ZTBZMC"_s, u"出库状态"_s, t.title, t.subtitle, t.footer);
}

void TfrmWZ_WZCKCX::BtnPrintClick()
{
    const QString id = currentValue(u"RCKID0"_s);
    if (id.isEmpty())
        return;
    RunStockOutPrint(id.toLongLong(), PrintFromQuery(currentValue(u"ZTBZ00"_s),
                                                     currentValue(u"RCKBMC"_s), m_settings));
}

void TfrmWZ_WZCKCX::BtnSPDYClick()
{
    const QString id = currentValue(u"RCKID0"_s);
    if (id.isEmpty() || !OutDocumentSettings::yes(m_settings.returnApprovalPrint)
        || currentValue(u"RCKBMC"_s) != u"退货"_s)
        return;
    PrintReturnApprovalFr3(id, 0);
}

void TfrmWZ_WZCKCX::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmQueryModel::FormKeyDown(sender, key, shift);
    if (key == 0)
        return;
    if (shift.testFlag(Qt::AltModifier) && (key == Qt::Key_1 || key == Qt::Key_2)) {
        (key == Qt::Key_1 ? StartDate : EndDate)->setFocus();
        key = 0;
        return;
    }
    const bool onGrid = sender == DBGridEh1;
    if (key == Qt::Key_Backtab && onGrid) {
        const QModelIndex current = DBGridEh1->currentIndex();
        if (!current.isValid()
            || (current.row() == 0 && DBGridEh1->columnPosition(current.column()) == 0)) {
            EndDate->setFocus();
            key = 0;
        }
        return;
    }
    const QString id = currentValue(u"RCKID0"_s);
    if (!onGrid || id.isEmpty())
        return;
    // The layout files of the note and of the supplier return, for editing.
    if (key == Qt::Key_Equal && OutDocumentSettings::yes(m_settings.reportTemplatePrint)) {
        PrintStockOutNoteFr3(id, 0, 2);
        key = 0;
    } else if (key == Qt::Key_Minus && m_settings.vendorReturnTemplate.trimmed() != u"N"_s) {
        PrintVendorReturnNote(id, u"0"_s, 2);
        key = 0;
    }
}
