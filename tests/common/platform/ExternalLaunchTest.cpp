// The external launch: which subsystems read their command line, and its two forms.
#include "common/platform/ExternalLaunch.h"
#include "common/session/LoginIni.h"
#include "support/ScriptedPresenter.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Kind = ScriptedPresenter::Kind;

// The subsystem decides which setting counts: Z and 8 follow JHERMJK, 9 follows QMTEMR, and K
// stays off even with both set. The value "Y" does not switch it on.
TEST(ExternalLaunch, OnlyTheSubsystemsOfTheSharedStartUpReadTheCommandLine)
{
    struct Case
    {
        QString sysCode, jhermjk, qmtemr;
        bool enabled;
    };
    const Case cases[] = {
        {u"K"_s, u"1"_s, u"1"_s, false}, {u"Z"_s, u"1"_s, u"0"_s, true},
        {u"8"_s, u"1"_s, u"0"_s, true},  {u"Z"_s, u"0"_s, u"1"_s, false},
        {u"9"_s, u"0"_s, u"1"_s, true},  {u"9"_s, u"1"_s, u"0"_s, false},
        {u"8"_s, u"Y"_s, u"0"_s, false},
    };
    for (const Case &c : cases) {
        LoginIniValues ini;
        ini.JHERMJK = c.jhermjk;
        ini.QMTEMR = c.qmtemr;
        EXPECT_EQ(ExternalLaunchEnabled(c.sysCode, ini), c.enabled)
            << c.sysCode.toStdString() << c.jhermjk.toStdString() << c.qmtemr.toStdString();
    }
}

TEST(ExternalLaunch, ThreeAndNinePartCommandLines)
{
    struct Case
    {
        const char *what;
        // Picks the parser for the row. The nine-part one also takes sysCode, as the inpatient
        // number is required under Z but not under 8.
        int form; // 3 or 9
        QString sysCode;
        QStringList arguments;
        bool parsed;
        // An empty message means that nothing may be shown, even where parsing fails, as with no
        // argument at all.
        QString dept, code, password, inpatient, message;
    };
    const QString prog = u"wz-storeroom"_s;
    // Parts are separated by "<>" and their place is fixed: with department and code swapped, the
    // department counts as missing. A single "<" does not separate, so the password "a<b" comes
    // through whole. Names are matched with their case, so XKH000 is not taken for xkh000.
    const Case cases[] = {
        {"no argument", 3, u"9"_s, {prog}, false, {}, {}, {}, {}, {}},
        {"code and department, no password", 3, u"9"_s,
         {prog, u"bmbh00=101<>xkh000=WZ01"_s}, true, u"101"_s, u"WZ01"_s, {}, {}, {}},
        {"with password", 3, u"9"_s, {prog, u"bmbh00=101<>xkh000=WZ01<>yhkl00=a<b"_s}, true,
         u"101"_s, u"WZ01"_s, u"a<b"_s, {}, {}},
        {"parts beyond three are ignored", 3, u"9"_s,
         {prog, u"bmbh00=101<>xkh000=WZ01<>yhkl00=pw<>zyh000=9"_s}, true, u"101"_s, u"WZ01"_s,
         u"pw"_s, {}, {}},
        {"no department", 3, u"9"_s, {prog, u"xkh000=WZ01<>bmbh00=101"_s}, false, {}, {}, {}, {},
         u"bmbh00 参数没有传送,接口启用失败"_s},
        {"no code", 9, u"8"_s, {prog, u"bmbh00=101<>XKH000=WZ01"_s}, false, {}, {}, {}, {},
         u"xkh000 参数没有传送,接口启用失败"_s},
        {"nine parts", 9, u"Z"_s,
         {prog, u"bmbh00=201<>xkh000=NK01<>yhkl00=pw<>zyh000=Z0001<>BYCS05=e"_s}, true,
         u"201"_s, u"NK01"_s, u"pw"_s, u"Z0001"_s, {}},
        {"inpatient number required under Z", 9, u"Z"_s, {prog, u"bmbh00=201<>xkh000=NK01"_s},
         false, {}, {}, {}, {}, {}},
        {"but not under 8", 9, u"8"_s, {prog, u"bmbh00=201<>xkh000=NK01"_s}, true, u"201"_s,
         u"NK01"_s, {}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, a message from an earlier row would be counted against the present one.
        scripted().clear();
        const std::optional<ExternalLaunchValues> v = c.form == 3
            ? ParseCmdLine3(c.arguments)
            : ParseCmdLine9(c.arguments, c.sysCode);
        // Stops the whole test at the first row that parses otherwise than expected; the fields
        // are compared only when there is a result.
        ASSERT_EQ(v.has_value(), c.parsed);
        if (v) {
            EXPECT_EQ(v->deptNo, c.dept);
            EXPECT_EQ(v->loginCode, c.code);
            EXPECT_EQ(v->password, c.password);
            EXPECT_EQ(v->inpatientNo, c.inpatient);
        }
        if (c.message.isEmpty()) {
            EXPECT_TRUE(scripted().entries().isEmpty());
        } else {
            EXPECT_EQ(scripted().texts(Kind::Plain), QStringList({c.message}));
        }
    }
    // Eight parts are given. The first four fill the named fields and the fifth onwards go to
    // reserved, which has five places in any case: "x" has no equals sign and gives an empty text,
    // and so does the absent ninth part.
    const std::optional<ExternalLaunchValues> nine = ParseCmdLine9(
        {prog, u"bmbh00=1<>xkh000=A<>yhkl00=<>zyh000=Z<>BYCS05=e<>BYCS06=f<>x<>BYCS08=h"_s},
        u"Z"_s);
    ASSERT_TRUE(nine);
    EXPECT_EQ(nine->reserved, QStringList({u"e"_s, u"f"_s, QString(), u"h"_s, QString()}));
}

} // namespace
