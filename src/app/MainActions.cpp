/*
 * Holds the fixed table that ties an action's name to its caption and its window, and decides what
 * happens before that window opens. The table is built once and shared; FindMainAction looks names
 * up through a hash of positions in it. Category and system status are not stored but read from
 * the name's prefix and suffix, so the spelling of a name carries meaning. PrepareBusinessAction
 * runs the checks and hand-offs for the few actions that need them, then lets BusinessActionForm
 * choose the window from the settings.
 */
#include "app/MainActions.h"

#include "common/session/HandOff.h"
#include "common/messages/Messages.h"
#include "common/db/SqlSession.h"
#include "common/db/UnitDB.h"
#include "common/session/WzParams.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

// The texts of a row are name, caption and form name, in that order. A name has to be unique
// because the lookup goes by it, but a form may serve several actions: R_TKDSR and R_TKDSR_C both
// open frmWZ_wztk. The order of the rows does not set the order of the menus, which
// DefaultMainMenus lists itself.
QList<MainActionDef> buildDefs()
{
    return {
        {u"R_RKDSR"_s, u"入库单输入"_s, u"frmWZ_WZRK"_s},
        {u"R_RKDQR"_s, u"入库单确认"_s, u"frmWZ_WZRKQR"_s},
        {u"R_RKDSH"_s, u"入库单审核"_s, u"frmWZ_WZRKSH"_s},
        {u"R_RKDTR"_s, u"入库单更正"_s, u"frmWZ_WZRKTR"_s},
        {u"R_RKDCX"_s, u"入库单查询"_s, u"frmWZ_WZRKCX"_s},
        {u"C_QLDSR"_s, u"请领单输入"_s, u"frmWZ_QLDSR"_s},
        {u"C_QLDQR"_s, u"请领单确认"_s, u"frmWZ_QLDQR"_s},
        {u"C_QLDCX"_s, u"请领单查询"_s, u"frmWZ_QLDCX"_s},
        {u"C_QLDCL"_s, u"请领单处理"_s, u"frmWZ_QLDCL"_s},
        {u"C_CKDSR"_s, u"出库单输入"_s, u"frmWZ_WZCKSR"_s},
        {u"C_CKDQR"_s, u"出库单确认"_s, u"frmWZ_WZCKQR"_s},
        {u"C_CKDSH"_s, u"出库单审核"_s, u"frmWZ_WZCKSH"_s},
        {u"C_CKDTC"_s, u"出库单更正"_s, u"frmWZ_WZCKTC"_s},
        {u"C_CKDCX"_s, u"出库单查询"_s, u"frmWZ_WZCKCX"_s},
        {u"D_BSDSR"_s, u"报损单输入"_s, u"frmWZ_BSDSR"_s},
        {u"D_BSDSH"_s, u"报损单审核"_s, u"frmWZ_BSDSH"_s},
        {u"D_BSDCX"_s, u"报损单查询"_s, u"frmWZ_BSDCX"_s},
        {u"D_DZYHPMFB"_s, u"低值易耗分布账(按品名)"_s, u"frmWZ_DZYHFBZ"_s},
        {u"K_KCCX"_s, u"库存查询"_s, u"frmWZ_WZKCCX"_s},
        {u"K_KQYJ"_s, u"库缺预警"_s, u"frmWZ_WZKQYJ"_s},
        {u"K_XQGL"_s, u"效期管理"_s, u"frmWZ_WZXQGL"_s},
        {u"K_JHDSR"_s, u"采购单输入"_s, u"frmWZ_CGJHSR"_s},
        {u"K_JHDQR"_s, u"采购单确认"_s, u"frmWZ_CGJHHB"_s},
        {u"K_JHDSH"_s, u"采购单审核"_s, u"frmWZ_CGJHSH"_s},
        {u"K_JHDRK"_s, u"采购单入库"_s, u"frmWZ_CGJHRK"_s},
        {u"K_JHDCX"_s, u"采购单查询"_s, u"frmWZ_CGJHCX"_s},
        {u"K_PDDSC"_s, u"盘点单生成"_s, u"frmWZ_PDDSR"_s},
        {u"K_PDDSH"_s, u"盘点单审核"_s, u"frmWZ_PDDSH"_s},
        {u"K_PDDCX"_s, u"盘点单查询"_s, u"frmWZ_PDDCX"_s},
        {u"T_WZMXZ"_s, u"库存物资明细账"_s, u"frmWZ_WZMXZ"_s},
        {u"T_KSMXZ"_s, u"低值易耗科室明细账"_s, u"frmWZ_KSMXZ"_s},
        {u"T_KSLYMXB"_s, u"科室领用明细表"_s, u"frmWZ_KSLYMX"_s},
        {u"T_LYFBB"_s, u"领用分布表（单品种）"_s, u"frmWZ_LYFBB"_s},
        {u"M_PMZDWH"_s, u"品名字典维护"_s, u"frmWZ_WZZDWH"_s},
        {u"M_YJFLMWH"_s, u"二级分类码维护"_s, u"frmWZ_WZYJFL"_s},
        {u"M_EJFLMWH"_s, u"三级分类码维护"_s, u"frmWZ_WZEJFL"_s},
        {u"M_PZDEWH"_s, u"科室配置定额维护"_s, u"frmWZ_PZDEWH"_s},
        {u"M_KCWZCKWH"_s, u"库存物资仓库维护"_s, u"frmWZ_KCKSWH"_s},
        {u"D_DZYHKSFB"_s, u"低值易耗分布帐(按科室)"_s, u"frmWZ_DZYHKSFB"_s},
        {u"R_RKDXG"_s, u"入库单修改"_s, u"frmWZ_WZRKXG"_s},
        {u"C_CKDXG"_s, u"出库单修改"_s, u"frmWZ_WZCKXG"_s},
        {u"K_KSPDSR"_s, u"科室盘点单输入"_s, u"frmWZ_KSPDSR"_s},
        {u"K_KSPDSH"_s, u"科室盘点单审核"_s, u"frmWZ_KSPDSH"_s},
        {u"T_ZJHZB0"_s, u"库存物资增减汇总表"_s, u"frmWZ_ZJHZB0"_s},
        {u"T_SLMXZ"_s, u"库存物资数量明细账"_s, u"frmWZ_SLMXZ"_s},
        {u"R_RKDHZ"_s, u"入库单汇总"_s, u"frmWZ_WZRKHZ"_s},
        {u"K_WZYJZ"_s, u"库存物资增减月报表"_s, u"frmWZ_ZJYBB0"_s},
        {u"T_WZZZ00"_s, u"库存物资总账"_s, u"frmWZ_WZZZ00"_s},
        {u"M_KCWZSMWH"_s, u"库存物资首码维护"_s, u"frmWZ_SMWH"_s},
        {u"K_PDDXG"_s, u"盘点单修改"_s, u"frmWZ_PDDXG"_s},
        {u"T_ZJMXB"_s, u"库存物资增减明细表"_s, u"frmWZ_ZJMXB"_s},
        {u"M_SFDYWH"_s, u"收费对应维护"_s, u"frmWZ_SFDYWH"_s},
        {u"C_QLDTQ"_s, u"请领单提取"_s, QString()},
        {u"M_ZBQWH"_s, u"中标期维护"_s, u"frmWZ_ZBQWH"_s},
        {u"T_WZLSZ"_s, u"库存物资流水帐"_s, u"frmWZ_WZLSZ"_s},
        {u"R_TKDSQ"_s, u"退库单申请"_s, u"frmWZ_WZTKSQ"_s},
        {u"C_XSQLDXX"_s, u"请领单信息"_s, u"frmWZ_XSQLDXX"_s},
        {u"C_TSQLSH"_s, u"特殊请领审核"_s, u"frmWZ_TSQLSH"_s},
        {u"M_SCCJGHDWWH"_s, u"厂家供货单位维护"_s, u"frmGDZC_CJ0000_ZD0000"_s},
        // Opened modally from its class, not by name (TfrmMain::M_KSSFWZWHExecute).
        {u"M_KSSFWZWH"_s, u"科室收费物资维护"_s, u"frmWZ_KSSFWZWH"_s},
        {u"M_GHDWWH"_s, u"供货单位维护"_s, u"frmWZ_GHDWWH"_s},
        {u"M_SCCJWH"_s, u"生产厂家维护"_s, u"frmWZ_SCCJWH"_s},
        {u"M_WZLBWH"_s, u"物资类别维护"_s, u"frmWZ_WZLBWH"_s},
        {u"C_BRLSSR"_s, u"门诊病人零售输入"_s, u"frmWZ_BRGMHC"_s},
        {u"C_BRLSSH"_s, u"门诊病人零售审核"_s, u"frmWZ_BRLSQR"_s},
        {u"T_KSLYMXBB"_s, u"科室领用明细报表"_s, u"frmWZ_KSLYMXBB"_s},
        {u"R_WZTKTR"_s, u"退库单更正"_s, u"frmWZ_WZTKTR"_s},
        {u"C_CKDBDSR"_s, u"调拨单输入"_s, u"frmWZ_CKDBDSR"_s},
        {u"C_CKDBDQR"_s, u"调拨单确认"_s, u"frmWZ_CKDBDQR"_s},
        {u"C_CKDBDSH"_s, u"调拨单审核"_s, u"frmWZ_CKDBDSH"_s},
        {u"C_CKDBDTR"_s, u"调拨单更正"_s, u"frmWZ_CKDBDTC"_s},
        {u"T_CKDBDCX"_s, u"调拨出库查询"_s, u"frmWZ_CKDBDCX"_s},
        {u"T_DBDRKCX"_s, u"调拨入库单查询"_s, u"frmWZ_DBDRKCX"_s},
        {u"T_KSFLLYTJ"_s, u"科室领用材料费用统计"_s, u"frmWZ_KSCLFYTJ"_s},
        {u"T_YJFLTj"_s, u"科室一级分类费用统计"_s, u"frmWZ_YJFYTJ"_s},
        {u"T_CKEJFLTJ"_s, u"库存物资出库统计"_s, u"frmWZ_CKEJFLTJ"_s},
        {u"M_PZWHWH"_s, u"批准文号（注册证号）维护"_s, u"frmWZ_PZWHWH"_s},
        {u"R_THDSR"_s, u"退货单输入"_s, u"frmwz_wzth"_s},
        {u"R_TKDSR"_s, u"退库单输入"_s, u"frmWZ_wztk"_s},
        {u"R_TKDQR"_s, u"退库单确认"_s, u"frmWZ_wztkQR"_s},
        {u"R_TKDSH"_s, u"退库单审核"_s, u"frmWZ_wztkSH"_s},
        {u"R_TKDSR_C"_s, u"退库单输入"_s, u"frmWZ_wztk"_s},
        {u"R_TKDQR_C"_s, u"退库单确认"_s, u"frmWZ_wztkQR"_s},
        {u"R_TKDSH_C"_s, u"退库单审核"_s, u"frmWZ_wztkSH"_s},
        {u"R_WZTKTR_C"_s, u"退库单更正"_s, u"frmWZ_WZTKTR"_s},
        {u"K_GWKCCX"_s, u"过往库存查询"_s, u"frmWZ_GWKCCX"_s},
        {u"K_WZRKMXCX"_s, u"物资入库明细查询"_s, u"frmWZ_WZRKMX"_s},
        {u"T_KSSLHZB"_s, u"科室申领汇总统计"_s, u"frmWZ_KSSLHZB"_s},
        {u"T_KSRKHZB"_s, u"科室入库汇总统计"_s, u"frmWZ_KSRKHZB"_s},
        {u"T_KSTHHZB"_s, u"科室退货汇总统计"_s, u"frmWZ_KSTHHZB"_s},
        {u"K_WZPCTJ"_s, u"调价单输入"_s, u"frmWZ_WZPCTJ"_s},
        {u"K_PCTJQR"_s, u"调价单确认"_s, u"frmWZ_PCTJQR"_s},
        {u"T_PCTJCX"_s, u"调价单查询"_s, u"frmWZ_PCTJCX"_s},
        // The stocktaking area registers handlers for these: they check the storeroom's
        // stocktake state before they open a window.
        {u"K_WZZLPD"_s, u"物资总量盘点"_s, u"frmWZ_WZZLPD"_s},
        {u"K_ZLPDSH"_s, u"总量盘点审核"_s, u"frmWZ_ZLPDSH"_s},
        {u"K_WZQXPD"_s, u"取消盘点状态"_s, QString()},

        {u"S_Exit"_s, u"退出(&X)"_s, QString()},
        {u"S_XGKL"_s, u"修改用户口令"_s, QString()},
        {u"S_Options"_s, u"选项(&O)"_s, QString()},
        {u"S_ZX"_s, u"系统注销"_s, QString()},
        {u"S_XSGJL"_s, u"显示工具栏"_s, QString()},
        {u"W_CloseAllWins"_s, u"关闭所有子窗口"_s, QString()},
        {u"W_PP"_s, u"平铺"_s, QString()},
        {u"W_CD"_s, u"重叠"_s, QString()},
        {u"H_About"_s, u"关于(&A)..."_s, QString()},
        {u"H_XTBZ"_s, u"帮助"_s, QString()},
    };
}

} // namespace

