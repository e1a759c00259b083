#include "stocktake/TfrmWZ_WZZLPD.h"

#include "common/db/DbError.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "common/session/WzParams.h"
#include "common/text/AmountRounding.h"
#include "common/text/TextRoutines.h"
#include "components/GridLayouts.h"
#include "components/GridRoutines.h"
#include "components/PendingEditDelegate.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentFlowWidgets.h"
#include "stocktake/CountLineModel.h"
#include "stocktake/StocktakeWindowParts.h"
#include "stocktake/TotalStocktake.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The count entry's columns without the batch number: a total stocktake counts item rows.
QList<WzGridColumn> totalCountColumns()
{
    QList<WzGridColumn> columns;
    for (WzGridColumn c : CountEntryColumns(false)) {
        if (c.fieldName == u"PH0000"_s)
            continue;
        if (c.fieldName == u"SWJE01"_s)
            c.caption = u"零售|实物金额"_s;
        columns << c;
    }
    return columns;
}

} // namespace

TfrmWZ_WZZLPD::TfrmWZ_WZZLPD(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(u"frmWZ_WZZLPD"_s);
    setWindowTitle(u"物资总量盘点"_s);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    QToolBar *toolBar = MakeWindowToolBar(this);
    AddToolButton(toolBar, u"TBtnRefresh"_s, u"刷新(&R)"_s, this, &TfrmWZ_WZZLPD::TBtnRefreshClick);
    AddToolButton(toolBar, u"TBtnEdit"_s, u"修改(&E)"_s, this, &TfrmWZ_WZZLPD::TBtnEditClick);
    AddToolButton(toolBar, u"TBtnDelete"_s, u"删除(&D)"_s, this, &TfrmWZ_WZZLPD::TBtnDeleteClick);
    AddToolButton(toolBar, u"TBtnSave"_s, u"保存(&S)"_s, this, &TfrmWZ_WZZLPD::TBtnSaveClick);
    AddToolButton(toolBar, u"TBtnCancel"_s, u"取消(&C)"_s, this, &TfrmWZ_WZZLPD::TBtnCancelClick);
    AddToolButton(toolBar, u"TBtnFind"_s, u"查找(&L)"_s, this, &TfrmWZ_WZZLPD::TBtnFindClick);
    AddToolButton(toolBar, u"TBtnOption"_s, u"选项(&O)"_s, this, &TfrmWZ_WZZLPD::TBtnOptionClick);
    AddToolButton(toolBar, u"TBtnPrint"_s, u"打印(&P)"_s, this, &TfrmWZ_WZZLPD::TBtnPrintClick);
    AddToolButton(toolBar, u"TBtnEmptyPrint"_s, u"空打(&K)"_s, this,
                  &TfrmWZ_WZZLPD::TBtnEmptyPrintClick);
    AddToolButton(toolBar, u"TBtnExit"_s, u"退出(&X)"_s, this, &TfrmWZ_WZZLPD::TBtnExitClick);
    layout->addWidget(toolBar);

    auto *panel = new QWidget(this);
    panel->setObjectName(u"Panel1"_s);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(6, 2, 6, 2);
    auto *numberLabel = new QLabel(u"盘点单号"_s, panel);
    ECmb_PDDH = new QComboBox(panel);
    ECmb_PDDH->setObjectName(u"ECmb_PDDH"_s);
    ECmb_PDDH->setMinimumWidth(160);
    numberLabel->setBuddy(ECmb_PDDH);
    row->addWidget(numberLabel);
    row->addWidget(ECmb_PDDH);
    StPDRQ = AddHeaderText(panel, row, u"盘点日期"_s, u"StPDRQ"_s);
    StWZSX = AddHeaderText(panel, row, u"一级分类"_s, u"StWZSX"_s);
    StYJFL = AddHeaderText(panel, row, u"二级分类"_s, u"StYJFL"_s);
    StWZLB = AddHeaderText(panel, row, u"三级分类"_s, u"StWZLB"_s);
    chk_GLZMSWDWL = new QCheckBox(u"过滤账面实物都为0"_s, panel);
    chk_GLZMSWDWL->setObjectName(u"chk_GLZMSWDWL"_s);
    row->addWidget(chk_GLZMSWDWL);
    row->addStretch(1);
    layout->addWidget(panel);

    DBGridEh1 = new WzDataGrid(this);
    DBGridEh1->setObjectName(u"DBGridEh1"_s);
    m_lines = new CountLineModel(this);
    m_lines->setUncountedShownAsZero(true);
    m_lines->setDetailsTyped(false);
    DBGridEh1->setColumns(totalCountColumns());
    DBGridEh1->setSourceModel(m_lines);
    m_delegate = new PendingEditDelegate(DBGridEh1);
    DBGridEh1->setItemDelegate(m_delegate);
    DBGridEh1->setAlternateRowColours(true);
    layout->addWidget(DBGridEh1, 1);
    AddListNavigator(toolBar, DBGridEh1, [this](int r) {
        DBGridEh1->setCurrentIndex(
            DBGridEh1->gridModel()->index(r, std::max(0, DBGridEh1->currentIndex().column())));
    });
    connect(m_lines, &CountLineModel::countRefused, this, [](const QString &m) { ShowWarning(m); });
    connect(ECmb_PDDH, &QComboBox::currentIndexChanged, this, [this] { readLines(); });
    connect(chk_GLZMSWDWL, &QCheckBox::toggled, this, [this] { readLines(); });
}

