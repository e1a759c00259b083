/*
 * Describes the storeroom window for the DictionaryWindow base and adds a department lookup to it.
 * Name and number are read-only in the grid and are written together by FillStoreroomFromLookup
 * when the lookup delivers a pick. Keys reach the lookup first and the base only afterwards, so a
 * key the lookup uses has no second effect in the grid.
 */
#include "masterdata/TfrmWZ_KCKSWH.h"

#include "components/InputEditBDE.h"
#include "components/WzDataGrid.h"
#include "masterdata/DictionaryCellLookup.h"
#include "masterdata/SmallDictionaries.h"

using namespace Qt::StringLiterals;

namespace {

DictionaryDescription windowDescription()
{
    DictionaryDescription d;
    d.formName = u"frmWZ_KCKSWH"_s;
    d.caption = u"库存物资仓库维护"_s;
    WzGridColumn name = EditColumn(u"KFBMMC"_s, u"仓库名称"_s, 274);
    name.readOnly = true;
    WzGridColumn number = EditColumn(u"KFBMBH"_s, u"仓库编码"_s, 156);
    number.readOnly = true;
    WzGridColumn audit = EditColumn(u"TSQLSH"_s, u"特殊请领审核"_s, 92);
    audit.alignment = Qt::AlignCenter;
    audit.pickList = {{u"1"_s, QString()}, {u"0"_s, QString()}};
    d.columns = {EditColumn(u"SXH000"_s, u"顺序号"_s, 52), name, number, audit};
    d.statements = storeroomStatements();
    d.keyField = u"KFBMBH"_s;
    // The order number is the code field of the description, but the check below names KFBMBH as
    // its own code field; the two settings are separate.
    d.codeField = u"SXH000"_s;
    d.codeWidth = 5;
    d.firstCode = u"001"_s;
    // Input starts in a read-only column on purpose: the lookup is triggered from it, and the pick
    // fills it.
    d.firstInputField = u"KFBMMC"_s;
    d.restartField = u"SXH000"_s;
    d.check.required = {{u"KFBMBH"_s, {}, {}, u"SXH000"_s}};
    d.check.codeField = u"KFBMBH"_s;
    d.checkFields = {{u"TSQLSH"_s, u"1"_s, u"0"_s}};
    d.fieldWidths = {{u"SXH000"_s, 5}};
    d.buttons = {DictionaryButton::Add,    DictionaryButton::Edit,   DictionaryButton::Delete,
                 DictionaryButton::Save,   DictionaryButton::Cancel, DictionaryButton::Locate,
                 DictionaryButton::Refresh, DictionaryButton::Exit,  DictionaryButton::Help};
    d.buttonNames = {{DictionaryButton::Edit, u"ToolButton1"_s},
                     {DictionaryButton::Save, u"ToolButton2"_s}};
    d.hiddenButtons = {DictionaryButton::Help};
    d.unswitchedButtons = {DictionaryButton::Edit, DictionaryButton::Save};
    // Enter walks every column and stops at the last one unless a row is being added;
    // 保存 stays in the list as it is.
    d.enterSkipsReadOnly = false;
    d.enterRestarts = false;
    d.reloadAfterSave = false;
    return d;
}

} // namespace

TfrmWZ_KCKSWH::TfrmWZ_KCKSWH(QWidget *parent) : DictionaryWindow(windowDescription(), parent)
{
    // Every new row starts without the special audit (QueryKCKSNewRecord).
    dictionaryGrid()->newRecord = [](QHash<QString, QString> &values) {
        values.insert(u"TSQLSH"_s, u"0"_s);
    };
    // The edit is created before the lookup helper, which takes it as a constructor argument.
    IEdtKS = new TInputEditBDE(this);
    IEdtKS->setObjectName(u"IEdtKS"_s);
    IEdtKS->setDataBaseName(u"HIS_DB"_s);
    IEdtKS->setQueryOption(storeroomDepartmentLookup());
    IEdtKS->setDispWinWidth(360);
    m_lookup = new DictionaryCellLookup(
        IEdtKS, dictionaryGrid(),
        [this](int row, const QStringList &values, bool byEnter) {
            FillStoreroomFromLookup(row, values, byEnter);
        });
    // The condition is evaluated through the lambda when the trigger is tested, so it follows the
    // current edit state of the rows, not the state at construction.
    m_lookup->setTrigger(u"KFBMMC"_s, [this] { return rows()->isEditable(); });
}

Statement TfrmWZ_KCKSWH::listStatement() const
{
    return storeroomListStatement();
}

void TfrmWZ_KCKSWH::TBtnEditClick()
{
    // The mode is set before the cursor moves, so the audit cell is entered with edit mode already
    // on.
    SetDictionaryMode(DictionaryMode::Edit);
    dictionaryGrid()->toField(currentRow(), u"TSQLSH"_s);
}

// Values that yield no pick leave both fields as they were, so name and number never come from
// different departments here. The cursor still moves on to the number column when Enter ended the
// lookup.
void TfrmWZ_KCKSWH::FillStoreroomFromLookup(int row, const QStringList &values, bool byEnter)
{
    if (const auto pick = storeroomFromLookup(values)) {
        rows()->setValue(row, u"KFBMMC"_s, pick->name);
        rows()->setValue(row, u"KFBMBH"_s, pick->number);
    }
    if (byEnter)
        dictionaryGrid()->toField(row, u"KFBMBH"_s);
}

void TfrmWZ_KCKSWH::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    if (m_lookup->keyDown(sender, key)) {
        // The key is passed by reference; zero marks it as used up for whoever handles it next.
        key = 0;
        return;
    }
    // Keys typed in the lookup edit that it did not use stop here, before the base can treat them
    // as grid commands.
    if (sender == IEdtKS)
        return;
    DictionaryWindow::FormKeyDown(sender, key, shift);
}
