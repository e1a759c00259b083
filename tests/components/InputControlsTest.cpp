/*
 * Drives the input controls with synthetic key and mouse events and checks the text, focus, mask
 * and calendar state that result. Tests that depend on focus put their controls in a Form and
 * activate it before sending keys, since a widget reports focus only while its window is active.
 * Text rules that need no widget are checked by calling their functions directly with tables or
 * single values. Each test builds its own controls, so no state passes from one test to the next,
 * but the steps inside a test often build on the state left by the step before.
 */
#include "components/ExpandComboBox.h"
#include "components/FormKey.h"
#include "components/UserMaskEdit.h"
#include "components/VXAdvComboBox.h"
#include "components/VXAdvDatePicker.h"
#include "components/VXAdvEdit.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include "support/TestText.h"

using namespace Qt::StringLiterals;

namespace {

// A shown, active window with a few controls in tab order.
class Form : public QWidget
{
public:
    // With controls = 0 the form has only its layout, and the test adds the control it needs. Tab
    // order follows the order of creation, so anything added later comes after these edits.
    explicit Form(int controls = 3)
    {
        auto *layout = new QVBoxLayout(this);
        for (int i = 0; i < controls; ++i) {
            auto *e = new QLineEdit(this);
            e->setObjectName(u"e%1"_s.arg(i));
            layout->addWidget(e);
            edits << e;
        }
    }

    // Returns false when the window does not become active in time. Callers wrap it in
    // ASSERT_TRUE, because the focus checks that follow mean nothing in an inactive window.
    bool activate()
    {
        show();
        activateWindow();
        return QTest::qWaitForWindowActive(this);
    }

