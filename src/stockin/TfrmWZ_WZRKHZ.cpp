/*
 * Lists a storeroom's stock-in documents for one supplier or for all, shows the lines of the
 * current one and turns the selected ones into prints or an interface file. The list is read in
 * one place, CmbGHDWChange. Showing the window or refreshing first rebuilds the supplier box, and
 * a new payment state goes back to the first entry and then refreshes. m_filling is the shared
 * guard that keeps both combo boxes' signals quiet while code sets them. The print and export
 * handlers take the selected grid rows, turn them into documents through m_panes and pass on their
 * ids, numbers or both.
 */
#include "stockin/TfrmWZ_WZRKHZ.h"

#include "common/text/AmountRounding.h"
#include "common/db/DbError.h"
#include "common/messages/Messages.h"
#include "common/messages/Presenter.h"
#include "common/db/ServerClock.h"
#include "common/session/Session.h"
#include "common/db/UnitDB.h"
#include "common/session/WzParams.h"
#include "components/ExpandComboBox.h"
#include "components/InputEditBDE.h"
#include "components/StatusText.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "printing/BandedLayout.h"
#include "printing/BandedReport.h"
#include "printing/DocumentPrintSettings.h"
#include "printing/DocumentPrints.h"
#include "stockin/StockInFlow.h"
#include "stockin/StockInFlowLists.h"
#include "documents/DocumentFlowWidgets.h"
#include "stockin/StockInSummary.h"

#include <QDateEdit>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// First entry of the supplier box, paired with an empty value. Code that needs one supplier
// therefore tests for an index above 0.
const QString kAllSuppliers = u"<全部>"_s;
const QString kNoneSelected = u"请选择要打印单据！"_s;
const QString kPrintFault = u"打印出现故障!请稍后重试!"_s;

// Draws the rows that were reversed in red.
class ReversedRowDelegate : public QStyledItemDelegate
{
public:
    // The callback receives the row as the view shows it. Whoever supplies it must map that row to
    // the query's row, because the grid can be filtered.
    ReversedRowDelegate(QObject *parent, std::function<bool(int)> reversed)
        : QStyledItemDelegate(parent), m_reversed(std::move(reversed))
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base call goes first because it fills the option from the model and could replace a
        // text colour set earlier.
        QStyledItemDelegate::initStyleOption(option, index);
        if (m_reversed(index.row()))
            option->palette.setColor(QPalette::Text, Qt::red);
    }

private:
    std::function<bool(int)> m_reversed;
};

// FormShow hides FKQK00 and FKDXH0 unless the site variant is "9". CmbGHDWChange renames QRRQ00
// and CGYGXM to suit the kind of list, so their captions here are only starting values.
QList<WzGridColumn> documentColumns()
{
    return {ReadOnlyColumn(u"RCKDH0"_s, u"入库单号"_s, 100),
            ReadOnlyColumn(u"RCKBMC"_s, u"入库类型"_s, 80),
            ReadOnlyColumn(u"BMMC00"_s, u"库存科室"_s, 100),
            YmdColumn(u"QRRQ00"_s, u"确认日期"_s, 80),
            ReadOnlyColumn(u"CGYGXM"_s, u"采购员"_s, 180),
            ReadOnlyColumn(u"FKQK00"_s, u"付款情况"_s, 70),
            ReadOnlyColumn(u"FKDXH0"_s, u"付款单号"_s, 90),
            ReadOnlyColumn(u"BZ0000"_s, u"备注"_s, 160)};
}

// Only ZJE000 takes the amount format and carries a footer sum. The leading columns come from
// StockInLineHeadColumns, and FormShow later picks which of the specification columns are visible.
QList<WzGridColumn> lineColumns(const QString &amountFormat)
{
    return StockInLineHeadColumns() << QList<WzGridColumn> {
               ReadOnlyColumn(u"WZLBMC"_s, u"类别"_s, 80),
               ReadOnlyColumn(u"BZDW00"_s, u"单位"_s, 41),
               NumberColumn(u"CGJ000"_s, u"单价"_s, 69),
               NumberColumn(u"CRKSL0"_s, u"数量"_s, 48),
               WithFooter(NumberColumn(u"ZJE000"_s, u"入库金额"_s, 80, amountFormat),
                          FooterKind::Sum),
               ReadOnlyColumn(u"PH0000"_s, u"批次"_s, 80),
               NumberColumn(u"YXQ000"_s, u"有效期"_s, 60),
           };
}

