// The transfer correction and the two transfer queries driven as the clerk clicks.
#include "TransferWindows.h"

#include "components/ExpandComboBox.h"
#include "components/InputEditBDE.h"
#include "transfers/TfrmWZ_CKDBDCX.h"
#include "transfers/TfrmWZ_CKDBDTC.h"
#include "components/PagedQueryModel.h"
#include "transfers/TfrmWZ_DBDRKCX.h"

#include <QCheckBox>
#include <QDate>
#include <QSqlQueryModel>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace {

class TransferCorrectionQueryTest : public TransferWindowTest
{
protected:
    // A transfer of the lines confirmed, and audited on the date given (today if empty).
    qlonglong audited(const QList<QPair<qlonglong, QString>> &lines, const QString &auditDate = {})
    {
        const qlonglong doc = transfer(kOtherStore, lines);
        EXPECT_EQ(confirmTransfer(doc), QString());
        his().exec(u"update WZ_RCK000 set ZTBZ00 = '3', SHJSR0 = 8801,"
                   " SHRQ00 = coalesce(?, to_char(clock_timestamp(), 'YYYYMMDD')) where RCKID0 = ?"_s,
                   {auditDate.isEmpty() ? QVariant() : QVariant(auditDate), doc});
        his().commit();
        return doc;
    }

    static void selectLine(WzDataGrid *grid, int row)
    {
        select(grid, {row});
    }

    // A query model or a paged list.
    template <class Model>
    static QStringList column(const Model &model, const QString &field)
    {
        QStringList values;
        for (int row = 0; row < model.rowCount(); ++row)
            values << model.record(row).value(field).toString().trimmed();
        return values;
    }
};

// 更正 of the line: the sender gets its 5 back, the receiver gives them up, both documents
// are corrected; without a chosen line the window only says so.
TEST_F(TransferCorrectionQueryTest, CorrectedLine)
{
    const qlonglong source = batch(1, u"20"_s, u"10.00"_s);
    const qlonglong doc = audited({{source, u"5"_s}});
    const qlonglong in = transferIn(doc).toLongLong();
    EXPECT_EQ(storeUnits(kOtherStore).toDouble(), 5.0);

    auto *w = open<TfrmWZ_CKDBDTC>(u"frmWZ_CKDBDTC"_s);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u"调拨单更正"_s);
    ASSERT_EQ(w->documentGrid()->gridModel()->rowCount(), 1);
    ASSERT_EQ(w->lineGrid()->gridModel()->rowCount(), 1);
    w->lineGrid()->selectionModel()->clearSelection();
    click(w, u"TBtnConfirm"_s);
    EXPECT_EQ(texts(Kind::Information),
              QStringList {u"请先选择需要冲销的调拨批次,再做冲销操作."_s});
    EXPECT_EQ(status(doc), u"3"_s);

    scripted().clear();
    selectLine(w->lineGrid(), 0);
    scripted().answer({false});
    click(w, u"TBtnConfirm"_s);
    EXPECT_EQ(texts(Kind::ErrorDialog), QStringList());
    EXPECT_EQ(texts(Kind::Information), QStringList {u"冲销成功."_s});
    EXPECT_EQ(texts(Kind::Question), QStringList {u"是否打印冲销单?"_s});
    EXPECT_EQ(status(doc), u"5"_s);
    EXPECT_EQ(status(in), u"5"_s);
    EXPECT_EQ(stock(source), u"20|10.00"_s);
    EXPECT_EQ(storeUnits(kOtherStore).toDouble(), 0.0);
    EXPECT_TRUE(LedgerHolds(check()));
}

// The receiver issued 3 of the 5 first: the correction is refused naming the material,
// and nothing changes.
TEST_F(TransferCorrectionQueryTest, RefusedWhenTheReceiverIssuedTheGoods)
{
    const qlonglong source = batch(1, u"20"_s, u"10.00"_s);
    const qlonglong doc = audited({{source, u"5"_s}});
    const QString received = checkValue(u"select KCID00 from WZ_KC0000 where KCBMBH = 102"_s);
    const qlonglong issue = outDoc(u"21"_s, kWard, {{received.toLongLong(), u"3"_s}}, kOtherStore);
    his().exec(u"update WZ_RCK000 set ZTBZ00 = '2' where RCKID0 = ?"_s, {issue});
    his().commit();

    auto *w = open<TfrmWZ_CKDBDTC>(u"frmWZ_CKDBDTC"_s);
    ASSERT_EQ(w->lineGrid()->gridModel()->rowCount(), 1);
    selectLine(w->lineGrid(), 0);
    click(w, u"TBtnConfirm"_s);
    const QStringList errors = texts(Kind::ErrorDialog);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(u"一次性使用无菌注射器"_s)) << errors[0].toStdString();
    EXPECT_EQ(status(doc), u"3"_s);
    EXPECT_EQ(stock(source), u"15|7.50"_s);
    EXPECT_EQ(storeUnits(kOtherStore).toDouble(), 2.0);
    EXPECT_TRUE(LedgerHolds(check()));
}

