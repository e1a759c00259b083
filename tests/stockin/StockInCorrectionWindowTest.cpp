// "入库单更正" inside the main window, opened by its name: documents listed by their
// audit and the cut-off, lines picked with the mouse, the reversal made and read back.
#include "purchasing/PlanDocs.h"

#include "common/db/DbError.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "stockin/StockInFlowLists.h"
#include "stockin/StockInReversal.h"
#include "documents/StockInWorkflow.h"
#include "stockin/TfrmWZ_WZRKTR.h"
#include "stockin/TfrmWZ_WZRKXG.h"
#include "documents/EditableQueryModel.h"
#include "stockin/StockInModification.h"
#include "support/LedgerCheck.h"

#include <QColor>

using namespace Qt::StringLiterals;

namespace {

using Kind = ScriptedPresenter::Kind;

class StockInCorrectionWindowTest : public PlanWindowTest
{
protected:
    // A posted and audited stock-in of the lines; their ids in *lines.
    qlonglong auditedDoc(const QList<Line> &given, QList<qlonglong> *lines = nullptr)
    {
        const qlonglong doc = addDoc();
        for (const Line &l : given) {
            const qlonglong id = addLine(doc, l);
            if (lines)
                lines->append(id);
        }
        his().commit();
        StockInWorkflow flow(*m_dm);
        flow.confirmStockIn(doc, kStore, kUser);
        flow.auditStockIn(doc, kStore, kUser);
        return doc;
    }

    void setAuditDate(qlonglong doc, const QString &date)
    {
        his().exec(u"update WZ_RCK000 set SHRQ00 = ? where RCKID0 = ?"_s, {date, doc});
        his().commit();
    }

    void closeMonth(const QString &date, const QString &status = u"1"_s)
    {
        his().exec(u"insert into WZ_ZJYB00 (JZRQ00, ZTBZ00, YKBMBH) values (?, ?, ?)"_s,
                   {date, status, kStore});
        his().commit();
    }

    QString number(qlonglong doc)
    {
        return checkValue(u"select trim(RCKDH0) from WZ_RCK000 where RCKID0 = ?"_s, {doc});
    }

    static QList<qlonglong> listed(TfrmWZ_WZRKTR &w)
    {
        auto *docs = qobject_cast<DocumentListModel *>(w.documentGrid()->sourceModel());
        QList<qlonglong> ids;
        for (int r = 0; docs && r < docs->rowCount(); ++r)
            ids << docs->documentId(r);
        return ids;
    }

    static void pickLines(WzDataGrid *grid, const QList<int> &rows)
    {
        for (int row : rows) {
            const QRect cell = grid->visualRect(grid->gridModel()->index(row, grid->logicalColumn(2)));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, cell.center());
        }
    }
};

