// The department quotas with the monthly cap, as the requisition input then applies
// them, and the vendor dictionary with its procedure, as the equipment stock-in then
// offers its vendors.
#include "SmallDictionaryTest.h"

#include "components/InputEditBDE.h"
#include "components/LookupSql.h"
#include "masterdata/TfrmGDZC_CJ0000_ZD0000.h"
#include "masterdata/TfrmWZ_PZDEWH.h"
#include "purchasing/EquipmentLookups.h"
#include "stockout/RequisitionRules.h"
#include "support/LedgerCheck.h"

#include <QComboBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;

static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

class QuotaVendorWindowTest : public SmallDictionaryTest
{
protected:
    static RequisitionLine syringes(const QString &quantity)
    {
        RequisitionLine l;
        l[ReqField::WZMC00] = u"一次性使用无菌注射器"_s;
        l[ReqField::WZGG00] = u"5ml"_s;
        l[ReqField::WZXH00] = u"带针"_s;
        l[ReqField::CKPFJ0] = u"0.5000"_s;
        l[ReqField::WZDJ00] = u"0.5000"_s;
        l[ReqField::WZID00] = u"1"_s;
        l[ReqField::PH0000] = u"P001"_s;
        l[ReqField::WZSL00] = quantity;
        return l;
    }

    // What the requisition input of department 201 says to a line of syringes.
    QString requisition(const QString &quantity)
    {
        RequisitionCheckInput input;
        input.storeroom = 101;
        input.lines = {syringes(quantity)};
        RequisitionSettings settings;
        settings.deptId = 201;
        const RequisitionCheck check = ValidateRequisition(his(), input, settings);
        return check.ok ? u"ok"_s : check.message;
    }

    // The vendors the equipment stock-in's vendor lookup finds by a name's beginning.
    QStringList vendorLookup(const QString &typed)
    {
        LookupRequest request;
        request.option = EquipmentVendorLookupOption();
        request.searchField = svMC;
        const LookupStatement s = buildLookupStatement(request, typed, false);
        EXPECT_TRUE(s.isValid()) << s.error.toStdString();
        QStringList names;
        QSqlQuery q = his().select(s.sql, s.params);
        while (q.next())
            names << q.value(0).toString();
        return names;
    }
};

