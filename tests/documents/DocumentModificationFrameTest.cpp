// The frame of the modification windows, over rows the test makes up: what it builds,
// how typed quantities and types are taken and flagged, and how a type change is saved.
#include "common/db/DbError.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentModificationFrame.h"
#include "documents/EditableQueryModel.h"
#include "documents/PickListDelegate.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QDateEdit>
#include <QTest>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

// Stands in for a concrete window: its documents and lines come from literal values lists rather
// than tables, and its three overrides supply the quantity check, the amount and the lines query.
// The public members open up protected state and calls of the frame, so that a test can drive each
// step by itself.
class ProbeModification : public DocumentModificationFrame
{
public:
    explicit ProbeModification(bool outNames)
        : DocumentModificationFrame(u"frmProbe"_s, u"测试单修改"_s, nullptr)
    {
        QToolBar *toolBar = MakeWindowToolBar(this);
        AddToolButton(toolBar, u"TBtnRefresh"_s, u"刷新(&R)"_s, this, &ProbeModification::refresh);
        AddToolButton(toolBar, u"TBtnOption"_s, u"选项(&O)"_s, this,
                      &ProbeModification::TBtnOptionClick);
        ModificationFrameSetup setup;
        setup.heading = u"测 试 单 修 改"_s;
        setup.dateCaption = u"确认日期"_s;
        // Cells hold the code and the pick list pairs it with a label, so the tests type and
        // compare "01" or "02", not the Chinese text.
        WzGridColumn type = EditableColumn(ReadOnlyColumn(u"RCKLX0"_s, u"类型"_s, 100));
        type.pickList = {{u"01"_s, u"采购入库"_s}, {u"02"_s, u"捐赠入库"_s}};
        setup.listColumns = {ReadOnlyColumn(u"RCKDH0"_s, u"单号"_s, 100), type};
        setup.lineColumns = {ReadOnlyColumn(u"WZMC00"_s, u"物品名称"_s, 133),
                             NumberColumn(u"CGJ000"_s, u"单价"_s, 69),
                             NumberColumn(u"CRKSL0"_s, u"数量"_s, 60),
                             EditableColumn(NumberColumn(u"CXSL00"_s, u"修改数量"_s, 70)),
                             NumberColumn(u"ZJE000"_s, u"金额"_s, 80),
                             EditableColumn(ReadOnlyColumn(u"BZ0000"_s, u"备注"_s, 120))};
        // These are the two line columns made editable above; keep both lists in step when adding
        // one. Typing into WZMC00, which is in neither, is refused.
        setup.lineFields = {u"CXSL00"_s, u"BZ0000"_s};
        setup.outDocumentNames = outNames;
        buildFrame(toolBar, setup);
    }

    void refresh()
    {
        // RCKLX0OLD starts equal to RCKLX0 in both rows. It holds the type as stored, while RCKLX0
        // takes what is typed.
        readDocuments({u"select * from (values (21::bigint, 'R0021', '01', '01'),"
                       " (22::bigint, 'R0022', '02', '02')) as t(RCKID0, RCKDH0, RCKLX0, RCKLX0OLD)"
                       " order by RCKID0"_s,
                       {}});
        m_reading = false;
        // Must be set before readLines, which loads the lines of this row; -1 stands for no
        // document and leaves the lines empty.
        m_shownRow = m_docs->rowCount() > 0 ? 0 : -1;
        selectListRow(0);
        readLines();
    }

    // True also comes back when there was nothing to save, so a caller that needs to know whether
    // the save ran must look at the callback or the message.
    bool saveType(int row, const std::function<void(const QString &)> &save)
    {
        return saveTypeChange(row, save, u"修改类型成功!"_s);
    }

    void showLinesOf(int row)
    {
        m_shownRow = row;
        readLines();
    }
    QStringList refused;

protected:
    // Takes everything except "x", which gives the tests a refusal at will. Each refusal is kept
    // as row:text, for example "0:x".
    bool acceptQuantity(int row, const QString &typed) override
    {
        if (typed != u"x"_s)
            return true;
        refused << u"%1:%2"_s.arg(row).arg(typed);
        return false;
    }

    // The row already holds the new quantity when this runs: typing 3 at a price of 2.5 gives
    // "7.50", where the earlier 4 would give "10.00".
    QString modifiedAmount(int row) const override
    {
        return QString::number(m_lineRows->text(row, u"CXSL00"_s).toDouble()
                                   * m_lineRows->text(row, u"CGJ000"_s).toDouble(),
                               'f', 2);
    }

    // The document id is bound into the row itself, so RCKID0 of the line tells which document was
    // read. Quantity, price and amount start out consistent: 4 x 2.5 = 10.00.
    DocumentListQuery linesQuery(qint64 docId) const override
    {
        return {u"select * from (values (?::bigint, '纱布', 2.5, 4, 4, 10.00, '')) as"
                " t(RCKID0, WZMC00, CGJ000, CRKSL0, CXSL00, ZJE000, BZ0000)"_s,
                {docId}};
    }
};

class DocumentModificationFrameTest : public DbTest
{
protected:
    using Kind = ScriptedPresenter::Kind;

    void SetUp() override
    {
        DbTest::SetUp();
        // Messages recorded earlier would otherwise count in this test's expectations.
        scripted().clear();
    }

    std::unique_ptr<ProbeModification> show(bool outNames = false)
    {
        auto w = std::make_unique<ProbeModification>(outNames);
        w->resize(900, 600);
        w->show();
        // Lets the pending show and layout events run before a test looks at the window.
        QApplication::processEvents();
        return w;
    }
};

} // namespace

