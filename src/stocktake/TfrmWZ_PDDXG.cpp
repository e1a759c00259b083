#include "stocktake/TfrmWZ_PDDXG.h"

#include "common/db/DbError.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "common/session/WzParams.h"
#include "common/text/AmountRounding.h"
#include "common/text/TextRoutines.h"
#include "components/GridLayouts.h"
#include "components/PendingEditDelegate.h"
#include "components/GridRoutines.h"
#include "components/StatusText.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentFlowWidgets.h"
#include "stocktake/CountGridKeys.h"
#include "stocktake/CountLineModel.h"
#include "stocktake/CountSheets.h"
#include "stocktake/StocktakeWindowParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QSqlQuery>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

TfrmWZ_PDDXG::TfrmWZ_PDDXG(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(u"frmWZ_PDDXG"_s);
    setWindowTitle(u"消耗品盘点单修改"_s);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    QToolBar *toolBar = MakeWindowToolBar(this);
    AddToolButton(toolBar, u"TBtnRefresh"_s, u"刷新(&R)"_s, this, &TfrmWZ_PDDXG::TBtnRefreshClick);
    AddToolButton(toolBar, u"TBtnEdit"_s, u"修改(&E)"_s, this, &TfrmWZ_PDDXG::TBtnEditClick);
    AddToolButton(toolBar, u"TBtnDelete"_s, u"删除(&D)"_s, this, &TfrmWZ_PDDXG::TBtnDeleteClick);
    AddToolButton(toolBar, u"TBtnSave"_s, u"保存(&S)"_s, this, &TfrmWZ_PDDXG::TBtnSaveClick);
    AddToolButton(toolBar, u"TBtnCancel"_s, u"取消(&C)"_s, this, &TfrmWZ_PDDXG::TBtnCancelClick);
    AddToolButton(toolBar, u"TBtnFind"_s, u"查找(&L)"_s, this, &TfrmWZ_PDDXG::TBtnFindClick);
    AddToolButton(toolBar, u"TBtnOption"_s, u"选项(&O)"_s, this, &TfrmWZ_PDDXG::TBtnOptionClick);
    AddToolButton(toolBar, u"TBtnPrint"_s, u"打印(&P)"_s, this, &TfrmWZ_PDDXG::TBtnPrintClick);
    AddToolButton(toolBar, u"TBtnEmptyPrint"_s, u"空打(&K)"_s, this,
                  &TfrmWZ_PDDXG::TBtnEmptyPrintClick);
    AddToolButton(toolBar, u"TBtnExit"_s, u"退出(&X)"_s, this, &TfrmWZ_PDDXG::TBtnExitClick);
    toolBar->addWidget(MakeToolButton(toolBar, u"TBtnHelp"_s, u"帮助(&H)"_s))->setVisible(false);
    layout->addWidget(toolBar);

    auto *panel = new QWidget(this);
    panel->setObjectName(u"Panel1"_s);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(6, 2, 6, 2);
    auto *numberLabel = new QLabel(u"盘点单号"_s, panel);
    ECmb_PDDH = new QComboBox(panel);
    ECmb_PDDH->setObjectName(u"ECmb_PDDH"_s);
    ECmb_PDDH->setMinimumWidth(180);
    numberLabel->setBuddy(ECmb_PDDH);
    row->addWidget(numberLabel);
    row->addWidget(ECmb_PDDH);
    row->addWidget(new QLabel(u"当前日期"_s, panel));
    LabelDQRQ = new QLabel(panel);
    LabelDQRQ->setObjectName(u"LabelDQRQ"_s);
    LabelDQRQ->setMinimumWidth(90);
    row->addWidget(LabelDQRQ);
    row->addWidget(new QLabel(u"盘点单生成日期"_s, panel));
    LabelRQ = new QLabel(panel);
    LabelRQ->setObjectName(u"LabelRQ"_s);
    LabelRQ->setMinimumWidth(90);
    row->addWidget(LabelRQ);
    CheckBox1 = new QCheckBox(u"不打印帐面数为零"_s, panel);
    CheckBox1->setObjectName(u"CheckBox1"_s);
    row->addWidget(CheckBox1);
    row->addStretch(1);
    layout->addWidget(panel);

    DBGridEh1 = new WzDataGrid(this);
    DBGridEh1->setObjectName(u"DBGridEh1"_s);
    m_lines = new CountLineModel(this);
    m_lines->setDetailsTyped(false);
    DBGridEh1->setColumns(CountEntryColumns(false));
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
    connect(ECmb_PDDH, &QComboBox::currentIndexChanged, this, [this] { TBtnRefreshClick(); });
}

TfrmWZ_PDDXG::~TfrmWZ_PDDXG() = default;

qint64 TfrmWZ_PDDXG::chosenSheet() const
{
    return ECmb_PDDH->currentIndex() >= 0 ? ECmb_PDDH->currentData().toLongLong() : 0;
}