TfrmWZ_WZZLPD::~TfrmWZ_WZZLPD() = default;

qint64 TfrmWZ_WZZLPD::chosenSheet() const
{
    return ECmb_PDDH->currentIndex() >= 0 ? ECmb_PDDH->currentData().toLongLong() : 0;
}

void TfrmWZ_WZZLPD::FormShow()
{
    const WzParameters &p = wzParams();
    m_lines->setAmountDecimals(AmountDecimals(p.WZ_SYDJJEBLSWXS));
    ApplyCountEntryColumnRules(*DBGridEh1, p);
    LoadGridLayout(u"库存物资管理子系统"_s, this);
    TBtnRefreshClick();
    SetEditState(false);
}

void TfrmWZ_WZZLPD::TBtnRefreshClick()
{
    try {
        const QList<QPair<qint64, QString>> sheets = OpenTotalSheets(hisDb(), session().DeptId);
        hisDb().rollback();
        const QSignalBlocker quiet(ECmb_PDDH);
        ECmb_PDDH->clear();
        for (const auto &s : sheets)
            ECmb_PDDH->addItem(s.second, s.first);
        ECmb_PDDH->setCurrentIndex(ECmb_PDDH->count() > 0 ? 0 : -1);
    } catch (const DbError &e) {
        hisDb().rollback();
        ShowErrorDialog(u"错误"_s, e);
    }
    readLines();
}

void TfrmWZ_WZZLPD::readLines()
{
    for (QLabel *l : {StPDRQ, StWZSX, StYJFL, StWZLB})
        l->clear();
    const qint64 sheet = chosenSheet();
    try {
        QList<CountLine> lines;
        if (sheet != 0) {
            const TotalSheetHeader h = ReadTotalSheet(hisDb(), sheet, session().DeptId);
            if (h.id != 0) {
                StPDRQ->setText(FormatDate8(h.date));
                StWZSX->setText(h.level1);
                StYJFL->setText(h.level2);
                StWZLB->setText(h.level3);
                lines = ReadTotalLines(hisDb(), sheet, chk_GLZMSWDWL->isChecked());
            }
        }
        hisDb().rollback();
        m_lines->setLines(std::vector<CountLine>(lines.begin(), lines.end()));
    } catch (const DbError &e) {
        hisDb().rollback();
        ShowErrorDialog(u"错误"_s, e);
    }
    DBGridEh1->clearFilter();
}

void TfrmWZ_WZZLPD::SetEditState(bool modify)
{
    m_modifying = modify;
    SetCountEntryState(*this, *m_lines, *DBGridEh1, modify);
}

void TfrmWZ_WZZLPD::TBtnEditClick()
{
    TBtnRefreshClick();
    if (m_lines->lineCount() == 0)
        return;
    SetEditState(true);
    FocusCountColumn(*DBGridEh1, *m_lines);
}

void TfrmWZ_WZZLPD::TBtnCancelClick()
{
    SetEditState(false);
    TBtnRefreshClick();
}

void TfrmWZ_WZZLPD::TBtnSaveClick()
{
    const qint64 sheet = chosenSheet();
    if (sheet == 0)
        return;
    // A cell still being typed is posted first.
    m_delegate->commitPendingEdit();
    try {
        if (!SaveTotalStocktake(hisDb(), sheet, session().DeptId, m_lines->countLines())) {
            ShowWarning(StaleSheetMessage());
            return;
        }
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, u"数据出错,可能是数据重复.*"_s, e.fullText());
        return;
    }
    if (AskYesNo(u"盘点单保存成功！是否打印?"_s, u"询问"_s))
        TBtnPrintClick();
    SetEditState(false);
    readLines();
}

void TfrmWZ_WZZLPD::TBtnDeleteClick()
{
    const qint64 sheet = chosenSheet();
    if (sheet == 0 || m_lines->lineCount() == 0)
        return;
    if (!AskYesNo(u"是否确定删除盘点单["_s + QString::number(sheet) + u"]?"_s, u"询问"_s))
        return;
    try {
        if (!DeleteTotalStocktake(hisDb(), sheet, session().DeptId)) {
            ShowWarning(StaleSheetMessage());
            return;
        }
    } catch (const DbError &e) {
        ShowErrorDialog(u"删除错误"_s, e.serverTextOrMessage(), e.fullText());
        return;
    }
    ShowMsg(u"盘点单删除成功！"_s, 2);
    TBtnRefreshClick();
    SetEditState(false);
}

void TfrmWZ_WZZLPD::TBtnPrintClick()
{
    PreviewStoredCountSheet(hisDb(), chosenSheet(), false);
}

void TfrmWZ_WZZLPD::TBtnEmptyPrintClick()
{
    PreviewEmptyCountSheet(hisDb());
}

void TfrmWZ_WZZLPD::TBtnFindClick()
{
    DBGridEh1->filterByColumn();
}

void TfrmWZ_WZZLPD::TBtnOptionClick()
{
    DBGridEh1->chooseColumns(objectName());
}

void TfrmWZ_WZZLPD::TBtnExitClick()
{
    close();
}

void TfrmWZ_WZZLPD::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    // Lines are neither added nor removed one by one here.
    if (key == Qt::Key_Insert || (key == Qt::Key_Delete && (shift & Qt::ControlModifier))) {
        key = 0;
        return;
    }
    TfrmOperateModel::FormKeyDown(sender, key, shift);
    if (key != 0)
        CountGridEnterKey(sender, *DBGridEh1, *m_delegate, key);
}