TEST_F(StockInCorrectionWindowTest, ReversesTwoLinesOfAnAuditedStockIn)
{
    QList<qlonglong> lines;
    const qlonglong doc = auditedDoc({{1, u"300"_s, u"100"_s, u"50.00"_s, u"150.00"_s},
                                      {3, u"20"_s, u"10"_s, u"12.00"_s, u"24.00"_s},
                                      {5, u"4"_s, u"1"_s, u"8.00"_s, u"32.00"_s}},
                                     &lines);
    const QString stockBefore = checkValue(u"select sum(KCZSL0) from WZ_KC0000"_s);
    TfrmWZ_WZRKTR &w = open<TfrmWZ_WZRKTR>(u"frmWZ_WZRKTR"_s);
    EXPECT_TRUE(listed(w).isEmpty()); // empty until 刷新
    click(&w, u"TBtnRefresh"_s);
    ASSERT_EQ(listed(w), QList<qlonglong> {doc});
    EXPECT_EQ(w.lineGrid()->gridModel()->rowCount(), 3);

    // Nothing picked: told so, nothing reversed.
    scripted().clear();
    click(&w, u"TBtnConfirm"_s);
    EXPECT_TRUE(scripted().shown(Kind::Information, u"库存物资管理子系统"_s,
                                 u"请先选择需要冲销的入库批次,再做冲销操作."_s));
    EXPECT_EQ(status(doc), u"3"_s);

    pickLines(w.lineGrid(), {0, 1});
    scripted().clear();
    scripted().answer({false}); // no print
    click(&w, u"TBtnConfirm"_s);
    EXPECT_TRUE(scripted().shown(Kind::Information, u"库存物资管理子系统"_s, u"冲销成功."_s))
        << scripted().texts().join(u'\n').toStdString();
    EXPECT_TRUE(scripted().shown(Kind::Question, u"询问"_s, u"是否打印冲销单?"_s));

    EXPECT_EQ(status(doc), u"5"_s);
    const QString reversal
        = checkValue(u"select RCKID0 from WZ_RCK000 where GZKID0 = ?"_s, {doc});
    EXPECT_EQ(status(reversal.toLongLong()), u"3"_s);
    EXPECT_EQ(checkRows(u"select CRKSL0, CXMXID from WZ_RCKMX0 where RCKID0 = ? order by RCKMXH"_s,
                        {reversal.toLongLong()}),
              (QStringList {u"-300|%1"_s.arg(lines[0]), u"-20|%1"_s.arg(lines[1])}));
    EXPECT_EQ(checkRows(u"select CXBZ00 from WZ_RCKMX0 where RCKID0 = ? order by RCKMXH"_s, {doc}),
              (QStringList {u"F"_s, u"F"_s, u"Z"_s}));
    EXPECT_EQ(checkValue(u"select sum(KCZSL0) from WZ_KC0000"_s).toDouble(),
              stockBefore.toDouble() - 320);

    // The list was read again: the corrected document left it, the reversal document is
    // there in red with its red lines.
    ASSERT_EQ(listed(w), QList<qlonglong> {reversal.toLongLong()});
    const QModelIndex first = w.documentGrid()->gridModel()->index(0, 0);
    EXPECT_EQ(first.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    w.documentGrid()->setCurrentIndex(first);
    QApplication::processEvents();
    const QModelIndex line = w.lineGrid()->gridModel()->index(0, 0);
    EXPECT_EQ(line.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));

    // The same lines cannot be reversed a second time.
    EXPECT_THROW(ReverseStockInLines(*m_dm, doc, u"%1*"_s.arg(lines[0]), kUser, kStore), DbError);
    EXPECT_TRUE(LedgerHolds(check()));
}