// A transfer audited on the date of the last formal close is still offered; one audited
// before it is not.
TEST_F(TransferCorrectionQueryTest, AuditedOnTheCloseDateListed)
{
    const qlonglong source = batch(1, u"20"_s, u"10.00"_s);
    const QString today = QDate::currentDate().toString(u"yyyyMMdd"_s);
    const QString yesterday = QDate::currentDate().addDays(-1).toString(u"yyyyMMdd"_s);
    const qlonglong onClose = audited({{source, u"1"_s}}, today);
    audited({{source, u"2"_s}}, yesterday);
    his().exec(u"insert into WZ_ZJYB00 (JZRQ00, ZTBZ00, YKBMBH) values (?, '1', 101)"_s, {today});
    his().commit();
    auto *w = open<TfrmWZ_CKDBDTC>(u"frmWZ_CKDBDTC"_s);
    ASSERT_EQ(w->documentGrid()->gridModel()->rowCount(), 1);
    EXPECT_EQ(shown(w->documentGrid(), 0, u"RCKDH0"_s), number(onClose));
}

// The transfer-out query: the storeroom's transfers out confirmed in the dates, line by
// line; reversed lines only with 显示被冲; the category boxes narrow by code prefix.
TEST_F(TransferCorrectionQueryTest, TransferOutQuery)
{
    const qlonglong syringes = batch(1, u"20"_s, u"10.00"_s);
    const qlonglong needles = batch(4, u"20"_s, u"8.00"_s);
    const qlonglong gauze = batch(3, u"20"_s, u"24.00"_s);
    const qlonglong first = audited({{syringes, u"5"_s}, {needles, u"2"_s}});
    const qlonglong second = transfer(kOtherStore, {{gauze, u"1"_s}});
    EXPECT_EQ(confirmTransfer(second), QString());
    transfer(kOtherStore, {{gauze, u"1"_s}}); // entered only: never listed
    correctTransfer(first, checkValue(u"select RCKMXH || '*' from WZ_RCKMX0 where RCKID0 = ? and"
                                      " WZID00 = 4"_s,
                                      {first}));

    auto *w = open<TfrmWZ_CKDBDCX>(u"frmWZ_CKDBDCX"_s);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u"调拨出库查询"_s);
    // Newest first: the reversal document of the needles, then the two transfers.
    EXPECT_EQ(column(*w->lineModel(), u"WZMC00"_s),
              (QStringList {u"一次性使用静脉输液针"_s, u"医用脱脂纱布块"_s, u"一次性使用无菌注射器"_s,
                            u"一次性使用静脉输液针"_s}));
    const int numberColumn = w->lineGrid()->logicalColumn(FindGridColumn(*w->lineGrid(), u"RCKDH0"_s));
    EXPECT_EQ(w->lineGrid()->gridModel()->footerText(numberColumn), u"3"_s);

    child<QCheckBox>(w, u"ChkCxbz"_s)->click();
    QApplication::processEvents();
    // The reversed line and the reversal's line go.
    EXPECT_EQ(column(*w->lineModel(), u"WZMC00"_s),
              (QStringList {u"医用脱脂纱布块"_s, u"一次性使用无菌注射器"_s}));

    const auto choose = [&](const QString &box, const QString &text) {
        auto *combo = child<TExpandComboBox>(w, box);
        combo->setCurrentIndex(combo->findText(text));
        QApplication::processEvents();
    };
    child<QCheckBox>(w, u"ChkCxbz"_s)->click();
    choose(u"ECmb_WZSX"_s, u"卫生材料"_s);
    choose(u"ECmb_EJLB"_s, u"注射穿刺类"_s);
    w->BtnRefreshClick();
    EXPECT_EQ(column(*w->lineModel(), u"WZMC00"_s),
              (QStringList {u"一次性使用静脉输液针"_s, u"一次性使用无菌注射器"_s,
                            u"一次性使用静脉输液针"_s}));
    choose(u"ECmb_SJLB"_s, u"注射器"_s);
    w->BtnRefreshClick();
    EXPECT_EQ(column(*w->lineModel(), u"WZMC00"_s), QStringList {u"一次性使用无菌注射器"_s});
    EXPECT_TRUE(LedgerHolds(check()));
}

