#include "transfers/TfrmWZ_CKDBDCX.h"

#include "common/db/DbError.h"
#include "common/db/ServerClock.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/text/AmountRounding.h"
#include "components/ExpandComboBox.h"
#include "components/GridLayouts.h"
#include "components/GridRoutines.h"
#include "components/TDBgridEhAgent.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/DocumentQuerySql.h"
#include "documents/DocumentQueryWidgets.h"
#include "documents/GridPrintTexts.h"
#include "documents/OutDocumentListWidgets.h"
#include "transfers/TransferFlow.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;


TfrmWZ_CKDBDCX::TfrmWZ_CKDBDCX(QWidget *parent) : TfrmQueryModel(parent)
{
    setObjectName(u"frmWZ_CKDBDCX"_s);
    setWindowTitle(u"调拨出库查询"_s);
    setStartMaximized(true);
    buildControls();
    DBGridEh1->agent()->AgentCreate();
}

TfrmWZ_CKDBDCX::~TfrmWZ_CKDBDCX() = default;

void TfrmWZ_CKDBDCX::buildControls()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 2);
    auto *tools = new QHBoxLayout;
    root->addLayout(tools);
    const auto tool = [&](const QString &name, const QString &text, void (TfrmWZ_CKDBDCX::*handler)()) {
        QToolButton *b = addToolButton(this, tools, name, text);
        if (handler)
            connect(b, &QToolButton::clicked, this, handler);
        return b;
    };
    tool(u"TBtnLocate"_s, u"查找(&L)"_s, &TfrmWZ_CKDBDCX::TBtnLocateClick);
    tool(u"BtnRefresh"_s, u"刷新(&R)"_s, &TfrmWZ_CKDBDCX::BtnRefreshClick);
    tool(u"BtnSelect"_s, u"选项(&O)"_s, &TfrmWZ_CKDBDCX::BtnSelectClick);
    tool(u"BtnPrint"_s, u"打印(&P)"_s, &TfrmWZ_CKDBDCX::BtnPrintClick);
    tool(u"ToolButton1"_s, u"打印(&T)"_s, &TfrmWZ_CKDBDCX::ToolButton1Click);
    tool(u"BtnExit"_s, u"退出(&X)"_s, &TfrmWZ_CKDBDCX::BtnExitClick);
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
    row1->addSpacing(12);
    row1->addWidget(makeLabel(this, u"物资类别"_s, ECmb_WZSX));
    row1->addWidget(ECmb_WZSX);
    row1->addWidget(makeLabel(this, u"二级类别"_s, ECmb_EJLB));
    row1->addWidget(ECmb_EJLB);
    row1->addWidget(makeLabel(this, u"三级类别"_s, ECmb_SJLB));
    row1->addWidget(ECmb_SJLB);
    ChkCxbz = new QCheckBox(u"显示被冲"_s, this);
    ChkCxbz->setObjectName(u"ChkCxbz"_s);
    ChkCxbz->setChecked(true);
    ChkXS0 = new QCheckBox(u"显示0"_s, this);
    ChkXS0->setObjectName(u"ChkXS0"_s);
    row1->addWidget(ChkCxbz);
    row1->addWidget(ChkXS0);
    row1->addStretch();
    connect(ChkCxbz, &QCheckBox::clicked, this, &TfrmWZ_CKDBDCX::BtnRefreshClick);
    connect(ChkXS0, &QCheckBox::clicked, this, &TfrmWZ_CKDBDCX::BtnRefreshClick);
    connect(ECmb_WZSX, &QComboBox::currentIndexChanged, this,
            [this] { refillSecondLevelCategories(*ECmb_WZSX, *ECmb_EJLB, *ECmb_SJLB); });
    connect(ECmb_EJLB, &QComboBox::currentIndexChanged, this,
            [this] { refillThirdLevelCategories(*ECmb_EJLB, *ECmb_SJLB); });

    DBGridEh1 = new WzDataGrid(this);
    DBGridEh1->setObjectName(u"DBGridEh1"_s);
    m_lines = new QSqlQueryModel(this);
    m_lines->clear();
    DBGridEh1->setColumns(StockOutQueryColumns(AmountDisplayFormat(2), true));
    DBGridEh1->setSourceModel(m_lines);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setItemDelegate(
        new RedRowDelegate([this](int row) { return lineReversed(row); }, this));
    root->addWidget(DBGridEh1, 1);
    addNavigator(this, tools, DBGridEh1);
    tools->addStretch();
}

