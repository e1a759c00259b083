#include "stockin/TfrmWZ_WZRKXG.h"

#include "common/text/AmountRounding.h"
#include "common/db/DbError.h"
#include "common/messages/Messages.h"
#include "common/db/ServerClock.h"
#include "common/session/Session.h"
#include "common/db/UnitDB.h"
#include "common/session/WzParams.h"
#include "components/GridColumn.h"
#include "components/GridLayouts.h"
#include "components/GridRoutines.h"
#include "components/StatusText.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "stockin/StockInEditableQueryModel.h"
#include "stockin/StockInFlowLists.h"
#include "documents/DocumentFlowWidgets.h"
#include "stockin/StockInModification.h"
#include "stockin/StockInReversal.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QSplitter>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Cells of a column with a list of stored values and shown texts are edited through a
// drop-down of the texts; the stored value goes into the row.
class PickListDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        const auto *model = qobject_cast<const WzGridModel *>(index.model());
        if (!model || model->column(index.column()).pickList.isEmpty())
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto *box = new QComboBox(parent);
        for (const auto &[stored, shown] : model->column(index.column()).pickList)
            box->addItem(shown, stored);
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *box = qobject_cast<QComboBox *>(editor)) {
            box->setCurrentIndex(box->findData(index.data(Qt::EditRole).toString().trimmed()));
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        if (auto *box = qobject_cast<QComboBox *>(editor)) {
            model->setData(index, box->currentData(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }
};

// The cell being edited, if any, gives its value to the row.
void commitEdit(QAbstractItemView *view)
{
    QWidget *editor = QApplication::focusWidget();
    if (!editor || editor == view || !view->viewport()->isAncestorOf(editor))
        return;
    QMetaObject::invokeMethod(view, "commitData", Q_ARG(QWidget *, editor));
    QMetaObject::invokeMethod(view, "closeEditor", Q_ARG(QWidget *, editor),
                              Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
}

WzGridColumn editable(WzGridColumn c)
{
    c.readOnly = false;
    return c;
}

QList<WzGridColumn> listColumns(const QList<QPair<QString, QString>> &types)
{
    WzGridColumn type = editable(ReadOnlyColumn(u"RCKLX0"_s, u"入库类型"_s, 100));
    type.pickList = types;
    return {ReadOnlyColumn(u"RCKDH0"_s, u"入库单号"_s, 100),
            type,
            ReadOnlyColumn(u"BMMC00"_s, u"库存科室"_s, 100),
            YmdColumn(u"KDRQ00"_s, u"开单日期"_s, 80),
            YmdColumn(u"QRRQ00"_s, u"确认日期"_s, 80),
            ReadOnlyColumn(u"CGYGXM"_s, u"采购员"_s, 70),
            ReadOnlyColumn(u"ZTBZMC"_s, u"状态"_s, 60),
            ReadOnlyColumn(u"BZ0000"_s, u"备注"_s, 160)};
}

QList<WzGridColumn> lineColumns(const QString &amountFormat)
{
    WzGridColumn state = editable(ReadOnlyColumn(u"FPDWQK"_s, u"发票情况"_s, 70));
    state.pickList = {{u"1"_s, u"已到"_s}, {u"0"_s, u"未到"_s}};
    QList<WzGridColumn> columns {
        WithFooter(editable(ReadOnlyColumn(u"FPH000"_s, u"发票号"_s, 90)), FooterKind::Text,
                   u"合计："_s),
        HiddenColumn(WithFooter(ReadOnlyColumn(u"FPRQ00"_s, u"发票日期"_s, 70), FooterKind::Count)),
        state,
        ReadOnlyColumn(u"WZMC00"_s, u"物品名称"_s, 133),
        ReadOnlyColumn(u"GGXH00"_s, u"规格+型号"_s, 156),
        ReadOnlyColumn(u"GG0000"_s, u"规格"_s, 63),
        ReadOnlyColumn(u"WZXH00"_s, u"型号"_s, 60),
        ReadOnlyColumn(u"WZLBMC"_s, u"类型"_s, 80),
        ReadOnlyColumn(u"BZDW00"_s, u"单位"_s, 41),
        NumberColumn(u"CGJ000"_s, u"单价(元)"_s, 69),
        NumberColumn(u"CRKSL0"_s, u"数量"_s, 60),
        editable(NumberColumn(u"CXSL00"_s, u"修改数量"_s, 70)),
        WithFooter(NumberColumn(u"ZJE000"_s, u"入库金额"_s, 80, amountFormat), FooterKind::Sum),
        ReadOnlyColumn(u"PH0000"_s, u"批次"_s, 80),
        NumberColumn(u"YXQ000"_s, u"有效期"_s, 60),
        editable(ReadOnlyColumn(u"BZ0000"_s, u"备注"_s, 120)),
    };
    columns << ExtFieldColumns();
    return columns;
}

QList<QPair<QString, QString>> stockInTypes()
{
    QList<QPair<QString, QString>> types;
    try {
        QSqlQuery q = hisDb().select(u"SELECT RCKBBH,RCKBMC FROM BM_RCKLB0 "
                                     "WHERE RCKBZ0 = '1' AND SFYX00 = 'Y' order by RCKBBH"_s);
        while (q.next())
            types.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed()});
    } catch (const DbError &e) {
        ShowDocumentDbError(e);
    }
    return types;
}

} // namespace

