// The template engine's edges: statements that try to write, grids wider than their
// area, filler rows, texts shrunk into their cells, the parameter dialog's editors, a
// refresh that runs the report again.

#include "common/session/Session.h"
#include "components/ExpandComboBox.h"
#include "components/InputEditBDE.h"
#include "components/VXAdvComboBox.h"
#include "printing/TFrm_Tpl_ParamValue.h"
#include "printing/TFrm_Tpl_Preview.h"
#include "printing/TPrintTemplate.h"
#include "printing/TemplatePrint.h"
#include "printing/TemplateRenderer.h"
#include "support/ScriptedPresenter.h"
#include "support/TestDatabase.h"
#include "support/TestText.h"

#include <QComboBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

class TemplateDrawTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        session().SysCode = u"K"_s;
        session().DeptId = 101;
    }

    void sql(const QString &statement)
    {
        his().exec(statement);
        his().commit();
    }

    // Runs report 901 for n rows and keeps its pages.
    RecordedDocument report901(int rows)
    {
        scripted().onModal([rows](QDialog *dialog) {
            auto *form = qobject_cast<TFrm_Tpl_ParamValue *>(dialog);
            if (!form)
                return int(QDialog::Rejected);
            qobject_cast<QLineEdit *>(form->editorOf(u"BT"_s))->setText(u"t"_s);
            qobject_cast<QLineEdit *>(form->editorOf(u"HS"_s))->setText(QString::number(rows));
            return int(QDialog::Accepted);
        });
        RecordedDocument doc;
        scripted().onModal([&doc](QDialog *dialog) {
            if (auto *p = qobject_cast<TFrm_Tpl_Preview *>(dialog))
                doc = p->document();
            return int(QDialog::Rejected);
        });
        EXPECT_TRUE(ShowTemplateReport(901));
        return doc;
    }
};

TEST_F(TemplateDrawTest, StoredStatementsOnlyRead)
{
    for (const QString &statement :
         {u"delete from BM_BMBM00 where BMBH00 = 202"_s,
          u"select 1 as XH; delete from BM_BMBM00 where BMBH00 = 202"_s,
          u"select * from (with d as (delete from BM_BMBM00 where BMBH00 = 202 returning 1)"
          " select 1 as XH from d) x"_s}) {
        his().exec(u"update t_CtlGrid set F_Sql = ? where F_TEMPID = 901"_s, {statement});
        his().commit();
        scripted().clear();
        report901(1);
        EXPECT_TRUE(scripted().shown(u"无效的SQL语句："_s + statement)) << utf8(statement);
        EXPECT_EQ(checkValue(u"select count(*) from BM_BMBM00 where BMBH00 = 202"_s), u"1"_s);
    }
}

TEST_F(TemplateDrawTest, GridWiderThanItsAreaStillDrawsEveryRow)
{
    // The name column alone is wider than the area; no column is fixed. It is shown
    // alone, clipped, and the next page goes on with the rows and the next columns.
    sql(u"update t_CtlGridCol set F_ColWidth = 2500 where F_TEMPID = 901 and F_ColID = 1"_s);
    sql(u"update t_CtlGridCol set F_ColPrint = '0' where F_TEMPID = 901 and F_ColID = 0"_s);
    const RecordedDocument doc = report901(30);
    ASSERT_EQ(doc.pageCount(), 2);
    // Nineteen rows and the page totals fill the area.
    EXPECT_TRUE(doc.pages[0].texts().contains(u"M19"_s));
    EXPECT_FALSE(doc.pages[0].texts().contains(u"M20"_s));
    EXPECT_FALSE(doc.pages[0].texts().contains(u"21"_s));
    EXPECT_FALSE(doc.pages[1].texts().contains(u"M21"_s));
    EXPECT_TRUE(doc.pages[1].texts().contains(u"30"_s)); // the quantity column
}