// The category follows from the name alone and can differ from the menu that shows the action:
// K_JHDSR sits in the plan menu, yet its category is "库存管理".
QString MainActionDef::category() const
{
    // The "_C" ending counts only for names that start with "R_": R_TKDSR gives "入库管理", R_TKDSR_C
    // gives "出库管理".
    if (name.startsWith(u"R_"_s))
        return name.endsWith(u"_C"_s) ? u"出库管理"_s : u"入库管理"_s;
    if (name.startsWith(u"C_"_s))
        return u"出库管理"_s;
    if (name.startsWith(u"D_"_s))
        return u"低值易耗管理"_s;
    if (name.startsWith(u"K_"_s))
        return u"库存管理"_s;
    if (name.startsWith(u"T_"_s))
        return u"统计查询"_s;
    if (name.startsWith(u"M_"_s) || name.startsWith(u"S_"_s))
        return u"系统维护"_s;
    if (name.startsWith(u"W_"_s))
        return u"窗口"_s;
    if (name.startsWith(u"H_"_s))
        return u"帮助"_s;
    // A name with none of the known prefixes has no category, so a new prefix needs a branch
    // above.
    return QString();
}

// The match is on the whole name: R_WZTKTR returns its name, while R_WZTKTR_C returns its caption
// "退库单更正". MainMenus::actionItem reads the caption field directly and is not affected by this
// exception.
QString MainActionDef::actionCaption() const
{
    if (name == u"R_WZTKTR"_s || name == u"T_KSLYMXBB"_s)
        return name;
    return caption;
}