TEST_F(QuotaVendorWindowTest, QuotasAndTheMonthlyCap)
{
    receiveStock(his(), {101, 1, u"2000"_s, u"1000.00"_s});
    auto &w = reopen<TfrmWZ_PZDEWH>(u"frmWZ_PZDEWH"_s);
    DictionaryGrid &g = *w.dictionaryGrid();
    EXPECT_EQ(w.windowTitle(), u"科室配置定额维护"_s);
    EXPECT_TRUE(w.department().isEmpty());
    EXPECT_EQ(g.rows()->rowCountOf(), 0);

    // The department, by its initials: its quotas (none), a blank row, no cap.
    w.IEdtKS->setFocus();
    type(u"nk"_s);
    enter();
    EXPECT_EQ(w.department(), u"201"_s);
    EXPECT_EQ(w.edt1->text(), QString());
    EXPECT_EQ(g.rows()->rowCountOf(), 1);
    EXPECT_EQ(QApplication::focusWidget(), w.grid());
    EXPECT_EQ(currentField(*w.grid()), u"WZMC00"_s);

    // A material by its initials, then its quota; Enter on the quota starts a row.
    type(u"ycxsyw"_s);
    enter();
    EXPECT_EQ(current(g, u"WZMC00"_s), u"一次性使用无菌注射器"_s);
    EXPECT_EQ(current(g, u"JLDW00"_s), u"支"_s);
    EXPECT_EQ(currentField(*w.grid()), u"PZDE00"_s);
    EXPECT_FALSE(w.saved());
    type(u"5"_s);
    enter();
    EXPECT_EQ(g.rows()->rowCountOf(), 2);
    EXPECT_EQ(currentField(*w.grid()), u"WZMC00"_s);

    w.edt1->setText(u"3000"_s);
    click(u"TBtnSave"_s);
    EXPECT_EQ(texts(Kind::Plain), (QStringList {u"配置定额设置成功！"_s}));
    EXPECT_TRUE(w.saved());
    EXPECT_EQ(checkColumn(u"select WZID00 || '=' || trim_scale(PZDE00) from WZ_PZDE00"
                          " where KSDM00 = 201 order by WZID00"_s),
              (QStringList {u"1=5"_s, u"999999999=3000"_s}));
    // The blank row went with the save.
    EXPECT_EQ(g.rows()->rowCountOf(), 1);

    // The requisition input holds the department to it.
    EXPECT_EQ(requisition(u"5"_s), u"ok"_s);
    EXPECT_EQ(requisition(u"6"_s), OverStockOrQuotaMessage());

    // An empty box keeps the cap.
    w.edt1->clear();
    typeCell(g, 0, u"PZDE00"_s, u"6"_s);
    click(u"TBtnSave"_s);
    EXPECT_EQ(texts(Kind::Plain).size(), 1);
    EXPECT_EQ(checkValue(u"select trim_scale(PZDE00) from WZ_PZDE00 where KSDM00 = 201"
                         " and WZID00 = 999999999"_s),
              u"3000"_s);

    // A cap that is no number: the quotas are saved, the old cap stays.
    typeCell(g, 0, u"PZDE00"_s, u"8"_s);
    w.edt1->setText(u"1.2.3"_s);
    click(u"TBtnSave"_s);
    ASSERT_EQ(scripted().last().kind, Kind::ErrorDialog);
    EXPECT_EQ(scripted().last().text, u"配置金额上限时出错"_s);
    // The cap in the box is not saved yet.
    EXPECT_FALSE(w.saved());
    EXPECT_EQ(checkColumn(u"select WZID00 || '=' || trim_scale(PZDE00) from WZ_PZDE00"
                          " where KSDM00 = 201 order by WZID00"_s),
              (QStringList {u"1=8"_s, u"999999999=3000"_s}));

    // The same material twice for the department is refused.
    w.edt1->clear();
    w.grid()->setFocus();
    g.appendRow({}, u"WZMC00"_s);
    type(u"ycxsyw"_s);
    enter();
    click(u"TBtnSave"_s);
    EXPECT_EQ(scripted().last().text, u"库存物资\"一次性使用无菌注射器\"重复输入!"_s);
    EXPECT_EQ(g.currentRow(), 0);
    EXPECT_EQ(checkCount(u"WZ_PZDE00"_s, u"KSDM00 = 201"_s), 2);

    // Deleted after its question; the cap row is never listed.
    g.toField(1, u"WZMC00"_s);
    scripted().answer({true});
    click(u"TBtnDelete"_s);
    EXPECT_EQ(scripted().last().text, u"配置定额删除成功！"_s);
    g.toField(0, u"WZMC00"_s);
    scripted().answer({true});
    click(u"TBtnDelete"_s);
    EXPECT_EQ(checkColumn(u"select WZID00 from WZ_PZDE00 where KSDM00 = 201"_s),
              (QStringList {u"999999999"_s}));
    EXPECT_TRUE(w.saved());
    EXPECT_TRUE(LedgerHolds(check()));
}

