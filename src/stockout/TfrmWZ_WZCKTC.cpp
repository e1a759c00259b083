#include "stockout/TfrmWZ_WZCKTC.h"

#include "common/db/DbError.h"
#include "common/db/ServerClock.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "common/session/WzParams.h"
#include "common/text/AmountRounding.h"
#include "components/GridColumn.h"
#include "components/GridRoutines.h"
#include "components/StatusText.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/DocumentLists.h"
#include "documents/DocumentReversal.h"
#include "printing/DocumentPrints.h"
#include "stockout/StockOutCorrection.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QSqlRecord>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

QList<WzGridColumn> listColumns()
{
    return {ReadOnlyColumn(u"RCKDH0"_s, u"出库单号"_s, 100),
            ReadOnlyColumn(u"SHBMMC"_s, u"接受科室"_s, 120),
            ReadOnlyColumn(u"RCKBMC"_s, u"出库类型"_s, 80),
            YmdColumn(u"KDRQ00"_s, u"开单日期"_s, 80), ReadOnlyColumn(u"BZ0000"_s, u"备注"_s, 200)};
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
        WithFooter(NumberColumn(u"CKZJE0"_s, u"出库金额"_s, 80, amountFormat), FooterKind::Sum),
        ReadOnlyColumn(u"PH0000"_s, u"批次"_s, 80),
        NumberColumn(u"YXQ000"_s, u"有效期"_s, 60),
    };
    columns << ExtFieldColumns();
    columns << HiddenColumn(ReadOnlyColumn(u"RCKMXH"_s, u"明细号"_s, 60));
    return columns;
}

} // namespace

TfrmWZ_WZCKTC::TfrmWZ_WZCKTC(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(u"frmWZ_WZCKTC"_s);
    setWindowTitle(u"出库单更正"_s);
    buildLayout();
}

TfrmWZ_WZCKTC::~TfrmWZ_WZCKTC() = default;

void TfrmWZ_WZCKTC::buildLayout()
{
    QToolBar *toolBar = MakeWindowToolBar(this);
    auto add = [&](const QString &name, const QString &caption, void (TfrmWZ_WZCKTC::*slot)()) {
        return AddToolButton(toolBar, name, caption, this, slot);
    };
    add(u"TBtnConfirm"_s, u"更正(&Q)"_s, &TfrmWZ_WZCKTC::TBtnConfirmClick);
    add(u"TBtnRefresh"_s, u"刷新(&R)"_s, &TfrmWZ_WZCKTC::TBtnRefreshClick);
    add(u"TBtnPrint"_s, u"打印(&P)"_s, &TfrmWZ_WZCKTC::TBtnPrintClick);
    add(u"TBtnExit"_s, u"退出(&X)"_s, &TfrmWZ_WZCKTC::TBtnExitClick);

    QWidget *header = MakeHeadingDateRow(this, u"出 库 单 更 正"_s, u"出库日期"_s, m_start, m_end);
    m_start->setObjectName(u"StartDate"_s);
    m_end->setObjectName(u"EndDate"_s);
    auto *row = qobject_cast<QHBoxLayout *>(header->layout());
    EdtRCKDH = new QLineEdit(header);
    EdtRCKDH->setObjectName(u"EdtRCKDH"_s);
    EdtRCKDH->setMaxLength(12);
    EdtRCKDH->setFixedWidth(120);
    ChkQLDCX = new QCheckBox(u"显示申领单撤销"_s, header);
    ChkQLDCX->setObjectName(u"ChkQLDCX"_s);
    const int at = row->count() - 1; // before the closing stretch
    row->insertSpacing(at, 16);
    row->insertWidget(at + 1, new QLabel(u"出库单号"_s, header));
    row->insertWidget(at + 2, EdtRCKDH);
    row->insertSpacing(at + 3, 16);
    row->insertWidget(at + 4, ChkQLDCX);
    connect(EdtRCKDH, &QLineEdit::returnPressed, this, &TfrmWZ_WZCKTC::TBtnRefreshClick);
    connect(ChkQLDCX, &QCheckBox::clicked, this, &TfrmWZ_WZCKTC::TBtnRefreshClick);

    const QString amountFormat
        = AmountDisplayFormat(AmountDecimals(wzParams().WZ_SYDJJEBLSWXS.trimmed()));
    m_panes = MakeReversalPanes(this, toolBar, listColumns(), lineColumns(amountFormat),
                                [this] { currentDocumentChanged(); });
    m_list = m_panes->list;
    m_lines = m_panes->lines;
    m_list->setObjectName(u"DBGridEhWCKD"_s);
    m_lines->setObjectName(u"DBGridEhWCKMX"_s);
    m_panes->layOut(this, toolBar, header);
}

void TfrmWZ_WZCKTC::FormShow()
{
    const WzParameters &params = wzParams();
    const QDate today = ServerClock::now().date();
    m_start->setDate(today);
    m_end->setDate(today);
    ApplySizeColumns(*m_lines, params);
    ApplyExtFieldColumns(*m_lines, params);
    // The list stays empty until 刷新.
}

void TfrmWZ_WZCKTC::FormActivate()
{
    TfrmOperateModel::FormActivate();
    ShowStatusText(u"Ctrl+鼠标或Shift+上下方向键---多行选择"_s);
}

void TfrmWZ_WZCKTC::readList()
{
    const WzParameters &params = wzParams();
    StockOutReversalFilter filter;
    filter.deptId = session().DeptId;
    filter.dates = ListQueryDates(m_start->date(), m_end->date());
    filter.cutOff = ReversalCutOffDate(DocumentDataModule().dbHis(), params);
    filter.confirmedToo = params.WZ_YQRWSH_GZCZ;
    filter.number = EdtRCKDH->text();
    filter.requisitionUndo = ChkQLDCX->isChecked();
    m_panes->docs->read(StockOutReversalList(filter));
    if (m_panes->docs->rowCount() == 0)
        currentDocumentChanged();
}

void TfrmWZ_WZCKTC::currentDocumentChanged()
{
    const FlowDocument doc = m_panes->currentDocument();
    if (doc.id == 0) {
        m_panes->showLines(nullptr);
    } else {
        const DocumentListQuery lines = StockOutReversalLines(doc.id, ChkQLDCX->isChecked());
        m_panes->showLines(&lines);
    }
}

void TfrmWZ_WZCKTC::TBtnConfirmClick()
{
    if (ReverseChosenLines(*m_panes, NoStockOutReversalLineMessage(), PrintStockOutNote))
        TBtnRefreshClick();
}

void TfrmWZ_WZCKTC::TBtnRefreshClick()
{
    m_panes->reread([this] { readList(); });
}

void TfrmWZ_WZCKTC::TBtnPrintClick()
{
    PrintCurrentCorrectionDocument(*m_panes, PrintStockOutNote);
}

void TfrmWZ_WZCKTC::TBtnExitClick()
{
    close();
}

void TfrmWZ_WZCKTC::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmOperateModel::FormKeyDown(sender, key, shift);
    if (key)
        CorrectionWindowKeys(this, *m_lines, sender, key, shift, m_start, m_end);
}
