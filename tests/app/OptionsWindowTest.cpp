// The options window: the user's own settings, taken into the session at once and
// stored in XT_YHCS00.
#include "app/TfrmOptions.h"
#include "common/session/Session.h"
#include "common/session/SessionLoader.h"
#include "common/session/UserOptions.h"
#include "components/ExpandComboBox.h"
#include "components/InputEditBDE.h"
#include "components/InputMethodSwitch.h"
#include "components/LookupSql.h"
#include "components/UserMaskEdit.h"
#include "support/ScriptedPresenter.h"
#include "support/TestDatabase.h"

#include <QCheckBox>
#include <QComboBox>

using namespace Qt::StringLiterals;

namespace {

using Kind = ScriptedPresenter::Kind;

// Replaces the desktop's input methods with a fixed list while it lives, so the tests do not
// depend on what is installed. The constructor installs the object and the destructor puts the
// previous one back. The order of the list matters: index 0 is fcitx.
class FakeInputMethods final : public InputMethodSwitch
{
public:
    FakeInputMethods() { m_previous = setInputMethodSwitch(this); }
    ~FakeInputMethods() override { setInputMethodSwitch(m_previous); }
    QStringList inputMethodNames() const override { return {u"fcitx"_s, u"ibus"_s}; }

private:
    InputMethodSwitch *m_previous = nullptr;
};

// The tests drive the window of user 0 and then look in three places: the options in memory, the
// rows in XT_YHCS00, and the options as loaded anew from those rows.
class OptionsWindowTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        SessionValues &s = session();
        s.UserId = 0;
        s.DeptId = 101;
        s.StoreDeptId = 101;
        scripted().clear();
    }

    // Returns value and description in one string, "25|..." for example, so that one comparison
    // covers both columns. An empty value leaves the bar in front.
    QString stored(const QString &name)
    {
        return checkValue(u"select concat(VALUE0, '|', BZ0000)"
                          " from XT_YHCS00 where YGBH00 = 0 and NAME00 = ?"_s,
                          {name});
    }

    // The user's options as the next login reads them.
    UserOptions reloaded()
    {
        // The reset comes first. Otherwise values still in memory could hide that a row was not
        // stored or not read.
        resetUserOptions();
        LoadSessionAndParams();
        return userOptions();
    }

    // As a member it is in place before SetUp runs and goes after TearDown, anew for each test.
    FakeInputMethods m_ime;
};

} // namespace

TEST_F(OptionsWindowTest, ConfirmedOptionsActAtOnceAndAreStoredForTheNextLogin)
{
    // A reference to the live options, not a copy: the checks after the confirmation read the new
    // values through it.
    UserOptions &o = userOptions();
    o.WZ_HZSRM = u"ibus"_s;
    TfrmOptions w;
    w.show();
    EXPECT_EQ(w.windowTitle(), u"选项"_s);
    // The window opens with the values of the session, here the input method set just above and
    // otherwise the defaults.
    EXPECT_EQ(w.CmbInputMethod()->currentText(), u"ibus"_s);
    EXPECT_EQ(w.CmbInputHint()->currentText(), u"拼音首码"_s);
    EXPECT_EQ(w.CmbPPFX()->currentText(), u"向后模糊匹配"_s);
    EXPECT_EQ(w.EditRecNum()->text(), u"10"_s);
    EXPECT_TRUE(w.CkBoxColor()->isChecked());
    EXPECT_FALSE(w.CkBoxSure()->isChecked());

    // Index 0 is fcitx, the first name of the fake list. Index 1 is 名称 in the search field box and
    // 前后模糊匹配 in the direction box, as the stored rows below show.
    w.CmbInputMethod()->setCurrentIndex(0);
    w.CmbInputHint()->setCurrentIndex(1);
    w.CmbPPFX()->setCurrentIndex(1);
    w.EditRecNum()->setText(u"25"_s);
    w.CkBoxColor()->setChecked(false);
    w.CkBoxSure()->setChecked(true);
    w.CkBoxSH()->setChecked(true);
    w.CkBoxQLD()->setChecked(true);
    w.CkBoxPrint()->setChecked(true);
    w.BtnConfirmClick();
    EXPECT_FALSE(w.isVisible());
    // A successful save is silent: the window closes without a message.
    EXPECT_TRUE(scripted().entries().isEmpty()) << scripted().texts().join(u'|').toStdString();

    // The lookup takes the new field, mode and row count the next time it is entered.
    TInputEditBDE edit;
    edit.applyUserOptions();
    EXPECT_EQ(edit.lookupRequest().searchField, svMC);
    EXPECT_EQ(edit.lookupRequest().matchMode, pvQHPP);
    EXPECT_EQ(edit.lookupRequest().option.RecordNumber, 25);
    EXPECT_EQ(o.WZ_HZSRM, u"fcitx"_s);
    EXPECT_TRUE(o.WZ_SFTSQR && o.WZ_SFTSSH && o.WZ_DLHXXQLD && o.WZ_DJQRSFZJDY && !o.WZ_DJYS);

    // One row per option: input method, search field, match direction, row count and five
    // switches.
    EXPECT_EQ(checkCount(u"XT_YHCS00"_s, u"YGBH00 = 0"_s), 9);
    EXPECT_EQ(stored(u"WZ_HZSRM"_s), u"fcitx|汉字输入法"_s);
    // Choices are stored by their displayed text and switches as Y or N, while memory holds an
    // index. Loading has to turn 名称 back into 1, which is checked further down, so changing a
    // caption would also change what is stored.
    EXPECT_EQ(stored(u"WZ_FZSRM_CXFS"_s), u"名称|辅助输入法--查询方式"_s);
    EXPECT_EQ(stored(u"WZ_FZSRM_PPFX"_s), u"前后模糊匹配|辅助输入法--匹配方向"_s);
    EXPECT_EQ(stored(u"WZ_FZSRM_FHJLS"_s), u"25|辅助输入法--返回记录数"_s);
    EXPECT_EQ(stored(u"WZ_DJYS"_s), u"N|单据是否显示颜色"_s);
    EXPECT_EQ(stored(u"WZ_DJQRSFZJDY"_s), u"Y|单据确认是否直接打印"_s);
    EXPECT_FALSE(his().inTransaction());

    const UserOptions again = reloaded();
    EXPECT_EQ(again.WZ_FZSRM_CXFS, 1);
    EXPECT_EQ(again.WZ_FZSRM_PPFX, 1);
    EXPECT_EQ(again.WZ_FZSRM_FHJLS, 25);
    EXPECT_EQ(again.WZ_HZSRM, u"fcitx"_s);
    EXPECT_FALSE(again.WZ_DJYS);
    EXPECT_TRUE(again.WZ_DLHXXQLD);

    // Confirmed again unchanged: the same nine rows.
    TfrmOptions same;
    same.show();
    same.BtnConfirmClick();
    // Saving replaces the old rows, so a second confirmation does not add nine more.
    EXPECT_EQ(checkCount(u"XT_YHCS00"_s, u"YGBH00 = 0"_s), 9);
    EXPECT_EQ(stored(u"WZ_FZSRM_FHJLS"_s), u"25|辅助输入法--返回记录数"_s);
}

