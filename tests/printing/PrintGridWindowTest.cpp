// The grid-print window's commands on the cells the user selected, and a workbook
// opened into it.

#include "components/CraftedWorkbooks.h"
#include "components/GridTestSupport.h"
#include "components/WzDataGrid.h"
#include "printing/PrintSheet.h"
#include "printing/SheetView.h"
#include "printing/TfrmPrintGrid.h"
#include "support/ScriptedPresenter.h"
#include "support/TestText.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QStandardItemModel>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

class PrintGridWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QList<QVariantList> rows;
        for (int i = 1; i <= 3; ++i)
            rows << QVariantList {u"物资%1"_s.arg(i), QString::number(i * 1234.5)};
        m_source = gridtest::makeSource(&m_grid, {u"MC"_s, u"JE"_s},
                                        {gridtest::kText, QMetaType::fromType<double>()}, rows);
        m_grid.setColumns({gridtest::column(u"MC"_s, u"名称"_s, 100),
                           gridtest::column(u"JE"_s, u"金额"_s, 80)});
        m_grid.setSourceModel(m_source);
        GridData().Title = u"表"_s;
        GridData().SubTitle.clear();
        GridData().Footer.clear();
        GridData().Grid = &m_grid;
        m_window.FormShow();
    }

    // Selects the cells of a range (sheet numbers, both ends included).
    void select(int firstRow, int firstColumn, int lastRow, int lastColumn)
    {
        QAbstractItemModel *model = m_window.F1Book1->model();
        QItemSelection selection(model->index(firstRow - 1, firstColumn - 1),
                                 model->index(lastRow - 1, lastColumn - 1));
        m_window.F1Book1->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    }

    WzDataGrid m_grid;
    QStandardItemModel *m_source = nullptr;
    TfrmPrintGrid m_window;
};

TEST_F(PrintGridWindowTest, FormatsTheSelectedCells)
{
    PrintSheet &sheet = m_window.sheet();
    ASSERT_EQ(sheet.text(3, 2), u"1234.5"_s);
    select(3, 2, 5, 2);
    m_window.setNumberFormat(SheetNumberFormat::Currency);
    EXPECT_EQ(formattedCellText(sheet.text(3, 2), sheet.format(3, 2).numberFormat), u"¥1,234.50"_s);
    m_window.setNumberFormat(SheetNumberFormat::Percent);
    EXPECT_EQ(formattedCellText(sheet.text(3, 2), sheet.format(3, 2).numberFormat), u"123450.00%"_s);
    m_window.setNumberFormat(SheetNumberFormat::Thousands);
    EXPECT_EQ(formattedCellText(u"-1234.567"_s, SheetNumberFormat::Thousands), u"-1,234.57"_s);
    EXPECT_EQ(formattedCellText(u"0012"_s, SheetNumberFormat::Thousands), u"0012"_s);
    EXPECT_EQ(sheet.format(2, 2).numberFormat, SheetNumberFormat::General); // the caption

    m_window.setHorizontalAlignment(Qt::AlignHCenter, true);
    EXPECT_EQ(sheet.format(4, 2).hAlign, Qt::AlignHCenter);
    EXPECT_EQ(sheet.format(4, 2).vAlign, Qt::AlignBottom);
    EXPECT_TRUE(sheet.format(4, 2).wrap);
    m_window.setVerticalAlignment(Qt::AlignTop);
    EXPECT_EQ(sheet.format(4, 2).hAlign, Qt::AlignHCenter);
    EXPECT_EQ(sheet.format(4, 2).vAlign, Qt::AlignTop);

    select(3, 1, 4, 2);
    m_window.setBorders(PrintSheet::Borders::None);
    EXPECT_FALSE(sheet.format(3, 1).borderTop);
    m_window.setBorders(PrintSheet::Borders::Outside);
    EXPECT_TRUE(sheet.format(3, 1).borderTop && sheet.format(3, 1).borderLeft);
    EXPECT_FALSE(sheet.format(3, 1).borderBottom || sheet.format(3, 1).borderRight);
    m_window.setBorders(PrintSheet::Borders::Inside);
    EXPECT_TRUE(sheet.format(3, 1).borderBottom && sheet.format(3, 1).borderRight);

    m_window.cmbScale->setCurrentText(u"200"_s);
    EXPECT_EQ(m_window.F1Book1->zoomPercent(), 200);
}

