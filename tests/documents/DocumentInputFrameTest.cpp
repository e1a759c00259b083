// The input frame on a bare window with out-document lines: the tool bar's focus, the
// line grid it builds, the navigator over the lines, Enter's walk to the next typed
// column, the showing of a failed check and the focus after a lookup.
#include "components/InputEditBDE.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/DocumentInputFrame.h"
#include "documents/OutDocumentGridDelegate.h"
#include "documents/OutDocumentLineModel.h"
#include "support/ScriptedPresenter.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

using Kind = ScriptedPresenter::Kind;

struct Probe
{
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    DocumentInputFrame *frame = new DocumentInputFrame(window.get());
    OutDocumentLineModel *lines = new OutDocumentLineModel(window.get());
    QLineEdit *header = nullptr;
    WzDataGrid *grid = nullptr;

    explicit Probe(DocumentInputFrame::ButtonFocus focus = DocumentInputFrame::ButtonFocus::None)
    {
        QVBoxLayout *layout = frame->addToolBar({{u"TBtnAdd", u"增加(&A)", nullptr},
                                                 {u"TBtnSave", u"保存(&S)", nullptr},
                                                 {u"TBtnHelp", u"帮助(&H)", nullptr, false}},
                                                focus);
        header = new QLineEdit(window.get());
        layout->addWidget(header);
        grid = frame->addLineGrid(layout,
                                  {ReadOnlyColumn(u"WZMC00"_s, u"物资名称"_s, 200),
                                   WzGridColumn {u"WZXH00"_s, u"型号"_s, 80},
                                   ReadOnlyColumn(u"WZDW00"_s, u"单位"_s, 50),
                                   NumberColumn(u"CRKSL0"_s, u"数量"_s, 70),
                                   WzGridColumn {u"PH0000"_s, u"批号"_s, 90},
                                   WzGridColumn {u"BZ0000"_s, u"备注"_s, 120}},
                                  lines, new OutDocumentGridDelegate(lines, window.get()),
                                  u"PnlGrid"_s);
        lines->setLines({OutDocumentLine {}, OutDocumentLine {}, OutDocumentLine {}});
        window->resize(800, 400);
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    QString field() const { return frame->currentField(); }
};

bool typedField(const QString &name)
{
    const auto field = ckFieldByName(name);
    return field && OutDocumentLineModel::isTypedField(*field);
}

} // namespace

// The frame's own buttons never take the focus and are at least 64 wide; a window that
// keeps tool buttons as they are by themselves gets them that way.
TEST(DocumentInputFrameTest, ToolButtonsTakeTheFocusAsAsked)
{
    const struct
    {
        DocumentInputFrame::ButtonFocus focus;
        Qt::FocusPolicy policy;
        int minimumWidth;
    } cases[] = {{DocumentInputFrame::ButtonFocus::None, Qt::NoFocus, 64},
                 {DocumentInputFrame::ButtonFocus::Tab, Qt::TabFocus, 0}};
    for (const auto &c : cases) {
        Probe p(c.focus);
        for (const QString &name : {u"TBtnAdd"_s, u"TBtnSave"_s}) {
            QToolButton *b = p.frame->button(name);
            ASSERT_NE(b, nullptr) << name.toStdString();
            EXPECT_EQ(b->focusPolicy(), c.policy) << name.toStdString();
            EXPECT_EQ(b->minimumWidth(), c.minimumWidth) << name.toStdString();
        }
        EXPECT_FALSE(p.frame->button(u"TBtnHelp"_s)->isVisible());
    }
}

// The line grid is "DBGridEh1" in its own panel below the header, over the lines, and
// the frame works on it.
TEST(DocumentInputFrameTest, LineGridStandsInItsPanel)
{
    Probe p;
    ASSERT_NE(p.grid, nullptr);
    EXPECT_EQ(p.grid->objectName(), u"DBGridEh1"_s);
    EXPECT_EQ(p.frame->grid(), p.grid);
    ASSERT_NE(p.frame->gridArea(), nullptr);
    EXPECT_EQ(p.frame->gridArea()->objectName(), u"PnlGrid"_s);
    EXPECT_EQ(p.grid->parentWidget(), p.frame->gridArea());
    EXPECT_GT(p.frame->gridArea()->y(), p.header->y());
    EXPECT_EQ(p.grid->gridModel()->rowCount(), 3);
    // A cell opens on any key typed into it.
    EXPECT_TRUE(p.grid->editTriggers().testFlag(QAbstractItemView::AnyKeyPressed));
}

