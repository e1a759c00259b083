// Stand-alone template reports and document prints through a template: the fixture's
// report with its dialog, pages, totals and export; cards in a matrix of cells;
// documents limited to their own rows; the demo report's print range and export.

#include "PdfText.h"

#include "common/db/DbError.h"
#include "common/session/DeploymentSettings.h"
#include "common/session/Session.h"
#include "common/db/UnitDB.h"
#include "common/widgets/Printers.h"
#include "components/SheetReader.h"
#include "components/VXAdvEdit.h"
#include "components/VXAdvComboBox.h"
#include "printing/TFrm_Tpl_ParamValue.h"
#include "printing/TFrm_Tpl_Preview.h"
#include "printing/TPageRangeDialog.h"
#include "printing/TPrintTemplate.h"
#include "printing/TemplateData.h"
#include "printing/TemplatePrint.h"
#include "support/ScriptedPresenter.h"
#include "support/TestDatabase.h"
#include "support/TestText.h"

#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

class TemplateReportTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        SessionValues &s = session();
        s.SysCode = u"K"_s;
        s.DeptId = 101;
        s.DeptName = u"物资总库"_s;
        s.UserName = u"张仓管"_s;
    }

    // The parameter dialog answered with these texts (by parameter name).
    void answerParams(const QHash<QString, QString> &texts)
    {
        scripted().onModal([texts](QDialog *dialog) {
            auto *form = qobject_cast<TFrm_Tpl_ParamValue *>(dialog);
            EXPECT_NE(form, nullptr);
            if (!form)
                return int(QDialog::Rejected);
            for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
                QWidget *editor = form->editorOf(it.key());
                EXPECT_NE(editor, nullptr) << utf8(it.key());
                if (auto *edit = qobject_cast<QLineEdit *>(editor))
                    edit->setText(it.value());
                else if (auto *date = qobject_cast<QDateEdit *>(editor))
                    date->setDate(QDate::fromString(it.value(), u"yyyyMMdd"_s));
                else if (auto *combo = qobject_cast<TVXAdvComboBox *>(editor))
                    combo->setCurrentText(it.value());
            }
            return int(QDialog::Accepted);
        });
    }

    // The preview's pages, and whatever else look wants of the window.
    void capturePreview(RecordedDocument *doc,
                        std::function<void(TFrm_Tpl_Preview &)> look = {})
    {
        scripted().onModal([doc, look](QDialog *dialog) {
            auto *preview = qobject_cast<TFrm_Tpl_Preview *>(dialog);
            EXPECT_NE(preview, nullptr);
            if (!preview)
                return int(QDialog::Rejected);
            *doc = preview->document();
            if (look)
                look(*preview);
            return int(QDialog::Rejected);
        });
    }

    // Text items of a page with their tops, for checks of where things stand.
    static qreal topOf(const RecordedPage &page, const QString &text)
    {
        for (const PageItem &item : page.textItems()) {
            if (item.text == text)
                return item.rect.top();
        }
        return -1;
    }
};

