/*
 * Describes the level-1 category window to its DictionaryWindow base: windowDescription() supplies
 * the columns, statements, code rules and buttons once, at construction. The two overrides add
 * what is only known at run time, the department that restricts the list and the use check for a
 * row about to be deleted.
 */
#include "masterdata/TfrmWZ_WZLBWH.h"

#include "masterdata/CategoryDictionaries.h"

using namespace Qt::StringLiterals;

namespace {

DictionaryDescription windowDescription()
{
    DictionaryDescription d;
    d.formName = u"frmWZ_WZLBWH"_s;
    d.caption = u"物资类别维护"_s;
    d.columns = {EditColumn(u"WZSXBH"_s, u"物资类别编号"_s, 115),
                 EditColumn(u"WZSXMC"_s, u"物资类别名称"_s, 282), HiddenField(u"BMBH00"_s)};
    d.statements = level1Statements();
    d.keyField = u"WZSXBH"_s;
    d.codeField = u"WZSXBH"_s;
    // One character per code, which has to agree with the width 1 given for WZSXBH in fieldWidths
    // below.
    d.codeWidth = 1;
    d.firstCode = u"1"_s;
    d.blankField = u"WZSXMC"_s;
    d.firstInputField = u"WZSXBH"_s;
    d.restartField = u"WZSXBH"_s;
    d.check.required = {{u"WZSXMC"_s, {}, {}}};
    d.check.codeField = u"WZSXBH"_s;
    d.owned = true;
    d.fieldWidths = {{u"WZSXBH"_s, 1}, {u"WZSXMC"_s, 60}};
    d.buttons = {DictionaryButton::Add,    DictionaryButton::Save,    DictionaryButton::Delete,
                 DictionaryButton::Cancel, DictionaryButton::Locate,  DictionaryButton::Refresh,
                 DictionaryButton::Exit};
    d.unswitchedButtons = {DictionaryButton::Delete};
    d.enterSelectsFirstBeforeSave = true;
    return d;
}

} // namespace

TfrmWZ_WZLBWH::TfrmWZ_WZLBWH(QWidget *parent) : DictionaryWindow(windowDescription(), parent) { }

Statement TfrmWZ_WZLBWH::listStatement() const
{
    return level1ListStatement(restrictingDepartment(u"WZ_WZLBSCQYBMXZ"_s));
}

void TfrmWZ_WZLBWH::TBtnDeleteClick()
{
    categoryDeletion(
        [this](SqlSession &db, int row) {
            // The check takes the code from the row it is handed, not from the grid's current row.
            return level1InUse(db, rows()->value(row, u"WZSXBH"_s));
        },
        QString::fromUtf16(kLevel1DeleteSql));
}
