#include "reports/TfrmWZ_WZXQGL.h"

#include "common/db/DbError.h"
#include "common/db/ServerClock.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "common/session/WzParams.h"
#include "components/ExpandComboBox.h"
#include "components/TDBgridEhAgent.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "documents/DocumentFlowWidgets.h"
#include "reports/ReportWindowParts.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSqlQueryModel>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TfrmWZ_WZXQGL::TfrmWZ_WZXQGL(QWidget *parent) : TfrmQueryModel(parent)
{
    setObjectName(u"frmWZ_WZXQGL"_s);
    setWindowTitle(u"消耗品有效期管理"_s);
    setStartMaximized(true);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(2);
    QToolBar *bar = MakeWindowToolBar(this);
    AddToolButton(bar, u"TBtnLocate"_s, u"查找(&L)"_s, this, &TfrmWZ_WZXQGL::TBtnLocateClick);
    AddToolButton(bar, u"TBtnRefresh"_s, u"刷新(&R)"_s, this, &TfrmWZ_WZXQGL::TBtnRefreshClick);
    AddToolButton(bar, u"BtnSelect"_s, u"选项(&O)"_s, this, &TfrmWZ_WZXQGL::BtnSelectClick);
    AddToolButton(bar, u"BtnPrint"_s, u"打印(&P)"_s, this, &TfrmWZ_WZXQGL::BtnPrintClick);
    AddToolButton(bar, u"BtnExit"_s, u"退出(&X)"_s, this, &TfrmWZ_WZXQGL::BtnExitClick);
    bar->addWidget(MakeToolButton(bar, u"BtnHelp"_s, u"帮助(&H)"_s));
    root->addWidget(bar);

    auto *filters = new QHBoxLayout;
    filters->setContentsMargins(6, 2, 6, 2);
    root->addLayout(filters);
    ECmb_WZSX = AddReportCombo(this, filters, u"类别"_s, u"ECmb_WZSX"_s, 110);
    AddAcceleratorLabel(this, filters, u"(&1)"_s, ECmb_WZSX);
    filters->addSpacing(12);
    filters->addWidget(new QLabel(u"失效日期"_s, this));
    filters->addWidget(new QLabel(u"(&2)"_s, this));
    DTPStart = MakeDatePicker(this, u"DTPStart"_s);
    DTPEnd = MakeDatePicker(this, u"DTPEnd"_s);
    filters->addWidget(DTPStart);
    filters->addWidget(new QLabel(u"--"_s, this));
    filters->addWidget(DTPEnd);
    RBStart = new QRadioButton(u"起始"_s, this);
    RBStart->setObjectName(u"RBStart"_s);
    RBEnd = new QRadioButton(u"结束"_s, this);
    RBEnd->setObjectName(u"RBEnd"_s);
    RBBoth = new QRadioButton(u"起始+结束"_s, this);
    RBBoth->setObjectName(u"RBBoth"_s);
    RBEnd->setChecked(true);
    for (QRadioButton *b : {RBStart, RBEnd, RBBoth}) {
        filters->addWidget(b);
        connect(b, &QRadioButton::clicked, this, &TfrmWZ_WZXQGL::boundChosen);
    }
    filters->addStretch();

    DBGridEh1 = new WzDataGrid(this);
    DBGridEh1->setObjectName(u"DBGridEh1"_s);
    m_rows = new QSqlQueryModel(this);
    DBGridEh1->setColumns(ExpiryColumns(wzParams()));
    DBGridEh1->setFooterVisible(false);
    DBGridEh1->setSourceModel(m_rows);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setAlternateRowColours(true);
    root->addWidget(DBGridEh1, 1);
    AddReportNavigator(bar, DBGridEh1);
    DBGridEh1->agent()->AgentCreate();

    const QDate today = ServerClock::now().date();
    DTPStart->setDate(today);
    DTPEnd->setDate(today);
    boundChosen();
    QList<ComboEntry> categories = firstLevelCategories(hisDb());
    categories << allCategoriesEntry();
    FillReportCombo(*ECmb_WZSX, categories, -1);
    connect(ECmb_WZSX, &QComboBox::currentIndexChanged, this, &TfrmWZ_WZXQGL::TBtnRefreshClick);
}

TfrmWZ_WZXQGL::~TfrmWZ_WZXQGL() = default;

QRadioButton *TfrmWZ_WZXQGL::boundButton(ExpiryBound bound) const
{
    switch (bound) {
    case ExpiryBound::Start:
        return RBStart;
    case ExpiryBound::Both:
        return RBBoth;
    case ExpiryBound::End:
        break;
    }
    return RBEnd;
}

ExpiryBound TfrmWZ_WZXQGL::currentBound() const
{
    if (RBStart->isChecked())
        return ExpiryBound::Start;
    if (RBBoth->isChecked())
        return ExpiryBound::Both;
    return ExpiryBound::End;
}

void TfrmWZ_WZXQGL::boundChosen()
{
    const ExpiryBound bound = currentBound();
    DTPStart->setEnabled(bound != ExpiryBound::End);
    DTPEnd->setEnabled(bound != ExpiryBound::Start);
}

void TfrmWZ_WZXQGL::FormShow()
{
    TBtnRefreshClick();
}

void TfrmWZ_WZXQGL::TBtnRefreshClick()
{
    const QString category = ECmb_WZSX->currentValue().isEmpty() ? QString() : ECmb_WZSX->currentText();
    try {
        ReadLinesModel(*m_rows, ExpiryRows(session().DeptId, category, currentBound(),
                                           DTPStart->date(), DTPEnd->date()));
        DBGridEh1->clearFilter();
    } catch (const DbError &e) {
        ShowErrorDialog({}, e);
    }
}

void TfrmWZ_WZXQGL::TBtnLocateClick()
{
    DBGridEh1->filterByColumn();
}

void TfrmWZ_WZXQGL::BtnSelectClick()
{
    DBGridEh1->agent()->ShowColumnChooser();
}

void TfrmWZ_WZXQGL::BtnPrintClick()
{
    PreviewReportGrid(*DBGridEh1, session().HospitalName + u"消耗品有效期信息"_s, {});
}

void TfrmWZ_WZXQGL::BtnExitClick()
{
    close();
}

void TfrmWZ_WZXQGL::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmQueryModel::FormKeyDown(sender, key, shift);
    if (key == 0)
        return;
    if (shift.testFlag(Qt::AltModifier)) {
        if (key == Qt::Key_1) {
            ECmb_WZSX->setFocus();
            key = 0;
        } else if (key == Qt::Key_2) {
            if (DTPStart->isEnabled())
                DTPStart->setFocus();
            else if (DTPEnd->isEnabled())
                DTPEnd->setFocus();
            key = 0;
        }
        return;
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    if (KeyFromWithin(sender, DTPStart)) {
        if (DTPEnd->isEnabled())
            DTPEnd->setFocus();
        else
            TBtnRefreshClick();
        key = 0;
    } else if (KeyFromWithin(sender, DTPEnd)) {
        TBtnRefreshClick();
        key = 0;
    }
}
