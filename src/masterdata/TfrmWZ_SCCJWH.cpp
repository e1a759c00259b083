/*
 * Sets up the manufacturer dictionary by filling in one description of columns, checks, codes and
 * buttons and handing it to DictionaryWindow, which does the work. The only behaviour added here
 * is the choice of the list statement, which depends on the restricting department, and the
 * clearing of the grid filter on closing.
 */
#include "masterdata/TfrmWZ_SCCJWH.h"

#include "components/WzDataGrid.h"
#include "masterdata/PartnerDictionaries.h"
#include "masterdata/TfrmWZ_GHDWWH.h"

using namespace Qt::StringLiterals;

namespace {

// Runs before the base class is constructed, so it is a free function that touches no window
// member.
DictionaryDescription windowDescription()
{
    DictionaryDescription d;
    d.formName = u"frmWZ_SCCJWH"_s;
    d.caption = u"生产厂家维护"_s;
    WzGridColumn english = EditColumn(u"SCCJYW"_s, u"名称(英文)"_s, 245);
    english.alignment = Qt::AlignCenter;
    d.columns = {VoidFlagColumn(42),
                 EditColumn(u"SCCJBH"_s, u"编号"_s, 126),
                 WithFooter(EditColumn(u"SCCJZW"_s, u"名称"_s, 255), FooterKind::Text, u"合 计"_s),
                 WithFooter(EditColumn(u"PYSM00"_s, u"拼音首码"_s, 199), FooterKind::Count),
                 EditColumn(u"WBSM00"_s, u"五笔首码"_s, 143),
                 english,
                 HiddenField(u"CJID00"_s),
                 HiddenField(u"SX0000"_s),
                 HiddenField(u"BMBH00"_s)};
    d.statements = manufacturerStatements();
    d.keyField = u"SCCJBH"_s;
    d.codeField = u"SCCJBH"_s;
    // Six places leave room for the step from 99999 to 100000, although the first code, 00001, has
    // only five digits.
    d.codeWidth = 6;
    d.firstCode = u"00001"_s;
    d.blankField = u"SCCJZW"_s;
    d.firstInputField = u"SCCJZW"_s;
    d.restartField = u"SCCJZW"_s;
    // Every column but the last two.
    d.check.required = {{u"ZFBZ00"_s, {}, {}},
                        {u"SCCJBH"_s, u"编号"_s, {}},
                        {u"SCCJZW"_s, u"名称"_s, {}},
                        {u"PYSM00"_s, u"拼音首码"_s, {}}};
    d.check.codeField = u"SCCJBH"_s;
    // The flag is a required field, so a new row starts with "0", one of the two values declared
    // for it in checkFields.
    d.newRowValues = {{u"ZFBZ00"_s, u"0"_s}};
    d.owned = true;
    d.initialsField = u"SCCJZW"_s;
    d.initialsWidth = 15;
    d.printTitle = u"药品生产厂家"_s;
    d.printStretchRows = true;
    d.checkFields = {{u"ZFBZ00"_s, u"1"_s, u"0"_s}};
    d.fieldWidths = {{u"SCCJBH"_s, 6},  {u"SCCJZW"_s, 60}, {u"PYSM00"_s, 15},
                     {u"WBSM00"_s, 15}, {u"SCCJYW"_s, 60}};
    d.buttons = {DictionaryButton::Add,     DictionaryButton::Delete, DictionaryButton::Edit,
                 DictionaryButton::Save,    DictionaryButton::Cancel, DictionaryButton::Locate,
                 DictionaryButton::Refresh, DictionaryButton::Select, DictionaryButton::Print,
                 DictionaryButton::Exit,    DictionaryButton::Help};
    d.buttonNames = {{DictionaryButton::Select, u"BtnSelect"_s},
                     {DictionaryButton::Print, u"BtnPrint"_s}};
    // These two are also in the list of buttons above; being named here keeps them out of sight.
    d.hiddenButtons = {DictionaryButton::Delete, DictionaryButton::Help};
    d.unswitchedButtons = {DictionaryButton::Select, DictionaryButton::Print};
    return d;
}

} // namespace

TfrmWZ_SCCJWH::TfrmWZ_SCCJWH(QWidget *parent) : DictionaryWindow(windowDescription(), parent) { }

Statement TfrmWZ_SCCJWH::listStatement() const
{
    // The department is worked out on each call, so the statement follows the restriction in force
    // when the list is read.
    return manufacturerListStatement(restrictingDepartment(u"WZ_WZSCCJGHDWSFBMXZ"_s));
}

void TfrmWZ_SCCJWH::FormClose()
{
    // The filter goes before the base class closes the window, while the grid still has its rows.
    grid()->clearFilter();
    DictionaryWindow::FormClose();
}
