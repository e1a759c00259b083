/*
 * Describes a small dictionary window to its base class, then holds it in Edit mode for good.
 * Showing the window lists the rows and turns editing on; saving stores what is pending, reads the
 * list again and turns editing on once more. There is no browsing state to return to.
 */
#include "masterdata/TfrmWZ_ZBQWH.h"

#include "components/StatusText.h"
#include "components/WzDataGrid.h"
#include "masterdata/SmallDictionaries.h"

#include <QHeaderView>

using namespace Qt::StringLiterals;

namespace {

DictionaryDescription windowDescription()
{
    DictionaryDescription d;
    d.formName = u"frmWZ_ZBQWH"_s;
    d.caption = u"中标期维护"_s;
    // ZBQNM0 is the key of the rows, so it is carried as a hidden column.
    d.columns = {EditColumn(u"ZBQBH0"_s, u"编号"_s, 63),
                 EditColumn(u"ZBQMC0"_s, u"中标期名称"_s, 152), HiddenField(u"ZBQNM0"_s)};
    d.statements = tenderPeriodStatements();
    d.keyField = u"ZBQNM0"_s;
    d.blankField = u"ZBQBH0"_s;
    d.fieldWidths = {{u"ZBQBH0"_s, 10}, {u"ZBQMC0"_s, 60}};
    d.buttons = {DictionaryButton::Edit, DictionaryButton::Save, DictionaryButton::Refresh,
                 DictionaryButton::Exit, DictionaryButton::Help};
    d.hiddenButtons = {DictionaryButton::Edit, DictionaryButton::Help};
    // No modes: every button stays as it is.
    d.unswitchedButtons = d.buttons;
    d.navigatorSwitched = false;
    return d;
}

} // namespace

TfrmWZ_ZBQWH::TfrmWZ_ZBQWH(QWidget *parent) : DictionaryWindow(windowDescription(), parent)
{
    // Rows grow to show their whole text.
    grid()->setWordWrap(true);
    grid()->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

Statement TfrmWZ_ZBQWH::listStatement() const
{
    return tenderPeriodListStatement();
}

void TfrmWZ_ZBQWH::FormShow()
{
    TBtnRefreshClick();
    SetDictionaryMode(DictionaryMode::Edit);
}

void TfrmWZ_ZBQWH::TBtnRefreshClick()
{
    reloadList();
    // The current row can be negative, so the cursor goes to row 0 at least.
    dictionaryGrid()->toField(std::max(0, currentRow()), u"ZBQMC0"_s);
}

void TfrmWZ_ZBQWH::TBtnSaveClick()
{
    dictionaryGrid()->finishEditing();
    // Removed after the open editor is closed and before saving, so that an unused row at the end
    // is not stored.
    dropBlankLastRow();
    dictionaryGrid()->toField(currentRow(), u"ZBQBH0"_s);
    if (!savePending())
        dictionaryGrid()->toField(currentRow(), u"ZBQMC0"_s);
    // Whatever was not stored is gone with the list read anew.
    TBtnRefreshClick();
    SetDictionaryMode(DictionaryMode::Edit);
}
