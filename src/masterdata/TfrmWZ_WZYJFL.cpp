/*
 * Sets up a DictionaryWindow for level-2 categories and puts a level-1 combo above its grid. The
 * combo's current value drives the rest: it filters the list, forms the start of the first code
 * and decides whether a row may be added. A refresh therefore fills the combo before it reloads
 * the list, while a change of the combo reloads the list alone.
 */
#include "masterdata/TfrmWZ_WZYJFL.h"

#include "common/messages/Messages.h"
#include "common/db/UnitDB.h"
#include "components/ExpandComboBox.h"
#include "masterdata/CategoryDictionaries.h"

#include <QHBoxLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

DictionaryDescription windowDescription()
{
    DictionaryDescription d;
    d.formName = u"frmWZ_WZYJFL"_s;
    d.caption = u"物资二级分类码维护"_s;
    d.columns = {EditColumn(u"YJFLMC"_s, u"二级分类名称"_s, 464),
                 EditColumn(u"YJFLBH"_s, u"二级分类编码"_s, 220), HiddenField(u"YJFLID"_s),
                 HiddenField(u"BMBH00"_s)};
    d.statements = level2Statements();
    // Unlike level 1, the key is a hidden id separate from the visible code YJFLBH.
    d.keyField = u"YJFLID"_s;
    d.codeField = u"YJFLBH"_s;
    d.codeWidth = 10;
    d.blankField = u"YJFLMC"_s;
    d.firstInputField = u"YJFLMC"_s;
    d.restartField = u"YJFLMC"_s;
    // The labels of the messages say "一级" where the captions say "二级".
    d.check.required = {{u"YJFLMC"_s, u"一级分类名称"_s, {}}};
    d.check.codeField = u"YJFLBH"_s;
    d.owned = true;
    d.fieldWidths = {{u"YJFLMC"_s, 40}, {u"YJFLBH"_s, 10}};
    d.buttons = {DictionaryButton::Add,    DictionaryButton::Save,    DictionaryButton::Delete,
                 DictionaryButton::Cancel, DictionaryButton::Locate,  DictionaryButton::Refresh,
                 DictionaryButton::Exit};
    d.unswitchedButtons = {DictionaryButton::Delete};
    return d;
}

} // namespace

TfrmWZ_WZYJFL::TfrmWZ_WZYJFL(QWidget *parent) : DictionaryWindow(windowDescription(), parent)
{
    auto *row = new QHBoxLayout(topPanel());
    row->setContentsMargins(6, 2, 6, 2);
    auto *label = new QLabel(u"类别"_s, topPanel());
    ECmb_WZLX = new TExpandComboBox(topPanel());
    ECmb_WZLX->setObjectName(u"ECmb_WZLX"_s);
    ECmb_WZLX->setMinimumWidth(180);
    label->setBuddy(ECmb_WZLX);
    row->addWidget(label);
    row->addWidget(ECmb_WZLX);
    row->addStretch(1);
    connect(ECmb_WZLX, &QComboBox::currentIndexChanged, this, &TfrmWZ_WZYJFL::ECmb_WZLXChange);
}

Statement TfrmWZ_WZYJFL::listStatement() const
{
    return level2ListStatement(ECmb_WZLX->currentValue(),
                               restrictingDepartment(u"WZ_WZLBSCQYBMXZ"_s));
}

void TfrmWZ_WZYJFL::TBtnRefreshClick()
{
    const QString remembered = ECmb_WZLX->currentText();
    try {
        fillCategoryCombo(*ECmb_WZLX,
                          level1ComboEntries(hisDb(), restrictingDepartment(u"WZ_WZLBSCQYBMXZ"_s)));
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
    }
    // The first refresh has no earlier choice to restore. Later ones look the old one up by its
    // text; findText() gives -1 if it is gone, which leaves nothing selected.
    if (m_comboFilled && !remembered.isEmpty()) {
        // Without the blocker, restoring the index could run ECmb_WZLXChange() and read the list
        // once more than the reload below.
        const QSignalBlocker block(ECmb_WZLX);
        ECmb_WZLX->setCurrentIndex(ECmb_WZLX->findText(remembered));
    }
    m_comboFilled = true;
    reloadList();
}

void TfrmWZ_WZYJFL::ECmb_WZLXChange()
{
    reloadList();
}

QString TfrmWZ_WZYJFL::firstCode() const
{
    // With level-1 category "1" chosen, the first code is "101".
    return ECmb_WZLX->currentValue() + u"01"_s;
}

bool TfrmWZ_WZYJFL::canAdd()
{
    // Without a category, firstCode() would have no level-1 part to build on.
    if (!ECmb_WZLX->currentValue().isEmpty())
        return true;
    ShowWarning(u"请选择物资类别!"_s);
    ECmb_WZLX->setFocus();
    return false;
}

void TfrmWZ_WZYJFL::TBtnDeleteClick()
{
    categoryDeletion({}, QString::fromUtf16(kLevel2DeleteSql));
}
