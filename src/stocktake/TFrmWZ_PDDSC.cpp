/*
 * Lets the user limit a storeroom's total stocktake to a category, and holds the actions that
 * start, audit and cancel one. The dialog's three lists depend on each other: a choice in the
 * first refills the second, which refills the third, and the three codes become one prefix.
 * K_WZZLPDExecute checks the state, shows the dialog, looks for stock under the prefix and starts
 * the stocktake before opening its window. State "3" means counting is under way and "5" that
 * prices are being adjusted. Reads are rolled back before a dialog or message waits for the user.
 */
#include "stocktake/TFrmWZ_PDDSC.h"

#include "common/db/DbError.h"
#include "common/db/SqlHelpers.h"
#include "common/db/SqlSession.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/messages/Presenter.h"
#include "common/session/Parameters.h"
#include "common/session/Session.h"
#include "components/ChildForms.h"
#include "components/ExpandComboBox.h"
#include "components/UnitRootModel.h"
#include "stocktake/StocktakeWindowParts.h"
#include "stocktake/TotalStocktake.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kAll = u"<全部>"_s;

// Texts and Values are parallel lists, so each item added needs its value added as well. An empty
// value stands for <全部>.
void resetWithAll(TExpandComboBox *box, bool allFirst)
{
    box->clear();
    box->Values().clear();
    if (allFirst) {
        box->addItem(kAll);
        box->Values() << QString();
    }
}

// Only the login department's categories and the shared ones, when asked.
QString departmentFilter(bool own)
{
    return own ? u" and (BMBH00 = ? or BMBH00 is null)"_s : QString();
}

// Must get the same own flag as departmentFilter, or placeholders and values no longer match in
// number. The department goes last because the filter ends the where clause: with own, {pattern}
// becomes {pattern, department}.
QVariantList withDepartment(QVariantList params, bool own, qint64 department)
{
    if (own)
        params << department;
    return params;
}

// Goes by the empty value rather than by the text, so the name agrees with what prefix() receives.
QString chosenName(const TExpandComboBox *box)
{
    return box->currentValue().isEmpty() ? kAll : box->currentText().trimmed();
}

} // namespace

