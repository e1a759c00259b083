/*
 * Lists what the login department's storeroom received and issued, grouped by material and price,
 * for a span of dates. FormShow fills the two category boxes and runs the first query; after that
 * a change of category or of the tender check box runs TBtnRefreshClick again, while changed dates
 * wait for the refresh button. The query puts its rows into m_rows, which feeds the grid, and both
 * print buttons print that grid. Signals are blocked while the boxes are being filled, so that one
 * choice leads to one query.
 */
#include "stocktake/TfrmWZ_ZJMXB.h"

#include "common/db/DbError.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "common/session/WzParams.h"
#include "common/text/AmountRounding.h"
#include "common/text/TextRoutines.h"
#include "components/ExpandComboBox.h"
#include "components/GridColumn.h"
#include "components/TDBgridEhAgent.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/DocumentLists.h"
#include "documents/DocumentQueryLists.h"
#include "documents/DocumentQueryWidgets.h"
#include "printing/GridPrinter.h"
#include "printing/TfrmPrintGrid.h"
#include "stocktake/MonthDrillDowns.h"
#include "stocktake/MonthReports.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSqlQueryModel>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The two amount columns share the format passed in and carry sums in the footer. The quantities
// have no total, and the first column holds the footer's label.
QList<WzGridColumn> detailColumns(const QString &amountFormat)
{
    return {WithFooter(ReadOnlyColumn(u"WZMC00"_s, u"名称"_s, 160), FooterKind::Text, u"合计："_s),
            ReadOnlyColumn(u"GG0000"_s, u"规格"_s, 90),
            ReadOnlyColumn(u"WZXH00"_s, u"型号"_s, 80),
            ReadOnlyColumn(u"WZDW00"_s, u"单位"_s, 50),
            NumberColumn(u"CGJ000"_s, u"单价"_s, 70),
            QuantityColumn(u"RKSL00"_s, u"入库数量"_s, 80),
            WithFooter(NumberColumn(u"RKJE00"_s, u"入库金额"_s, 90, amountFormat), FooterKind::Sum),
            QuantityColumn(u"CKSL00"_s, u"出库数量"_s, 80),
            WithFooter(NumberColumn(u"CKJE00"_s, u"出库金额"_s, 90, amountFormat), FooterKind::Sum),
            ReadOnlyColumn(u"ZBXH00"_s, u"中标序号"_s, 80)};
}

} // namespace

// Sets up the widgets and their signals; the category boxes stay empty until FormShow.
TfrmWZ_ZJMXB::TfrmWZ_ZJMXB(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(u"frmWZ_ZJMXB"_s);
    setWindowTitle(u"库存物资增减明细表"_s);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(2);
    QToolBar *bar = MakeWindowToolBar(this);
    root->addWidget(bar);
    AddToolButton(bar, u"TBtnRefresh"_s, u"刷新(&R)"_s, this, &TfrmWZ_ZJMXB::TBtnRefreshClick);
    AddToolButton(bar, u"TBtnLocate"_s, u"查找(&L)"_s, this, &TfrmWZ_ZJMXB::TBtnLocateClick);
    AddToolButton(bar, u"BtnSelect"_s, u"选项(&O)"_s, this, &TfrmWZ_ZJMXB::BtnSelectClick);
    AddToolButton(bar, u"BtnPrint"_s, u"打印(&P)"_s, this, &TfrmWZ_ZJMXB::BtnPrintClick);
    AddToolButton(bar, u"ToolButton1"_s, u"打印(&T)"_s, this, &TfrmWZ_ZJMXB::ToolButton1Click);
    AddToolButton(bar, u"BtnExit"_s, u"退出(&X)"_s, this, &TfrmWZ_ZJMXB::BtnExitClick);

    auto *filters = new QHBoxLayout;
    filters->setContentsMargins(6, 2, 6, 2);
    root->addLayout(filters);
    filters->addWidget(new QLabel(u"类别"_s, this));
    ECmb_WZSX = makeFilterCombo(this, u"ECmb_WZSX"_s, 110);
    filters->addWidget(ECmb_WZSX);
    filters->addWidget(new QLabel(u"二级类别"_s, this));
    ECmb_EJLB = makeFilterCombo(this, u"ECmb_EJLB"_s, 130);
    filters->addWidget(ECmb_EJLB);
    filters->addSpacing(12);
    filters->addWidget(new QLabel(u"日期"_s, this));
    DateStart = MakeDatePicker(this, u"DateStart"_s);
    filters->addWidget(DateStart);
    filters->addWidget(new QLabel(u"--"_s, this));
    DateEnd = MakeDatePicker(this, u"DateEnd"_s);
    filters->addWidget(DateEnd);
    m_tenderedOnly = new QCheckBox(u"只显示中标"_s, this);
    m_tenderedOnly->setObjectName(u"CheckBox1"_s);
    filters->addWidget(m_tenderedOnly);
    filters->addStretch();

    m_rows = new QSqlQueryModel(this);
    // The amount format is worked out from the parameter once, here, so a later change of the
    // parameter does not reach a window already open.
    DBGridEh1 = AddSummaryGrid(
        this, root, bar,
        detailColumns(AmountDisplayFormat(AmountDecimals(wzParams().WZ_SYDJJEBLSWXS))), m_rows);

    DateStart->setDate(QDate::currentDate());
    DateEnd->setDate(QDate::currentDate());
    connect(m_tenderedOnly, &QCheckBox::toggled, this, &TfrmWZ_ZJMXB::TBtnRefreshClick);
    // The second level is refilled before the query, because the query reads both boxes and would
    // otherwise use a second-level code of the former category.
    connect(ECmb_WZSX, &QComboBox::currentIndexChanged, this, [this] {
        fillSecondLevel();
        TBtnRefreshClick();
    });
    connect(ECmb_EJLB, &QComboBox::currentIndexChanged, this, &TfrmWZ_ZJMXB::TBtnRefreshClick);
}