TEST_F(TemplateReportTest, ReportPagesCarryTheirTotalsAndTheGrandTotal)
{
    answerParams({{u"BT"_s, u"四十五行"_s}, {u"HS"_s, u"45"_s}});
    RecordedDocument doc;
    QStringList titles;
    capturePreview(&doc, [&titles](TFrm_Tpl_Preview &p) {
        EXPECT_TRUE(p.exportVisible());
        EXPECT_EQ(p.windowTitle(), u"打印预览"_s);
        EXPECT_EQ(p.actFirst->text(), u"第一笔"_s);
        const PrintSheet &sheet = p.exportSheet().sheet();
        for (int r = 1; r <= sheet.maxRow(); ++r) {
            for (int col = 1; col <= sheet.maxColumn(); ++col)
                titles << sheet.text(r, col);
        }
    });
    EXPECT_TRUE(ShowTemplateReport(901));
    ASSERT_EQ(doc.pageCount(), 3);
    for (int p = 0; p < 3; ++p) {
        const QStringList texts = doc.pages[p].texts();
        SCOPED_TRACE(p + 1);
        EXPECT_TRUE(texts.contains(u"第%1页"_s.arg(p + 1))) << utf8(texts.join(u'|'));
        EXPECT_TRUE(texts.contains(u"共3页"_s));
        // The quoted department variable and the dialog's text reached the master rows.
        EXPECT_TRUE(texts.contains(u"物资总库"_s));
        EXPECT_TRUE(texts.contains(u"四十五行"_s));
        EXPECT_EQ(texts.count(u"物资"_s), 1); // one merged upper caption
        EXPECT_TRUE(texts.contains(u"本页合计"_s));
    }
    const QStringList p1 = doc.pages[0].texts();
    const QStringList p2 = doc.pages[1].texts();
    const QStringList p3 = doc.pages[2].texts();
    // Twenty rows fill the area; the page totals take the place of the twentieth, so a
    // page holds 19 rows. Rows 1-19: quantities 190, amounts 247.0, price 1.3.
    EXPECT_TRUE(p1.contains(u"M19"_s));
    EXPECT_FALSE(p1.contains(u"M20"_s));
    for (const QString &t : {u"190"_s, u"247.0"_s, u"1.3"_s})
        EXPECT_TRUE(p1.contains(t)) << utf8(t) << " " << utf8(p1.join(u'|'));
    for (const QString &t : {u"551"_s, u"1654.9"_s, u"3"_s})
        EXPECT_TRUE(p2.contains(t)) << utf8(t) << " " << utf8(p2.join(u'|'));
    for (const QString &t : {u"294"_s, u"1237.6"_s, u"4.21"_s, u"总计"_s, u"1035"_s, u"3139.5"_s,
                             u"3.03"_s})
        EXPECT_TRUE(p3.contains(t)) << utf8(t) << " " << utf8(p3.join(u'|'));
    EXPECT_FALSE(p1.contains(u"总计"_s));
    // The page totals stand below the page's last row, inside the grid's area.
    EXPECT_GT(topOf(doc.pages[0], u"本页合计"_s), topOf(doc.pages[0], u"M19"_s));
    EXPECT_LE(topOf(doc.pages[0], u"本页合计"_s) + 100, 400 + 2120);

    // Rules under every fifth row of a page (inner pen), group lines where the hidden
    // marker changes, after rows 7 and 14 (border pen).
    const qreal rowsTop = 400 + 2 * 60;
    QList<qreal> rules;
    QList<qreal> groups;
    for (const PageItem &item : doc.pages[0].items) {
        if (item.kind != PageItem::Kind::Line || item.line.y1() != item.line.y2()
            || item.line.y1() <= rowsTop + 1 || item.line.length() < 1000)
            continue;
        (item.penWidth == 1 ? rules : groups) << item.line.y1() - rowsTop;
    }
    EXPECT_TRUE(rules.contains(500) && rules.contains(1000) && rules.contains(2000));
    EXPECT_FALSE(rules.contains(400) || rules.contains(700));
    EXPECT_TRUE(groups.contains(700) && groups.contains(1400));

    // The export: the labels of one height as one title, the captions, then the rows.
    EXPECT_TRUE(titles.contains(u"物资总库    四十五行"_s)) << utf8(titles.join(u'|'));
    EXPECT_TRUE(titles.contains(u"M45"_s));
    EXPECT_TRUE(titles.contains(u"数量"_s));
}

TEST_F(TemplateReportTest, CancelledDialogShowsNothing)
{
    scripted().onModal([](QDialog *) { return int(QDialog::Rejected); });
    EXPECT_FALSE(ShowTemplateReport(901));
    EXPECT_EQ(scripted().count(ScriptedPresenter::Kind::Modal), 1);
}

TEST_F(TemplateReportTest, InvalidStatementIsNamedAndTheReportStillShows)
{
    his().exec(u"update t_CtlGrid set F_Sql = 'select nosuchcolumn from BM_BMBM00' where F_TEMPID = 901"_s);
    his().commit();
    answerParams({{u"BT"_s, u"x"_s}, {u"HS"_s, u"3"_s}});
    RecordedDocument doc;
    capturePreview(&doc);
    EXPECT_TRUE(ShowTemplateReport(901));
    ASSERT_TRUE(scripted().shown(u"无效的SQL语句：select nosuchcolumn from BM_BMBM00"_s));
    EXPECT_EQ(scripted().entries().at(1).caption, u"报表"_s);
    EXPECT_EQ(doc.pageCount(), 1); // no rows: nothing drawn for the record
}