// Serves documents and lines alike, since both queries are asked for the mark under the name
// CXBZ00.
bool fieldIsReversed(const QSqlQueryModel &model, int sourceRow)
{
    // A grid row that maps to no query row gives an index outside the model, which counts as not
    // reversed.
    if (sourceRow < 0 || sourceRow >= model.rowCount())
        return false;
    const QVariant mark = model.record(sourceRow).value(u"CXBZ00"_s);
    // A null mark and "Z" both mean not reversed, and any other mark turns the row red. Trimming
    // lets a padded "Z " count as "Z".
    return !mark.isNull() && mark.toString().trimmed() != u"Z"_s;
}

// Takes the day from the server, so a print does not depend on the workstation's clock. Month and
// day are padded to two digits.
QString serverDateText()
{
    return ServerClock::now().date().toString(u"yyyy年MM月dd日"_s);
}

// Loads a layout of the program's layouts folder; a missing file says so.
bool loadLayout(BandedReport &report, const QString &baseName, QString *error)
{
    // Failure has two forms. A missing file is reported here and leaves error untouched, so
    // callers add their own print fault message only when error holds text. Without that
    // distinction the user would get two messages for one missing file.
    const QString path = LayoutFilePath(baseName);
    if (!QFileInfo::exists(path)) {
        ShowWarning(QFileInfo(path).fileName() + u"不存在，请联系管理员！"_s);
        return false;
    }
    return report.load(path, error);
}

} // namespace

// The supplier box with the lookup laid over it, so that only the box's arrow shows.
class TfrmWZ_WZRKHZ::SupplierBox : public QWidget
{
public:
    // Sets the window's two pointers through the references and keeps its own copies for
    // resizeEvent. The edit is created after the combo box, which puts it on top where the two
    // overlap.
    SupplierBox(QWidget *parent, TExpandComboBox *&combo, TInputEditBDE *&edit) : QWidget(parent)
    {
        combo = m_combo = new TExpandComboBox(this);
        m_combo->setObjectName(u"CmbGHDW"_s);
        edit = m_edit = new TInputEditBDE(this);
        m_edit->setObjectName(u"EdtBDEGHDW"_s);
        m_edit->setDataBaseName(u"HIS_DB"_s);
        m_edit->setDispWinWidth(420);
        setMinimumWidth(260);
        // There is no layout to supply a height, since the children are placed by hand in
        // resizeEvent, so it is taken from the combo box.
        setFixedHeight(m_combo->sizeHint().height());
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        m_combo->setGeometry(rect());
        // Leaves the combo box's arrow uncovered on the right. With a scroll bar extent of 17 the
        // gap is 23 pixels, so a box 260 wide gets an edit 237 wide. A box narrower than the gap
        // gives width 0, not a negative one.
        const int arrow = style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 6;
        m_edit->setGeometry(0, 0, std::max(0, width() - arrow), height());
    }

private:
    TExpandComboBox *m_combo;
    TInputEditBDE *m_edit;
};

TfrmWZ_WZRKHZ::TfrmWZ_WZRKHZ(QWidget *parent) : DocumentFlowWindow(parent)
{
    setObjectName(u"frmWZ_WZRKHZ"_s);
    setWindowTitle(u"入库单汇总"_s);
    buildLayout();
}

TfrmWZ_WZRKHZ::~TfrmWZ_WZRKHZ() = default;

QSqlQueryModel *TfrmWZ_WZRKHZ::lineModel() const
{
    return m_panes->lineRows;
}

