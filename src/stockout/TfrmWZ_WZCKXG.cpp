#include "stockout/TfrmWZ_WZCKXG.h"

#include "common/db/DbError.h"
#include "common/db/ServerClock.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "common/session/WzParams.h"
#include "common/text/AmountRounding.h"
#include "components/GridColumn.h"
#include "components/GridLayouts.h"
#include "components/GridRoutines.h"
#include "components/StatusText.h"
#include "components/TDBgridEhAgent.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/EditableQueryModel.h"
#include "documents/PickListDelegate.h"
#include "printing/DocumentPrints.h"
#include "stockout/StockOutCorrection.h"

#include <QDateEdit>
#include <QItemSelectionModel>
#include <QSplitter>
#include <QSqlQuery>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QList<WzGridColumn> listColumns(const QList<QPair<QString, QString>> &types)
{
    WzGridColumn type = EditableColumn(ReadOnlyColumn(u"RCKLX0"_s, u"出库类型"_s, 100));
    type.pickList = types;
    return {ReadOnlyColumn(u"RCKDH0"_s, u"出库单号"_s, 100),
            ReadOnlyColumn(u"SHBMMC"_s, u"接受科室"_s, 120),
            type,
            YmdColumn(u"KDRQ00"_s, u"开单日期"_s, 80),
            ReadOnlyColumn(u"ZTBZMC"_s, u"状态"_s, 60),
            ReadOnlyColumn(u"BZ0000"_s, u"备注"_s, 200),
            HiddenColumn(ReadOnlyColumn(u"RCKBMC"_s, u"出库类型"_s, 80))};
}

QList<WzGridColumn> lineColumns(const QString &amountFormat)
{
    QList<WzGridColumn> columns {
        WithFooter(ReadOnlyColumn(u"WZMC00"_s, u"物品名称"_s, 133), FooterKind::Text, u"合计："_s),
        ReadOnlyColumn(u"GGXH00"_s, u"规格+型号"_s, 156),
        WithFooter(ReadOnlyColumn(u"GG0000"_s, u"规格"_s, 80), FooterKind::Count),
        ReadOnlyColumn(u"WZXH00"_s, u"型号"_s, 60),
        ReadOnlyColumn(u"WZLBMC"_s, u"类别"_s, 100),
        ReadOnlyColumn(u"WZDW00"_s, u"单位"_s, 41),
        NumberColumn(u"CKPFJ0"_s, u"单价(元)"_s, 69),
        NumberColumn(u"CRKSL0"_s, u"数量"_s, 60),
        EditableColumn(NumberColumn(u"CXSL00"_s, u"修改数量"_s, 70)),
        WithFooter(NumberColumn(u"ZJE000"_s, u"出库金额"_s, 80, amountFormat), FooterKind::Sum),
        ReadOnlyColumn(u"PH0000"_s, u"批次"_s, 80),
        NumberColumn(u"YXQ000"_s, u"有效期"_s, 60),
        EditableColumn(ReadOnlyColumn(u"BZ0000"_s, u"备注"_s, 120)),
    };
    columns << ExtFieldColumns();
    return columns;
}

// A typed quantity is a number of the line's sign, or 0: returns are stored negative.
bool acceptableQuantity(const QString &typed, const QString &posted)
{
    long double value = 0.0L;
    if (!ParseDecimal(typed, &value))
        return false;
    const long double before = DecimalOrZero(posted);
    return value == 0.0L || before == 0.0L || (value < 0.0L) == (before < 0.0L);
}

} // namespace

TfrmWZ_WZCKXG::TfrmWZ_WZCKXG(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(u"frmWZ_WZCKXG"_s);
    setWindowTitle(u"出库单修改"_s);
    buildLayout();
}

TfrmWZ_WZCKXG::~TfrmWZ_WZCKXG() = default;