TfrmWZ_ZJMXB::~TfrmWZ_ZJMXB() = default;

// When the categories cannot be read, the method returns after the message, without filling the
// second level or running the query.
void TfrmWZ_ZJMXB::FormShow()
{
    try {
        QList<ComboEntry> first = firstLevelCategories(hisDb());
        first << allCategoriesEntry();
        // Keeps filling and preselecting from starting a query through currentIndexChanged. It
        // lasts to the end of the try block; the one query wanted is started at the end of the
        // method.
        const QSignalBlocker quiet(ECmb_WZSX);
        fillComboEntries(*ECmb_WZSX, first);
        // The entry for all categories was appended last and is preselected.
        ECmb_WZSX->setCurrentIndex(ECmb_WZSX->count() - 1);
        hisDb().rollback();
    } catch (const DbError &e) {
        ShowErrorDialog({}, e);
        return;
    }
    fillSecondLevel();
    TBtnRefreshClick();
}

// Refills the second level for the chosen first level and puts it back to all categories. The
// caller starts the query itself, since this box's signal is blocked here.
void TfrmWZ_ZJMXB::fillSecondLevel()
{
    const QSignalBlocker quiet(ECmb_EJLB);
    QList<ComboEntry> entries {allCategoriesEntry()};
    const QString code = ECmb_WZSX->currentValue().trimmed();
    try {
        // Without a first-level code there is nothing to look up, and the box offers the entry for
        // all categories alone.
        if (!code.isEmpty())
            entries << secondLevelCategories(hisDb(), code, CategoryValue::Code);
        hisDb().rollback();
    } catch (const DbError &e) {
        ShowErrorDialog({}, e);
    }
    // Reached after a failed read as well, so the box still gets its entry for all categories
    // instead of the old list.
    fillComboEntries(*ECmb_EJLB, entries);
    ECmb_EJLB->setCurrentIndex(0);
}