void TfrmWZ_WZRKHZ::buildLayout()
{
    QToolBar *toolBar = MakeWindowToolBar(this);
    const ToolButtonSpec<TfrmWZ_WZRKHZ> buttons[] = {
        {u"ToolButton3", u"查找(&F)", &TfrmWZ_WZRKHZ::ToolButton3Click},
        {u"TBtnRefresh", u"刷新(&R)", &TfrmWZ_WZRKHZ::TBtnRefreshClick},
        {u"TBtnPrint", u"打印付款通知(&P)", &TfrmWZ_WZRKHZ::TBtnPrintClick},
        {u"TBtnHZDY", u"汇总打印(&Z)", &TfrmWZ_WZRKHZ::TBtnHZDYClick},
        {u"TBtnXJBXSQD", u"现金报销申请单", &TfrmWZ_WZRKHZ::TBtnXJBXSQDClick},
        {u"ToolButton1", u"接口(&K)", &TfrmWZ_WZRKHZ::ToolButton1Click},
        {u"TBtnExit", u"退出(&X)", &TfrmWZ_WZRKHZ::TBtnExitClick},
    };
    AddToolButtons(toolBar, this, buttons);

    auto *header = new QWidget(this);
    header->setObjectName(u"Panel1"_s);
    auto *row = new QHBoxLayout(header);
    auto *supplierLabel = new QLabel(u"供货单位(&1)"_s, header);
    row->addWidget(supplierLabel);
    // This constructor assigns CmbGHDW and EdtBDEGHDW, so the buddy, the connections and the query
    // options below must come after it.
    auto *supplierBox = new SupplierBox(header, CmbGHDW, EdtBDEGHDW);
    supplierLabel->setBuddy(CmbGHDW);
    row->addWidget(supplierBox);
    row->addSpacing(12);
    m_dateLabel = new QLabel(u"入库日期"_s, header);
    m_dateLabel->setObjectName(u"LblRQ"_s);
    row->addWidget(m_dateLabel);
    StartDate = MakeDatePicker(header, u"StartDate"_s);
    row->addWidget(StartDate);
    row->addWidget(new QLabel(u"--"_s, header));
    EndDate = MakeDatePicker(header, u"EndDate"_s);
    row->addWidget(EndDate);
    row->addSpacing(12);
    m_paymentLabel = new QLabel(u"付款情况"_s, header);
    row->addWidget(m_paymentLabel);
    EcmFKQK = new TExpandComboBox(header);
    EcmFKQK->setObjectName(u"EcmFKQK"_s);
    EcmFKQK->setMinimumWidth(90);
    row->addWidget(EcmFKQK);
    row->addStretch();

    // Setting the index from code raises the same signal as a choice by the user. The guard lets
    // methods change the box first and then read the list once, when everything is ready.
    connect(CmbGHDW, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            CmbGHDWChange();
    });
    connect(EcmFKQK, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            EcmFKQKChange();
    });
    connect(EdtBDEGHDW, &TInputEditBDE::entered, this, &TfrmWZ_WZRKHZ::EdtBDEGHDWEnter);
    connect(EdtBDEGHDW, &QLineEdit::returnPressed, this, &TfrmWZ_WZRKHZ::EdtBDEGHDWExit);
    // EdtBDEGHDWEnter applies the user options itself, just before it sets the filter for the
    // current storeroom and payment state.
    EdtBDEGHDW->setUserOptionsOnEnter(false);
    // Return is connected directly above. The event filter adds the other way out of the edit,
    // losing the focus, and both end in EdtBDEGHDWExit.
    EdtBDEGHDW->installEventFilter(this);

    TQueryOption &option = EdtBDEGHDW->QueryOption();
    option.TableName = u"VW_WZ_RKHZGHDW"_s;
    // Keep FHBMBH as the second field: EdtBDEGHDWExit takes result 1 as the supplier code.
    option.addField(u"FHBMMC"_s, u"供货单位"_s, 220);
    option.addField(u"FHBMBH"_s, u"编号"_s, 60);
    option.addField(u"GHDWBH"_s, u"编码"_s, 70, false);
    option.addField(u"PYSM00"_s, u"拼音码"_s, 70);
    option.addField(u"WBSM00"_s, u"五笔码"_s, 70);
    option.searchIn(u"GHDWBH"_s, u"FHBMMC"_s);

    // The number of decimals is read while the window is built, so a changed parameter shows only
    // in a window opened afterwards.
    const QString amountFormat
        = AmountDisplayFormat(AmountDecimals(wzParams().WZ_SYDJJEBLSWXS.trimmed()));
    // m_list and m_lines point into the panes, so the delegates, connections and navigator below
    // need this object first.
    m_panes = std::make_unique<DocumentFlowPanes>(this, documentColumns(), lineColumns(amountFormat));
    m_list = m_panes->list;
    m_lines = m_panes->lines;
    // A view does not take ownership of its delegate. Giving the grid as parent makes the delegate
    // go away with it.
    m_list->setItemDelegate(new ReversedRowDelegate(m_list, [this](int r) {
        return isDocumentReversed(r);
    }));
    m_lines->setItemDelegate(new ReversedRowDelegate(m_lines, [this](int r) {
        return isLineReversed(r);
    }));
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmWZ_WZRKHZ::currentDocumentChanged);
    // After a refresh the lines are blank although a row may still be current. Clicking that row
    // raises no currentRowChanged, so the click itself must also load the lines.
    connect(m_list, &QAbstractItemView::clicked, this, &TfrmWZ_WZRKHZ::currentDocumentChanged);
    // The explicit call loads the lines even when the navigator lands on the row that is already
    // current.
    AddListNavigator(toolBar, m_list, [this](int r) {
        m_panes->makeRowCurrent(r);
        currentDocumentChanged();
    });
    m_panes->layOut(this, toolBar, header);
}