void TfrmWZ_WZCKXG::buildLayout()
{
    QToolBar *toolBar = MakeWindowToolBar(this);
    auto add = [&](const QString &name, const QString &caption, void (TfrmWZ_WZCKXG::*slot)()) {
        AddToolButton(toolBar, name, caption, this, slot);
    };
    add(u"TBtnConfirm"_s, u"修改(&Q)"_s, &TfrmWZ_WZCKXG::TBtnConfirmClick);
    add(u"TBtnRefresh"_s, u"刷新(&R)"_s, &TfrmWZ_WZCKXG::TBtnRefreshClick);
    add(u"TBtnOption"_s, u"选项(&O)"_s, &TfrmWZ_WZCKXG::TBtnOptionClick);
    add(u"TBtnPrint"_s, u"打印(&P)"_s, &TfrmWZ_WZCKXG::TBtnPrintClick);
    add(u"TBtnExit"_s, u"退出(&X)"_s, &TfrmWZ_WZCKXG::TBtnExitClick);

    QWidget *header = MakeHeadingDateRow(this, u"出 库 单 修 改"_s, u"出库日期"_s, m_start, m_end);
    m_start->setObjectName(u"StartDate"_s);
    m_end->setObjectName(u"EndDate"_s);

    m_docs = new EditableQueryModel({u"RCKLX0"_s}, this);
    m_docs->clear();
    m_lineRows = new EditableQueryModel({u"CXSL00"_s, u"BZ0000"_s}, this);
    m_lineRows->clear();
    m_lineRows->accept = [this](int r, const QString &field, const QString &value) {
        if (field != u"CXSL00"_s || acceptableQuantity(value, m_lineRows->text(r, u"CRKSL0"_s)))
            return true;
        ShowWarning(InvalidModifiedQuantityMessage());
        return false;
    };
    // A typed quantity: the amount becomes the quantity times the issue price, rounded as
    // every line amount is.
    m_lineRows->afterEdit = [this](int r, const QString &field) {
        if (m_reading)
            return;
        if (field == u"CXSL00"_s)
            m_lineRows->setDerived(r, u"ZJE000"_s,
                                   ModifiedLineAmount(m_lineRows->text(r, u"CXSL00"_s),
                                                      m_lineRows->text(r, u"CKPFJ0"_s),
                                                      m_decimals));
        m_linesChanged = true;
    };
    m_docs->afterEdit = [this](int, const QString &) {
        if (!m_reading)
            m_typeChanged = true;
    };

    m_decimals = AmountDecimals(wzParams().WZ_SYDJJEBLSWXS.trimmed());
    m_list = new WzDataGrid(this);
    m_list->setObjectName(u"DBGridEhWCKD"_s);
    m_list->setColumns(listColumns(DocumentTypeChoices(u"2"_s)));
    m_list->setSourceModel(m_docs);
    m_list->setItemDelegate(new PickListDelegate(m_list));
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                            | QAbstractItemView::EditKeyPressed);

    m_lines = new WzDataGrid(this);
    m_lines->setObjectName(u"DBGridEhWCKMX"_s);
    m_lines->setColumns(lineColumns(AmountDisplayFormat(m_decimals)));
    m_lines->setSourceModel(m_lineRows);
    m_lines->setItemDelegate(new PickListDelegate(m_lines));
    m_lines->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_lines->setFooterVisible(true);

    // Scrolling the list, or pressing a mouse button on it, shows the current document's
    // lines again.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &, const QModelIndex &) {
                if (!m_reading)
                    readLines();
            });
    connect(m_list, &QAbstractItemView::pressed, this, [this] { readLines(); });
    AddListNavigator(toolBar, m_list, [this](int r) {
        const int column = m_list->currentIndex().column();
        m_list->setCurrentIndex(m_list->gridModel()->index(r, column < 0 ? 0 : column));
    });

    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setObjectName(u"Splitter1"_s);
    m_splitter->addWidget(m_list);
    m_splitter->addWidget(m_lines);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(header);
    layout->addWidget(m_splitter, 1);
}

void TfrmWZ_WZCKXG::FormShow()
{
    m_linesChanged = false;
    m_typeChanged = false;
    const WzParameters &params = wzParams();
    const QDate today = ServerClock::now().date();
    m_start->setDate(today);
    m_end->setDate(today);
    ApplySizeColumns(*m_lines, params);
    ApplyExtFieldColumns(*m_lines, params);
    LoadGridLayout(u"库存物资管理子系统"_s, this);
    // The list stays empty until 刷新.
}

void TfrmWZ_WZCKXG::FormActivate()
{
    TfrmOperateModel::FormActivate();
    m_lines->agent()->AgentCreate();
}

int TfrmWZ_WZCKXG::currentRow() const
{
    const QModelIndex current = m_list->currentIndex();
    return current.isValid() ? m_list->gridModel()->sourceRow(current.row()) : -1;
}

qint64 TfrmWZ_WZCKXG::documentId(int row) const
{
    return m_docs->text(row, u"RCKID0"_s).toLongLong();
}