// The first list is read right here, so a DbError leaves the constructor and is handled by
// K_WZZLPDExecute, which also ends the transaction this read opens.
TFrmWZ_PDDSC::TFrmWZ_PDDSC(SqlSession &db, qint64 department, bool ownCategoriesOnly,
                           QWidget *parent)
    : QDialog(parent), m_db(db), m_department(department), m_own(ownCategoriesOnly)
{
    setObjectName(u"FrmWZ_PDDSC"_s);
    setWindowTitle(u"盘点单生成"_s);
    ApplyFormFont(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *grid = new QGridLayout;
    EcombWZSX = new TExpandComboBox(this);
    EcombWZSX->setObjectName(u"EcombWZSX"_s);
    EcombYJFL = new TExpandComboBox(this);
    EcombYJFL->setObjectName(u"EcombYJFL"_s);
    EcombWZLB = new TExpandComboBox(this);
    EcombWZLB->setObjectName(u"EcombWZLB"_s);
    int r = 0;
    for (auto [caption, box] : {std::pair {u"一级分类"_s, EcombWZSX}, std::pair {u"二级分类"_s, EcombYJFL},
                                std::pair {u"三级分类"_s, EcombWZLB}}) {
        box->setMinimumWidth(200);
        grid->addWidget(new QLabel(caption, this), r, 0);
        grid->addWidget(box, r++, 1);
    }
    auto *ok = new QPushButton(u"确认(&Q)"_s, this);
    ok->setObjectName(u"BtnOK"_s);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *cancel = new QPushButton(u"退出(&X)"_s, this);
    cancel->setObjectName(u"BtnCancel"_s);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(12);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // Unlike the other two lists, this one has <全部> at the end, and it is chosen from the start,
    // so the dialog opens without any restriction.
    resetWithAll(EcombWZSX, false);
    QSqlQuery q = m_db.select(u"select trim(WZSXMC), trim(WZSXBH) from BM_WZSX00 where true"_s
                                  + departmentFilter(m_own) + u" order by WZSXBH"_s,
                              withDepartment({}, m_own, m_department));
    while (q.next()) {
        EcombWZSX->addItem(q.value(0).toString());
        EcombWZSX->Values() << q.value(1).toString();
    }
    EcombWZSX->addItem(kAll);
    EcombWZSX->Values() << QString();
    EcombWZSX->setCurrentIndex(EcombWZSX->count() - 1);
    // Called by hand because the signals are not connected yet. Connecting them last keeps the
    // filling above, which already changes the current index, from running the handlers.
    level1Changed();
    connect(EcombWZSX, &QComboBox::currentIndexChanged, this, [this] { level1Changed(); });
    connect(EcombYJFL, &QComboBox::currentIndexChanged, this, [this] { level2Changed(); });
}

void TFrmWZ_PDDSC::level1Changed()
{
    // Refilling would otherwise trigger level2Changed while the ids are still out of step with the
    // items; it is called once at the end instead.
    const QSignalBlocker quiet(EcombYJFL);
    resetWithAll(EcombYJFL, true);
    // Holds the id for each position of the second list, beginning with an empty one for <全部>, and
    // grows along with the items below.
    m_level2Ids = {QString()};
    const QString code = EcombWZSX->currentValue();
    if (!code.isEmpty()) {
        try {
            // The second level hangs on the first by code prefix: a code of "01" brings in every
            // entry whose YJFLBH begins with 01.
            QSqlQuery q = m_db.select(u"select trim(YJFLMC), trim(YJFLBH), YJFLID from BM_WZYJFL"
                                      " where YJFLBH like ?"_s
                                          + departmentFilter(m_own) + u" order by YJFLID"_s,
                                      withDepartment({likePrefixPattern(code)}, m_own, m_department));
            while (q.next()) {
                EcombYJFL->addItem(q.value(0).toString());
                EcombYJFL->Values() << q.value(1).toString();
                m_level2Ids << q.value(2).toString();
            }
            m_db.rollback();
        } catch (const DbError &e) {
            m_db.rollback();
            ShowErrorDialog(u"错误"_s, e);
        }
    }
    // Also reached after a database error: the list falls back to <全部> and the third level is
    // refilled to match.
    EcombYJFL->setCurrentIndex(0);
    level2Changed();
}

void TFrmWZ_PDDSC::level2Changed()
{
    resetWithAll(EcombWZLB, true);
    // value() returns an empty string for an index outside the list, such as -1, so no selection
    // acts like <全部>.
    const QString id = m_level2Ids.value(EcombYJFL->currentIndex());
    if (!id.isEmpty()) {
        try {
            // The third level is linked by the parent's id, not by a code prefix, which is why
            // m_level2Ids is kept beside the codes.
            QSqlQuery q = m_db.select(u"select trim(EJFLMC), trim(EJFLBH) from BM_WZLB00"
                                      " where YJFLID = ?"_s
                                          + departmentFilter(m_own) + u" order by EJFLBH, EJFLID"_s,
                                      withDepartment({id.toLongLong()}, m_own, m_department));
            while (q.next()) {
                EcombWZLB->addItem(q.value(0).toString());
                EcombWZLB->Values() << q.value(1).toString();
            }
            m_db.rollback();
        } catch (const DbError &e) {
            m_db.rollback();
            ShowErrorDialog(u"错误"_s, e);
        }
    }
    EcombWZLB->setCurrentIndex(0);
}

QString TFrmWZ_PDDSC::prefix() const
{
    return StocktakeScopePrefix(EcombWZSX->currentValue(), EcombYJFL->currentValue(),
                                EcombWZLB->currentValue());
}

QString TFrmWZ_PDDSC::level1Name() const
{
    return chosenName(EcombWZSX);
}

QString TFrmWZ_PDDSC::level2Name() const
{
    return chosenName(EcombYJFL);
}

QString TFrmWZ_PDDSC::level3Name() const
{
    return chosenName(EcombWZLB);
}

// Three courses by state: "5" refuses, "3" goes straight to the running stocktake's window, and
// anything else offers the dialog to start a new one.
void K_WZZLPDExecute()
{
    SqlSession &db = hisDb();
    const qint64 store = session().DeptId;
    QString state;
    try {
        state = StocktakeState(db, store);
        db.rollback();
    } catch (const DbError &e) {
        db.rollback();
        ShowErrorDialog(u"错误"_s, e);
        return;
    }
    if (state == u"5"_s) {
        ShowInfo(u"物资仓库正在调价状态,不能进行盘点操作."_s);
        return;
    }
    if (state == u"3"_s) {
        OpenChildForm(u"frmWZ_WZZLPD"_s);
        return;
    }
    QString prefix, name1, name2, name3;
    try {
        TFrmWZ_PDDSC dialog(db, store, GetCS(u"WZ_WZLBSCQYBMXZ"_s, u"N"_s).trimmed() == u"Y"_s);
        // Ends the read made by the constructor, so no transaction stays open while the user is
        // choosing.
        db.rollback();
        if (presenter().execModal(&dialog) != QDialog::Accepted)
            return;
        prefix = dialog.prefix();
        name1 = dialog.level1Name();
        name2 = dialog.level2Name();
        name3 = dialog.level3Name();
        // Asked before starting, so an empty choice is reported without the start being attempted.
        const bool any = HasStockToCount(db, store, prefix);
        db.rollback();
        if (!any) {
            ShowWarning(u"没有要盘点的物资！"_s);
            return;
        }
        // The state was read before the dialog opened and may have changed since, so the outcome
        // is checked for price adjusting and for nothing to count once more.
        const TotalStartResult r = StartTotalStocktake(db, store, session().UserId, prefix,
                                                       name1, name2, name3);
        if (r.outcome == TotalStart::PriceAdjusting) {
            ShowInfo(u"物资仓库正在调价状态,不能进行盘点操作."_s);
            return;
        }
        if (r.outcome == TotalStart::NothingToCount) {
            ShowWarning(u"没有要盘点的物资！"_s);
            return;
        }
    } catch (const DbError &e) {
        db.rollback();
        ShowErrorDialog(u"生成盘点单出错！"_s, e.serverTextOrMessage(), e.fullText());
        return;
    }
    OpenChildForm(u"frmWZ_WZZLPD"_s);
}

void K_ZLPDSHExecute()
{
    QString state;
    const auto read = [&] {
        state = StocktakeState(hisDb(), session().DeptId);
    };
    // ReadAndRollBack has already shown the error when it returns false, so there is nothing to
    // add here.
    if (!ReadAndRollBack(read))
        return;
    if (state != u"3"_s) {
        ShowInfo(u"非盘点状态!无须审核."_s);
        return;
    }
    OpenChildForm(u"frmWZ_ZLPDSH"_s);
}

void K_WZQXPDExecute()
{
    SqlSession &db = hisDb();
    const qint64 store = session().DeptId;
    // Shared by both try blocks: it rolls back first, so the transaction is not held while the
    // error dialog is open.
    const auto failed = [&db](const DbError &e) {
        db.rollback();
        ShowErrorDialog(u"错误"_s, u"系统出错.*"_s, e.fullText());
    };
    try {
        const QString state = StocktakeState(db, store);
        db.rollback();
        if (state != u"3"_s && state != u"5"_s) {
            ShowInfo(u"现在不是盘点状态,不必进行该操作."_s);
            return;
        }
    } catch (const DbError &e) {
        failed(e);
        return;
    }
    // Asked between two separate transactions; anything but yes leaves the stocktake as it is.
    if (!AskYesNo(u"您将取消本次的盘点过程,已经输入的盘点数据将会被删除.\r是否继续?"_s, u"警告"_s))
        return;
    try {
        // The state may have changed while the question was open, so NotCounting gets the same
        // message as the first check.
        if (CancelStocktake(db, store) == CancelOutcome::NotCounting) {
            ShowInfo(u"现在不是盘点状态,不必进行该操作."_s);
            return;
        }
    } catch (const DbError &e) {
        failed(e);
        return;
    }
    ShowInfo(u"取消盘点状态成功."_s);
}