// Compares text, not a number: " 9 " matches after trimming, "09" does not.
bool TfrmWZ_WZRKHZ::site9() const
{
    return wzParams().WZ_YYGXH.trimmed() == u"9"_s;
}

// The value "1" comes from the list set in FormShow. At other site variants the box is hidden and
// stays on its first entry, so the answer there is false.
bool TfrmWZ_WZRKHZ::paidChosen() const
{
    return EcmFKQK->currentValue() == u"1"_s;
}

// Prepares columns, dates and payment states before the refresh at the end, which reads them all.
void TfrmWZ_WZRKHZ::FormShow()
{
    const QDate today = QDate::currentDate();
    StartDate->setDate(today);
    EndDate->setDate(today);
    const bool nine = site9();
    ShowGridField(*m_list, u"FKQK00"_s, nine);
    ShowGridField(*m_list, u"FKDXH0"_s, nine);
    // The line grid shows either GGXH00 or the pair GG0000 and WZXH00, depending on the variant.
    ShowGridField(*m_lines, u"GGXH00"_s, nine);
    ShowGridField(*m_lines, u"GG0000"_s, !nine);
    ShowGridField(*m_lines, u"WZXH00"_s, !nine);
    m_paymentLabel->setVisible(nine);
    EcmFKQK->setVisible(nine);
    // Clearing and adding items moves the index. Unguarded, that would start a refresh while the
    // box has texts but no values yet.
    m_filling = true;
    EcmFKQK->clear();
    EcmFKQK->addItems({u"未付款"_s, u"已付款"_s});
    // Values run parallel to the texts above: index 0 gives an empty value, index 1 gives "1",
    // which is what paidChosen looks for.
    EcmFKQK->setValues({QString(), u"1"_s});
    EcmFKQK->setCurrentIndex(0);
    m_filling = false;
    setDateLabel(false);
    TBtnRefreshClick();
}

void TfrmWZ_WZRKHZ::FormActivate()
{
    TfrmOperateModel::FormActivate();
    ShowStatusText(u"Ctrl+鼠标或Shift+上下方向键---多行选择"_s);
}

void TfrmWZ_WZRKHZ::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmOperateModel::FormKeyDown(sender, key, shift);
    // Alt+1 matches the mnemonic in the supplier label. Setting key to 0 marks the keystroke as
    // used.
    if ((shift & Qt::AltModifier) && key == Qt::Key_1) {
        CmbGHDW->setFocus();
        key = 0;
    }
}

void TfrmWZ_WZRKHZ::setDateLabel(bool paid)
{
    m_dateLabel->setText(paid ? u"付款日期"_s : u"入库日期"_s);
}

// Rebuilds the supplier box for the present storeroom and payment state, then passes on to
// CmbGHDWChange to read the documents.
void TfrmWZ_WZRKHZ::TBtnRefreshClick()
{
    // Kept as text, because clearing the box loses the choice and the supplier's index may differ
    // in the new list.
    const QString remembered = CmbGHDW->currentText();
    const bool nine = site9();
    const bool paid = paidChosen();
    QList<ComboEntry> entries {{kAllSuppliers, QString()}};
    // All suppliers are collected before the box is touched, so a database error leaves the old
    // box and list standing.
    try {
        const DocumentListQuery q = SummarySupplierQuery(session().DeptId, nine, paid);
        QSqlQuery rows = hisDb().select(q.sql, q.params);
        while (rows.next())
            entries << ComboEntry {rows.value(1).toString().trimmed(), rows.value(0).toString()};
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
        return;
    }
    // Stays set until the new index is in place, so the list is not read for half-filled contents.
    m_filling = true;
    CmbGHDW->clear();
    QStringList values;
    for (const ComboEntry &entry : entries) {
        CmbGHDW->addItem(entry.text);
        values << entry.value;
    }
    // The position in values must match the position in the box, since EdtBDEGHDWExit uses an
    // index found in the one to select in the other.
    CmbGHDW->setValues(values);
    setDateLabel(nine && paid);
    // The supplier shown before stays chosen while it is still listed.
    CmbGHDW->setCurrentIndex(remembered.isEmpty() ? 0 : CmbGHDW->findText(remembered));
    m_filling = false;
    // Called by hand because the guard silenced the signal. If the remembered supplier is gone,
    // findText has set index -1, and CmbGHDWChange then queries with an empty supplier, as it does
    // for the first entry.
    CmbGHDWChange();
}