void TfrmWZ_PDDXG::FormShow()
{
    const WzParameters &p = wzParams();
    m_lines->setAmountDecimals(AmountDecimals(p.WZ_SYDJJEBLSWXS));
    LabelDQRQ->setText(QDate::currentDate().toString(u"yyyy.MM.dd"_s));
    try {
        FillOpenSheets(hisDb(), session().DeptId, *ECmb_PDDH);
        hisDb().rollback();
    } catch (const DbError &e) {
        hisDb().rollback();
        ShowErrorDialog(u"错误"_s, e);
    }
    ApplyCountEntryColumnRules(*DBGridEh1, p);
    LoadGridLayout(u"库存物资管理子系统"_s, this);
    TBtnRefreshClick();
    SetEditState(false);
}

void TfrmWZ_PDDXG::TBtnRefreshClick()
{
    LabelRQ->clear();
    DBGridEh1->clearFilter();
    const qint64 sheet = chosenSheet();
    try {
        const QList<CountLine> lines = ReadSheetLines(hisDb(), sheet);
        if (sheet != 0)
            LabelRQ->setText(FormatDate8(
                hisDb().scalar(u"select PDRQ00 from WZ_PD0000 where PDID00 = ?"_s, {sheet}).toString()));
        hisDb().rollback();
        m_lines->setLines(std::vector<CountLine>(lines.begin(), lines.end()));
    } catch (const DbError &e) {
        hisDb().rollback();
        ShowErrorDialog(u"错误"_s, e);
    }
    DBGridEh1->clearFilter();
}

void TfrmWZ_PDDXG::SetEditState(bool modify)
{
    m_modifying = modify;
    SetCountEntryState(*this, *m_lines, *DBGridEh1, modify);
}

void TfrmWZ_PDDXG::TBtnEditClick()
{
    SetEditState(true);
    FocusCountColumn(*DBGridEh1, *m_lines);
}

void TfrmWZ_PDDXG::TBtnCancelClick()
{
    SetEditState(false);
    TBtnRefreshClick();
}

void TfrmWZ_PDDXG::TBtnSaveClick()
{
    const qint64 sheet = chosenSheet();
    if (sheet == 0)
        return;
    // A cell still being typed is posted first.
    m_delegate->commitPendingEdit();
    try {
        if (!SaveCountSheet(hisDb(), sheet, session().DeptId, m_lines->countLines())) {
            ShowWarning(StaleSheetMessage());
            return;
        }
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, u"数据出错,可能是数据重复.*"_s, QString::fromUtf8(e.what()));
        DBGridEh1->setSelectedGridColumn(0);
        return;
    }
    if (AskYesNo(u"盘点单保存成功！是否打印?"_s, u"询问"_s))
        TBtnPrintClick();
    SetEditState(false);
    TBtnRefreshClick();
}

void TfrmWZ_PDDXG::TBtnDeleteClick()
{
    const qint64 sheet = chosenSheet();
    if (sheet == 0)
        return;
    if (!AskYesNo(u"是否确定删除盘点单["_s + QString::number(sheet) + u"]?"_s, u"询问"_s))
        return;
    try {
        if (!DeleteCountSheet(hisDb(), sheet, session().DeptId)) {
            ShowWarning(StaleSheetMessage());
            return;
        }
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, u"数据出错,可能是数据重复.*"_s, QString::fromUtf8(e.what()));
        DBGridEh1->setSelectedGridColumn(0);
        return;
    }
    ShowMsg(u"盘点单删除成功！"_s, 3);
    // The number stays listed; behind it there is no sheet any more.
    ECmb_PDDH->setItemData(ECmb_PDDH->currentIndex(), QVariant());
    TBtnRefreshClick();
    SetEditState(false);
}

void TfrmWZ_PDDXG::TBtnPrintClick()
{
    PreviewStoredCountSheet(hisDb(), chosenSheet(), CheckBox1->isChecked());
}

void TfrmWZ_PDDXG::TBtnEmptyPrintClick()
{
    PreviewEmptyCountSheet(hisDb());
}

void TfrmWZ_PDDXG::TBtnFindClick()
{
    DBGridEh1->filterByColumn();
}

void TfrmWZ_PDDXG::TBtnOptionClick()
{
    DBGridEh1->chooseColumns(objectName());
}

void TfrmWZ_PDDXG::TBtnExitClick()
{
    close();
}

void TfrmWZ_PDDXG::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmOperateModel::FormKeyDown(sender, key, shift);
    if (key == 0 || CountGridEnterKey(sender, *DBGridEh1, *m_delegate, key))
        return;
    // A stored sheet gets no line here: Ins adds none.
    CountGridEdgeKey(this, sender, *DBGridEh1, m_delegate, key, shift);
}