TEST_F(TemplateDrawTest, FillerRowsRuleTheRestOfTheArea)
{
    sql(u"update t_CtlGrid set F_FillAll = '1', F_Interval = 0 where F_TEMPID = 901"_s);
    const RecordedDocument doc = report901(3);
    ASSERT_EQ(doc.pageCount(), 1);
    // Rows 100 high below 120 of captions in an area of 2120: 3 rows, 15 fillers and
    // the page totals, every one ruled; the grand total closes the area.
    const qreal rowsTop = 400 + 120;
    int rules = 0;
    for (const PageItem &item : doc.pages[0].items) {
        if (item.kind == PageItem::Kind::Line && item.penWidth == 1 && item.line.y1() == item.line.y2()
            && item.line.y1() > rowsTop && item.line.y1() <= rowsTop + 2000 && item.line.length() > 1000)
            ++rules;
    }
    EXPECT_EQ(rules, 19);
    EXPECT_TRUE(doc.pages[0].texts().contains(u"总计"_s));
    for (const PageItem &item : doc.pages[0].textItems()) {
        if (item.text == u"总计"_s) {
            EXPECT_LE(item.rect.bottom(), rowsTop + 2000);
        }
    }
}

TEST_F(TemplateDrawTest, LongTextsGrowRowsAndShrinkInFixedCells)
{
    sql(u"update t_CtlGridCol set F_ColField = 'MC||''" + QString(60, u'长')
        + u"''' where F_TEMPID = 901 and F_ColID = 1"_s);
    sql(u"update t_CtlGridCol set F_ColCaption = '物资|这是一个很长很长很长很长很长很长的表头名称'"
        " where F_TEMPID = 901 and F_ColID = 1"_s);
    const RecordedDocument doc = report901(2);
    qreal captionSize = 0;
    qreal rowHeight = 0;
    for (const PageItem &item : doc.pages[0].textItems()) {
        if (item.text.startsWith(u"这是"_s) || item.text.endsWith(u"…"_s))
            captionSize = item.font.pointSizeF();
        if (item.text.startsWith(u"M1"_s))
            rowHeight = item.rect.height();
    }
    EXPECT_GT(captionSize, 0);
    EXPECT_LT(captionSize, 9); // shrunk below the caption font's 9 pt
    EXPECT_GE(captionSize, 6);
    EXPECT_GT(rowHeight, 100); // the row grew past its 100
}