// "M_" actions share a category with "S_" actions but are not system actions, so category() cannot
// stand in for this test.
bool MainActionDef::isSystemAction() const
{
    return name.startsWith(u"S_"_s) || name.startsWith(u"W_"_s) || name.startsWith(u"H_"_s);
}

const QList<MainActionDef> &MainActionDefs()
{
    // Built on the first call and constant from then on, so references to the list and pointers to
    // its entries stay valid while the program runs.
    static const QList<MainActionDef> defs = buildDefs();
    return defs;
}

const MainActionDef *FindMainAction(const QString &name)
{
    // The hash stores positions instead of copies, so the result points into the shared table. If
    // two rows had the same name, the later one would win, because insert replaces the earlier
    // position. Keys are compared exactly: "T_YJFLTj" is found, "T_YJFLTJ" is not.
    static const QHash<QString, qsizetype> index = [] {
        QHash<QString, qsizetype> h;
        const QList<MainActionDef> &defs = MainActionDefs();
        for (qsizetype i = 0; i < defs.size(); ++i)
            h.insert(defs[i].name, i);
        return h;
    }();
    const auto it = index.constFind(name);
    return it == index.cend() ? nullptr : &MainActionDefs()[*it];
}

bool CheckReturnApplicationType()
{
    // Only the exact value "Y" selects the stock-out direction, RCKBZ0 '2'; another value, an
    // empty one included, selects '1'. The same flag picks the message, so the text names the
    // direction that was searched.
    const bool outType = wzParams().WZ_TKSQ_FCKJL == u"Y"_s;
    QSqlQuery q = hisDb().select(u"SELECT RCKBBH,RCKBMC FROM BM_RCKLB0"
                                 " WHERE SFYX00 = 'Y' AND RCKBMC='退库' and RCKBZ0 = ?"_s,
                                 {outType ? u"2"_s : u"1"_s});
    // One valid row is enough; its columns are not read.
    if (q.next())
        return true;
    ShowError(outType ? u"无‘退库’的出库类型，请联系管理员添加后操作！"_s
                      : u"无‘退库’的入库类型，请联系管理员添加后操作！"_s);
    return false;
}