// Brings the captions, the date controls and the document list in line with the two boxes. It also
// runs when the index did not change, for instance after a refresh.
void TfrmWZ_WZRKHZ::CmbGHDWChange()
{
    // The edit covers the combo box's text, so it has to repeat the choice or the user would see
    // an old name.
    EdtBDEGHDW->setText(CmbGHDW->currentText().trimmed());
    // Site variant and payment state together choose one kind of list. The query, captions and
    // enabled dates all follow from this one value, so they cannot disagree.
    const SummaryList list = ChooseSummaryList(site9(), paidChosen());
    const DocumentListDates dates = ListQueryDates(StartDate->date(), EndDate->date());
    // Index -1 means that nothing is chosen and is passed on as an empty supplier.
    const QString supplier = CmbGHDW->currentIndex() < 0 ? QString() : CmbGHDW->currentValue();
    const bool paid = list == SummaryList::Paid;
    // The same grid column holds the payment date in the paid list and the confirmation date
    // otherwise, so only its caption changes.
    SetGridFieldCaption(*m_list, u"QRRQ00"_s, paid ? u"付款日期"_s : u"确认日期"_s);
    SetGridFieldCaption(*m_list, u"CGYGXM"_s,
                        list == SummaryList::UnpaidDated ? u"采购员"_s : u"供货单位"_s);
    // The date pickers are switched off for UnpaidAll alone. The other lists leave them open to
    // the user.
    StartDate->setEnabled(list != SummaryList::UnpaidAll);
    EndDate->setEnabled(list != SummaryList::UnpaidAll);
    setDateLabel(paid);
    m_panes->reread([&] {
        m_panes->docs->read(SummaryDocumentQuery(list, session().DeptId, dates, supplier));
    });
    // The lines show when the user moves to a document.
    m_panes->showLines(nullptr);
}

void TfrmWZ_WZRKHZ::EcmFKQKChange()
{
    // The other payment state has other suppliers: the list starts again from all.
    m_filling = true;
    // TBtnRefreshClick remembers the text at this index, so the new list opens on the first entry.
    // The guard saves a query with the old suppliers in between.
    CmbGHDW->setCurrentIndex(0);
    m_filling = false;
    TBtnRefreshClick();
}

// Rebuilds the filter each time the edit is entered, because the payment state may have changed
// since the last lookup.
void TfrmWZ_WZRKHZ::EdtBDEGHDWEnter()
{
    EdtBDEGHDW->applyUserOptions();
    TQueryOption &option = EdtBDEGHDW->QueryOption();
    // Assigned, not appended, so conditions from an earlier visit do not pile up. At variant "9"
    // with paid chosen the result is "KFBMBH = ? and YFKBZ = 'Y'", and the storeroom is bound to
    // the placeholder.
    option.FilterStr = u"KFBMBH = ?"_s;
    option.FilterParams = {session().DeptId};
    if (site9())
        option.FilterStr += paidChosen() ? u" and YFKBZ = 'Y'"_s : u" and WFKBZ = 'Y'"_s;
}

// Turns a supplier picked in the lookup into a choice in the combo box. Text typed without a pick
// is dropped and the chosen supplier's name put back.
void TfrmWZ_WZRKHZ::EdtBDEGHDWExit()
{
    const QStringList &picked = EdtBDEGHDW->ResultList();
    // Gives an empty text when the result list has fewer than two entries, which is how leaving
    // without a pick looks.
    const QString code = picked.value(1).trimmed();
    if (!code.isEmpty()) {
        const int index = int(CmbGHDW->Values().indexOf(code));
        // Return can be followed by a loss of focus, which comes here again. Clearing the picked
        // result stops the same pick from being applied twice.
        EdtBDEGHDW->clearResultList();
        if (index >= 0) {
            // Setting an index that is already current raises no signal, while a new one does.
            // With the guard and the direct call the list is read exactly once in both cases.
            m_filling = true;
            CmbGHDW->setCurrentIndex(index);
            m_filling = false;
            CmbGHDWChange();
            return;
        }
    }
    EdtBDEGHDW->setText(CmbGHDW->currentText().trimmed());
}