// The transfer-in query at the receiving storeroom: the transfer-in of a confirmed transfer
// is listed; the sending department narrows by its name, a quote in it is just text.
TEST_F(TransferCorrectionQueryTest, TransferInQuery)
{
    const qlonglong source = batch(1, u"20"_s, u"10.00"_s);
    const qlonglong doc = transfer(kOtherStore, {{source, u"5"_s}});
    EXPECT_EQ(confirmTransfer(doc), QString());
    session().DeptId = kOtherStore;
    session().DeptName = u"器械库"_s;

    auto *w = open<TfrmWZ_DBDRKCX>(u"frmWZ_DBDRKCX"_s);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u"调拨入库单查询"_s);
    ASSERT_EQ(w->lineModel()->rowCount(), 1);
    const QSqlRecord r = w->lineModel()->record(0);
    EXPECT_EQ(r.value(u"RCKID0"_s).toString(), transferIn(doc));
    EXPECT_EQ(r.value(u"FHBMMC"_s).toString().trimmed(), u"物资总库"_s);
    // In the units and at the issue price it was sent with.
    EXPECT_EQ(r.value(u"CRKSL0"_s).toDouble(), 5.0);
    EXPECT_EQ(r.value(u"CGJ000"_s).toString(),
              checkValue(u"select CKPFJ0 from WZ_RCKMX0 where RCKID0 = ?"_s, {doc}));

    struct Case
    {
        QString sender;
        int rows;
    };
    for (const Case &c : {Case {u"物资总库"_s, 1}, Case {u"器械库"_s, 0}, Case {u"物资'总库"_s, 0},
                          Case {u"物资%"_s, 0}}) {
        SCOPED_TRACE(c.sender.toStdString());
        scripted().clear();
        w->senderEdit()->setText(c.sender);
        w->BtnRefreshClick();
        EXPECT_EQ(texts(Kind::ErrorDialog), QStringList());
        EXPECT_EQ(w->lineModel()->rowCount(), c.rows);
    }
    EXPECT_TRUE(LedgerHolds(check()));
}

// A line of no quantity is listed in both queries only with 显示0, which reads the list
// again when clicked. The confirmation refuses such lines: they are written into the
// confirmed documents here, moving nothing.
TEST_F(TransferCorrectionQueryTest, ZeroLinesOnlyWithShowZero)
{
    const qlonglong syringes = batch(1, u"20"_s, u"10.00"_s);
    const qlonglong gauze = batch(3, u"20"_s, u"24.00"_s);
    const qlonglong doc = transfer(kOtherStore, {{syringes, u"5"_s}});
    EXPECT_EQ(confirmTransfer(doc), QString());
    for (const qlonglong document : {doc, transferIn(doc).toLongLong()})
        his().exec(u"insert into WZ_RCKMX0 (RCKID0, WZID00, WZDMID, WZMC00, GG0000, WZDW00, BZDW00,"
                   " ZHL000, CRKSL0, CGJ000, CKPFJ0, ZJE000, CXBZ00)"
                   " select ?, k.WZID00, k.WZDMID, k.WZMC00, k.GG0000, x.JLDW00, x.BZDW00, k.ZHL000,"
                   " 0, k.CGJ000, k.CKPFJ0, 0, 'Z'"
                   " from WZ_KC0000 k join WZ_WZXX00 x on x.WZID00 = k.WZID00 where k.KCID00 = ?"_s,
                   {document, gauze});
    his().commit();
    const auto names = [&](auto *model) { return column(*model, u"WZMC00"_s); };

    auto *out = open<TfrmWZ_CKDBDCX>(u"frmWZ_CKDBDCX"_s);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(names(out->lineModel()), QStringList {u"一次性使用无菌注射器"_s});
    child<QCheckBox>(out, u"ChkXS0"_s)->click();
    QApplication::processEvents();
    EXPECT_EQ(names(out->lineModel()),
              (QStringList {u"一次性使用无菌注射器"_s, u"医用脱脂纱布块"_s}));

    session().DeptId = kOtherStore;
    session().DeptName = u"器械库"_s;
    auto *in = open<TfrmWZ_DBDRKCX>(u"frmWZ_DBDRKCX"_s);
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(names(in->lineModel()), QStringList {u"一次性使用无菌注射器"_s});
    child<QCheckBox>(in, u"ChkXS0"_s)->click();
    QApplication::processEvents();
    EXPECT_EQ(names(in->lineModel()),
              (QStringList {u"一次性使用无菌注射器"_s, u"医用脱脂纱布块"_s}));
    child<QCheckBox>(in, u"ChkXS0"_s)->click();
    QApplication::processEvents();
    EXPECT_EQ(in->lineModel()->rowCount(), 1);

    // The written lines posted nothing: gone again, the ledger holds.
    his().exec(u"delete from WZ_RCKMX0 where CRKSL0 = 0 and WZID00 = 3"_s);
    his().commit();
    EXPECT_TRUE(LedgerHolds(check()));
}

} // namespace
