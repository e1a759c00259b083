/*
 * Describes the supplier maintenance window as data: windowDescription fills one
 * DictionaryDescription, and the DictionaryWindow base receives it at construction. The only
 * behaviour overridden here is the list query, which passes on the result of restrictingDepartment
 * for one named parameter. VoidFlagColumn stands outside the unnamed namespace because the header
 * offers it to other partner windows too.
 */
#include "masterdata/TfrmWZ_GHDWWH.h"

#include "masterdata/PartnerDictionaries.h"

using namespace Qt::StringLiterals;

WzGridColumn VoidFlagColumn(int width)
{
    WzGridColumn c = EditColumn(u"ZFBZ00"_s, u"作废"_s, width);
    c.alignment = Qt::AlignCenter;
    // The box alone shows the flag.
    c.pickList = {{u"1"_s, QString()}, {u"0"_s, QString()}};
    return c;
}

namespace {

// Runs in the constructor's initialiser list, before the base exists, so it stays a free function
// that touches no member of the window.
DictionaryDescription windowDescription()
{
    DictionaryDescription d;
    d.formName = u"frmWZ_GHDWWH"_s;
    d.caption = u"供货单位维护"_s;
    d.columns = {VoidFlagColumn(35),
                 EditColumn(u"GHDWBH"_s, u"编号"_s, 47),
                 WithFooter(EditColumn(u"GHDWMC"_s, u"名称"_s, 152), FooterKind::Text, u"合  计"_s),
                 WithFooter(EditColumn(u"GHDWDH"_s, u"电话"_s, 69), FooterKind::Count),
                 EditColumn(u"GHDWDZ"_s, u"地址"_s, 87),
                 EditColumn(u"WBSM00"_s, u"五笔首码"_s, 65),
                 EditColumn(u"PYSM00"_s, u"拼音首码"_s, 69),
                 EditColumn(u"KHYY00"_s, u"开户银行"_s, 109),
                 EditColumn(u"YHZH00"_s, u"银行账户"_s, 98),
                 EditColumn(u"YZBM00"_s, u"邮政编码"_s, 67),
                 HiddenField(u"GHDWID"_s),
                 HiddenField(u"BMBH00"_s)};
    d.statements = supplierStatements();
    // The row key is the hidden id, while the number the user sees is the separate code field.
    d.keyField = u"GHDWID"_s;
    d.codeField = u"GHDWBH"_s;
    d.codeWidth = 5;
    // Five characters, matching codeWidth and the field width of GHDWBH below; change the three
    // together.
    d.firstCode = u"00001"_s;
    d.blankField = u"GHDWMC"_s;
    d.firstInputField = u"GHDWMC"_s;
    d.restartField = u"GHDWMC"_s;
    d.check.required = {{u"ZFBZ00"_s, {}, {}}, {u"GHDWBH"_s, u"编号"_s, {}}};
    d.check.codeField = u"GHDWBH"_s;
    // A new row begins unvoided, so the required flag already has a value.
    d.newRowValues = {{u"ZFBZ00"_s, u"0"_s}};
    d.owned = true;
    d.initialsField = u"GHDWMC"_s;
    d.initialsWidth = 6;
    d.printTitle = u"药品供货单位"_s;
    // The same "1" and "0" as the pick list in VoidFlagColumn.
    d.checkFields = {{u"ZFBZ00"_s, u"1"_s, u"0"_s}};
    d.fieldWidths = {{u"GHDWBH"_s, 5},  {u"GHDWMC"_s, 60}, {u"GHDWDH"_s, 20},
                     {u"GHDWDZ"_s, 40}, {u"WBSM00"_s, 6},  {u"PYSM00"_s, 6},
                     {u"KHYY00"_s, 40}, {u"YHZH00"_s, 30}, {u"YZBM00"_s, 10}};
    d.buttons = {DictionaryButton::Add,     DictionaryButton::Delete, DictionaryButton::Edit,
                 DictionaryButton::Save,    DictionaryButton::Cancel, DictionaryButton::Locate,
                 DictionaryButton::Refresh, DictionaryButton::Select, DictionaryButton::Print,
                 DictionaryButton::Exit,    DictionaryButton::Help};
    d.hiddenButtons = {DictionaryButton::Delete, DictionaryButton::Help};
    return d;
}

} // namespace

TfrmWZ_GHDWWH::TfrmWZ_GHDWWH(QWidget *parent) : DictionaryWindow(windowDescription(), parent) { }

Statement TfrmWZ_GHDWWH::listStatement() const
{
    return supplierListStatement(restrictingDepartment(u"WZ_WZSCCJGHDWSFBMXZ"_s));
}