bool TfrmWZ_WZRKHZ::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed and then goes on to the base class.
    if (watched == EdtBDEGHDW && EdtBDEGHDW->focusLeaves(event))
        EdtBDEGHDWExit();
    return TfrmOperateModel::eventFilter(watched, event);
}

void TfrmWZ_WZRKHZ::currentDocumentChanged()
{
    const FlowDocument doc = m_panes->currentDocument();
    m_panes->showLinesOf(doc.id, SummaryLinesQuery);
}

bool TfrmWZ_WZRKHZ::isDocumentReversed(int gridRow) const
{
    // sourceRow turns the shown row into the query's row, so the colour stays with its document
    // when the list is filtered.
    return fieldIsReversed(*m_panes->docs, m_list->gridModel()->sourceRow(gridRow));
}

bool TfrmWZ_WZRKHZ::isLineReversed(int gridRow) const
{
    return fieldIsReversed(*m_panes->lineRows, m_lines->gridModel()->sourceRow(gridRow));
}

void TfrmWZ_WZRKHZ::ToolButton3Click()
{
    m_list->filterByColumn();
}

QList<int> TfrmWZ_WZRKHZ::selectedRows() const
{
    QList<int> rows = SelectedGridRows(*m_list);
    // Sorting gives the prints the order of the list, whatever order the user clicked in.
    std::sort(rows.begin(), rows.end());
    return rows;
}

QList<FlowDocument> TfrmWZ_WZRKHZ::selectedDocuments(const QList<int> &rows) const
{
    return m_panes->documentsAt(rows);
}

QString TfrmWZ_WZRKHZ::supplierOf(int gridRow) const
{
    const int source = m_list->gridModel()->sourceRow(gridRow);
    // FHBMBH is not a column of the grid, so it is read from the query's record.
    return m_panes->docs->record(source).value(u"FHBMBH"_s).toString().trimmed();
}

bool TfrmWZ_WZRKHZ::oneSupplier(const QList<int> &rows) const
{
    // Every row is compared with the first one. For suppliers A, A, B the third row stops the
    // check. An empty selection passes, because the loop never reaches rows.first().
    for (int r : rows) {
        if (supplierOf(r) != supplierOf(rows.first())) {
            ShowMsg(u"请选择同一供货单位的入库单！"_s, 3);
            return false;
        }
    }
    return true;
}

QList<int> TfrmWZ_WZRKHZ::printSelection(const QString &noneSelected) const
{
    // An empty list gives an empty result without a message. Callers need only test for empty and
    // leave quietly.
    if (m_list->gridModel()->rowCount() == 0)
        return {};
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        ShowMsg(noneSelected, 3);
    return rows;
}

void TfrmWZ_WZRKHZ::showPrintFault() const
{
    presenter().messageBox(u"警告"_s, kPrintFault, Presenter::Icon::Error);
}

namespace {

// Builds a text such as "12,15,18", in the order of the documents given.
QString joinedIds(const QList<FlowDocument> &docs)
{
    QStringList ids;
    for (const FlowDocument &d : docs)
        ids << QString::number(d.id);
    return ids.join(u',');
}

QStringList numbersOf(const QList<FlowDocument> &docs)
{
    QStringList numbers;
    for (const FlowDocument &d : docs)
        numbers << d.number;
    return numbers;
}

QList<qint64> idsOf(const QList<FlowDocument> &docs)
{
    QList<qint64> ids;
    for (const FlowDocument &d : docs)
        ids << d.id;
    return ids;
}

} // namespace