// A statement kept in a template is one statement or none: a second one after it, however
// its separator is hidden, is refused with the statement named, and nothing is written.
TEST_F(TemplateReportTest, StoredTextOfSeveralStatementsIsRefusedAndWritesNothing)
{
    const QString passwords = u"select string_agg(coalesce(YHKL00, '-'), ',' order by YGBH00)"
                              " from BM_YGBM00"_s;
    const QString before = checkValue(passwords);
    const QString write = u"update BM_YGBM00 set YHKL00 = 'x'"_s;
    const QStringList texts {
        u"select 1 as XH; commit; "_s + write,
        u"select 1 as XH; "_s + write + u"; select 1"_s,
        u"select E'\\'' as XH;commit;"_s + write + u";select ''"_s,
        u"select $a$ ' $a$ as XH; commit; "_s + write + u"; select ' '"_s,
        u"select 1 as XH /* /* */ ' */; commit; "_s + write + u"; -- '"_s,
        u"commit"_s,
    };
    for (const QString &text : texts) {
        his().exec(u"update t_CtlGrid set F_Sql = ? where F_TEMPID = 901"_s, {text});
        his().commit();
        scripted().clear();
        answerParams({{u"BT"_s, u"x"_s}, {u"HS"_s, u"3"_s}});
        RecordedDocument doc;
        capturePreview(&doc);
        EXPECT_TRUE(ShowTemplateReport(901)) << utf8(text);
        EXPECT_TRUE(scripted().shown(u"无效的SQL语句："_s + text)) << utf8(text);
        EXPECT_EQ(checkValue(passwords), before) << utf8(text);
    }
}

// What a single statement kept in a template can do: read the hospital tables, as the
// report role, and nothing more. It cannot write, read the schema users' passwords, or
// end or cancel any session, its own role's neither.
TEST_F(TemplateReportTest, AStoredStatementOnlyReads)
{
    ReadOnlyRunner runner(his());
    SqlSession &report = runner.session();
    EXPECT_EQ(&report, &m_dm->reportDb());
    EXPECT_EQ(report.scalar(u"select current_user"_s).toString(),
              deployment().ReportUser.toLower());
    EXPECT_EQ(runner.run(u"select BMMC00 from BM_BMBM00 where BMBH00 = ?"_s, {101}).rows.value(0).value(0),
              QVariant(u"物资总库"_s));

    const int mainPid = his().scalar(u"select pg_backend_pid()"_s).toInt();
    SqlSession other(u"other_report"_s, SqlSession::Mode::AutoCommit);
    ASSERT_TRUE(other.open(ReportConnectionParams(his())));
    const int otherPid = other.scalar(u"select pg_backend_pid()"_s).toInt();
    const QString before = checkValue(u"select string_agg(coalesce(YHKL00, '-'), ',') from BM_YGBM00"_s);
    struct Case
    {
        QString sql;
        QVariantList values;
    };
    const QList<Case> cases {
        {u"select pg_terminate_backend(pid) from pg_stat_activity where usename = current_user"_s, {}},
        {u"select pg_terminate_backend(?::int)"_s, {mainPid}},
        {u"select pg_terminate_backend(?::int)"_s, {otherPid}},
        {u"select pg_cancel_backend(?::int)"_s, {otherPid}},
        {u"with w as (update BM_YGBM00 set YHKL00 = 'x' returning 1) select * from w"_s, {}},
        {u"select set_config('transaction_read_only', 'off', true), nextval('SQ_WZ_RCK000_RCKID0')"_s, {}},
        {u"select SJKKL0 from XT_DBMS00"_s, {}},
        {u"update BM_YGBM00 set YHKL00 = 'x'"_s, {}},
    };
    for (const Case &c : cases)
        EXPECT_THROW(runner.run(c.sql, c.values), DbError) << utf8(c.sql);
    // Not even outside the read-only transaction: the role has no right to write.
    {
        QSqlQuery raw(report.database());
        ASSERT_TRUE(raw.exec(u"begin read write"_s));
        EXPECT_FALSE(raw.exec(u"update BM_YGBM00 set YHKL00 = 'x'"_s));
        EXPECT_TRUE(raw.lastError().databaseText().contains(u"permission denied"_s))
            << utf8(raw.lastError().databaseText());
        raw.exec(u"rollback"_s);
    }
    // Nor can it take a lock of the program's, for the session or its transaction.
    EXPECT_THROW(runner.run(u"select pg_advisory_lock(4711)"_s, {}), DbError);
    EXPECT_THROW(runner.run(u"select pg_advisory_xact_lock(4711)"_s, {}), DbError);
    EXPECT_EQ(check().scalar(u"select pg_try_advisory_lock(4711)"_s).toString(), u"true"_s);
    check().scalar(u"select pg_advisory_unlock(4711)"_s);

    EXPECT_EQ(his().scalar(u"select pg_backend_pid()"_s).toInt(), mainPid);
    EXPECT_EQ(other.scalar(u"select pg_backend_pid()"_s).toInt(), otherPid);
    EXPECT_EQ(checkValue(u"select string_agg(coalesce(YHKL00, '-'), ',') from BM_YGBM00"_s), before);
    EXPECT_EQ(runner.run(u"select 1 as A"_s, {}).rows.size(), 1);
}