TfrmWZ_WZRKXG::TfrmWZ_WZRKXG(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(u"frmWZ_WZRKXG"_s);
    setWindowTitle(u"入库单修改"_s);
    buildLayout();
}

TfrmWZ_WZRKXG::~TfrmWZ_WZRKXG() = default;

void TfrmWZ_WZRKXG::buildLayout()
{
    QToolBar *toolBar = MakeWindowToolBar(this);
    auto add = [&](const QString &name, const QString &caption, void (TfrmWZ_WZRKXG::*slot)()) {
        AddToolButton(toolBar, name, caption, this, slot);
    };
    add(u"TBtnConfirm"_s, u"修改(&Q)"_s, &TfrmWZ_WZRKXG::TBtnConfirmClick);
    add(u"TBtnRefresh"_s, u"刷新(&R)"_s, &TfrmWZ_WZRKXG::TBtnRefreshClick);
    add(u"TBtnOption"_s, u"选项(&O)"_s, &TfrmWZ_WZRKXG::TBtnOptionClick);
    add(u"TBtnExit"_s, u"退出(&X)"_s, &TfrmWZ_WZRKXG::TBtnExitClick);

    QWidget *header = MakeHeadingDateRow(this, u"入 库 单 修 改"_s, u"确认日期"_s, m_start, m_end);

    m_docs = new StockInEditableQueryModel({u"RCKLX0"_s}, this);
    m_docs->clear();
    m_lineRows = new StockInEditableQueryModel(
        {u"FPH000"_s, u"FPDWQK"_s, u"CXSL00"_s, u"BZ0000"_s}, this);
    m_lineRows->clear();
    // A modified quantity must be a number: anything else is refused at the cell.
    m_lineRows->accept = [](int, const QString &field, const QString &value) {
        if (field != u"CXSL00"_s || IsModifiedQuantityText(value))
            return true;
        ShowWarning(NotAQuantityMessage(value));
        return false;
    };
    // A typed quantity: the amount becomes the quantity times the package price.
    m_lineRows->afterEdit = [this](int r, const QString &field) {
        if (m_reading)
            return;
        if (field == u"CXSL00"_s) {
            const long double amount = DecimalOrZero(m_lineRows->text(r, u"CXSL00"_s))
                * DecimalOrZero(m_lineRows->text(r, u"CGJ000"_s));
            m_lineRows->setDerived(r, u"ZJE000"_s, FormatNumber(amount));
        }
        m_linesChanged = true;
    };
    m_docs->afterEdit = [this](int, const QString &) {
        if (!m_reading)
            m_typeChanged = true;
    };

    const QString amountFormat
        = AmountDisplayFormat(AmountDecimals(wzParams().WZ_SYDJJEBLSWXS.trimmed()));
    m_list = new WzDataGrid(this);
    m_list->setObjectName(u"DBGridEhWRKD"_s);
    m_list->setColumns(listColumns(stockInTypes()));
    m_list->setSourceModel(m_docs);
    m_list->setItemDelegate(new PickListDelegate(m_list));
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                            | QAbstractItemView::EditKeyPressed);

    m_lines = new WzDataGrid(this);
    m_lines->setObjectName(u"DBGridEhWRKMX"_s);
    m_lines->setColumns(lineColumns(amountFormat));
    m_lines->setSourceModel(m_lineRows);
    m_lines->setItemDelegate(new PickListDelegate(m_lines));
    m_lines->setEditTriggers(QAbstractItemView::AllEditTriggers);

    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current, const QModelIndex &) {
                if (m_reading)
                    return;
                documentLeft(m_shownRow);
                m_shownRow = current.isValid() ? m_list->gridModel()->sourceRow(current.row()) : -1;
                readLines();
            });
    connect(m_list, &QAbstractItemView::clicked, this, &TfrmWZ_WZRKXG::listClicked);
    AddListNavigator(toolBar, m_list, [this](int r) {
        m_list->setCurrentIndex(m_list->gridModel()->index(r, m_list->currentIndex().column() < 0
                                                                  ? 0
                                                                  : m_list->currentIndex().column()));
    });

    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->addWidget(m_list);
    m_splitter->addWidget(m_lines);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toolBar);
    layout->addWidget(header);
    layout->addWidget(m_splitter, 1);
}

