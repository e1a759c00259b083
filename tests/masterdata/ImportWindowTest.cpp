// The Excel import window in the main window: choosing a sheet from the program's
// "OperRecord" folder, correcting the staged rows in the grid, the checks and the save.
#include "MasterDataWindowTest.h"

#include "common/session/Session.h"
#include "masterdata/ImportStagingModel.h"
#include "masterdata/TfrmWZ_WZZDDR_xls.h"
#include "support/SheetFiles.h"

#include <QDir>
#include <QLabel>

using namespace Qt::StringLiterals;

static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using Kind = ScriptedPresenter::Kind;

class ImportWindowTest : public MasterDataWindowTest
{
protected:
    void SetUp() override
    {
        MasterDataWindowTest::SetUp();
        session().MachineName = u"WS-IMPORT"_s;
        his().exec(u"insert into BM_WZSX00 (WZSXBH, WZSXMC) values ('6', '试验材料')"_s);
        his().exec(u"insert into BM_WZYJFL (YJFLID, YJFLBH, YJFLMC) values (60, '601', '防护类')"_s);
        his().commit();
    }

    void TearDown() override
    {
        session().MachineName.clear();
        MasterDataWindowTest::TearDown();
    }

    // A sheet "材料" in the program's OperRecord folder, as a clerk saves it.
    QString sheetFile(const SheetCells &rows)
    {
        const QString folder = QDir(programDir()).filePath(u"OperRecord"_s);
        QDir().mkpath(folder);
        const QString path = QDir(folder).filePath(u"材料.xlsx"_s);
        EXPECT_TRUE(writeXlsxFile(path, u"材料"_s, rows));
        return path;
    }

    SheetCells twoRows()
    {
        return {{u"二级编号"_s, u"三级编号"_s, u"名称"_s, u"规格"_s, u"型号"_s, u"包装单位"_s,
                 u"计量单位"_s, u"包装/计量"_s, u"单价"_s, u"序号"_s},
                {601.0, u"01"_s, u"医用检查手套"_s, u"M"_s, {}, u"盒"_s, u"只"_s, 12.0, 6.0, 1.0},
                {u"9"_s, u"01"_s, u"外科口罩"_s, u"L"_s, {}, u"包"_s, u"只"_s, 10.0, 5.0, 2.0}};
    }

    int staged()
    {
        return checkCount(u"WZ_DRGDB0"_s, u"DLJSJ0 = 'WS-IMPORT'"_s);
    }

    TfrmWZ_WZZDDR_xls &openImport() { return open<TfrmWZ_WZZDDR_xls>(u"frmWZ_WZZDDR_xls"_s); }

    // Types text into a cell of the grid and leaves it.
    void typeInto(TfrmWZ_WZZDDR_xls &w, int row, const QString &field, const QString &text)
    {
        goTo(*w.grid(), row, field);
        key(Qt::Key_F2);
        QApplication::focusWidget()->setProperty("text", text);
        key(Qt::Key_Tab);
    }
};