// Reads all filters afresh and runs one grouped query. Dates in the wrong order are swapped in
// local copies, and the pickers stay as they are.
void TfrmWZ_ZJMXB::TBtnRefreshClick()
{
    QDate start = DateStart->date();
    QDate end = DateEnd->date();
    if (end < start)
        std::swap(start, end);
    // Categories are matched by the beginning of the material code, and a second-level code
    // replaces the first-level one. With "01" and "0103" chosen the pattern is '0103%'; with the
    // second level empty it is '01%'; with both empty it is '%'.
    QString prefix = ECmb_WZSX->currentValue().trimmed();
    if (!ECmb_EJLB->currentValue().trimmed().isEmpty())
        prefix = ECmb_EJLB->currentValue().trimmed();
    // One row per material, specification, price and the other grouped fields, so a material moved
    // at two prices gives two rows. RCKLB0 splits the sums: lines of 10 and 5 under '1' and one of
    // 3 under '2' give RKSL00 15 and CKSL00 3. A case without else yields null, so a side without
    // movements comes out as null, not 0. The four placeholders are, in order, start date, end
    // date, department and code pattern; between includes both dates.
    QString sql = u"select c.WZMC00, a.GG0000, c.WZDW00, a.CGJ000, c.WZDMBM, d.WZXH00, a.ZBXH00,"
                  " sum(case when b.RCKLB0 = '1' then a.CRKSL0 end) as RKSL00,"
                  " sum(case when b.RCKLB0 = '1' then a.ZJE000 end) as RKJE00,"
                  " sum(case when b.RCKLB0 = '2' then a.CRKSL0 end) as CKSL00,"
                  " sum(case when b.RCKLB0 = '2' then a.ZJE000 end) as CKJE00"
                  " from WZ_RCKMX0 a join WZ_RCK000 b on b.RCKID0 = a.RCKID0"
                  " join WZ_WZXX00 d on d.WZID00 = a.WZID00 join BM_WZDM00 c on c.WZDMID = d.WZDMID"
                  " where b.ZTBZ00 in ('2', '3', '5') and b.QRRQ00 between ? and ? and b.KFBMBH = ?"
                  " and c.WZDMBM like ?"_s;
    // coalesce makes a missing number equal to '0', so null and '0' are both left out. This must
    // be appended before the group by, as it is still part of the where clause.
    if (m_tenderedOnly->isChecked())
        sql += u" and coalesce(a.ZBXH00, '0') <> '0'"_s;
    // WZDMBM is grouped as well because the rows are sorted by it; within one code the lower price
    // comes first.
    sql += u" group by c.WZMC00, a.GG0000, c.WZDW00, a.CGJ000, c.WZDMBM, d.WZXH00, a.ZBXH00"
           " order by c.WZDMBM, a.CGJ000"_s;
    try {
        ReadLinesModel(*m_rows,
                       DocumentListQuery {SqlSession::customPlans(sql),
                                          {DateToYYYYMMDD(start), DateToYYYYMMDD(end),
                                           session().DeptId, QString(prefix + u"%"_s)}});
        // A filter set on the earlier rows could hide rows of the new result.
        DBGridEh1->clearFilter();
    } catch (const DbError &e) {
        ShowErrorDialog({}, e);
    }
}

void TfrmWZ_ZJMXB::TBtnLocateClick()
{
    DBGridEh1->filterByColumn();
}

void TfrmWZ_ZJMXB::BtnSelectClick()
{
    DBGridEh1->agent()->ShowColumnChooser();
}

// Orders the dates as the refresh does, so the heading names the earlier one first.
void TfrmWZ_ZJMXB::BtnPrintClick()
{
    QDate start = DateStart->date();
    QDate end = DateEnd->date();
    if (end < start)
        std::swap(start, end);
    PrintDictionaryGrid(*DBGridEh1, u"增减明细表"_s, false,
                        u"类别:"_s + ECmb_WZSX->currentText() + u"——"_s + ECmb_EJLB->currentText(),
                        u"日期:"_s + DateToYYYYMMDD(start) + u"——"_s + DateToYYYYMMDD(end));
}

void TfrmWZ_ZJMXB::ToolButton1Click()
{
    // Nothing is printed while the model has no rows.
    if (m_rows->rowCount() == 0)
        return;
    QDate start = DateStart->date();
    QDate end = DateEnd->date();
    if (end < start)
        std::swap(start, end);
    // Writes a date out for the heading: 2024-03-05 becomes 2024年03月05日.
    const auto words = [](const QDate &d) {
        return d.toString(u"yyyy年MM月dd日"_s);
    };
    const SessionValues &s = session();
    PrintGrid(DBGridEh1, s.HospitalName + u"库存物资增减明细表"_s,
              u"日期:"_s + words(start) + u"--"_s + words(end),
              u"审核人:_________      制表人: "_s + s.UserName + u"     制表时间:"_s
                  + QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s));
}

void TfrmWZ_ZJMXB::BtnExitClick()
{
    close();
}

// Swallows keys that would act on the rows of this read-only list. The base form handles the key
// first, and the rest applies when the key comes from the grid or a widget inside it.
void TfrmWZ_ZJMXB::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmOperateModel::FormKeyDown(sender, key, shift);
    if (sender != DBGridEh1 && !DBGridEh1->isAncestorOf(qobject_cast<QWidget *>(sender)))
        return;
    const int row = DBGridEh1->currentIndex().row();
    const int rows = DBGridEh1->gridModel()->rowCount();
    // Insert and Ctrl+Delete are used up here; Delete without Ctrl passes through.
    if (key == Qt::Key_Insert || (key == Qt::Key_Delete && shift == Qt::ControlModifier)) {
        // Zero tells the caller that the key has been dealt with.
        key = 0;
    } else if (key == Qt::Key_Tab && row == rows - 1
               && DBGridEh1->columnPosition(DBGridEh1->currentIndex().column())
                   == DBGridEh1->gridColumnCount() - 1) {
        // Tab in the last cell is dropped. Positions count from 0, so with 12 rows and 10 visible
        // columns this is row 11, position 9; Tab in other cells goes on as usual.
        key = 0;
    }
}