TEST_F(OptionsWindowTest, CancelAndAnEmptyRowCountChangeNothing)
{
    TfrmOptions w;
    w.show();
    w.CmbInputHint()->setCurrentIndex(0);
    w.EditRecNum()->clear();
    // The row count is checked before anything is taken over. The search field changed just above
    // therefore stays at 2 in the session, and no row is written.
    w.BtnConfirmClick();
    EXPECT_EQ(scripted().texts(), QStringList({u"返回记录数必须是整数！"_s}));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(userOptions().WZ_FZSRM_CXFS, 2);
    EXPECT_EQ(checkCount(u"XT_YHCS00"_s), 0);

    // The 0 typed here is dropped by the cancel, and the session keeps its 10.
    w.EditRecNum()->setText(u"0"_s);
    w.BtnCancelClick();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(userOptions().WZ_FZSRM_CXFS, 2);
    EXPECT_EQ(userOptions().WZ_FZSRM_FHJLS, 10);
    EXPECT_EQ(checkCount(u"XT_YHCS00"_s), 0);
}

TEST_F(OptionsWindowTest, AnInputMethodMissingHereIsStoredEmpty)
{
    userOptions().WZ_HZSRM = u"中文 (简体) - 智能 ABC"_s;
    TfrmOptions w;
    w.show();
    // The configured name is not in the fake list, so nothing is selected and the empty text is
    // what gets stored. Confirming thus loses a name that this machine does not know.
    EXPECT_EQ(w.CmbInputMethod()->currentIndex(), -1);
    w.BtnConfirmClick();
    EXPECT_EQ(stored(u"WZ_HZSRM"_s), u"|汉字输入法"_s);
}

TEST_F(OptionsWindowTest, AFailedSaveSaysSoAndKeepsTheWindow)
{
    // This row gives the delete before the insert something to remove. It has to go in before the
    // trigger exists, which would refuse it too.
    check().exec(u"insert into XT_YHCS00 (YGBH00, NAME00, VALUE0) values (0, 'WZ_DJYS', 'Y')"_s);
    check().exec(u"create function refuse() returns trigger language plpgsql as"
                 " $$ begin raise exception 'no space left'; end $$"_s);
    check().exec(u"create trigger refuse before insert on XT_YHCS00"
                 " for each row execute function refuse()"_s);
    TfrmOptions w;
    w.show();
    w.EditRecNum()->setText(u"40"_s);
    w.BtnConfirmClick();
    ASSERT_EQ(scripted().entries().size(), 1);
    EXPECT_EQ(scripted().last().kind, Kind::ErrorDialog);
    EXPECT_EQ(scripted().last().text, u"用户参数保存失败！"_s);
    EXPECT_TRUE(scripted().last().details.contains(u"no space left"_s));
    EXPECT_TRUE(w.isVisible());
    // The failed save must leave no transaction open on the connection.
    EXPECT_FALSE(his().inTransaction());
    // The delete before the failed insert is undone with it.
    EXPECT_EQ(checkValue(u"select VALUE0 from XT_YHCS00 where YGBH00 = 0"_s), u"Y"_s);
    // The values act for this session all the same.
    EXPECT_EQ(userOptions().WZ_FZSRM_FHJLS, 40);
}