TEST_F(ImportWindowTest, ImportCorrectAndSave)
{
    TfrmWZ_WZZDDR_xls &w = openImport();
    EXPECT_EQ(w.windowTitle(), u"消耗品品名字典导入"_s);
    EXPECT_NE(w.findChild<QLabel *>(u"LblHint"_s), nullptr);
    EXPECT_EQ(w.findChild<QLabel *>(u"LblHint"_s)->text(),
              u"提示：导入保存之前，物品的二级类别编号要维护正确！"_s);
    const QString path = sheetFile(twoRows());

    // Cancelling the file dialog does nothing.
    scripted().chooseFiles({QString()});
    click(u"TBtnImport"_s);
    // The dialog opens in the program's OperRecord folder, for both kinds of workbook.
    EXPECT_EQ(scripted().last().kind, Kind::OpenFile);
    EXPECT_EQ(scripted().last().details,
              QDir(programDir()).filePath(u"OperRecord"_s) + u"\nDoc files (*.xls *.xlsx)"_s);
    EXPECT_EQ(w.rows()->lineCount(), 0);

    scripted().chooseFiles({path});
    click(u"TBtnImport"_s);
    EXPECT_EQ(scripted().last().text, u"导入临时表成功,请再进行保存操作!!"_s);
    EXPECT_EQ(w.pathText(), QDir::toNativeSeparators(path));
    ASSERT_EQ(w.rows()->lineCount(), 2);
    EXPECT_EQ(staged(), 2);

    // The second row's level-2 code is unknown: the save stops there.
    scripted().clear();
    click(u"TBtnSave"_s);
    EXPECT_EQ(scripted().texts(Kind::Warning),
              QStringList {u"名称为:外科口罩 的物品二级编号\"9\"在系统中不存在!"_s});
    EXPECT_EQ(w.grid()->currentIndex().row(), 1);
    EXPECT_EQ(currentField(*w.grid()), u"YJFLBH"_s);
    EXPECT_EQ(checkCount(u"BM_WZDM00"_s, u"WZDMBM like '601%'"_s), 0);

    // Number columns take numbers only.
    scripted().clear();
    typeInto(w, 1, u"DJ0000"_s, u"五元"_s);
    EXPECT_EQ(scripted().texts(Kind::Warning), QStringList {u"“单价”必须是数字!"_s});
    EXPECT_EQ(w.rows()->line(1).value(ImportField::DJ0000), u"5"_s);
    // The code is corrected in the grid and the save goes through.
    typeInto(w, 1, u"YJFLBH"_s, u"601"_s);
    EXPECT_EQ(w.rows()->line(1).value(ImportField::YJFLBH), u"601"_s);
    scripted().clear();
    click(u"TBtnSave"_s);
    EXPECT_EQ(scripted().texts(), QStringList {u"导入保存成功！"_s});
    EXPECT_EQ(checkValue(u"select string_agg(d.WZDMBM || ':' || d.WZMC00 || ':' || x.CKDJ00, ','"
                         " order by d.WZDMBM) from BM_WZDM00 d join WZ_WZXX00 x"
                         " on x.WZDMID = d.WZDMID where d.WZDMBM like '601%'"_s),
              u"6010100001:医用检查手套:0.5,6010100002:外科口罩:0.5"_s);
    EXPECT_EQ(w.rows()->lineCount(), 0);
    EXPECT_EQ(staged(), 0);
}

TEST_F(ImportWindowTest, AFailedSaveKeepsTheStagedRowsAndClosingClearsThem)
{
    TfrmWZ_WZZDDR_xls &w = openImport();
    SheetCells rows = twoRows();
    rows[2][0] = u"601"_s;
    rows[2][4] = QString(25, u'X'); // longer than the model of an item row
    scripted().chooseFiles({sheetFile(rows)});
    click(u"TBtnImport"_s);
    ASSERT_EQ(w.rows()->lineCount(), 2);
    scripted().clear();
    click(u"TBtnSave"_s);
    EXPECT_EQ(scripted().last().kind, Kind::ErrorDialog);
    EXPECT_EQ(scripted().last().text, u"数据修改出错."_s);
    EXPECT_EQ(checkCount(u"BM_WZDM00"_s, u"WZDMBM like '601%'"_s), 0);
    EXPECT_EQ(staged(), 2);
    EXPECT_EQ(w.rows()->lineCount(), 2);

    // A sheet that cannot be read leaves the staged rows as they were.
    const QString folder = QDir(programDir()).filePath(u"OperRecord"_s);
    const QString other = QDir(folder).filePath(u"其他.xlsx"_s);
    ASSERT_TRUE(writeXlsxFile(other, u"Sheet1"_s, twoRows()));
    scripted().chooseFiles({other});
    click(u"TBtnImport"_s);
    EXPECT_EQ(scripted().last().text, u"Excel文件中没有名为“其他”的工作表！"_s);
    EXPECT_EQ(staged(), 2);

    // Another workstation's rows are not this window's.
    his().exec(u"insert into WZ_DRGDB0 (WZMC00, YGBH00, DLJSJ0) values ('他人', 0, 'WS-OTHER')"_s);
    his().commit();
    click(u"TBtnRefresh"_s);
    EXPECT_EQ(w.rows()->lineCount(), 2);
    click(u"TBtnClear"_s);
    EXPECT_EQ(w.rows()->lineCount(), 0);
    EXPECT_EQ(staged(), 0);
    EXPECT_EQ(checkCount(u"WZ_DRGDB0"_s), 1);

    scripted().chooseFiles({sheetFile(twoRows())});
    click(u"TBtnImport"_s);
    EXPECT_EQ(staged(), 2);
    // Closing never asks and clears this window's rows.
    scripted().clear();
    EXPECT_TRUE(w.close());
    QApplication::processEvents();
    EXPECT_EQ(scripted().count(Kind::Question), 0);
    EXPECT_EQ(staged(), 0);
    EXPECT_EQ(checkCount(u"WZ_DRGDB0"_s), 1);
}

} // namespace