// The login department's name reaches the statements of a report as data, whether its
// marker stands in quotes, in an E'...' text or in none.
TEST_F(TemplateReportTest, DepartmentNameCannotChangeAStatement)
{
    const QString hostile = u"内科'); update BM_YGBM00 set YHKL00 = 'x'; --\\"_s;
    session().DeptName = hostile;
    const QString passwords = u"select string_agg(coalesce(YHKL00, '-'), ',') from BM_YGBM00"_s;
    const QString before = checkValue(passwords);
    his().exec(u"insert into t_sqlparams (F_SYSID, F_TEMPID, F_Sequence, F_ParamID, F_ParamName,"
               " F_ValueType, F_EditType) values ('K', 901, 4, 4, 'XT_BMMC', 0, 0)"_s);
    his().exec(u"update t_ctltemp set F_Sql = 'select :XT_BMMC as BMMC00,"
               " E''部门:XT_BMMC'' || '':XT_BMMC'' as BT' where F_TEMPID = 901"_s);
    his().commit();
    answerParams({{u"BT"_s, u"x"_s}, {u"HS"_s, u"2"_s}});
    RecordedDocument doc;
    capturePreview(&doc);
    EXPECT_TRUE(ShowTemplateReport(901));
    EXPECT_TRUE(scripted().texts(ScriptedPresenter::Kind::Warning).isEmpty())
        << utf8(scripted().texts().join(u'|'));
    ASSERT_EQ(doc.pageCount(), 1);
    const QStringList texts = doc.pages[0].texts();
    EXPECT_TRUE(texts.contains(hostile)) << utf8(texts.join(u'|'));
    EXPECT_TRUE(texts.contains(u"部门"_s + hostile + hostile)) << utf8(texts.join(u'|'));
    EXPECT_EQ(checkValue(passwords), before);
}

TEST_F(TemplateReportTest, UnreadableTemplateTablesAreReported)
{
    his().exec(u"alter table t_CtlLine rename column F_Length to F_Len"_s);
    his().commit();
    EXPECT_FALSE(ShowTemplateReport(901));
    EXPECT_EQ(scripted().count(ScriptedPresenter::Kind::Modal), 0);
    EXPECT_EQ(scripted().count(ScriptedPresenter::Kind::ErrorDialog), 1);
}