void TfrmWZ_WZCKXG::readLines()
{
    m_shownRow = currentRow();
    m_reading = true;
    try {
        if (m_shownRow < 0) {
            m_lineRows->clear();
        } else {
            const DocumentListQuery q = StockOutModificationLines(documentId(m_shownRow));
            m_lineRows->read(q.sql, q.params);
        }
    } catch (const DbError &e) {
        m_lineRows->clear();
        ShowDocumentDbError(e);
    }
    m_reading = false;
}

void TfrmWZ_WZCKXG::TBtnConfirmClick()
{
    // The focus moves to the lines, which posts the cell being edited.
    CommitCellEdit(m_lines);
    CommitCellEdit(m_list);
    m_lines->setFocus();
    if (m_docs->rowCount() == 0)
        return;
    const int row = currentRow() >= 0 ? currentRow() : m_shownRow;
    if (row < 0)
        return;
    const qint64 docId = documentId(row);
    const qint64 deptId = session().DeptId;

    if (m_typeChanged) {
        const QString type = m_docs->text(row, u"RCKLX0"_s).trimmed();
        if (type != m_docs->text(row, u"RCKLX0OLD"_s).trimmed()) {
            m_typeChanged = false;
            try {
                SaveStockOutType(DocumentDataModule(), docId, deptId, type);
            } catch (const DbError &e) {
                ShowErrorDialog(u"错误"_s, e);
                return;
            }
            ShowInfo(StockOutTypeChangedMessage());
        }
    }

    if (!m_linesChanged || row != m_shownRow || m_lineRows->rowCount() == 0)
        return;
    if (!AskYesNo(ModifyStockOutQuestion(m_docs->text(row, u"RCKDH0"_s).trimmed()), u"询问"_s))
        return;
    QList<ModifiedStockOutLine> lines;
    for (int r = 0; r < m_lineRows->rowCount(); ++r) {
        auto t = [&](const QString &field) {
            return m_lineRows->text(r, field);
        };
        lines.append({t(u"RCKMXH"_s).toLongLong(), t(u"CRKSL0"_s), t(u"CXSL00"_s), t(u"CKPFJ0"_s),
                      t(u"BZ0000"_s), t(u"BZ0OLD"_s)});
    }
    const StockOutModificationResult result
        = SaveStockOutModification(DocumentDataModule(), docId, deptId, lines, m_decimals);
    m_linesChanged = false;
    if (!result.saved) {
        ShowErrorDialog(u"错误"_s, result.message, result.detail);
        return;
    }
    ShowInfo(StockOutModifiedMessage());
    TBtnRefreshClick();
}

void TfrmWZ_WZCKXG::TBtnRefreshClick()
{
    m_list->setFocus();
    const qint64 shown
        = m_shownRow >= 0 && m_shownRow < m_docs->rowCount() ? documentId(m_shownRow) : 0;
    m_reading = true;
    try {
        const DocumentListQuery q = StockOutModificationList(
            session().DeptId, ListQueryDates(m_start->date(), m_end->date()));
        m_docs->read(q.sql, q.params);
    } catch (const DbError &e) {
        ShowDocumentDbError(e);
    }
    // The document shown before stays current when it is still listed.
    int row = m_docs->rowCount() > 0 ? 0 : -1;
    for (int r = 0; shown != 0 && r < m_docs->rowCount(); ++r) {
        if (documentId(r) == shown)
            row = r;
    }
    if (row >= 0) {
        const int shownAt = m_list->gridModel()->rowOfSourceRow(row);
        m_list->selectionModel()->setCurrentIndex(m_list->gridModel()->index(shownAt, 0),
                                                  QItemSelectionModel::ClearAndSelect
                                                      | QItemSelectionModel::Rows);
    }
    m_reading = false;
    readLines();
}

void TfrmWZ_WZCKXG::TBtnOptionClick()
{
    m_lines->chooseColumns(objectName());
}

void TfrmWZ_WZCKXG::TBtnPrintClick()
{
    const int row = currentRow();
    if (row < 0)
        return;
    PrintStockOutCorrectionNote(QString::number(documentId(row)), 1);
}

void TfrmWZ_WZCKXG::TBtnExitClick()
{
    close();
}

void TfrmWZ_WZCKXG::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmOperateModel::FormKeyDown(sender, key, shift);
    if (key)
        CorrectionWindowKeys(this, *m_lines, sender, key, shift, m_start, m_end);
}