    // In tab order; the form owns the edits as their parent, the list only points at them.
    QList<QLineEdit *> edits;
};

// ---------------------------------------------------------------------------------------
// TUserMaskEdit

TEST(UserMaskEdit, SettingTheKindsKeepsTheNewlyAddedOnes)
{
    // from is the set before the change, to the set asked for, kept what remains after conflicts
    // are settled.
    struct Case
    {
        TUserMaskType from;
        TUserMaskType to;
        TUserMaskType kept;
    };
    // A newly added kind pushes out the old kinds it cannot stand beside: uvInt to uvInt | uvDate
    // adds uvDate, so uvInt goes. Kinds that agree all stay, as in uvInt | uvFloat plus uvLetter.
    // In the fifth row uvLowerLetter replaces uvLetter while uvInt remains.
    const Case cases[] = {
        {uvInt, uvInt | uvDate, uvDate},
        {uvDate, uvDate | uvInt, uvInt},
        {uvDate, uvDate | uvMinusFloat, uvMinusFloat},
        {uvInt | uvFloat, uvInt | uvFloat | uvLetter, uvInt | uvFloat | uvLetter},
        {uvLetter | uvInt, uvLetter | uvInt | uvLowerLetter, uvInt | uvLowerLetter},
        {uvLowerLetter, uvLowerLetter | uvUperLetter | uvMinusInt, uvMinusInt | uvUperLetter},
        {uvInt | uvLetter, uvLetter, uvLetter}, // removing only
        {{}, uvInt | uvFloat, uvInt | uvFloat},
    };
    for (const Case &c : cases)
        EXPECT_EQ(normalizeUserMaskType(c.from, c.to), c.kept) << int(c.from) << "->" << int(c.to);

    TUserMaskEdit edit;
    edit.setUserMaskType(uvInt);
    edit.setUserMaskType(uvInt | uvDate);
    EXPECT_EQ(edit.UserMaskType(), TUserMaskType(uvDate));
    EXPECT_EQ(utf8(edit.EditMask()), "!0000\\-00\\-00;1;_");
    EXPECT_FALSE(edit.inputMask().isEmpty());
    // The same set as in the call before, yet the other kind wins: the edit now holds uvDate, so
    // uvInt counts as the new one. The date mask must go with its kind.
    edit.setUserMaskType(uvDate | uvInt);
    EXPECT_EQ(edit.UserMaskType(), TUserMaskType(uvInt));
    EXPECT_EQ(utf8(edit.EditMask()), "");
    EXPECT_TRUE(edit.inputMask().isEmpty());
}

TEST(UserMaskEdit, TypedCharacters)
{
    // maxLength 0 means that the test sets no limit.
    struct Case
    {
        TUserMaskType type;
        int maxLength;
        QString typed;
        QString text;
    };
    // Characters are judged one by one, not as a number: uvMinusFloat lets "1-2.3." through whole,
    // and uvMinusInt drops only the dot, so "-1.5" becomes "-15". The one-case letter kinds
    // convert letters instead of refusing them, so "AbZ9" gives "abz" without the digit. An empty
    // set filters nothing.
    const Case cases[] = {
        {uvInt, 6, u"1234567"_s, u"123456"_s},
        {uvInt, 6, u"12a-.3"_s, u"123"_s},
        {uvMinusFloat, 0, u"1-2.3."_s, u"1-2.3."_s},
        {uvMinusInt, 0, u"-1.5"_s, u"-15"_s},
        {uvFloat, 0, u"-1.5"_s, u"1.5"_s},
        {uvUperLetter, 0, u"a1B"_s, u"AB"_s},
        {uvLowerLetter, 0, u"AbZ9"_s, u"abz"_s},
        {uvLetter | uvInt, 0, u"aB3-"_s, u"aB3"_s},
        {{}, 0, u"a-1,%"_s, u"a-1,%"_s},
    };
    for (const Case &c : cases) {
        TUserMaskEdit edit;
        edit.setUserMaskType(c.type);
        if (c.maxLength > 0)
            edit.setMaxLength(c.maxLength);
        QTest::keyClicks(&edit, c.typed);
        EXPECT_EQ(utf8(edit.text()), utf8(c.text)) << utf8(c.typed);
    }

    // Backspace still works at the limit, also with a selection.
    TUserMaskEdit edit;
    edit.setUserMaskType(uvInt);
    edit.setMaxLength(6);
    QTest::keyClicks(&edit, u"123456"_s);
    // Removing one character frees one place, so the 9 typed next is accepted and the edit is full
    // again.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(utf8(edit.text()), "12345");
    QTest::keyClicks(&edit, u"9"_s);
    EXPECT_EQ(utf8(edit.text()), "123459");
    edit.selectAll();
    QTest::keyClicks(&edit, u"7"_s); // full: refused even over a selection
    EXPECT_EQ(utf8(edit.text()), "123459");
    // Clipboard keys type control characters, which are refused.
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(utf8(edit.text()), "123459");
}

TEST(UserMaskEdit, DoubleClickOpensTheCalendarAtTheTypedDate)
{
    Form form(0);
    auto *edit = new TUserMaskEdit(&form);
    form.layout()->addWidget(edit);
    edit->setMinimumWidth(160);
    edit->setUserMaskType(uvDate);
    ASSERT_TRUE(form.activate());
    // The picker keeps one calendar, so this pointer serves for both openings below.
    QCalendarWidget *calendar = edit->datePicker()->calendarWidget();

    edit->setText(u"2024-03-15"_s);
    QTest::mouseDClick(edit, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(calendar->isVisible());
    EXPECT_EQ(calendar->selectedDate(), QDate(2024, 3, 15));
    // The edit gives up its frame while the calendar is open and gets it back on closing.
    EXPECT_FALSE(edit->hasFrame());
    // Picking a day closes the calendar and writes the date.
    calendar->setSelectedDate(QDate(2024, 3, 20));
    // The key goes to the table inside the calendar, which is the widget that handles keys for the
    // day grid.
    QTest::keyClick(calendar->findChild<QTableView *>(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_EQ(utf8(edit->text()), "2024-03-20");
    EXPECT_TRUE(edit->hasFrame());
    EXPECT_FALSE(edit->datePicker()->isVisible());

    // An invalid date opens the calendar at the picker's previous date.
    edit->setText(u"2024-13-45"_s);
    // Month 13 makes no valid date, so the picker still holds 20 March from the pick above. Escape
    // then puts that date in the edit in place of the invalid text.
    QTest::mouseDClick(edit, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(calendar->isVisible());
    EXPECT_EQ(calendar->selectedDate(), QDate(2024, 3, 20));
    QTest::keyClick(calendar->findChild<QTableView *>(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(utf8(edit->text()), "2024-03-20");
}

// ---------------------------------------------------------------------------------------
// TExpandComboBox, TVXAdvComboBox

TEST(ExpandComboBox, ValuesRunParallelToTheItems)
{
    TExpandComboBox box;
    box.addItems({u"编码"_s, u"名称"_s, u"拼音首码"_s, u"五笔首码"_s});
    box.setValues({u"svBM"_s, u"svMC"_s, u"svPYM"_s, u"svWBM"_s});
    // Index 2 selects the third item and so the third value, "svPYM".
    box.setCurrentIndex(2);
    EXPECT_EQ(utf8(box.currentValue()), "svPYM");
    QStringList copy{u"x"_s};
    box.setValues(copy);
    copy << u"y"_s; // a copy, not shared
    EXPECT_EQ(box.Values().size(), 1);
    // Item 2 is still current but only one value is left, so the answer is an empty string and not
    // an access past the end.
    EXPECT_EQ(utf8(box.currentValue()), "");

    TVXAdvComboBox adv;
    adv.addItems({u"内科"_s, u"外科"_s});
    adv.setItemsId({u"201"_s, u"202"_s});
    adv.setCurrentIndex(1);
    EXPECT_EQ(utf8(adv.currentId()), "202");
}

// ---------------------------------------------------------------------------------------
// TFormKey

TEST(FormKey, OnlyOnePerWindow)
{
    Form form;
    auto *first = new TFormKey(&form);
    try {
        // The constructor throws, so no object remains: the base part is destroyed during
        // unwinding and leaves the form's children, which the count of one below confirms.
        new TFormKey(&form);
        FAIL() << "a second TFormKey was created";
    } catch (const std::logic_error &e) {
        EXPECT_STREQ(e.what(), "TFormKey can have only one instance per form");
    }
    EXPECT_EQ(form.findChildren<TFormKey *>().size(), 1);
    // Deleting the first instance frees the place for another; the form owns the new one.
    delete first;
    EXPECT_NO_THROW(new TFormKey(&form));
}

TEST(FormKey, EnterAndArrowsMoveTheFocus)
{
    Form form;
    auto *keys = new TFormKey(&form);
    ASSERT_TRUE(form.activate());
    form.edits[0]->setFocus();
    // Counts Enter presses that reach the edit itself, to show that moving the focus does not
    // swallow the key.
    int returns = 0;
    QObject::connect(form.edits[0], &QLineEdit::returnPressed, [&returns] { ++returns; });

    QTest::keyClick(form.edits[0], Qt::Key_Return); // not active yet
    EXPECT_TRUE(form.edits[0]->hasFocus());
    EXPECT_EQ(returns, 1);

    keys->Active = true;
    QTest::keyClick(form.edits[0], Qt::Key_Return);
    EXPECT_TRUE(form.edits[1]->hasFocus());
    EXPECT_EQ(returns, 2); // the key itself still reached the edit
    EXPECT_TRUE(keys->focusWasEdit());
    QTest::keyClick(form.edits[1], Qt::Key_Down);
    EXPECT_TRUE(form.edits[2]->hasFocus());
    QTest::keyClick(form.edits[2], Qt::Key_Up);
    EXPECT_TRUE(form.edits[1]->hasFocus());

    // Each option enables its own keys only: with moEnter the arrows leave the focus alone, with
    // moUpDn Enter does.
    keys->Options = moEnter;
    QTest::keyClick(form.edits[1], Qt::Key_Down);
    EXPECT_TRUE(form.edits[1]->hasFocus());
    keys->Options = moUpDn;
    QTest::keyClick(form.edits[1], Qt::Key_Return);
    EXPECT_TRUE(form.edits[1]->hasFocus());
}

// ---------------------------------------------------------------------------------------
// TVXAdvEdit

TEST(VXAdvEdit, TextRules)
{
    // Zeros are added on the left up to the length, and longer text is not cut. A minus sign is
    // not counted, so "-5" at length 3 becomes the four characters "-005".
    EXPECT_EQ(utf8(vxFixLengthText(u"5"_s, 3)), "005");
    EXPECT_EQ(utf8(vxFixLengthText(u"1234"_s, 3)), "1234");
    EXPECT_EQ(utf8(vxFixLengthText(u"-5"_s, 3)), "-005");
    EXPECT_EQ(utf8(vxFixLengthText(QString(), 2)), "00");
    EXPECT_EQ(utf8(vxClearTrailingZeros(u"12.50"_s)), "12.5");
    EXPECT_EQ(utf8(vxClearTrailingZeros(u"12.00"_s)), "12");
    // Zeros are dropped only after a decimal point, so whole numbers keep theirs.
    EXPECT_EQ(utf8(vxClearTrailingZeros(u"100"_s)), "100");
    EXPECT_EQ(utf8(vxLeaveFloatText(u"100"_s, 2, true)), "100");
    // The last argument decides whether a zero value becomes empty text or "0".
    EXPECT_EQ(utf8(vxLeaveFloatText(u"0.00"_s, 2, true)), "");
    EXPECT_EQ(utf8(vxLeaveFloatText(u"0.00"_s, 2, false)), "0");
    EXPECT_EQ(utf8(vxLeaveFloatText(u"3.14159"_s, 2, true)), "3.14");
}

TEST(VXAdvEdit, EnteringAndLeaving)
{
    Form form(1);
    auto *edit = new TVXAdvEdit(&form);
    form.layout()->addWidget(edit);
    ASSERT_TRUE(form.activate());
    // Focus goes to the other edit first, so that the tested edit gets a real focus-in even when
    // it already had the focus.
    auto enter = [&] {
        form.edits[0]->setFocus();
        edit->setFocus(Qt::TabFocusReason);
    };
    auto leave = [&] { form.edits[0]->setFocus(Qt::TabFocusReason); };

    edit->EditType = etFloat;
    edit->Precision = 2;
    edit->setText(u"12.50"_s);
    enter();
    EXPECT_EQ(utf8(edit->text()), "12.5");
    // The text is set while the edit has the focus, so the rule for leaving is what turns "0.00"
    // into nothing.
    edit->setText(u"0.00"_s);
    leave();
    EXPECT_EQ(utf8(edit->text()), "");
    edit->ZeroToEmpty = false;
    edit->setText(u"7.10"_s);
    enter();
    leave();
    EXPECT_EQ(utf8(edit->text()), "7.1");

    edit->EditType = etNumeric;
    edit->setText(u"5"_s);
    enter();
    EXPECT_EQ(utf8(edit->text()), "005");
    // The letter and the dot are refused and the 1 is appended to "005"; typing does not cut the
    // text back to three characters.
    QTest::keyClicks(edit, u"a.1"_s); // numbers only
    EXPECT_EQ(utf8(edit->text()), "0051");

    edit->EditType = etString;
    edit->AutoBmMc = true;
    edit->Bm = u"201"_s;
    edit->Mc = u"内科"_s;
    // The edit still has the focus from the numeric steps, so this call leaves it once before
    // entering again.
    enter();
    EXPECT_EQ(utf8(edit->text()), "201");
    leave();
    EXPECT_EQ(utf8(edit->text()), "内科");

    edit->AutoBmMc = false;
    edit->EnterToTab = true;
    enter();
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(form.edits[0]->hasFocus()); // wrapped round to the first control
}

// ---------------------------------------------------------------------------------------
// TVXAdvDatePicker

TEST(VXAdvDatePicker, WeeksRunFromMondayWithChineseDayNames)
{
    TVXAdvDatePicker picker;
    QCalendarWidget *calendar = picker.calendarWidget();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->firstDayOfWeek(), Qt::Monday);
    // The day names are read from the calendar's inner table, where row 0 holds the headings.
    auto *view = calendar->findChild<QTableView *>();
    ASSERT_NE(view, nullptr);
    QStringList names;
    const QAbstractItemModel *model = view->model();
    for (int c = 0; c < model->columnCount(); ++c) {
        const QString name = model->data(model->index(0, c)).toString();
        // Columns without a heading, such as the one for week numbers, are skipped so that just
        // the day names are compared, in order.
        if (!name.isEmpty())
            names << name;
    }
    EXPECT_EQ(names, (QStringList{u"一"_s, u"二"_s, u"三"_s, u"四"_s, u"五"_s, u"六"_s, u"日"_s}));
}

} // namespace