TEST_F(QuotaVendorWindowTest, VendorsAddedChangedAndTakenOutOfUse)
{
    sql({u"insert into BM_GJBM00 (GJBH00, GJMC00) values ('156', '中国'), ('276', '德国')"_s});
    auto &w = reopen<TfrmGDZC_CJ0000_ZD0000>(u"frmGDZC_CJ0000_ZD0000"_s);
    EXPECT_EQ(w.windowTitle(), u"供货单位字典表"_s);
    EXPECT_EQ(w.operationFlag(), u"0"_s);
    EXPECT_EQ(w.edGJMC00->count(), 2);
    // The first vendor in the boxes, which take no input.
    EXPECT_EQ(w.edCJMC00->text(), u"测试设备公司"_s);
    EXPECT_TRUE(w.edCJMC00->isReadOnly());
    EXPECT_FALSE(w.BtnSave->isEnabled());

    click(u"btnAdd"_s);
    EXPECT_EQ(w.operationFlag(), u"1"_s);
    EXPECT_EQ(w.edCJBH00->text(), u"0003"_s);
    EXPECT_TRUE(w.edCJMC00->text().isEmpty());
    EXPECT_FALSE(w.edCJMC00->isReadOnly());
    click(u"BtnSave"_s);
    EXPECT_EQ(scripted().last().caption, u"提示"_s);
    EXPECT_EQ(scripted().last().text, u"名称内容不能为空,系统操作非法!"_s);
    w.edCJMC00->setText(u"远东医疗设备公司"_s);
    w.edGJMC00->setCurrentText(u"德国"_s);
    w.edLXRXM0->setText(u"王工"_s);
    click(u"BtnSave"_s);
    EXPECT_EQ(w.resultFlag(), u"0"_s);
    EXPECT_EQ(w.operationFlag(), u"0"_s);
    EXPECT_EQ(checkValue(u"select CJMC00 || '/' || GJMC00 || '/' || LXRXM0 || '/' || PYSM00"
                         " || '/' || SFYX00 from BM_CJ0000 where CJBH00 = '0003'"_s),
              u"远东医疗设备公司/德国/王工/ydylsbgs/Y"_s);
    // The list is read again (by code: "0003" before "001") with the new vendor.
    EXPECT_EQ(column(*w.dictionaryGrid(), u"CJBH00"_s),
              (QStringList {u"0003"_s, u"001"_s, u"002"_s}));
    EXPECT_EQ(vendorLookup(u"远东"_s), (QStringList {u"远东医疗设备公司"_s}));

    // A code another vendor has: the procedure's message; what was typed stays.
    click(u"btnAdd"_s);
    w.edCJBH00->setText(u"001"_s);
    w.edCJMC00->setText(u"重号公司"_s);
    click(u"BtnSave"_s);
    ASSERT_EQ(scripted().last().kind, Kind::ErrorDialog);
    EXPECT_EQ(scripted().last().caption, u"操作失败"_s);
    EXPECT_TRUE(scripted().last().text.contains(u"[001]"_s));
    EXPECT_EQ(w.resultFlag(), u"1"_s);
    EXPECT_EQ(w.operationFlag(), u"1"_s);
    EXPECT_EQ(w.edCJMC00->text(), u"重号公司"_s);
    EXPECT_EQ(checkCount(u"BM_CJ0000"_s), 3);
    click(u"BtnCancel"_s);
    EXPECT_EQ(w.operationFlag(), u"0"_s);

    // Changed: the vendor stays current.
    w.grid()->setCurrentIndex(w.grid()->model()->index(0, 0));
    EXPECT_EQ(w.edCJBH00->text(), u"0003"_s);
    click(u"btnEdit"_s);
    w.edLXDH00->setText(u"0531-888"_s);
    click(u"BtnSave"_s);
    EXPECT_EQ(checkValue(u"select LXDH00 from BM_CJ0000 where CJBH00 = '0003'"_s), u"0531-888"_s);
    EXPECT_EQ(w.edCJBH00->text(), u"0003"_s);

    // Deleted: out of use and out of the lookups, still named by equipment documents.
    scripted().answer({true});
    click(u"btnDel"_s);
    EXPECT_EQ(scripted().last().caption, u"确认"_s);
    EXPECT_EQ(checkValue(u"select SFYX00 from BM_CJ0000 where CJBH00 = '0003'"_s), u"N"_s);
    EXPECT_EQ(checkValue(u"select ZFBZ00 from SB_CJ0000 where CJBH00 = '0003'"_s), u"1"_s);
    EXPECT_TRUE(vendorLookup(u"远东"_s).isEmpty());
    EXPECT_EQ(w.rows()->rowCountOf(), 2);
    EXPECT_EQ(w.operationFlag(), u"0"_s);
}

TEST_F(QuotaVendorWindowTest, VendorCodesAndInterruptions)
{
    // Two workstations adding one code: the one that comes second is told.
    auto &w = reopen<TfrmGDZC_CJ0000_ZD0000>(u"frmGDZC_CJ0000_ZD0000"_s);
    click(u"btnAdd"_s);
    w.edCJMC00->setText(u"甲设备公司"_s);
    const QString code = w.edCJBH00->text();
    QSqlQuery other = check().exec(
        u"select AS_YHMSG0 from SP_SB_CJ0000_EDIT00(0, ?, '乙设备公司', null, null, null, null,"
        " null, null, null, null, null, '1')"_s,
        {code});
    ASSERT_TRUE(other.next());
    EXPECT_TRUE(other.value(0).toString().isEmpty());
    check().commit();
    click(u"BtnSave"_s);
    EXPECT_EQ(scripted().last().caption, u"操作失败"_s);
    EXPECT_EQ(checkColumn(u"select CJMC00 from BM_CJ0000 where CJBH00 = ?"_s, {code}),
              (QStringList {u"乙设备公司"_s}));
    // The failed call left no transaction behind.
    EXPECT_FALSE(his().inTransaction());

    // A greatest code that is no number proposes nothing.
    sql({u"update BM_CJ0000 set CJBH00 = 'A9' where CJMC00 = '乙设备公司'"_s});
    click(u"BtnCancel"_s);
    click(u"btnAdd"_s);
    EXPECT_TRUE(w.edCJBH00->text().isEmpty());
    EXPECT_FALSE(his().inTransaction());

    // Entering the list while adding asks; No gives the typed values up.
    w.edCJMC00->setText(u"放弃的公司"_s);
    scripted().answer({false});
    w.grid()->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(scripted().last().text, u"您所操作的尚未保存,是否要先保存后再继续？"_s);
    EXPECT_EQ(w.operationFlag(), u"0"_s);
    EXPECT_NE(w.edCJMC00->text(), u"放弃的公司"_s);
    EXPECT_TRUE(w.edCJMC00->isReadOnly());
}

} // namespace