void TfrmWZ_WZRKHZ::TBtnPrintClick()
{
    if (m_list->gridModel()->rowCount() == 0)
        return;
    const DocumentPrintSettings settings = DocumentPrintSettings::current();
    const bool byTemplate = settings.templateSet(3);
    const QList<int> rows = selectedRows();
    // The built-in form has a fixed number of places for document numbers, so the limit is not
    // applied to a template. An empty selection has size 0 and falls through to the next check.
    if (!byTemplate && rows.size() > kBuiltInNoticeNumbers) {
        ShowMsg(u"入库单号超过六个，通知单将无法完全打印！"_s, 3);
        return;
    }
    if (rows.isEmpty()) {
        ShowMsg(kNoneSelected, 3);
        return;
    }
    if (!oneSupplier(rows))
        return;
    const QList<FlowDocument> docs = selectedDocuments(rows);
    if (byTemplate) {
        // The template print gets just the ids and the storeroom. The list is read again
        // afterwards, which the built-in path below does not do.
        PrintPaymentNotice(joinedIds(docs), u"1"_s, QString::number(session().DeptId));
        TBtnRefreshClick();
        return;
    }
    // The built-in notice takes supplier name and code from the box, not from the rows. Index 0 or
    // -1 is therefore refused even when the selected rows all belong to one supplier.
    if (CmbGHDW->currentIndex() <= 0) {
        ShowMsg(u"请选择同一供货单位的入库单！"_s, 3);
        return;
    }
    try {
        BandedReport report;
        QString error;
        if (!loadLayout(report, u"TfrmWZ_FKTZDY"_s, &error)) {
            // An empty error means that loadLayout has already told the user about a missing file.
            if (!error.isEmpty())
                showPrintFault();
            return;
        }
        BuiltInNotice notice;
        notice.hospital = session().HospitalName;
        notice.user = session().UserName;
        notice.date = serverDateText();
        notice.numbers = numbersOf(docs);
        notice.supplierName = CmbGHDW->currentText();
        notice.supplierCode = CmbGHDW->currentValue();
        // The data goes in before the preview opens, so a DbError here ends in the fault message
        // with no preview shown.
        FillBuiltInNotice(report, hisDb(), idsOf(docs), notice);
        report.preview(this);
    } catch (const DbError &e) {
        showPrintFault();
    }
}

// Has no check for a single supplier, so one summary can span several.
void TfrmWZ_WZRKHZ::TBtnHZDYClick()
{
    const QList<int> rows = printSelection(kNoneSelected);
    if (rows.isEmpty())
        return;
    const QList<FlowDocument> docs = selectedDocuments(rows);
    ReportDataset result;
    try {
        QString userMessage;
        QString systemMessage;
        result = RunCategorySummary(hisDb(), idsOf(docs), &userMessage, &systemMessage);
        // A failure can come back as a message instead of an exception. Both ways end the print
        // before any layout is loaded.
        if (!userMessage.isEmpty()) {
            ShowErrorDialog(u"操作失败"_s, userMessage, systemMessage);
            return;
        }
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
        return;
    }
    BandedReport report;
    QString error;
    if (!loadLayout(report, u"TfrmWZ_RKHZDY"_s, &error)) {
        if (!error.isEmpty())
            showPrintFault();
        return;
    }
    report.setDataset(u"Query1"_s, result);
    report.setMemoText(u"QRLabYY"_s, session().HospitalName);
    // Prints the supplier box's text as it stands, which is the entry for all suppliers when none
    // is chosen.
    report.setMemoText(u"QRLabPDKS"_s, CmbGHDW->currentText());
    report.setMemoText(u"QRLabUSER"_s, session().UserName);
    report.setMemoText(u"QRLabDATE"_s, serverDateText());
    report.preview(this);
}

void TfrmWZ_WZRKHZ::TBtnXJBXSQDClick()
{
    const QList<int> rows = printSelection(kNoneSelected);
    // The order matters: an empty selection has already been dealt with, and oneSupplier is not
    // asked about it.
    if (rows.isEmpty() || !oneSupplier(rows))
        return;
    const QList<FlowDocument> docs = selectedDocuments(rows);
    PrintCashReimbursementForm(joinedIds(docs), numbersOf(docs).join(u','), u"1"_s,
                               QString::number(session().DeptId), 0);
}

void TfrmWZ_WZRKHZ::ToolButton1Click()
{
    const QList<int> rows = printSelection(u"请选择要转为接口文件的单据！"_s);
    if (rows.isEmpty())
        return;
    const QList<FlowDocument> docs = selectedDocuments(rows);
    QString error;
    try {
        // All lines are fetched before the file is written, so a database error stops the export
        // before the file is touched.
        const QStringList lines = FinanceFileLines(hisDb(), idsOf(docs));
        if (!WriteFinanceFile(FinanceFileFolder(), lines, &error))
            ShowErrorDialog(u"错误"_s, u"接口文件写入失败！"_s, error);
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
    }
}