// An unknown name gives the same empty result as an action without a form, so a caller that must
// tell them apart has to ask FindMainAction.
QString BusinessActionForm(const QString &actionName)
{
    const MainActionDef *def = FindMainAction(actionName);
    if (!def)
        return QString();
    // With WZ_YYGXH at "9", T_WZMXZ opens frmWZ_WZMXZ_JV instead of frmWZ_WZMXZ, and T_SLMXZ opens
    // frmWZ_SLMXZ_JV. Other actions keep the form of the table.
    if ((actionName == u"T_WZMXZ"_s || actionName == u"T_SLMXZ"_s)
        && wzParams().WZ_YYGXH == u"9"_s)
        return def->formName + u"_JV"_s;
    return def->formName;
}

// Call this only when the action is really chosen, as it can show an error and change handOff();
// BusinessActionForm answers the form question without either. An empty result may also mean an
// unknown name or an action without a form, and then no message has been shown.
QString PrepareBusinessAction(const QString &actionName)
{
    const MainActionDef *def = FindMainAction(actionName);
    if (!def)
        return QString();
    const WzParameters &p = wzParams();
    if (actionName == u"R_TKDSQ"_s) {
        if (!CheckReturnApplicationType())
            return QString();
    } else if (actionName == u"R_TKDSR"_s || actionName == u"R_TKDSR_C"_s) {
        // Returns are booked by the return mode; without one the window does not open.
        static const QStringList modes {u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s};
        // The value is trimmed before the comparison, so " 2 " passes, while "5" or an empty
        // setting is refused.
        if (!modes.contains(p.WZ_WZTKZHTKXS.trimmed())) {
            ShowError(u"系统参数WZ_WZTKZHTKXS设置有误！"_s);
            return QString();
        }
    } else if (actionName == u"C_QLDSR"_s) {
        // Set before the form name is returned, so that the value is in place by the time the
        // window opens.
        handOff().QldEditMode = u"ADD"_s;
    } else if (actionName == u"D_BSDSR"_s) {
        // With a setting other than "N", BsdEditMode is left as it was, not cleared.
        if (p.WZ_BSDSRSFLLZT == u"N"_s)
            handOff().BsdEditMode = u"ADD"_s;
    }
    // The form is resolved last, after the checks, so the "_JV" variants apply to this path too.
    return BusinessActionForm(actionName);
}