void TfrmWZ_WZRKXG::FormShow()
{
    m_linesChanged = false;
    m_typeChanged = false;
    m_askOnSave = true;
    const WzParameters &params = wzParams();
    const QDate today = ServerClock::now().date();
    m_start->setDate(today);
    m_end->setDate(today);
    ApplySizeColumns(*m_lines, params);
    ApplyExtFieldColumns(*m_lines, params);
    LoadGridLayout(u"库存物资管理子系统"_s, this);
    // The list stays empty until 刷新.
}

void TfrmWZ_WZRKXG::FormActivate()
{
    TfrmOperateModel::FormActivate();
    ShowStatusText(u"Ctrl+鼠标或Shift+上下方向键---多行选择"_s);
}

qint64 TfrmWZ_WZRKXG::documentId(int row) const
{
    return m_docs->text(row, u"RCKID0"_s).toLongLong();
}

void TfrmWZ_WZRKXG::readLines()
{
    m_reading = true;
    try {
        if (m_shownRow < 0) {
            m_lineRows->clear();
        } else {
            const DocumentListQuery q = ModificationLinesQuery(documentId(m_shownRow));
            m_lineRows->read(q.sql, q.params);
        }
    } catch (const DbError &e) {
        m_lineRows->clear();
        ShowDocumentDbError(e);
    }
    m_reading = false;
}

void TfrmWZ_WZRKXG::documentLeft(int previousRow)
{
    if (previousRow < 0)
        return;
    if (m_linesChanged) {
        m_askOnSave = false; // leaving a document with changes saves them silently
        save(previousRow);
    } else {
        m_askOnSave = true;
        if (m_typeChanged)
            save(previousRow);
    }
}

void TfrmWZ_WZRKXG::listClicked()
{
    if (wzParams().WZ_YYGXH.trimmed() == u"4"_s || m_lineRows->rowCount() == 0)
        return;
    const int quantity = FindGridColumn(*m_lines, u"CXSL00"_s);
    m_lines->setFocus();
    if (quantity >= 0)
        m_lines->setCurrentIndex(m_lines->gridModel()->index(0, m_lines->logicalColumn(quantity)));
}

