/*
 * Shows a journal of stock-in lines that matches the chosen filters, and prints the grid. The
 * constructor builds the controls first and then fills the category and supplier boxes from the
 * database. On refresh the controls are gathered by currentFilter, turned into a statement and
 * loaded into m_lines, the model behind the grid. Changing a filter does not read the journal,
 * though a new first-level category refills the second level. Database errors leave the
 * constructor for its caller, while the later handlers show them in a dialog.
 */
#include "stockin/TfrmWZ_WZRKMX.h"

#include "common/db/DbError.h"
#include "common/messages/Messages.h"
#include "common/db/ServerClock.h"
#include "common/session/Session.h"
#include "common/db/UnitDB.h"
#include "common/session/WzParams.h"
#include "components/ExpandComboBox.h"
#include "components/TDBgridEhAgent.h"
#include "components/WzDataGrid.h"
#include "printing/TfrmPrintGrid.h"
#include "documents/DocumentFlowWidgets.h"
#include "stockin/StockInPrintTexts.h"
#include "documents/InDocumentQueryColumns.h"
#include "documents/DocumentQueryWidgets.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSqlQueryModel>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TfrmWZ_WZRKMX::TfrmWZ_WZRKMX(QWidget *parent) : TfrmQueryModel(parent)
{
    setObjectName(u"frmWZ_WZRKMX"_s);
    setWindowTitle(u"库存物资入库明细查询"_s);
    setStartMaximized(true);
    buildControls();
    // Needs the grid, so it follows buildControls, where the columns are also set.
    m_grid->agent()->AgentCreate();

    // Sets both pickers, which buildControls has created, to a day taken from the server.
    ShowServerDay(m_startDate, m_endDate);
    SqlSession &db = hisDb();
    QList<ComboEntry> level1 {allEntry()};
    level1 << firstLevelCategories(db);
    fillComboEntries(*m_level1, level1);
    // Called directly, so a database error here reaches the constructor's caller. The index
    // signal's handler would show it in a dialog instead.
    fillSecondLevel();
    QList<ComboEntry> suppliers {allEntry()};
    suppliers << supplierEntries(db);
    fillComboEntries(*m_supplier, suppliers);
}

TfrmWZ_WZRKMX::~TfrmWZ_WZRKMX() = default;

void TfrmWZ_WZRKMX::buildControls()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 2);

    auto *tools = new QHBoxLayout;
    root->addLayout(tools);
    connect(addToolButton(this, tools, u"TBtnRefresh"_s, u"刷新(&R)"_s), &QToolButton::clicked,
            this, &TfrmWZ_WZRKMX::TBtnRefreshClick);
    connect(addToolButton(this, tools, u"TBtnLocate"_s, u"过滤(&L)"_s), &QToolButton::clicked, this,
            &TfrmWZ_WZRKMX::TBtnLocateClick);
    connect(addToolButton(this, tools, u"BtnSelect"_s, u"选项(&O)"_s), &QToolButton::clicked, this,
            &TfrmWZ_WZRKMX::BtnSelectClick);
    m_print = addToolButton(this, tools, u"BtnPrint"_s, u"打印(&P)"_s);
    connect(m_print, &QToolButton::clicked, this, &TfrmWZ_WZRKMX::BtnPrintClick);
    addToolButton(this, tools, u"BtnHelp"_s, u"帮助(&H)"_s);
    connect(addToolButton(this, tools, u"BtnExit"_s, u"退出(&X)"_s), &QToolButton::clicked, this,
            &TfrmWZ_WZRKMX::BtnExitClick);
    tools->addSpacing(16);

    auto *heading = new QLabel(u"库 存 物 资 流 水 帐"_s, this);
    heading->setObjectName(u"LabelTitle"_s);
    heading->setAlignment(Qt::AlignCenter);
    QFont big = heading->font();
    big.setPixelSize(22);
    big.setBold(true);
    heading->setFont(big);
    root->addWidget(heading);

    auto *filters = new QHBoxLayout;
    root->addLayout(filters);
    m_startDate = MakeDatePicker(this, u"DTPStart"_s);
    m_endDate = MakeDatePicker(this, u"DTPEnd"_s);
    filters->addWidget(new QLabel(u"日期："_s, this));
    filters->addWidget(m_startDate);
    filters->addWidget(new QLabel(u"--"_s, this));
    filters->addWidget(m_endDate);

    m_dateKind = new QButtonGroup(this);
    auto *confirmed = new QRadioButton(u"确认时间     "_s, this);
    confirmed->setObjectName(u"RadioConfirmed"_s);
    auto *audited = new QRadioButton(u"审核时间"_s, this);
    audited->setObjectName(u"RadioAudited"_s);
    // The button ids are the enum values, which lets currentFilter compare checkedId with
    // JournalDateKind and needs no second mapping.
    m_dateKind->addButton(confirmed, int(JournalDateKind::Confirmation));
    m_dateKind->addButton(audited, int(JournalDateKind::Audit));
    confirmed->setChecked(true);
    filters->addSpacing(12);
    filters->addWidget(confirmed);
    filters->addWidget(audited);

    m_level1 = new TExpandComboBox(this);
    m_level1->setObjectName(u"ECmb_WZSX"_s);
    m_level2 = new TExpandComboBox(this);
    m_level2->setObjectName(u"ECmb_EJLB"_s);
    m_supplier = new TExpandComboBox(this);
    m_supplier->setObjectName(u"ECmb_GHDW"_s);
    // The user may type a name as well as pick one. NoInsert keeps typed text from becoming an
    // entry of the list when Return is pressed.
    m_supplier->setEditable(true);
    m_supplier->setInsertPolicy(QComboBox::NoInsert);
    m_supplier->setMinimumWidth(200);
    filters->addSpacing(12);
    filters->addWidget(new QLabel(u"类别："_s, this));
    filters->addWidget(m_level1);
    filters->addWidget(new QLabel(u"二级类别："_s, this));
    filters->addWidget(m_level2);
    filters->addWidget(new QLabel(u"供货单位："_s, this));
    filters->addWidget(m_supplier);
    filters->addStretch();
    // The error is caught inside the handler because an exception must not pass through Qt's
    // signal delivery.
    connect(m_level1, &QComboBox::currentIndexChanged, this, [this] {
        try {
            fillSecondLevel();
        } catch (const DbError &e) {
            ShowErrorDialog({}, e);
        }
    });

    m_grid = new WzDataGrid(this);
    m_grid->setObjectName(u"DBGridEh1"_s);
    m_lines = new QSqlQueryModel(this);
    // The columns depend on the parameters as they are while the window is being built.
    m_grid->setColumns(stockInJournalColumns(wzParams()));
    m_grid->setSourceModel(m_lines);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The sort marks do not act on their own here: TBtnRefreshClick works the grid's order into
    // the SQL, so the database does the sorting.
    m_grid->setSortMarkingEnabled(true);
    root->addWidget(m_grid, 1);

    // The navigator sits in the toolbar row but works on the grid, so it is added only now. The
    // stretch comes last to keep the tools on the left.
    addNavigator(this, tools, m_grid);
    tools->addStretch();
}