TEST_F(TemplateReportTest, LoadedTemplate)
{
    // A second row of one name gives nothing more; a name whose smallest sequence and
    // smallest id lie in different rows gives nothing at all.
    his().exec(u"insert into t_sqlparams (F_SYSID, F_TEMPID, F_Sequence, F_ParamID, F_ParamName,"
               " F_EditType) values ('K', 901, 5, 9, 'BT', 3), ('K', 901, 6, 1, 'ODD', 0),"
               " ('K', 901, 7, 0, 'ODD', 0)"_s);
    his().commit();
    TPrintTemplate tpl(his());
    answerParams({{u"BT"_s, u"x"_s}, {u"HS"_s, u"2"_s}});
    ASSERT_TRUE(tpl.OpenTemplate({}, 0, u"K"_s, 901));
    QStringList names;
    for (const TSqlParamList &p : tpl.SqlParams)
        names << p.Param.Name;
    EXPECT_EQ(names, (QStringList {u"BT"_s, u"HS"_s, u"XT_BMBM"_s}));
    EXPECT_EQ(tpl.SqlParams[0].Param.EditType, 0);
    EXPECT_EQ(tpl.SqlParams[2].Param.Value.toString(), u"101"_s);
    EXPECT_EQ(tpl.RowsPerPage, 20);
    EXPECT_EQ(tpl.TempName, u"测试报表"_s);
    ASSERT_EQ(tpl.Grids.size(), 1);
    const TxxGrid &g = tpl.Grids.first();
    // Columns by their ids, short captions padded downwards.
    ASSERT_EQ(g.Columns.size(), 6);
    EXPECT_EQ(g.Columns[1].Field, u"MC"_s);
    EXPECT_EQ(g.Columns[2].Field, u"SL"_s);
    EXPECT_EQ(g.Columns[0].Heads.size(), 2);
    EXPECT_EQ(g.Columns[0].Heads[1].Caption, u"序号"_s);
    EXPECT_EQ(g.Columns[1].Totals[0].Text, u"本页合计"_s);
    EXPECT_EQ(g.Columns[1].Totals[1].Text, u"总计"_s);
    EXPECT_EQ(g.Columns[4].Totals[1].Text, u"JE/SL"_s);
    EXPECT_TRUE(g.HasPageTotals);
    EXPECT_TRUE(g.HasGrandTotal);
    EXPECT_EQ(g.groupMarkerColumn(), 5);
    EXPECT_EQ(g.BorderWidth, 3);
    EXPECT_EQ(tpl.GridQuery->rowCount(), 2);

    // A template without rows loads as an empty one; a grid of detail height 0 keeps
    // the estimate at 20.
    his().exec(u"update t_CtlGrid set F_DetailHeight = 0 where F_TEMPID = 903"_s);
    his().commit();
    TPrintTemplate empty(his());
    ASSERT_TRUE(empty.OpenTemplate({}, 0, u"K"_s, 4711));
    EXPECT_EQ(empty.PaperWidth, 0);
    EXPECT_TRUE(empty.Labels.isEmpty());
    TPrintTemplate document(his());
    ASSERT_TRUE(document.OpenTemplate({}, 0, u"K"_s, 903));
    EXPECT_EQ(document.RowsPerPage, 20);
}

TEST_F(TemplateReportTest, CardsFillTheMatrixOfCells)
{
    RecordedDocument doc;
    capturePreview(&doc);
    PrintByTemplate({u"select 'Card' || g as MC from generate_series(1, 25) g order by g"_s, {}},
                    {u"select 1 as X"_s, {}}, u"0"_s, u" 902 "_s);
    ASSERT_EQ(doc.pageCount(), 2);
    const QList<PageItem> first = doc.pages[0].textItems();
    ASSERT_EQ(first.size(), 24);
    QSet<QPair<int, int>> cells;
    for (const PageItem &item : first)
        cells.insert({int(item.rect.left()), int(item.rect.top())});
    EXPECT_EQ(cells.size(), 24);
    EXPECT_TRUE(cells.contains({50 + 700, 50 + 371})); // column 2, row 2 (2970 / 8 = 371)
    EXPECT_EQ(doc.pages[1].texts(), QStringList {u"Card25"_s});
}

TEST_F(TemplateReportTest, EachDocumentShowsItsOwnRows)
{
    RecordedDocument doc;
    capturePreview(&doc);
    PrintByTemplate({u"select * from (values ('D1'), ('D2')) m(DH)"_s, {}},
                    {u"select * from (values ('D1', '甲'), ('D2', '乙'), ('D1', '丙')) d(DH, MC)"_s, {}},
                    u"0"_s, u"903"_s);
    ASSERT_EQ(doc.pageCount(), 2);
    const QStringList first = doc.pages[0].texts();
    const QStringList second = doc.pages[1].texts();
    EXPECT_TRUE(first.contains(u"甲"_s) && first.contains(u"丙"_s) && !first.contains(u"乙"_s))
        << utf8(first.join(u'|'));
    EXPECT_TRUE(second.contains(u"乙"_s) && !second.contains(u"甲"_s));
}

TEST_F(TemplateReportTest, DocumentPrintsWithoutRowsOrPrinter)
{
    PrintByTemplate({u"select 1 where false"_s, {}}, {u"select 1"_s, {}}, u"0"_s, u"903"_s);
    ASSERT_EQ(scripted().count(ScriptedPresenter::Kind::ErrorDialog), 1);
    EXPECT_EQ(scripted().last().caption, u"单据"_s);
    EXPECT_EQ(scripted().last().text, u"没有内容可以打印！"_s);
    scripted().clear();
    // Mode "1" prints at once; without a printer nothing happens and nothing is said.
    PrintByTemplate({u"select 'D1' as DH"_s, {}}, {u"select 'D1' as DH, 'x' as MC"_s, {}}, u"1"_s,
                    u"903"_s);
    EXPECT_TRUE(scripted().entries().isEmpty());
    EXPECT_EQ(templateNumber(u" 12 "_s), 12);
    EXPECT_EQ(templateNumber(u"abc"_s), 0);
    EXPECT_EQ(templateNumber(u"N"_s), 0);
}