void TfrmWZ_WZRKXG::save(int row)
{
    // A cell being edited counts.
    commitEdit(m_lines);
    commitEdit(m_list);
    if (row < 0 || row >= m_docs->rowCount())
        return;
    const qint64 docId = documentId(row);
    const qint64 deptId = session().DeptId;

    if (m_typeChanged) {
        const QString type = m_docs->text(row, u"RCKLX0"_s).trimmed();
        if (type != m_docs->text(row, u"RCKLX0OLD"_s).trimmed()) {
            m_typeChanged = false;
            try {
                SaveStockInType(DocumentDataModule(), docId, deptId, type);
                ShowInfo(TypeChangedMessage());
            } catch (const DbError &e) {
                ShowErrorDialog(u"错误"_s, e);
                return;
            }
        }
    }

    if (!m_linesChanged || m_lineRows->rowCount() == 0)
        return;
    if (m_askOnSave
        && !AskYesNo(ModifyStockInQuestion(m_docs->text(row, u"RCKDH0"_s).trimmed()), u"询问"_s)) {
        m_linesChanged = false;
        return;
    }
    QList<ModifiedLine> lines;
    for (int r = 0; r < m_lineRows->rowCount(); ++r) {
        auto t = [&](const QString &field) { return m_lineRows->text(r, field); };
        lines.append({t(u"RCKMXH"_s).toLongLong(), t(u"CRKSL0"_s), t(u"CXSL00"_s), t(u"CGJ000"_s),
                      t(u"ZJE000"_s), t(u"FPH000"_s), t(u"FPHOLD"_s), t(u"FPDWQK"_s),
                      t(u"FPDWQKOLD"_s), t(u"BZ0000"_s), t(u"BZ0OLD"_s)});
    }
    ModificationResult result;
    try {
        const QString cutOff = ReversalCutOffDate(DocumentDataModule().dbHis(), wzParams());
        result = SaveStockInModification(DocumentDataModule(), docId, deptId, lines, cutOff,
                                         QDate::currentDate().toString(u"yyyyMMdd"_s));
    } catch (const DbError &e) {
        result.message = e.message();
        result.detail = e.databaseText();
    }
    switch (result.outcome) {
    case ModificationResult::Outcome::Saved:
        if (m_askOnSave)
            ShowInfo(ModifyDoneMessage());
        break;
    case ModificationResult::Outcome::DecreaseTooLarge:
        // Still pending: the next save, also the silent one on leaving, tries again.
        ShowErrorDialog(u"错误"_s, result.message, result.detail);
        return;
    case ModificationResult::Outcome::Failed:
        // Nothing was stored; the typed values stay in the grid to be corrected.
        ShowErrorDialog(u"错误"_s, result.message, result.detail);
        m_linesChanged = false;
        return;
    }
    m_linesChanged = false;
    if (row == m_shownRow)
        readLines();
}

void TfrmWZ_WZRKXG::TBtnConfirmClick()
{
    if (m_docs->rowCount() == 0)
        return;
    save(m_shownRow);
}

void TfrmWZ_WZRKXG::TBtnRefreshClick()
{
    m_list->setFocus();
    m_reading = true;
    try {
        const DocumentListQuery q
            = ModificationListQuery(session().DeptId, ListQueryDates(m_start->date(), m_end->date()));
        m_docs->read(q.sql, q.params);
    } catch (const DbError &e) {
        ShowDocumentDbError(e);
    }
    m_reading = false;
    m_shownRow = m_docs->rowCount() > 0 ? 0 : -1;
    if (m_shownRow >= 0)
        m_list->selectionModel()->setCurrentIndex(m_list->gridModel()->index(0, 0),
                                                  QItemSelectionModel::ClearAndSelect
                                                      | QItemSelectionModel::Rows);
    m_linesChanged = false;
    m_typeChanged = false;
    readLines();
}

void TfrmWZ_WZRKXG::TBtnOptionClick()
{
    m_lines->chooseColumns(objectName());
}

void TfrmWZ_WZRKXG::TBtnExitClick()
{
    close();
}

void TfrmWZ_WZRKXG::closeEvent(QCloseEvent *event)
{
    TfrmOperateModel::closeEvent(event);
    if (!event->isAccepted())
        return;
    if (m_linesChanged) {
        m_askOnSave = true;
        save(m_shownRow);
    }
}

void TfrmWZ_WZRKXG::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmOperateModel::FormKeyDown(sender, key, shift);
    FocusDateRangeKey(key, shift, m_start, m_end);
}