// The navigator moves the cursor over the lines and keeps its column.
TEST(DocumentInputFrameTest, NavigatorKeepsTheColumn)
{
    Probe p;
    p.frame->addLineNavigator();
    p.frame->toCell(0, u"PH0000"_s);
    const struct
    {
        const char16_t *button;
        int row;
    } steps[] = {{u"NavNext", 1}, {u"NavLast", 2}, {u"NavPrior", 1}, {u"NavFirst", 0}};
    for (const auto &s : steps) {
        auto *b = p.window->findChild<QToolButton *>(QString::fromUtf16(s.button));
        ASSERT_NE(b, nullptr);
        b->click();
        EXPECT_EQ(p.frame->currentRow(), s.row) << QString::fromUtf16(s.button).toStdString();
        EXPECT_EQ(p.field(), u"PH0000"_s);
    }
}

// Enter on a column goes right to the next typed column shown; a hidden one is passed
// over, and from the last there is none.
TEST(DocumentInputFrameTest, NextTypedColumn)
{
    Probe p;
    p.frame->toCell(1, u"WZMC00"_s);
    ASSERT_TRUE(p.frame->toNextColumn(typedField));
    EXPECT_EQ(p.field(), u"WZXH00"_s);
    ASSERT_TRUE(p.frame->toNextColumn(typedField));
    EXPECT_EQ(p.field(), u"CRKSL0"_s);
    ShowGridField(*p.grid, u"PH0000"_s, false);
    ASSERT_TRUE(p.frame->toNextColumn(typedField));
    EXPECT_EQ(p.field(), u"BZ0000"_s);
    EXPECT_EQ(p.frame->currentRow(), 1);
    EXPECT_FALSE(p.frame->toNextColumn(typedField));
    EXPECT_EQ(p.field(), u"BZ0000"_s);
}

// A failed check: its warning, then the focus to the header control it names, else to
// the cell; no warning for an empty message.
TEST(DocumentInputFrameTest, ProblemShowsItsWarningAndPlace)
{
    Probe p;
    scripted().clear();
    EXPECT_FALSE(p.frame->showProblem(u"请输入仓库!"_s, p.header, 2, u"CRKSL0"_s));
    EXPECT_EQ(scripted().texts(Kind::Warning), QStringList {u"请输入仓库!"_s});
    EXPECT_EQ(QApplication::focusWidget(), p.header);

    scripted().clear();
    EXPECT_FALSE(p.frame->showProblem(QString(), nullptr, 2, u"CRKSL0"_s));
    EXPECT_TRUE(scripted().texts().isEmpty());
    EXPECT_EQ(p.frame->currentRow(), 2);
    EXPECT_EQ(p.field(), u"CRKSL0"_s);
}

// Leaving a cell lookup otherwise than by Enter hides it and gives the grid the focus,
// or leaves the focus where it went for a window that asks so.
TEST(DocumentInputFrameTest, LeavingALookupTakesTheFocusAsAsked)
{
    for (const bool toGrid : {true, false}) {
        Probe p;
        TInputEditBDE *lookup = p.frame->addCellLookup(p.frame->gridArea(), u"IEdtWZMC"_s, 500, 2);
        int leftRow = -1;
        p.frame->setLookupLeft([&leftRow](TInputEditBDE *, int row, bool) { leftRow = row; });
        p.frame->lookupLeftToGrid = toGrid;
        p.frame->toCell(1, u"WZMC00"_s);
        p.frame->openCellLookup(lookup);
        ASSERT_TRUE(p.frame->lookupOpen());
        p.header->setFocus();
        p.frame->leaveLookup(false);
        EXPECT_EQ(leftRow, 1);
        EXPECT_FALSE(p.frame->lookupOpen());
        EXPECT_EQ(QApplication::focusWidget(), toGrid ? static_cast<QWidget *>(p.grid) : p.header)
            << toGrid;
    }
}