TEST_F(PrintGridWindowTest, RebuildsAndOpensAWorkbook)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"a.xlsx"_s);
    ASSERT_TRUE(m_window.saveTo(path));
    m_source->setData(m_source->index(0, 0), u"改过"_s);
    m_window.ToolBtnReplyClick();
    EXPECT_EQ(m_window.sheet().text(3, 1), u"改过"_s);
    scripted().chooseFiles({path});
    m_window.ToolBtnOpenClick();
    EXPECT_EQ(m_window.sheet().text(3, 1), u"物资1"_s);
    EXPECT_EQ(m_window.sheet().text(1, 1), u"表"_s);
    // A file that is no workbook leaves the sheet as it is, without a message.
    QFile bad(dir.filePath(u"b.xlsx"_s));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a workbook");
    bad.close();
    scripted().clear();
    scripted().chooseFiles({bad.fileName()});
    m_window.ToolBtnOpenClick();
    EXPECT_EQ(m_window.sheet().text(3, 1), u"物资1"_s);
    EXPECT_EQ(scripted().count(ScriptedPresenter::Kind::Error), 0);

    // A workbook of a few hundred bytes with a cell two billion rows down is refused
    // with the reason, and the sheet stays as it is.
    const QString far = dir.filePath(u"far.xlsx"_s);
    ASSERT_TRUE(crafted::writeXlsx(far, crafted::cells("<c r=\"A2000000000\"><v>1</v></c>")));
    scripted().clear();
    scripted().chooseFiles({far});
    m_window.ToolBtnOpenClick();
    EXPECT_EQ(m_window.sheet().text(3, 1), u"物资1"_s);
    EXPECT_LE(m_window.sheet().maxRow(), 10);
    ASSERT_EQ(scripted().count(ScriptedPresenter::Kind::Warning), 1);
    EXPECT_TRUE(scripted().last().text.contains(u"A2000000000"_s)) << utf8(scripted().last().text);
}

// Workbooks within the format's sizes that no sheet of this window can hold are refused
// with their reason; merged ranges by the thousand open with the view spanning them.
TEST_F(PrintGridWindowTest, RefusesSheetsBeyondItsLimitsWithTheReason)
{
    QTemporaryDir dir;
    const auto part = [](const QByteArray &xml) {
        return [xml](const std::function<void(const QByteArray &)> &write) { write(xml); };
    };
    struct Case
    {
        const char *name;
        QByteArray worksheet;
        QString reason;
    };
    const Case cases[] = {
        {"whole-sheet.xlsx",
         "<worksheet><sheetData/><mergeCells><mergeCell ref=\"A1:XFD1048576\"/></mergeCells>"
         "</worksheet>",
         u"工作表“S1”的数据区域过大（1048576 行 × 16384 列，超过 1000000 个单元格），无法打开"_s},
        {"overlapping.xlsx",
         "<worksheet><sheetData/><mergeCells><mergeCell ref=\"A1:B2\"/><mergeCell ref=\"B2:C3\"/>"
         "</mergeCells></worksheet>",
         u"工作表“S1”的合并区域 B2:C3 与其他合并区域重叠，无法打开"_s},
        {"long-cell.xlsx",
         "<worksheet><sheetData><row r=\"1\"><c r=\"B1\" t=\"inlineStr\"><is><t>"
             + QByteArray(40000, 'a') + "</t></is></c></row></sheetData></worksheet>",
         u"工作表“S1”的单元格 B1 的文字超过 32767 个字符，无法打开"_s},
    };
    for (const Case &c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(crafted::writeXlsx(path, part(c.worksheet))) << c.name;
        scripted().clear();
        scripted().chooseFiles({path});
        m_window.ToolBtnOpenClick();
        EXPECT_EQ(m_window.sheet().text(3, 1), u"物资1"_s) << c.name;
        EXPECT_LE(m_window.sheet().maxRow(), 10) << c.name;
        ASSERT_EQ(scripted().count(ScriptedPresenter::Kind::Warning), 1) << c.name;
        EXPECT_EQ(scripted().last().text, c.reason) << c.name;
    }

    QByteArray merges = "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is>"
                        "<t>标题</t></is></c></row></sheetData><mergeCells>";
    for (int r = 1; r <= 5000; ++r)
        merges += QStringLiteral("<mergeCell ref=\"A%1:C%1\"/>").arg(r).toLatin1();
    const QString path = dir.filePath(u"merges.xlsx"_s);
    ASSERT_TRUE(crafted::writeXlsx(path, part(merges + "</mergeCells></worksheet>")));
    scripted().clear();
    scripted().chooseFiles({path});
    m_window.ToolBtnOpenClick();
    EXPECT_EQ(scripted().count(ScriptedPresenter::Kind::Warning), 0);
    EXPECT_EQ(m_window.sheet().text(1, 1), u"标题"_s);
    EXPECT_EQ(m_window.sheet().merges().size(), 5000);
    EXPECT_EQ(m_window.sheet().mergeAt(4321, 2), QRect(1, 4321, 3, 1));
    EXPECT_EQ(m_window.F1Book1->columnSpan(4320, 0), 3);
}

} // namespace