// Narrows the second level to the chosen first-level code. The entry for all comes first, so the
// user can leave the second level open.
void TfrmWZ_WZRKMX::fillSecondLevel()
{
    QList<ComboEntry> entries {allEntry()};
    entries << secondLevelCategories(hisDb(), m_level1->currentValue(), CategoryValue::Code);
    fillComboEntries(*m_level2, entries);
}

StockInJournalFilter TfrmWZ_WZRKMX::currentFilter() const
{
    StockInJournalFilter f;
    f.startDate = m_startDate->date();
    f.endDate = m_endDate->date();
    f.deptId = session().DeptId;
    // Anything other than the audit button counts as confirmation, including the -1 that checkedId
    // returns when no button is checked.
    f.dateKind = m_dateKind->checkedId() == int(JournalDateKind::Audit)
        ? JournalDateKind::Audit
        : JournalDateKind::Confirmation;
    // Uses the text, not the entry's value, because a typed name need not match any entry.
    f.supplier = journalSupplierName(m_supplier->currentText());
    // Both levels go in together, and one prefix comes out to stand for the category condition.
    f.categoryPrefix = journalCategoryPrefix(m_level1->currentValue(), m_level2->currentValue());
    return f;
}

// The filter is read afresh from the controls on each call, so the grid shows the state at the
// last refresh and not later changes.
void TfrmWZ_WZRKMX::TBtnRefreshClick()
{
    try {
        const QueryStatement st = stockInJournalQuery(currentFilter());
        // The order is added to the SQL while st.params goes along unchanged. It must therefore
        // not add or move a placeholder.
        m_lines->setQuery(hisDb().select(gridOrderedStatement(*m_grid, st.sql), st.params));
        // Cleared after the new rows are loaded, so a filter set on the old rows cannot hide some
        // of them.
        m_grid->clearFilter();
    } catch (const DbError &e) {
        // Empties the grid on failure. Otherwise the old rows would stand under filter values they
        // were not read for.
        m_lines->clear();
        ShowErrorDialog({}, e);
    }
}

void TfrmWZ_WZRKMX::TBtnLocateClick()
{
    m_grid->filterByColumn();
}

void TfrmWZ_WZRKMX::BtnSelectClick()
{
    // The journal's choice of columns lasts as long as the window.
    m_grid->agent()->ShowColumnChooser();
}

void TfrmWZ_WZRKMX::BtnExitClick()
{
    close();
}

void TfrmWZ_WZRKMX::BtnPrintClick()
{
    // The texts are made from the hospital, the user and the server's day. The filter is not
    // passed, so they do not name the chosen period or supplier.
    const GridPrintTexts t = stockInJournalPrintTexts(session().HospitalName, session().UserName,
                                                      ServerClock::now().date());
    PrintGrid(m_grid, t.title, t.subtitle, t.footer);
}