void TfrmWZ_CKDBDCX::FormShow()
{
    m_settings = OutDocumentSettings::current();
    DBGridEh1->setColumns(StockOutQueryColumns(AmountDisplayFormat(m_settings.decimals), true));
    const bool joined = m_settings.variant(u"9");
    ShowGridField(*DBGridEh1, u"GG0000"_s, !joined);
    ShowGridField(*DBGridEh1, u"WZXH00"_s, !joined);
    ShowGridField(*DBGridEh1, u"GGXH00"_s, joined);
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
        QList<ComboEntry> level1 {allCategoriesEntry()};
        level1 << firstLevelCategories(hisDb());
        fillComboEntries(*ECmb_WZSX, level1);
        fillComboEntries(*ECmb_EJLB, {allCategoriesEntry()});
        fillComboEntries(*ECmb_SJLB, {allCategoriesEntry()});
    } catch (const DbError &e) {
        ShowErrorDialog({}, e);
    }
    BtnRefreshClick();
}

StockOutQueryFilter TfrmWZ_CKDBDCX::currentFilter() const
{
    StockOutQueryFilter f;
    f.storeroom = m_settings.deptId;
    f.start = StartDate->date();
    f.end = EndDate->date();
    f.transfers = true;
    f.categoryPrefix = queryCategoryPrefix(hisDb(), ECmb_WZSX->currentValue(),
                                           ECmb_EJLB->currentValue(), ECmb_SJLB->currentValue());
    f.showReversed = ChkCxbz->isChecked();
    f.showZero = ChkXS0->isChecked();
    return f;
}

void TfrmWZ_CKDBDCX::BtnRefreshClick()
{
    DBGridEh1->clearFilter();
    DBGridEh1->setFocus();
    try {
        const DocumentListQuery q = StockOutQueryLines(currentFilter());
        m_lines->setQuery(
            hisDb().select(gridOrderedStatement(*DBGridEh1, q.sql), q.params, kDateRangePlan));
        while (m_lines->canFetchMore())
            m_lines->fetchMore();
    } catch (const DbError &e) {
        m_lines->clear();
        ShowErrorDialog({}, e);
    }
    TJCKDHGS();
    const int rows = DBGridEh1->gridModel()->rowCount();
    if (rows > 0)
        DBGridEh1->setCurrentIndex(DBGridEh1->gridModel()->index(rows - 1, DBGridEh1->logicalColumn(0)));
}

void TfrmWZ_CKDBDCX::TJCKDHGS()
{
    CountDocumentNumbers(*DBGridEh1);
}

bool TfrmWZ_CKDBDCX::lineReversed(int row) const
{
    const int source = DBGridEh1->gridModel()->sourceRow(row);
    if (source < 0 || source >= m_lines->rowCount())
        return false;
    return m_lines->record(source).value(u"CXBZ00"_s).toString().trimmed() != u"Z"_s;
}

QString TfrmWZ_CKDBDCX::currentValue(const QString &field) const
{
    const QModelIndex current = DBGridEh1->currentIndex();
    if (!current.isValid())
        return {};
    const int source = DBGridEh1->gridModel()->sourceRow(current.row());
    if (source < 0 || source >= m_lines->rowCount())
        return {};
    return m_lines->record(source).value(field).toString().trimmed();
}

void TfrmWZ_CKDBDCX::TBtnLocateClick()
{
    DBGridEh1->filterByColumn();
    TJCKDHGS();
}

void TfrmWZ_CKDBDCX::BtnSelectClick()
{
    DBGridEh1->chooseColumns(objectName());
}

void TfrmWZ_CKDBDCX::BtnExitClick()
{
    close();
}

void TfrmWZ_CKDBDCX::ToolButton1Click()
{
    if (DBGridEh1->gridModel()->rowCount() == 0)
        return;
    GridPrintTexts t = queryListPrintTexts(StartDate->date(), EndDate->date(), m_settings.siteVariant,
                                           m_settings.userName, ServerClock::now().date());
    t.title = u"消耗品出库报表"_s;
    t.subtitle = u"出库日期:"_s + StartDate->date().toString(u"yyyy.MM.dd"_s) + u"至"_s
        + EndDate->date().toString(u"yyyy.MM.dd"_s);
    printGridWithStatusNames(DBGridEh1, u"ZTBZMC"_s, u"出库状态"_s, t.title, t.subtitle, t.footer);
}

void TfrmWZ_CKDBDCX::BtnPrintClick()
{
    const QString id = currentValue(u"RCKID0"_s);
    if (id.isEmpty())
        return;
    PrintTransferNote(id.toLongLong(), m_settings, currentValue(u"ZTBZ00"_s) == u"5"_s);
}

void TfrmWZ_CKDBDCX::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmQueryModel::FormKeyDown(sender, key, shift);
    if (key == 0)
        return;
    if (shift.testFlag(Qt::AltModifier) && (key == Qt::Key_1 || key == Qt::Key_2)) {
        (key == Qt::Key_1 ? StartDate : EndDate)->setFocus();
        key = 0;
        return;
    }
    if (key == Qt::Key_Backtab && sender == DBGridEh1) {
        const QModelIndex current = DBGridEh1->currentIndex();
        if (!current.isValid()
            || (current.row() == 0 && DBGridEh1->columnPosition(current.column()) == 0)) {
            EndDate->setFocus();
            key = 0;
        }
    }
}