TEST_F(DocumentModificationFrameTest, BuildsGridsByTheWindowsNames)
{
    auto w = show();
    EXPECT_EQ(w->windowTitle(), u"测试单修改"_s);
    EXPECT_EQ(w->documentGrid()->objectName(), u"DBGridEhWRKD"_s);
    EXPECT_EQ(w->lineGrid()->objectName(), u"DBGridEhWRKMX"_s);
    EXPECT_EQ(w->startDate()->objectName(), u"DateStart"_s);
    EXPECT_EQ(w->startDate()->date(), QDate::currentDate());
    EXPECT_EQ(w->documents()->rowCount(), 0); // empty until 刷新
    // The navigator follows the window's buttons.
    EXPECT_NE(w->findChild<QToolButton *>(u"NavLast"_s), nullptr);

    auto out = show(true);
    EXPECT_EQ(out->documentGrid()->objectName(), u"DBGridEhWCKD"_s);
    EXPECT_EQ(out->lineGrid()->objectName(), u"DBGridEhWCKMX"_s);
    EXPECT_EQ(out->endDate()->objectName(), u"EndDate"_s);
}

TEST_F(DocumentModificationFrameTest, TypedQuantityGivesTheAmountAndFlagsTheLines)
{
    auto w = show();
    w->refresh();
    ASSERT_EQ(w->documents()->rowCount(), 2);
    ASSERT_EQ(w->lineRows()->rowCount(), 1);
    EXPECT_FALSE(w->linesChanged());

    EditableQueryModel *lines = w->lineRows();
    // Refused by the window: the quantity and the flags stay.
    EXPECT_FALSE(lines->setText(0, u"CXSL00"_s, u"x"_s));
    EXPECT_EQ(w->refused, QStringList {u"0:x"_s});
    // Compared as a number, so the way the database writes the value does not matter.
    EXPECT_EQ(lines->text(0, u"CXSL00"_s).toDouble(), 4.0);
    EXPECT_FALSE(w->linesChanged());

    EXPECT_TRUE(lines->setText(0, u"CXSL00"_s, u"3"_s));
    EXPECT_EQ(lines->text(0, u"ZJE000"_s), u"7.50"_s);
    EXPECT_TRUE(w->linesChanged());
    // A remark flags the lines but leaves the amount.
    EXPECT_TRUE(lines->setText(0, u"BZ0000"_s, u"破损"_s));
    EXPECT_EQ(lines->text(0, u"ZJE000"_s), u"7.50"_s);
    EXPECT_FALSE(lines->setText(0, u"WZMC00"_s, u"棉签"_s));

    // A type typed in the list.
    EXPECT_FALSE(w->typeChanged());
    EXPECT_TRUE(w->documents()->setText(0, u"RCKLX0"_s, u"02"_s));
    EXPECT_TRUE(w->typeChanged());

    // The lines of another document; none without one.
    w->showLinesOf(1);
    EXPECT_EQ(w->lineRows()->text(0, u"RCKID0"_s), u"22"_s);
    // The typed quantity gave 7.50 before; 10.00 shows that the lines were read afresh and the
    // edit was not carried over.
    EXPECT_EQ(w->lineRows()->text(0, u"ZJE000"_s), u"10.00"_s);
    w->showLinesOf(-1);
    EXPECT_EQ(w->lineRows()->rowCount(), 0);
}

TEST_F(DocumentModificationFrameTest, TypeChangeIsSavedOnceAndErrorsStopTheSave)
{
    auto w = show();
    w->refresh();
    QStringList saved;
    const auto save = [&](const QString &type) { saved << type; };

    // No type typed, or typed back to the one stored: nothing is saved.
    EXPECT_TRUE(w->saveType(0, save));
    w->documents()->setText(0, u"RCKLX0"_s, u"02"_s);
    w->documents()->setText(0, u"RCKLX0"_s, u"01"_s);
    // The flag records that a type was typed, not that it differs, so it stays set after typing
    // back to "01". It is asserted here because otherwise the next save could pass merely for want
    // of a change.
    ASSERT_TRUE(w->typeChanged());
    EXPECT_TRUE(w->saveType(0, save));
    EXPECT_TRUE(saved.isEmpty());
    EXPECT_TRUE(scripted().texts().isEmpty());

    w->documents()->setText(0, u"RCKLX0"_s, u"02"_s);
    EXPECT_TRUE(w->saveType(0, save));
    EXPECT_EQ(saved, QStringList {u"02"_s});
    EXPECT_EQ(scripted().texts(Kind::Information), QStringList {u"修改类型成功!"_s});
    EXPECT_FALSE(w->typeChanged());
    // The successful save cleared the flag, so a second call succeeds without running the callback
    // again.
    EXPECT_TRUE(w->saveType(0, save));
    EXPECT_EQ(saved.size(), 1);

    scripted().clear();
    // Row 1 is stored as "02", so "01" is a real change and the throwing callback is reached.
    w->documents()->setText(1, u"RCKLX0"_s, u"01"_s);
    EXPECT_FALSE(w->saveType(1, [](const QString &) { throw DbError(u"修改失败"_s, u"lock"_s); }));
    EXPECT_EQ(scripted().count(Kind::ErrorDialog), 1);
    EXPECT_EQ(scripted().last().caption, u"错误"_s);
    EXPECT_TRUE(scripted().texts(Kind::Information).isEmpty());
}
