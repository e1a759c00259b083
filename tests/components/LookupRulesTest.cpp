/*
 * Checks the free functions behind a lookup edit: which keys and characters it takes, when letting
 * go of a key opens the popup, and where the popup, its columns, colours and captions end up.
 * Every call gets its whole input as arguments and only the returned value is compared, so no
 * widget or database is needed and the tests share no state. The key tests follow one keystroke in
 * order: key down, the character it makes, then key up. Most tests are tables of cases, and a
 * failing row prints its own input.
 */
#include "components/LookupRules.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr auto kNone = Qt::NoModifier;
// Qt gives a key on the numeric pad the same code as its twin on the main keyboard; only this
// modifier tells them apart. Key_Period passes with it and is dropped without it.
constexpr auto kPad = Qt::KeypadModifier;

TEST(LookupRules, KeyDownsThatReachTheEdit)
{
    struct Case
    {
        int key;
        Qt::KeyboardModifiers mods;
        bool passes;
    };
    const Case cases[] = {
        {Qt::Key_Return, kNone, true},  {Qt::Key_Enter, kPad, true},   {Qt::Key_Space, kNone, true},
        {Qt::Key_Left, kNone, true},    {Qt::Key_Down, kNone, true},   {Qt::Key_Delete, kNone, true},
        {Qt::Key_7, kNone, true},       {Qt::Key_7, kPad, true},       {Qt::Key_Q, kNone, true},
        {Qt::Key_F1, kNone, true},      {Qt::Key_F12, kNone, true},    {Qt::Key_Asterisk, kPad, true},
        {Qt::Key_Plus, kPad, true},     {Qt::Key_Comma, kPad, true},   {Qt::Key_Minus, kPad, true},
        {Qt::Key_Period, kPad, true},   {Qt::Key_Slash, kPad, true},
        // Not on the numeric pad, or not listed: dropped.
        {Qt::Key_Period, kNone, false}, {Qt::Key_Minus, kNone, false}, {Qt::Key_Backspace, kNone, false},
        {Qt::Key_Up, kNone, false},     {Qt::Key_Right, kNone, false}, {Qt::Key_Home, kNone, false},
        {Qt::Key_End, kNone, false},    {Qt::Key_PageUp, kNone, false}, {Qt::Key_Insert, kNone, false},
        {Qt::Key_F13, kNone, false},    {Qt::Key_Apostrophe, kNone, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(lookupKeyDownPasses(c.key, c.mods), c.passes) << std::hex << c.key;
}

TEST(LookupRules, CharactersTheEditTakes)
{
    // Holds both ends of the ranges 0-9, a-z and A-Z, so a bound that is off by one fails here.
    for (QChar c : u"\r %.09azAZ"_s)
        EXPECT_TRUE(lookupCharAccepted(c)) << int(c.unicode());
    // 纱 and the full-width ａ are letters to QChar::isLetter(), so a rule built on that call would
    // fail here: only the ASCII letters count. The underscore is refused although the percent sign
    // is taken.
    for (QChar c : u"\b\x1b\x16',;-_*纱ａ"_s)
        EXPECT_FALSE(lookupCharAccepted(c)) << int(c.unicode());
}

TEST(LookupRules, KeyUpOpensThePopup)
{
    struct Case
    {
        int key;
        Qt::KeyboardModifiers mods;
        QChar last;
        bool enterBh;
        bool unique;
        bool opens;
    };
    // Either the key or the last character can open the popup. Key_3 on the pad does so with a
    // null character, while Key_Shift does so only through the 'A' typed before it. Return depends
    // on the two flags: of its three rows only enterBh without unique opens.
    const Case cases[] = {
        {Qt::Key_A, kNone, u'a', false, false, true},
        {Qt::Key_5, kNone, u'%', false, false, true},      // Shift+5 let go after Shift
        {Qt::Key_Period, kNone, u'.', false, false, true},
        {Qt::Key_3, kPad, QChar(), false, false, true},
        {Qt::Key_Space, kNone, u' ', false, false, true},
        {Qt::Key_Shift, kNone, u'A', false, false, true},   // capital letter, Shift released last
        {Qt::Key_Return, kNone, u'\r', false, false, false},
        {Qt::Key_Return, kNone, u'\r', true, false, true},  // code-entry mode, no unique row
        {Qt::Key_Return, kNone, u'\r', true, true, false},
        {Qt::Key_Comma, kNone, u',', false, false, false},
        {Qt::Key_Left, kNone, QChar(), false, false, false},
        {Qt::Key_Plus, kPad, u'+', false, false, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(lookupKeyUpOpens(c.key, c.mods, c.last, c.enterBh, c.unique), c.opens)
            << std::hex << c.key << " " << int(c.last.unicode());
}

TEST(LookupRules, ModifiersAndCodeKeys)
{
    EXPECT_TRUE(lookupModifierHeld(Qt::Key_A, Qt::ShiftModifier));
    EXPECT_TRUE(lookupModifierHeld(Qt::Key_1, Qt::ControlModifier));
    EXPECT_TRUE(lookupModifierHeld(Qt::Key_Shift, Qt::ShiftModifier | Qt::AltModifier));
    // A modifier key reports its own modifier while it is down, and that must not count as a
    // second key being held. Shift alone gives false; Shift with Alt, above, gives true.
    EXPECT_FALSE(lookupModifierHeld(Qt::Key_Shift, Qt::ShiftModifier));
    EXPECT_FALSE(lookupModifierHeld(Qt::Key_Control, Qt::ControlModifier));
    // The keypad flag says where a key sits, not that another key is down.
    EXPECT_FALSE(lookupModifierHeld(Qt::Key_A, Qt::KeypadModifier));

    EXPECT_TRUE(lookupKeyUpKeepsCode(Qt::Key_A, kNone));
    EXPECT_TRUE(lookupKeyUpKeepsCode(Qt::Key_4, kPad));
    EXPECT_TRUE(lookupKeyUpKeepsCode(Qt::Key_Period, kPad));
    // The main keyboard's period does not keep the code here, although the same key opens the
    // popup in the key-up test above.
    EXPECT_FALSE(lookupKeyUpKeepsCode(Qt::Key_Period, kNone));
    EXPECT_FALSE(lookupKeyUpKeepsCode(Qt::Key_Space, kNone));

    EXPECT_EQ(lookupRowPickDigit(Qt::Key_2, Qt::ControlModifier), 2);
    // 0 is a valid pick, so a caller has to compare with -1 and not test the result for being
    // non-zero.
    EXPECT_EQ(lookupRowPickDigit(Qt::Key_0, Qt::ControlModifier | Qt::KeypadModifier), 0);
    EXPECT_EQ(lookupRowPickDigit(Qt::Key_2, kNone), -1);
    EXPECT_EQ(lookupRowPickDigit(Qt::Key_A, Qt::ControlModifier), -1);
}

TEST(LookupRules, PopupPlacement)
{
    const QSize screen(1024, 768);
    const QSize popup(400, 289);
    struct Case
    {
        QPoint corner;
        QRect rect;
    };
    // The corner is the lower left of an edit 20 high; the popup sits 1 to the left and 2 up from
    // it, so (100, 200) gives (99, 198). At x 700 the right side would reach 699 + 400 = 1099,
    // beyond 1024, so left becomes 1024 - 400 = 624. At y 600 the bottom would reach 598 + 289 =
    // 887, beyond 768, so the popup goes above.
    const Case cases[] = {
        {{100, 200}, {99, 198, 400, 289}},
        {{700, 200}, {624, 198, 400, 289}},   // moved left to stay on the screen
        {{100, 600}, {99, 600 - 20 - 289 - 2, 400, 289}}, // opens above the edit
        {{0, 200}, {1, 198, 400, 289}},       // a negative left becomes 1
    };
    for (const Case &c : cases)
        EXPECT_EQ(lookupPopupRect(c.corner, 20, popup, screen), c.rect) << c.corner.x() << "," << c.corner.y();
    // The popup is wider than this screen: moving it left gives 300 - 400 = -100. The lower bound
    // of 1 must therefore be applied after the move.
    EXPECT_EQ(lookupPopupRect({100, 200}, 20, popup, QSize(300, 768)).left(), 1);
}

TEST(LookupRules, FittedColumnWidths)
{
    // Widths scale by 200 / 400, and a column of width 0 stays hidden.
    EXPECT_EQ(fitColumnWidths({100, 0, 300}, 200), (QList<int>{50, 0, 150}));
    // 100 / 3 is cut to 33, and the last column takes the remainder so that the sum is exactly
    // 100.
    EXPECT_EQ(fitColumnWidths({1, 1, 1}, 100), (QList<int>{33, 33, 34}));
    // With a total of 0 there is nothing to scale by, so the widths must come back unchanged
    // instead of being divided by zero.
    EXPECT_EQ(fitColumnWidths({0, 0}, 100), (QList<int>{0, 0}));
}

// Without widths of the user's own: no column narrower than its design or than what it
// shows (up to the cap); room left over is shared out; too little room scrolls.
TEST(LookupRules, ColumnsAsWideAsWhatTheyShow)
{
    // The needed widths are 100 and 90; the middle column has design width 0 and stays hidden
    // despite its content of 500. The 400 available are shared in proportion: 400 * 100 / 190 is
    // cut to 210, and the last column gets the other 190.
    EXPECT_EQ(fitContentColumnWidths({100, 0, 40}, {60, 500, 90}, 400, 320),
              (QList<int>{210, 0, 190}));
    EXPECT_EQ(fitContentColumnWidths({100, 40}, {60, 90}, 150, 320), (QList<int>{100, 90}));
    // The content of 900 is capped at 320. The sum of 410 still exceeds 300, and nothing is
    // shrunk.
    EXPECT_EQ(fitContentColumnWidths({100, 40}, {900, 90}, 300, 320), (QList<int>{320, 90}));
}

TEST(LookupRules, ShowAllFieldsShowsOnlyTheSearchedInitials)
{
    TQueryOption o;
    o.addField(u"a.WZMC00"_s, u"名称"_s, 100);
    // In lower case on purpose: InputFieldBM is set in upper case, and the column must still be
    // recognised.
    o.addField(u"wzdmbm"_s, u"编码"_s, 60);
    o.addField(u"PYSM00"_s, u"拼音"_s, 60);
    o.addField(u"WBSM00"_s, u"五笔"_s, 60);
    o.InputFieldBM = u"WZDMBM"_s;
    o.InputFieldMC = u"WZMC00"_s;
    o.InputFieldPYM = u"PYSM00"_s;
    o.InputFieldWBM = u"WBSM00"_s;
    auto states = [&o](TSRMValue f) {
        QList<int> out; // -1 untouched, 1 hidden, 0 shown
        for (int i = 0; i < 4; ++i) {
            // An empty optional means the rule has no say about the column, which differs from a
            // value of false, meaning show it.
            const auto h = showAllFieldsHides(o, i, f);
            out << (h ? int(*h) : -1);
        }
        return out;
    };
    EXPECT_EQ(states(svPYM), (QList<int>{-1, 1, 0, 1}));
    EXPECT_EQ(states(svBM), (QList<int>{-1, 0, 1, 1}));
    EXPECT_EQ(states(svMC), (QList<int>{-1, 1, 1, 1}));
    EXPECT_EQ(states(svALL), (QList<int>{-1, 1, 1, 1}));
}

TEST(LookupRules, RowColours)
{
    // The text is a decimal number with red in the lowest byte: 255 is red, 16711680 = 255 * 65536
    // is blue, and 32768 = 128 * 256 is a green of 128.
    EXPECT_EQ(lookupRowColour(u"255"_s), QColor(255, 0, 0));
    EXPECT_EQ(lookupRowColour(u" 16711680 "_s), QColor(0, 0, 255));
    EXPECT_EQ(lookupRowColour(u"32768"_s), QColor(0, 128, 0));
    // Zero means no colour rather than black, just like empty or non-numeric text.
    EXPECT_FALSE(lookupRowColour(u"0"_s));
    EXPECT_FALSE(lookupRowColour(QString()));
    EXPECT_FALSE(lookupRowColour(u"red"_s));
}

TEST(LookupRules, ButtonsStepThroughModesAndFields)
{
    QStringList modes;
    TPPFXValue m = pvXHPP;
    // One step more than there are modes, so the last caption proves that the cycle returns to its
    // start.
    for (int i = 0; i < 4; ++i, m = nextMatchMode(m))
        modes << matchModeButtonCaption(m);
    EXPECT_EQ(modes, (QStringList{u"向后"_s, u"前后"_s, u"完全"_s, u"向后"_s}));
    QStringList fields;
    TSRMValue f = svBM;
    for (int i = 0; i < 6; ++i, f = nextSearchField(f))
        fields << searchFieldButtonCaption(f);
    EXPECT_EQ(fields, (QStringList{u"编码"_s, u"名称"_s, u"拼音"_s, u"五笔"_s, u"所有"_s, u"编码"_s}));
    EXPECT_EQ(matchModeMenuCaption(pvQHPP), u"前后模糊匹配"_s);
    EXPECT_EQ(searchFieldMenuCaption(svWBM), u"五笔码"_s);
}

} // namespace