// The demo's report: eight pages of stock-in lines, a range printed, the export.
TEST_F(TemplateReportTest, DemoReportPrintsARangeAndExports)
{
    QFile demo(qEnvironmentVariable("WZ_SOURCE_DIR") + u"/db/demo/0130_demo_print_templates.sql"_s);
    ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
    QSqlQuery load(his().database());
    ASSERT_TRUE(load.exec(QString::fromUtf8(demo.readAll())));
    // One confirmed stock-in of 190 lines on 2024-01-15: 27 lines a page and the page's
    // totals make 8 pages.
    his().exec(u"insert into WZ_RCK000 (RCKID0, RCKLB0, KFBMBH, RCKLX0, SHBMBH, SHBMMC, FHBMBH,"
               " FHBMMC, RCKDH0, KDRQ00, KDSJ00, RKYGBH, ZTBZ00, QRRQ00)"
               " values (9001, '1', 101, '01', 101, '物资总库', 1, '测试医药有限公司',"
               " '124011500001', '20240115', '08:00:00', 9001, '2', '20240115')"_s);
    his().exec(u"insert into WZ_RCKMX0 (RCKMXH, RCKID0, WZID00, WZDMID, WZMC00, GG0000, WZDW00,"
               " BZDW00, ZHL000, CRKSL0, BZDJ00, CGJ000, CKPFJ0, CKLSJ0, KL0000, ZJE000)"
               " select nextval('SQ_WZ_RCKMX0_RCKMXH'), 9001, x.WZID00, x.WZDMID, '物资' || g,"
               " x.WZGG00, x.JLDW00, x.BZDW00, 1, 1, 2, 2, 2, 2, 1, 2"
               " from generate_series(1, 190) g, WZ_WZXX00 x where x.WZID00 = 1"_s);
    his().commit();

    answerParams({{u"起始日期"_s, u"20240101"_s}, {u"截止日期"_s, u"20240131"_s},
                  {u"入库类型"_s, u"全部"_s}});
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(u"range.pdf"_s));
    setCurrentPrinter(&printer);
    RecordedDocument doc;
    const QString xlsx = dir.filePath(u"report.xlsx"_s);
    capturePreview(&doc, [&](TFrm_Tpl_Preview &p) {
        scripted().onModal([](QDialog *dialog) {
            auto *ask = qobject_cast<TPageRangeDialog *>(dialog);
            if (!ask)
                return int(QDialog::Rejected);
            ask->RbRange->setChecked(true);
            ask->EdtRange->setText(u"5-12"_s);
            return int(QDialog::Accepted);
        });
        p.actPrintNo->trigger();
        scripted().chooseFiles({xlsx});
        p.TlBtnExportClick();
    });
    EXPECT_TRUE(ShowTemplateReport(1));
    setCurrentPrinter(nullptr);
    ASSERT_EQ(doc.pageCount(), 8);
    EXPECT_TRUE(doc.pages[7].texts().contains(u"合计"_s));
    EXPECT_TRUE(doc.pages[7].texts().contains(u"380"_s)) << utf8(doc.pages[7].texts().join(u'|'));
    EXPECT_EQ(pdftest::pdfPageCount(dir.filePath(u"range.pdf"_s)), 4);
    const QString printed = pdftest::pdfText(dir.filePath(u"range.pdf"_s));
    EXPECT_TRUE(printed.contains(u"第5页"_s)) << utf8(printed.left(400));
    EXPECT_TRUE(printed.contains(u"第7页"_s));
    EXPECT_FALSE(printed.contains(u"第4页"_s));

    WorkbookData book;
    QString error;
    ASSERT_TRUE(ReadWorkbookFile(xlsx, &book, &error)) << utf8(error);
    const SheetData &s = book.sheets.first();
    EXPECT_EQ(s.name, u"入库明细报表"_s);
    EXPECT_EQ(s.text(1, 1), u"入库明细报表"_s);
    EXPECT_TRUE(s.merges.contains(QRect(QPoint(1, 1), QPoint(8, 1))));
    EXPECT_TRUE(s.text(2, 1).startsWith(u"物资总库"_s)) << utf8(s.text(2, 1));
    EXPECT_EQ(s.text(3, 4), u"名称"_s);
    EXPECT_EQ(s.text(4, 4), u"物资1"_s);
}

} // namespace