// The cut-off: documents audited on or before the last formal month close are not
// offered, unless WZ_JZRCK_GZCZ lifts the rule; confirmed ones only with WZ_YQRWSH_GZCZ
// "Y" exactly; the dates apply to the confirmation date.
TEST_F(StockInCorrectionWindowTest, CutOffDecidesWhatIsListed)
{
    const qlonglong onClose = auditedDoc({{1, u"100"_s, u"100"_s, u"50.00"_s, u"50.00"_s}});
    const qlonglong afterClose = auditedDoc({{3, u"10"_s, u"10"_s, u"12.00"_s, u"12.00"_s}});
    setAuditDate(onClose, u"20240131"_s);
    setAuditDate(afterClose, u"20240201"_s);
    const qlonglong confirmedOnly = addDoc();
    addLine(confirmedOnly, {5, u"1"_s, u"1"_s, u"8.00"_s, u"8.00"_s});
    his().commit();
    StockInWorkflow(*m_dm).confirmStockIn(confirmedOnly, kStore, kUser);
    closeMonth(u"20231231"_s);
    closeMonth(u"20240131"_s);
    closeMonth(u"20240229"_s, u"0"_s); // preliminary: not a cut-off

    WzParameters params;
    EXPECT_EQ(ReversalCutOffDate(his(), params), u"20240131"_s);
    params.WZ_JZRCK_GZCZ = u"Y"_s;
    EXPECT_EQ(ReversalCutOffDate(his(), params), u"20021201"_s);

    const QString today = checkValue(u"select to_char(clock_timestamp(), 'YYYYMMDD')"_s);
    auto listedFor = [&](const QString &cutOff, const QString &confirmedToo,
                         const QString &start, const QString &end = {}) {
        const DocumentListQuery query = ReversalListQuery(
            kStore, {start, end.isEmpty() ? today : end}, cutOff, confirmedToo);
        QSqlQuery q = his().select(query.sql, query.params);
        QList<qlonglong> ids;
        while (q.next())
            ids << q.value(u"RCKID0"_s).toLongLong();
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    EXPECT_EQ(listedFor(u"20240131"_s, u"N"_s, today), QList<qlonglong> {afterClose});
    EXPECT_EQ(listedFor(u"20021201"_s, u"N"_s, today), (QList<qlonglong> {onClose, afterClose}));
    EXPECT_EQ(listedFor(u"20240131"_s, u"Y"_s, today),
              (QList<qlonglong> {afterClose, confirmedOnly}));
    EXPECT_EQ(listedFor(u"20240131"_s, u"y"_s, today), QList<qlonglong> {afterClose});
    // The range is of the confirmation date (today), not of the audit date.
    EXPECT_TRUE(listedFor(u"20021201"_s, u"Y"_s, u"20240101"_s, u"20240301"_s).isEmpty());
    his().exec(u"delete from WZ_ZJYB00"_s);
    his().commit();
    EXPECT_EQ(ReversalCutOffDate(his(), WzParameters {}), u"20021201"_s);

    // The window works the cut-off out at every 刷新.
    closeMonth(u"20240131"_s);
    TfrmWZ_WZRKTR &w = open<TfrmWZ_WZRKTR>(u"frmWZ_WZRKTR"_s);
    click(&w, u"TBtnRefresh"_s);
    EXPECT_EQ(listed(w), QList<qlonglong> {afterClose});
    EXPECT_TRUE(LedgerHolds(check()));
}

// "入库单修改": a quantity that is no number is refused at its cell; a save the database
// refuses keeps every typed value in the grid.
TEST_F(StockInCorrectionWindowTest, ModificationKeepsTypedValuesItCannotSave)
{
    const qlonglong doc = addDoc();
    const qlonglong line = addLine(doc, {3, u"20"_s, u"10"_s, u"12.00"_s, u"24.00"_s});
    his().commit();
    StockInWorkflow(*m_dm).confirmStockIn(doc, kStore, kUser);
    TfrmWZ_WZRKXG &w = open<TfrmWZ_WZRKXG>(u"frmWZ_WZRKXG"_s);
    click(&w, u"TBtnRefresh"_s);
    EditableQueryModel *lines = w.lineRows();
    ASSERT_EQ(lines->rowCount(), 1);

    scripted().clear();
    EXPECT_FALSE(lines->setText(0, u"CXSL00"_s, u"2x"_s));
    EXPECT_TRUE(scripted().shown(ScriptedPresenter::Kind::Warning, u"库存物资管理子系统"_s,
                                 u"“2x”不是有效的数值，请重新输入修改数量！"_s));
    EXPECT_EQ(lines->text(0, u"CXSL00"_s).toDouble(), 2.0);
    EXPECT_FALSE(w.linesChanged());

    // An invoice number longer than the column holds: the database refuses the save.
    ASSERT_TRUE(lines->setText(0, u"CXSL00"_s, u"3"_s));
    ASSERT_TRUE(lines->setText(0, u"FPH000"_s, QString(40, u'9')));
    scripted().clear();
    scripted().answer({true});
    click(&w, u"TBtnConfirm"_s);
    EXPECT_EQ(scripted().count(ScriptedPresenter::Kind::ErrorDialog), 1)
        << scripted().texts().join(u'\n').toStdString();
    EXPECT_EQ(lines->text(0, u"CXSL00"_s), u"3"_s);
    EXPECT_EQ(lines->text(0, u"FPH000"_s), QString(40, u'9'));
    EXPECT_EQ(lines->text(0, u"ZJE000"_s).toDouble(), 36.0);
    EXPECT_EQ(checkValue(u"select CRKSL0 from WZ_RCKMX0 where RCKMXH = ?"_s, {line}), u"20"_s);
    EXPECT_TRUE(LedgerHolds(check()));
}

// "入库单修改": 修改 asks and saves; leaving a document with changes saves them without
// a question; the type changes on its own.
TEST_F(StockInCorrectionWindowTest, ModificationSavesOnEveryEvent)
{
    const qlonglong first = addDoc();
    const qlonglong firstLine = addLine(first, {3, u"50"_s, u"10"_s, u"12.00"_s, u"60.00"_s});
    const qlonglong second = addDoc();
    const qlonglong secondLine = addLine(second, {3, u"20"_s, u"10"_s, u"12.00"_s, u"24.00"_s, u"'P2'"_s});
    his().commit();
    StockInWorkflow(*m_dm).confirmStockIn(first, kStore, kUser);
    StockInWorkflow(*m_dm).confirmStockIn(second, kStore, kUser);

    TfrmWZ_WZRKXG &w = open<TfrmWZ_WZRKXG>(u"frmWZ_WZRKXG"_s);
    EXPECT_TRUE(w.askOnSave());
    click(&w, u"TBtnRefresh"_s);
    ASSERT_EQ(w.documents()->rowCount(), 2);
    // Newest number first: the second document is shown.
    ASSERT_EQ(w.documents()->text(0, u"RCKID0"_s).toLongLong(), second);
    EditableQueryModel *lines = w.lineRows();
    ASSERT_EQ(lines->rowCount(), 1);
    ASSERT_TRUE(lines->setText(0, u"CXSL00"_s, u"3"_s)); // 2 -> 3 packages
    EXPECT_EQ(lines->text(0, u"ZJE000"_s).toDouble(), 36.0);
    EXPECT_TRUE(w.linesChanged());

    scripted().clear();
    scripted().answer({true});
    click(&w, u"TBtnConfirm"_s);
    EXPECT_TRUE(scripted().shown(Kind::Question, u"询问"_s,
                                 u"该入库单"_s + number(second)
                                     + u"将修改,如果‘修改数量’不等于原‘数量’,则修改库存,是否继续?"_s))
        << scripted().texts().join(u'\n').toStdString();
    EXPECT_TRUE(scripted().shown(Kind::Information, u"库存物资管理子系统"_s, u"修改成功!"_s));
    EXPECT_FALSE(w.linesChanged());
    EXPECT_EQ(checkValue(u"select CRKSL0 from WZ_RCKMX0 where RCKMXH = ?"_s, {secondLine}), u"30"_s);
    // An editor closed on the text it showed (as when the window closes) is no change.
    ASSERT_TRUE(lines->setText(0, u"CXSL00"_s, lines->text(0, u"CXSL00"_s)));
    EXPECT_FALSE(w.linesChanged());

    // A change left behind by moving to the other document is saved silently.
    ASSERT_TRUE(lines->setText(0, u"CXSL00"_s, u"4"_s));
    scripted().clear();
    w.documentGrid()->setCurrentIndex(w.documentGrid()->gridModel()->index(1, 0));
    QApplication::processEvents();
    EXPECT_TRUE(scripted().texts(ScriptedPresenter::Kind::Question).isEmpty());
    EXPECT_FALSE(scripted().shown(u"修改成功!"_s));
    EXPECT_EQ(checkValue(u"select CRKSL0 from WZ_RCKMX0 where RCKMXH = ?"_s, {secondLine}), u"40"_s);
    EXPECT_FALSE(w.askOnSave());

    // The type of the first document.
    ASSERT_TRUE(w.documents()->setText(1, u"RCKLX0"_s, u"04"_s));
    scripted().clear();
    click(&w, u"TBtnConfirm"_s);
    EXPECT_TRUE(scripted().shown(Kind::Information, u"库存物资管理子系统"_s, u"修改入库类型成功!"_s));
    EXPECT_EQ(checkValue(u"select RCKLX0 from WZ_RCK000 where RCKID0 = ?"_s, {first}), u"04"_s);
    EXPECT_EQ(checkValue(u"select CRKSL0 from WZ_RCKMX0 where RCKMXH = ?"_s, {firstLine}), u"50"_s);
    EXPECT_TRUE(LedgerHolds(check()));
}

} // namespace