TEST_F(TemplateDrawTest, ParameterEditorsOfEveryKind)
{
    sql(u"delete from t_sqlparams where F_TEMPID = 901"_s);
    sql(u"insert into t_sqlparams (F_SYSID, F_TEMPID, F_Sequence, F_ParamID, F_ParamName,"
        " F_ValueType, F_EditType, F_ComboStr) values"
        " ('K', 901, 1, 1, 'BT', 0, 2, 'select BMBH00, BMMC00 from BM_BMBM00 order by BMBH00'),"
        " ('K', 901, 2, 2, 'HS', 1, 3, '2|3||两行|三行'),"
        " ('K', 901, 3, 3, 'RQ', 0, 5, null),"
        " ('K', 901, 4, 4, 'BAD', 0, 2, 'select nothing from nowhere'),"
        " ('K', 901, 5, 5, 'YG', 0, 6, 'select ZWXM00, YGBH00, PYSM00, WBSM00 from vw_bm_ygbm00'),"
        " ('K', 901, 6, 6, 'XT_BMBM', 0, 0, null)"_s);
    sql(u"insert into t_SQLlist (F_SYSID, F_TEMPID, F_Sequence, F_NAMECN, F_SQL) values"
        " ('K', 901, 1, '五行', 'select g as XH, ''G'' as ZB, ''N'' || g as MC, g as SL,"
        " g as JE from generate_series(1, 5) g')"_s);
    // Every department the statement lists, however many other fixtures add.
    const int departments = his().scalar(u"select count(*) from BM_BMBM00"_s).toInt();
    his().commit();
    ASSERT_GE(departments, 4);
    QList<QRect> places;
    QString rangeCaption;
    scripted().onModal([&](QDialog *dialog) {
        auto *form = qobject_cast<TFrm_Tpl_ParamValue *>(dialog);
        if (!form)
            return int(QDialog::Rejected);
        rangeCaption = form->windowTitle();
        for (const QString &name : {u"BT"_s, u"HS"_s, u"RQ"_s})
            places << form->editorOf(name)->geometry();
        auto *bt = qobject_cast<TVXAdvComboBox *>(form->editorOf(u"BT"_s));
        EXPECT_EQ(bt->count(), departments);
        EXPECT_EQ(bt->currentId(), u"101"_s);
        bt->setCurrentIndex(1);
        EXPECT_EQ(qobject_cast<TVXAdvComboBox *>(form->editorOf(u"BAD"_s))->count(), 0);
        EXPECT_TRUE(form->EcmbOtherSQLs->isVisibleTo(form));
        form->EcmbOtherSQLs->setCurrentIndex(1);
        return int(QDialog::Accepted);
    });
    TPrintTemplate tpl(his());
    ASSERT_TRUE(tpl.OpenTemplate({}, 0, u"K"_s, 901));
    EXPECT_EQ(rangeCaption, u"测试报表_参数"_s);
    ASSERT_EQ(places.size(), 3);
    EXPECT_EQ(places[0].topLeft(), QPoint(100, 15));
    EXPECT_EQ(places[1].topLeft(), QPoint(100, 51));
    EXPECT_TRUE(scripted().shown(u"无效的SQL语句：select nothing from nowhere"_s));
    auto value = [&tpl](const QString &name) {
        for (const TSqlParamList &p : tpl.SqlParams) {
            if (p.Param.Name == name)
                return p.Param;
        }
        return TSqlParam();
    };
    EXPECT_EQ(value(u"BT"_s).Value.toString(), u"102"_s);
    EXPECT_EQ(value(u"BT"_s).DisplayText, u"器械库"_s);
    EXPECT_EQ(value(u"HS"_s).Value.toString(), u"2"_s);
    EXPECT_EQ(value(u"HS"_s).DisplayText, u"两行"_s);
    EXPECT_EQ(value(u"RQ"_s).Value.toString().size(), 16); // yyyymmdd then HH:NN:SS
    EXPECT_TRUE(value(u"RQ"_s).Value.toString().endsWith(u"00:00:00"_s));
    EXPECT_EQ(value(u"YG"_s).Value.toString(), u"0"_s); // a lookup left empty
    // The statement chosen below replaced the grid's own.
    ASSERT_TRUE(tpl.GridQuery);
    EXPECT_EQ(tpl.GridQuery->rowCount(), 5);
}

TEST_F(TemplateDrawTest, TwoPageBoxesOnAPageShowItsNumber)
{
    sql(u"insert into t_CtlEdit (F_SYSID, F_TEMPID, F_Sequence, F_NameEG, F_Field, F_Left, F_Top,"
        " F_Width, F_Height) values ('K', 901, 9, 'EdtPage2', 'xt_page', 1000, 2800, 400, 60)"_s);
    const RecordedDocument doc = report901(25);
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(doc.pages[0].texts().count(u"第1页"_s), 2);
    EXPECT_EQ(doc.pages[1].texts().count(u"第2页"_s), 2);
    EXPECT_TRUE(doc.pages[1].texts().contains(u"共2页"_s));
}

TEST_F(TemplateDrawTest, RefreshRunsTheReportAgain)
{
    int dialogs = 0;
    const auto answer = [&dialogs](QDialog *dialog) {
        if (auto *form = qobject_cast<TFrm_Tpl_ParamValue *>(dialog)) {
            ++dialogs;
            qobject_cast<QLineEdit *>(form->editorOf(u"HS"_s))->setText(u"1"_s);
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    };
    scripted().onModal(answer);
    scripted().onModal([](QDialog *dialog) {
        if (auto *p = qobject_cast<TFrm_Tpl_Preview *>(dialog))
            p->TlBtnRefreshClick();
        return int(QDialog::Rejected);
    });
    scripted().onModal(answer);
    scripted().onModal([](QDialog *) { return int(QDialog::Rejected); });
    EXPECT_TRUE(ShowTemplateReport(901));
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(scripted().count(ScriptedPresenter::Kind::Modal), 4);
}

} // namespace
