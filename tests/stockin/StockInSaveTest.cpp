#include "stockin/StockInSave.h"
#include "documents/DocumentStatus.h"
#include "stockin/StockInDocument.h"
#include "stockin/StockInLineRules.h"
#include "documents/StockInWorkflow.h"
#include "support/TestDatabase.h"

#include <QRegularExpression>
#include <QMap>
#include <QSqlRecord>
#include <QThread>

#include <array>
#include <chrono>
#include <latch>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

class StockInSaveTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        resetStockInMemory();
    }

    static StockInSettings settings(qint64 storeroom = 101)
    {
        StockInSettings s;
        s.userId = 9002;
        s.deptId = storeroom;
        s.deptName = storeroom == 101 ? u"物资总库 "_s : u"器械库"_s;
        return s;
    }

    // A line as the user makes it: the material picked from the lookup, then the
    // quantity (and the price, when given) typed.
    StockInLine picked(qlonglong wzid, const QString &quantity, const QString &price = {})
    {
        QSqlQuery q = his().select(u"select * from VW_WZ_WZXZ00 where WZID00 = ?"_s, {wzid});
        EXPECT_TRUE(q.next()) << wzid;
        QStringList values;
        for (int i = 0; i < 30; ++i)
            values << (q.isNull(i) ? QString() : q.value(i).toString());
        const StockInLineRules rules(settings(), &his());
        StockInLine line;
        EXPECT_EQ(rules.ApplyPickedMaterial(line, values), StockInLineRules::Pick::Applied);
        if (!price.isEmpty()) {
            EXPECT_EQ(rules.typed(line, LineField::CGJBZ0, price), QString());
        }
        EXPECT_EQ(rules.typed(line, LineField::BZSL00, quantity), QString());
        return line;
    }

    static StockInDocumentInput document(std::vector<StockInLine> lines,
                                         const QString &type = u"01"_s,
                                         const QString &typeName = u"采购入库"_s)
    {
        StockInDocumentInput input;
        input.state = StockInEditState::Add;
        input.typeCode = type;
        input.typeName = typeName;
        input.buyerId = u"9001"_s;
        input.supplierText = u"测试医药有限公司"_s;
        input.supplierId = u"1"_s;
        input.supplierPicked = true;
        input.lines = std::move(lines);
        return input;
    }

    StockInSaveResult save(const StockInDocumentInput &input, const StockInSettings &s = settings(),
                           const StockInSaver::ZeroLineQuestion &ask = {})
    {
        StockInSaver saver(*m_dm, s);
        return saver.save(input, ask);
    }

    // The document as the window loads it, ready to be saved in modify state.
    StockInDocumentInput loaded(const QString &docId)
    {
        const std::optional<StockInHeader> header = LoadStockInHeader(his(), docId);
        EXPECT_TRUE(header.has_value()) << docId.toStdString();
        StockInDocumentInput input;
        if (!header)
            return input;
        input.state = StockInEditState::Modify;
        input.docId = header->RCKID0;
        input.docNumber = header->RCKDH0;
        input.typeCode = header->RCKLX0;
        input.typeName = header->RCKBMC;
        input.buyerId = header->CGYGBH;
        input.supplierText = header->FHBMMC;
        input.supplierId = header->FHBMBH;
        input.supplierPicked = false;
        input.lines = LoadStockInLines(his(), docId);
        return input;
    }

    // Committed rows as texts, "|" between the columns, NULL as "∅".
    QStringList rows(const QString &sql, const QVariantList &params = {})
    {
        QStringList result;
        QSqlQuery q = check().select(sql, params);
        while (q.next()) {
            QStringList columns;
            for (int i = 0; i < q.record().count(); ++i)
                columns << (q.isNull(i) ? u"∅"_s : q.value(i).toString());
            result << columns.join(u'|');
        }
        return result;
    }

    QStringList storedLines(const QString &docId)
    {
        return rows(u"select WZID00, WZDMID, WZMC00, WZSXMC, GG0000, CJID00, CJMC00, GJMC00,"
                    " PH0000, SCRQ00, YXQ000, SXRQ00, FPH000, FPRQ00, FPDWQK, WZDW00, BZDW00,"
                    " ZHL000, CRKSL0, BZDJ00, CGJ000, CKPFJ0, CKLSJ0, KL0000, ZJE000, ZBQNM0,"
                    " ZBXH00, PZWH00, QGKSBH, BZ0000, XZZD01, XZZD02, XZZD03, XZZD04, MJPH00,"
                    " TXM000 from WZ_RCKMX0 where RCKID0 = ? order by RCKMXH"_s,
                    {docId.toLongLong()});
    }

    QStringList storedHeader(const QString &docId)
    {
        return rows(
            u"select RCKLB0, KFBMBH, RCKLX0, SHBMBH, trim(SHBMMC), FHBMBH, trim(FHBMMC), CGYGBH,"
            " RCKDH0, RKYGBH, QRRQBC, ZTBZ00 from WZ_RCK000 where RCKID0 = ?"_s,
            {docId.toLongLong()});
    }

    // Saves each input on a workstation of its own, both at once, and returns the
    // errors ("" for a save). The main session first runs hold and keeps its locks
    // until both workstations wait for a lock, so that both are past their lookups.
    // The two use numbers per storeroom (101 and 102), so that the number series
    // does not make them wait for each other.
    std::array<QString, 2> saveAtOnce(const std::array<StockInDocumentInput, 2> &inputs,
                                      const QString &hold)
    {
        his().exec(hold);
        std::array<QString, 2> errors {u"not run"_s, u"not run"_s};
        const ConnectionParams where = m_db->mainParams();
        const QString name = m_db->name();
        auto workstation = [&](int i) {
            TfrmDB dm(u"_ws%1_"_s.arg(i) + name);
            QString error;
            if (!dm.dbHis().open(where, &error)) {
                errors[size_t(i)] = error;
                return;
            }
            StockInSettings s = settings(i == 0 ? 101 : 102);
            s.numbersPerStoreroom = u"Y"_s;
            const StockInSaveResult r = StockInSaver(dm, s).save(inputs[size_t(i)], {});
            errors[size_t(i)] = r.outcome == StockInSaveResult::Outcome::Saved
                ? r.supplierError
                : r.errorText + u"failed"_s;
        };
        std::thread a(workstation, 0);
        std::thread b(workstation, 1);
        waitForLockWaiters(2);
        his().commit();
        a.join();
        b.join();
        return errors;
    }

    // A item row of 5 units per package at 10.00, for the returns.
    void addFivePack()
    {
        his().exec(u"insert into WZ_WZXX00 (WZID00, WZDMID, SXDM00, WZGG00, BZDW00, JLDW00,"
                   " BZBHSL, RKDJ00, CKDJ00, WZJCL0, SFXS00) values"
                   " (50, 2, '1', '5片装', '包', '片', 5, 10.00, 2.00, 0.10, 'Y')"_s);
        his().commit();
    }
};

TEST_F(StockInSaveTest, SavesATwoLineDocument)
{
    StockInLine a = picked(1, u"3"_s);
    a[LineField::PH0000] = u" P001 "_s;
    a[LineField::FPH000] = u"FP001"_s;
    a[LineField::FPRQ00] = u"20240102"_s;
    a[LineField::SCRQ00] = u"20240101"_s;
    a[LineField::BZ0000] = u" 第一行 "_s;
    StockInLine b = picked(3, u"2.5"_s);
    b[LineField::FPDWQK] = u"0"_s;
    b[LineField::QGKSBH] = u"201"_s;
    b[LineField::XZZD02] = u" 自由 "_s;
    const StockInSaveResult r = save(document({a, b}));

    ASSERT_EQ(r.outcome, StockInSaveResult::Outcome::Saved) << r.errorText.toStdString();
    EXPECT_EQ(r.linesSaved, 2);
    EXPECT_FALSE(r.documentRemoved);
    EXPECT_FALSE(his().inTransaction());
    EXPECT_TRUE(isServerDateOfTest(r.number.mid(1, 6), u"YYMMDD"_s)) << r.number.toStdString();
    EXPECT_EQ(r.number.left(1) + r.number.right(5), u"100001"_s);
    EXPECT_EQ(StockInSavedMessage(r.number), u"入库单["_s + r.number + u"]保存成功！"_s);

    EXPECT_EQ(storedHeader(r.docId),
              QStringList {u"1|101|01|101|物资总库|1|测试医药有限公司|9001|"_s + r.number
                           + u"|9002|∅|1"_s});
    EXPECT_EQ(checkValue(u"select KDRQ00 in (?, to_char(clock_timestamp(), 'YYYYMMDD')) and KDSJ00 ~ "
                         "'^\\d\\d:\\d\\d:\\d\\d$' from WZ_RCK000 where RCKID0 = ?"_s,
                         {startDate(), r.docId.toLongLong()}),
              u"true"_s);
    const QStringList lines = storedLines(r.docId);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(
        lines.at(0),
        u"1|1|一次性使用无菌注射器|卫生材料|5ml|1|测试医用制品有限公司|中国|P001|20240101|∅|∅|"
        "FP001|20240102|1|支|盒|100|300|50.00|0.5000|0.5000|0.55|1|150.00|∅|∅|∅|∅|第一行|∅|∅|"
        "∅|∅|∅|∅"_s);
    EXPECT_EQ(lines.at(1),
              u"3|2|医用脱脂纱布块|卫生材料|8cm×10cm-8P|2|测试卫生材料有限公司|中国|∅|∅|∅|∅|∅|∅|0|"
              "片|包|10|25|12.00|1.2000|1.2000|1.20|1|30.00|∅|∅|∅|201|∅|∅| 自由 |∅|∅|∅|∅"_s);
    EXPECT_EQ(
        checkValue(u"select RCKJE0 from VW_WZ_RCK000 where RCKID0 = ?"_s, {r.docId.toLongLong()}),
        u"180.00"_s);
    // Nothing else was written: the item rows matched, the supplier was picked.
    EXPECT_EQ(checkCount(u"WZ_WZXX00"_s), 6);
    EXPECT_EQ(checkCount(u"BM_WZGHDW"_s), 3);
}

// "退货入库" goes back to the supplier: quantities and amounts are stored negative,
// prices as they are.
TEST_F(StockInSaveTest, VendorReturnIsStoredNegative)
{
    addFivePack();
    const StockInLine line = picked(50, u"2"_s);
    EXPECT_EQ(line[LineField::ZJE000], u"20.00"_s);
    const StockInSaveResult r = save(document({line}, u"02"_s, u"退货入库"_s));
    ASSERT_EQ(r.outcome, StockInSaveResult::Outcome::Saved) << r.errorText.toStdString();
    EXPECT_EQ(rows(u"select CRKSL0, ZJE000, BZDJ00, CGJ000, CKPFJ0, CKLSJ0, ZHL000 from WZ_RCKMX0"
                   " where RCKID0 = ?"_s,
                   {r.docId.toLongLong()}),
              QStringList {u"-10|-20.00|10.00|2.0000|2.0000|2.20|5"_s});
    EXPECT_EQ(rows(u"select BZSL00, CGJBZ0, LSJ000 from VW_WZ_RCKMX0 where RCKID0 = ?"_s,
                   {r.docId.toLongLong()}),
              QStringList {u"-2|10.00|2.20"_s});
    EXPECT_EQ(
        checkValue(u"select RCKJE0 from VW_WZ_RCK000 where RCKID0 = ?"_s, {r.docId.toLongLong()}),
        u"-20.00"_s);
}

// A document loaded through the views and saved again stores exactly what it stored.
TEST_F(StockInSaveTest, LoadedDocumentSavesTheSameValues)
{
    addFivePack();
    struct Doc
    {
        const char *what;
        std::vector<StockInLine> lines;
        QString type, name;
    };
    StockInLine thirds = picked(3, u"0.3333333"_s, u"11.99"_s);
    thirds[LineField::SXRQ00] = u"20991231"_s;
    thirds[LineField::FPDWQK] = u"2"_s;
    const Doc docs[] = {
        {"purchase",
         {picked(1, u"3"_s), picked(4, u"3"_s, u"1.2345"_s), thirds, picked(5, u"7"_s)},
         u"01"_s,
         u"采购入库"_s},
        {"return", {picked(50, u"2"_s), picked(1, u"1.5"_s)}, u"02"_s, u"退货入库"_s},
    };
    for (const Doc &d : docs) {
        const StockInSaveResult first = save(document(d.lines, d.type, d.name));
        ASSERT_EQ(first.outcome, StockInSaveResult::Outcome::Saved) << d.what;
        const QStringList header = storedHeader(first.docId);
        const QStringList lines = storedLines(first.docId);
        const int itemRows = checkCount(u"WZ_WZXX00"_s);

        const StockInSaveResult again = save(loaded(first.docId));
        ASSERT_EQ(again.outcome, StockInSaveResult::Outcome::Saved)
            << d.what << again.errorText.toStdString();
        EXPECT_EQ(again.docId, first.docId) << d.what;
        EXPECT_EQ(again.number, first.number) << d.what;
        EXPECT_EQ(storedHeader(first.docId), header) << d.what;
        EXPECT_EQ(storedLines(first.docId), lines) << d.what;
        EXPECT_EQ(checkCount(u"WZ_WZXX00"_s), itemRows) << d.what;
        EXPECT_FALSE(again.supplierAdded) << d.what;
    }
}

TEST_F(StockInSaveTest, ItemRowsAreFoundOrMade)
{
    StockInLine newSize = picked(1, u"1"_s, u"80"_s);
    newSize[LineField::GG0000] = u" 20ml "_s;
    StockInLine voidSize = picked(1, u"1"_s);
    voidSize[LineField::GG0000] = u"1ml"_s; // row 6, void
    StockInLine same = picked(2, u"1"_s);
    StockInLine unspecified = picked(2, u"1"_s);
    unspecified[LineField::GG0000].clear();
    unspecified[LineField::WZXH00].clear();
    const StockInSaveResult r = save(document({newSize, voidSize, same, unspecified}));
    ASSERT_EQ(r.outcome, StockInSaveResult::Outcome::Saved) << r.errorText.toStdString();

    const QStringList ids = rows(u"select WZID00 from WZ_RCKMX0 where RCKID0 = ? order by RCKMXH"_s,
                                 {r.docId.toLongLong()});
    ASSERT_EQ(ids.size(), 4);
    EXPECT_GT(ids.at(0).toLongLong(), 1000);
    EXPECT_EQ(ids.mid(1), (QStringList {u"6"_s, u"2"_s, u"2"_s}));
    // the new row: a copy of the picked one with the line's size and prices
    EXPECT_EQ(rows(u"select WZDMID, SXDM00, WZGG00, WZXH00, BZDW00, JLDW00, GJMC00, BZBHSL,"
                   " WZJCL0, SFXS00, RKDJ00, CKDJ00, SFYX00 from WZ_WZXX00 where WZID00 = ?"_s,
                   {ids.at(0).toLongLong()}),
              QStringList {u"1|1|20ml|带针|盒|支|中国|100|0.10|Y|80|0.8|Y"_s});
    EXPECT_EQ(checkValue(u"select SFYX00 from WZ_WZXX00 where WZID00 = 6"_s), u"Y"_s);
    EXPECT_EQ(checkCount(u"WZ_WZXX00"_s), 7);

    // The next document with that size finds the row made for it.
    StockInLine again = picked(1, u"2"_s);
    again[LineField::GG0000] = u"20ml"_s;
    const StockInSaveResult second = save(document({again}));
    ASSERT_EQ(second.outcome, StockInSaveResult::Outcome::Saved);
    EXPECT_EQ(
        checkValue(u"select WZID00 from WZ_RCKMX0 where RCKID0 = ?"_s, {second.docId.toLongLong()}),
        ids.at(0));
    EXPECT_EQ(checkCount(u"WZ_WZXX00"_s), 7);
}

// The item rows of all lines are found and made in a few statements, with the meaning
// of finding them line by line: a later line sees the row an earlier line made or made
// valid again.
TEST_F(StockInSaveTest, ItemRowsOfAllLinesMeanTheSameAsLineByLine)
{
    // Product 1 gets a valid 1ml row next to the void one (6): the void row, picked
    // itself, is taken and made valid; a later 1ml line then prefers it, the older one.
    his().exec(u"insert into WZ_WZXX00 (WZID00, WZDMID, SXDM00, WZGG00, WZXH00, BZDW00, JLDW00,"
               " BZBHSL, RKDJ00, CKDJ00, WZJCL0, SFYX00)"
               " values (7, 1, '1', '1ml', '带针', '盒', '支', 100, 40, 0.4, 0.1, 'Y')"_s);
    his().commit();
    struct Case
    {
        const char *what;
        qlonglong pick;
        QString size; // typed size, "-" keeps the picked row's
        QString model;
        QString expected; // an item row id, or "A"/"B" for the rows made by the save
    };
    const Case cases[] = {
        {"the picked row itself", 1, u"-"_s, u"-"_s, u"1"_s},
        {"a new size makes a row", 1, u"20ml"_s, u"-"_s, u"A"_s},
        {"the same new size again uses it", 2, u"20ml"_s, u"带针"_s, u"A"_s},
        {"a void row picked is made valid", 6, u"-"_s, u"-"_s, u"6"_s},
        {"then preferred over a newer valid one", 2, u"1ml"_s, u"-"_s, u"6"_s},
        {"another size of another product", 3, u"0.9mm"_s, u""_s, u"B"_s}, // gauze
        {"no size and model: the picked row", 4, u""_s, u""_s, u"4"_s},
    };
    std::vector<StockInLine> lines;
    for (const Case &c : cases) {
        StockInLine line = picked(c.pick, u"1"_s, u"80"_s);
        if (c.size != u"-"_s)
            line[LineField::GG0000] = c.size;
        if (c.model != u"-"_s)
            line[LineField::WZXH00] = c.model;
        lines.push_back(line);
    }
    const StockInSaveResult r = save(document(lines));
    ASSERT_EQ(r.outcome, StockInSaveResult::Outcome::Saved) << r.errorText.toStdString();
    const QStringList ids = rows(u"select WZID00 from WZ_RCKMX0 where RCKID0 = ? order by RCKMXH"_s,
                                 {r.docId.toLongLong()});
    ASSERT_EQ(ids.size(), int(std::size(cases)));
    QMap<QString, QString> made;
    for (int i = 0; i < ids.size(); ++i) {
        QString expected = cases[i].expected;
        if (expected == u"A"_s || expected == u"B"_s) {
            EXPECT_GT(ids.at(i).toLongLong(), 1000) << cases[i].what;
            expected = made.value(expected, ids.at(i));
            made.insert(cases[i].expected, expected);
        }
        EXPECT_EQ(ids.at(i), expected) << cases[i].what;
    }
    EXPECT_NE(made.value(u"A"_s), made.value(u"B"_s));
    EXPECT_EQ(rows(u"select WZDMID, WZGG00, WZXH00, RKDJ00, CKDJ00, BZBHSL from WZ_WZXX00"
                   " where WZID00 in (?, ?) order by WZID00"_s,
                   {made.value(u"A"_s).toLongLong(), made.value(u"B"_s).toLongLong()}),
              (QStringList {u"1|20ml|带针|80|0.8|100"_s, u"2|0.9mm|∅|80|8|10"_s}));
    EXPECT_EQ(checkValue(u"select SFYX00 from WZ_WZXX00 where WZID00 = 6"_s), u"Y"_s);
    EXPECT_EQ(checkCount(u"WZ_WZXX00"_s), 9);
}

// Site variant "9": size and model are matched joined; a new joined text makes a row
// with that text as its size, and the line stores it as its size.
TEST_F(StockInSaveTest, ItemRowsOfSiteNineMatchSizeAndModelJoined)
{
    StockInSettings s = settings();
    s.siteVariant = u"9"_s;
    StockInLine known = picked(2, u"1"_s);
    known[LineField::GGXH00] = u"5ml带针"_s;
    StockInLine fresh = picked(1, u"1"_s, u"30"_s);
    fresh[LineField::GGXH00] = u"3ml无针"_s;
    StockInLine freshAgain = picked(2, u"2"_s);
    freshAgain[LineField::GGXH00] = u" 3ml无针 "_s;
    const StockInSaveResult r = save(document({known, fresh, freshAgain}), s);
    ASSERT_EQ(r.outcome, StockInSaveResult::Outcome::Saved) << r.errorText.toStdString();
    const QStringList lines = rows(u"select WZID00, GG0000 from WZ_RCKMX0 where RCKID0 = ?"
                                   " order by RCKMXH"_s,
                                   {r.docId.toLongLong()});
    ASSERT_EQ(lines.size(), 3);
    // Matched by the joined text; the line keeps the size of the row it was picked from.
    EXPECT_EQ(lines.at(0), u"1|10ml"_s);
    const QString made = lines.at(1).section(u'|', 0, 0);
    EXPECT_GT(made.toLongLong(), 1000);
    EXPECT_EQ(lines.at(1), made + u"|3ml无针"_s);
    EXPECT_EQ(lines.at(2), made + u"|3ml无针"_s);
    EXPECT_EQ(rows(u"select WZDMID, WZGG00, WZXH00 from WZ_WZXX00 where WZID00 = ?"_s,
                   {made.toLongLong()}),
              QStringList {u"1|3ml无针|∅"_s});
}

// The number comes with the commit: a save stopped before its commit holds no other
// save of the series up, and the two get the next two numbers in the order they
// committed; a save that fails before its commit draws none, so the next one leaves no
// gap.
TEST_F(StockInSaveTest, NumbersDrawnAtTheCommitAreDistinctAndLeaveNoGap)
{
    const StockInDocumentInput input = document({picked(1, u"1"_s)});
    const ConnectionParams params = m_db->mainParams();
    const QString base = m_db->name();
    QString otherNumber;
    QString otherError;
    // Another material: the item rows of one material are saved one workstation after
    // another.
    const StockInDocumentInput otherInput = document({picked(3, u"1"_s)});
    StockInSaver first(*m_dm, settings());
    // While the first save stands before its commit, a second one saves in full.
    first.setBeforeCommit([&] {
        std::thread other([&] {
            TfrmDB dm(u"_"_s + base + u"_racer"_s);
            if (!dm.dbHis().open(params, &otherError))
                return;
            const StockInSaveResult r = StockInSaver(dm, settings()).save(otherInput, {});
            otherNumber = r.number;
            otherError = r.errorText;
        });
        other.join();
    });
    const StockInSaveResult r1 = first.save(input, {});
    ASSERT_EQ(r1.outcome, StockInSaveResult::Outcome::Saved) << r1.errorText.toStdString();
    EXPECT_TRUE(otherError.isEmpty()) << otherError.toStdString();
    EXPECT_TRUE(otherNumber.endsWith(u"00001"_s)) << otherNumber.toStdString();
    EXPECT_EQ(r1.number, otherNumber.left(7) + u"00002"_s);
    EXPECT_EQ(checkValue(u"select trim(RCKDH0) from WZ_RCK000 where RCKID0 = ?"_s,
                         {r1.docId.toLongLong()}),
              r1.number);

    StockInSaver failing(*m_dm, settings());
    failing.setBeforeCommit([] { throw DbError(u"保存中断"_s); });
    EXPECT_EQ(failing.save(input, {}).outcome, StockInSaveResult::Outcome::Failed);
    const StockInSaveResult r3 = save(input);
    ASSERT_EQ(r3.outcome, StockInSaveResult::Outcome::Saved);
    EXPECT_TRUE(r3.number.endsWith(u"00003"_s)) << r3.number.toStdString();
    EXPECT_EQ(checkCount(u"WZ_RCK000"_s), 3);
    EXPECT_EQ(checkCount(u"WZ_DJHDQ0"_s), 0);
    EXPECT_EQ(checkValue(u"select count(*) from WZ_RCK000 where RCKDH0 is null"_s), u"0"_s);
}

// A save whose commit waits past the lock timeout for the number series, or a
// confirmation waiting for the document another workstation holds, gives up with the
// message and changes nothing.
TEST_F(StockInSaveTest, LockWaitPastTheTimeoutChangesNothing)
{
    const StockInDocumentInput input = document({picked(1, u"1"_s)});
    TfrmDB other(u"_"_s + m_db->name() + u"_waiter"_s);
    ASSERT_TRUE(other.dbHis().open(m_db->mainParams()));
    SessionLimits limits = mainSessionLimits();
    limits.lockTimeoutMs = 300;
    other.dbHis().setLimits(limits);

    // Another workstation draws a number of the series and has not committed yet.
    const QString drawn = m_dm->getDocumentNumber(u"WZ_RCK000"_s, u"1"_s);
    const StockInSaveResult waited = StockInSaver(other, settings()).save(input, {});
    EXPECT_EQ(waited.outcome, StockInSaveResult::Outcome::Failed);
    EXPECT_EQ(waited.failedMessage, u"其他工作站正在处理该单据，请稍后重试！"_s);
    EXPECT_FALSE(other.dbHis().inTransaction());
    m_dm->dbHis().rollback();
    EXPECT_EQ(checkCount(u"WZ_RCK000"_s), 0);
    EXPECT_EQ(checkCount(u"WZ_RCKMX0"_s), 0);
    EXPECT_EQ(checkCount(u"WZ_DJHDQ0"_s), 0);

    // Once the series is free the same save goes through with the first number.
    const StockInSaveResult held = StockInSaver(other, settings()).save(input, {});
    ASSERT_EQ(held.outcome, StockInSaveResult::Outcome::Saved) << held.errorText.toStdString();
    EXPECT_EQ(held.number, drawn.trimmed());

    // The document held by one workstation cannot be confirmed by another meanwhile.
    m_dm->dbHis().exec(u"select 1 from WZ_RCK000 where RCKID0 = ? for update"_s,
                       {held.docId.toLongLong()});
    try {
        StockInWorkflow(other).confirmStockIn(held.docId.toLongLong(), 101, 9002);
        ADD_FAILURE() << "the confirmation did not give up";
    } catch (const DbError &e) {
        EXPECT_EQ(e.message(), u"其他工作站正在处理该单据，请稍后重试！"_s);
    }
    m_dm->dbHis().rollback();
    EXPECT_EQ(checkValue(u"select ZTBZ00 from WZ_RCK000"_s), u"1"_s);
    EXPECT_EQ(checkValue(u"select count(*) from WZ_RCKMX0 where KCID00 is not null"_s), u"0"_s);
}

TEST_F(StockInSaveTest, TypedSupplierIsAddedAfterTheCommit)
{
    his().exec(u"select setval('SQ_BM_WZGHDW_GHDWID', 41)"_s);
    his().commit();
    StockInDocumentInput input = document({picked(1, u"1"_s)});
    input.supplierText = u" 新兴医疗器械有限公司"_s;
    input.supplierId.clear();
    input.supplierPicked = false;
    const StockInSaveResult r = save(input);
    ASSERT_EQ(r.outcome, StockInSaveResult::Outcome::Saved);
    EXPECT_TRUE(r.supplierAdded) << r.supplierError.toStdString();
    EXPECT_EQ(rows(u"select GHDWID, GHDWBH, GHDWMC, ZDTJBZ, PYSM00 = (select py from"
                   " SP_YK_GETPYWB('新兴医疗器械有限公司')) from BM_WZGHDW where GHDWID = 42"_s),
              QStringList {u"42|00042|新兴医疗器械有限公司|1|true"_s});
    // The document keeps the name as typed and no supplier id.
    EXPECT_EQ(rows(u"select FHBMBH, trim(FHBMMC) from WZ_RCK000 where RCKID0 = ?"_s,
                   {r.docId.toLongLong()}),
              QStringList {u"∅|新兴医疗器械有限公司"_s});

    // Known names add nothing.
    for (const QString &name : {u"新兴医疗器械有限公司"_s, u"测试器械贸易有限公司"_s}) {
        input.supplierText = name;
        const StockInSaveResult known = save(input);
        ASSERT_EQ(known.outcome, StockInSaveResult::Outcome::Saved);
        EXPECT_FALSE(known.supplierAdded) << name.toStdString();
    }
    EXPECT_EQ(checkCount(u"BM_WZGHDW"_s), 4);
    // A picked supplier is never added, whatever the box says.
    input.supplierText = u"另一家公司"_s;
    input.supplierPicked = true;
    EXPECT_FALSE(save(input).supplierAdded);
    EXPECT_EQ(checkCount(u"BM_WZGHDW"_s), 4);
}

TEST_F(StockInSaveTest, HeaderFollowsTheSiteAndTheBuyerList)
{
    struct Case
    {
        const char *what;
        QString variant;
        bool buyersExist;
        QString supplier;
        QString expected; // FHBMBH|FHBMMC|CGYGBH|QRRQBC
    };
    const Case cases[] = {
        {"standard", u"0"_s, true, u"测试医药有限公司"_s, u"1|测试医药有限公司|9001|∅"_s},
        {"no buyer list", u"0"_s, false, u"测试医药有限公司"_s, u"1|测试医药有限公司|∅|∅"_s},
        {"site variant 4: no buyer", u"4"_s, true, u"测试医药有限公司"_s,
         u"1|测试医药有限公司|∅|∅"_s},
        {"site variant 3: the chosen date", u"3"_s, true, u"测试医药有限公司"_s,
         u"1|测试医药有限公司|9001|20240315"_s},
        {"no supplier", u"0"_s, true, u" "_s, u"∅|∅|9001|∅"_s},
    };
    for (const Case &c : cases) {
        StockInSettings s = settings();
        s.siteVariant = c.variant;
        StockInDocumentInput input = document({picked(1, u"1"_s)});
        input.buyersExist = c.buyersExist;
        input.supplierText = c.supplier;
        input.stockInDate = QDate(2024, 3, 15);
        const StockInSaveResult r = save(input, s);
        ASSERT_EQ(r.outcome, StockInSaveResult::Outcome::Saved) << c.what;
        EXPECT_EQ(rows(u"select FHBMBH, trim(FHBMMC), CGYGBH, QRRQBC from WZ_RCK000"
                       " where RCKID0 = ?"_s,
                       {r.docId.toLongLong()}),
                  QStringList {c.expected})
            << c.what;
    }
}

TEST_F(StockInSaveTest, NumbersPerStoreroom)
{
    StockInSettings s101 = settings(101);
    StockInSettings s102 = settings(102);
    s101.numbersPerStoreroom = s102.numbersPerStoreroom = u"Y"_s;
    const StockInSaveResult a = save(document({picked(1, u"1"_s)}), s101);
    const StockInSaveResult b = save(document({picked(1, u"1"_s)}), s102);
    const StockInSaveResult c = save(document({picked(1, u"1"_s)}), s101);
    const StockInSaveResult shared = save(document({picked(1, u"1"_s)}), settings(101));
    EXPECT_TRUE(a.number.endsWith(u"00001"_s));
    EXPECT_TRUE(b.number.endsWith(u"00001"_s));
    EXPECT_TRUE(c.number.endsWith(u"00002"_s));
    EXPECT_TRUE(shared.number.endsWith(u"00001"_s));
    EXPECT_EQ(rows(u"select DJHLX0, XH0000 from WZ_DJHKZ0 order by DJHLX0"_s),
              (QStringList {u"WZ_RCK000|1"_s, u"WZ_RCK000_101|2"_s, u"WZ_RCK000_102|1"_s}));
}

// A failure in the middle of a save leaves nothing of the document behind: no header,
// no line, no item row, and the number is given back.
TEST_F(StockInSaveTest, ErrorInTheMiddleLeavesNothing)
{
    StockInLine newSize = picked(1, u"1"_s, u"80"_s);
    newSize[LineField::GG0000] = u"20ml"_s;
    StockInLine broken = picked(2, u"1"_s);
    broken[LineField::WZID00] = u"424242"_s; // forced past the lookup
    StockInDocumentInput input = document({newSize, broken});
    const StockInSaveResult r = save(input);
    EXPECT_EQ(r.outcome, StockInSaveResult::Outcome::Failed);
    EXPECT_FALSE(r.errorText.isEmpty());
    EXPECT_FALSE(his().inTransaction());
    EXPECT_EQ(checkCount(u"WZ_RCK000"_s), 0);
    EXPECT_EQ(checkCount(u"WZ_RCKMX0"_s), 0);
    EXPECT_EQ(checkCount(u"WZ_WZXX00"_s), 6);
    EXPECT_EQ(checkCount(u"WZ_DJHKZ0"_s), 0);

    // Once the line is right the same input saves, with the number that was given back.
    input.lines[1] = picked(2, u"1"_s);
    const StockInSaveResult ok = save(input);
    ASSERT_EQ(ok.outcome, StockInSaveResult::Outcome::Saved);
    EXPECT_TRUE(ok.number.endsWith(u"00001"_s));
}

TEST_F(StockInSaveTest, TriggerFailingOnTheSecondLineLeavesNothing)
{
    // The document to be modified exists before the trigger does.
    const StockInSaveResult existing = save(document({picked(1, u"1"_s), picked(2, u"2"_s)}));
    ASSERT_EQ(existing.outcome, StockInSaveResult::Outcome::Saved);
    const QStringList existingLines = storedLines(existing.docId);
    his().exec(u"create function fail_second_line() returns trigger language plpgsql as $$"
               " begin"
               "   if exists (select 1 from WZ_RCKMX0 where RCKID0 = new.RCKID0) then"
               "     raise exception '第二行写入失败';"
               "   end if;"
               "   return new;"
               " end $$"_s);
    his().exec(u"create trigger fail_second_line before insert on WZ_RCKMX0"
               " for each row execute function fail_second_line()"_s);
    his().commit();

    const StockInSaveResult r = save(document({picked(1, u"1"_s), picked(3, u"1"_s)}));
    EXPECT_EQ(r.outcome, StockInSaveResult::Outcome::Failed);
    EXPECT_TRUE(r.errorText.contains(u"第二行写入失败"_s)) << r.errorText.toStdString();
    EXPECT_EQ(checkCount(u"WZ_RCK000"_s), 1);
    EXPECT_EQ(checkCount(u"WZ_RCKMX0"_s), 2);

    // In modify state the document keeps its lines.
    StockInDocumentInput modify = loaded(existing.docId);
    modify.lines[0][LineField::ZJE000] = u"999.00"_s;
    const StockInSaveResult m = save(modify);
    EXPECT_EQ(m.outcome, StockInSaveResult::Outcome::Failed);
    EXPECT_EQ(storedLines(existing.docId), existingLines);
}

TEST_F(StockInSaveTest, EightConcurrentSavesGetEightNumbers)
{
    constexpr int kSaves = 8;
    const StockInDocumentInput input = document({picked(1, u"1"_s)});
    const ConnectionParams params = m_db->mainParams();
    const QString base = m_db->name();
    std::vector<QString> numbers(kSaves);
    std::vector<QString> errors(kSaves);
    std::latch start(kSaves);
    // The saves start together and meet at the document table, which this session holds
    // until every one of them waits for it.
    his().exec(u"lock table WZ_RCK000 in exclusive mode"_s);
    std::vector<std::thread> threads;
    for (int i = 0; i < kSaves; ++i) {
        threads.emplace_back([&, i] {
            TfrmDB dm(u"_"_s + base + u"_save"_s + QString::number(i));
            QString error;
            if (!dm.dbHis().open(params, &error)) {
                errors[size_t(i)] = error;
                start.count_down();
                return;
            }
            StockInSaver saver(dm, settings());
            start.arrive_and_wait();
            const StockInSaveResult r = saver.save(input, {});
            if (r.outcome == StockInSaveResult::Outcome::Saved)
                numbers[size_t(i)] = r.number;
            else
                errors[size_t(i)] = r.errorText;
        });
    }
    waitForLockWaiters(kSaves);
    his().commit();
    for (std::thread &t : threads)
        t.join();
    QSet<QString> distinct;
    for (int i = 0; i < kSaves; ++i) {
        EXPECT_TRUE(errors[size_t(i)].isEmpty()) << errors[size_t(i)].toStdString();
        distinct.insert(numbers[size_t(i)]);
    }
    EXPECT_EQ(distinct.size(), kSaves);
    EXPECT_EQ(checkCount(u"WZ_RCK000"_s), kSaves);
    EXPECT_EQ(checkCount(u"WZ_RCKMX0"_s), kSaves);
    EXPECT_EQ(checkValue(u"select count(distinct RCKDH0) from WZ_RCK000"_s), u"8"_s);
}

TEST_F(StockInSaveTest, ModifyReplacesTheLinesAndDeleteRemovesTheDocument)
{
    const StockInSaveResult r = save(document({picked(1, u"1"_s), picked(2, u"2"_s)}));
    ASSERT_EQ(r.outcome, StockInSaveResult::Outcome::Saved);
    StockInDocumentInput modify = loaded(r.docId);
    ASSERT_EQ(modify.lines.size(), 2u);
    modify.lines.erase(modify.lines.begin());
    const StockInLineRules rules(settings(), &his());
    EXPECT_EQ(rules.typed(modify.lines[0], LineField::BZSL00, u"4"_s), QString());
    modify.typeCode = u"05"_s;
    modify.typeName = u"捐赠入库"_s;
    const StockInSaveResult m = save(modify);
    ASSERT_EQ(m.outcome, StockInSaveResult::Outcome::Saved) << m.errorText.toStdString();
    EXPECT_EQ(m.docId, r.docId);
    EXPECT_EQ(m.number, r.number);
    EXPECT_EQ(
        rows(u"select RCKLX0, RCKDH0 from WZ_RCK000 where RCKID0 = ?"_s, {r.docId.toLongLong()}),
        QStringList {u"05|"_s + r.number});
    EXPECT_EQ(rows(u"select WZID00, CRKSL0, ZJE000 from WZ_RCKMX0 where RCKID0 = ?"_s,
                   {r.docId.toLongLong()}),
              QStringList {u"2|400|260.00"_s});

    EXPECT_EQ(ReadDocumentStatus(his(), r.docId), u"1"_s);
    EXPECT_EQ(DeleteStockIn(his(), r.docId, 101).outcome, StockInDeleteResult::Outcome::Deleted);
    EXPECT_EQ(checkCount(u"WZ_RCK000"_s), 0);
    EXPECT_EQ(checkCount(u"WZ_RCKMX0"_s), 0);
    EXPECT_EQ(ReadDocumentStatus(his(), r.docId), QString());
    EXPECT_FALSE(LoadStockInHeader(his(), r.docId).has_value());
}

// A document confirmed, deleted or owned elsewhere while this window had it in modify
// state: the save and the delete change nothing.
TEST_F(StockInSaveTest, ModifyAndDeleteOfADocumentChangedElsewhereAreRefused)
{
    const StockInSaveResult r = save(document({picked(1, u"1"_s), picked(2, u"2"_s)}));
    ASSERT_EQ(r.outcome, StockInSaveResult::Outcome::Saved);
    StockInDocumentInput modify = loaded(r.docId);
    modify.lines.pop_back();
    const QStringList lines = storedLines(r.docId);
    const QStringList header = storedHeader(r.docId);

    // Another storeroom may not change it.
    EXPECT_EQ(save(modify, settings(102)).outcome, StockInSaveResult::Outcome::ChangedElsewhere);
    EXPECT_EQ(DeleteStockIn(his(), r.docId, 102).outcome,
              StockInDeleteResult::Outcome::ChangedElsewhere);

    // Confirmed by another workstation.
    check().exec(u"update WZ_RCK000 set ZTBZ00 = '2', QRJSR0 = 9003 where RCKID0 = ?"_s,
                 {r.docId.toLongLong()});
    const StockInSaveResult m = save(modify);
    EXPECT_EQ(m.outcome, StockInSaveResult::Outcome::ChangedElsewhere);
    EXPECT_EQ(DeleteStockIn(his(), r.docId, 101).outcome,
              StockInDeleteResult::Outcome::ChangedElsewhere);
    EXPECT_FALSE(his().inTransaction());
    EXPECT_EQ(storedLines(r.docId), lines);
    EXPECT_EQ(storedHeader(r.docId).first().chopped(1), header.first().chopped(1));
    EXPECT_EQ(ReadDocumentStatus(his(), r.docId), u"2"_s);
    EXPECT_FALSE(LoadStockInHeader(his(), r.docId).has_value());

    // Deleted by another workstation.
    const StockInSaveResult gone = save(document({picked(1, u"1"_s)}));
    StockInDocumentInput modifyGone = loaded(gone.docId);
    check().exec(u"delete from WZ_RCKMX0 where RCKID0 = ?"_s, {gone.docId.toLongLong()});
    check().exec(u"delete from WZ_RCK000 where RCKID0 = ?"_s, {gone.docId.toLongLong()});
    EXPECT_EQ(save(modifyGone).outcome, StockInSaveResult::Outcome::ChangedElsewhere);
    EXPECT_EQ(checkCount(u"WZ_RCKMX0"_s, u"RCKID0 = ?"_s, {gone.docId.toLongLong()}), 0);
}

// The confirmation commits while the save waits for the document: the save must not
// go through on the document it read before.
TEST_F(StockInSaveTest, ModifyWaitingForAConfirmationIsRefused)
{
    const StockInSaveResult r = save(document({picked(1, u"1"_s)}));
    ASSERT_EQ(r.outcome, StockInSaveResult::Outcome::Saved);
    StockInDocumentInput modify = loaded(r.docId);
    const QStringList lines = storedLines(r.docId);

    SqlSession confirmer(u"confirm_"_s + m_db->name());
    ASSERT_TRUE(confirmer.open(m_db->mainParams()));
    confirmer.exec(u"update WZ_RCK000 set ZTBZ00 = '2' where RCKID0 = ?"_s, {r.docId.toLongLong()});

    const ConnectionParams params = m_db->mainParams();
    const QString base = m_db->name();
    StockInSaveResult::Outcome outcome = StockInSaveResult::Outcome::Saved;
    std::thread saving([&] {
        TfrmDB dm(u"_"_s + base + u"_waiting"_s);
        if (!dm.dbHis().open(params))
            return;
        StockInSaver saver(dm, settings());
        outcome = saver.save(modify, {}).outcome;
    });
    waitForLockWaiters(1);
    confirmer.commit();
    saving.join();
    EXPECT_EQ(outcome, StockInSaveResult::Outcome::ChangedElsewhere);
    EXPECT_EQ(storedLines(r.docId), lines);
}

// The question about zero quantities comes before a number is drawn.
TEST_F(StockInSaveTest, ZeroQuantityIsAskedBeforeTheNumberIsDrawn)
{
    const StockInDocumentInput input
        = document({picked(1, u"3"_s), picked(2, u"0"_s), picked(3, u""_s)});
    const QString drawn = u"select last_value || '/' || is_called from SQ_WZ_RCK000_RCKID0"_s;
    const QString sequence = checkValue(drawn);
    QList<int> asked;
    auto askedBeforeDrawing = [&](bool answer) {
        return [&, answer](int row) {
            asked << row;
            EXPECT_FALSE(his().inTransaction());
            EXPECT_EQ(checkCount(u"WZ_DJHKZ0"_s), 0);
            EXPECT_EQ(checkValue(drawn), sequence);
            return answer;
        };
    };
    EXPECT_EQ(ZeroQuantityQuestion(),
              u"本单有记录为零，不能保存，修改吗？,是：修改，否：删除数量为零的记录！"_s);

    // Yes: correct them. Nothing is written and nothing is drawn.
    StockInSaveResult r = save(input, settings(), askedBeforeDrawing(true));
    EXPECT_EQ(r.outcome, StockInSaveResult::Outcome::CorrectZeroLines);
    EXPECT_EQ(asked, QList<int> {1});
    EXPECT_EQ(checkCount(u"WZ_RCK000"_s), 0);
    EXPECT_EQ(checkCount(u"WZ_DJHKZ0"_s), 0);

    // No to each: those lines are left out.
    asked.clear();
    r = save(input, settings(), askedBeforeDrawing(false));
    ASSERT_EQ(r.outcome, StockInSaveResult::Outcome::Saved);
    EXPECT_EQ(asked, (QList<int> {1, 2}));
    EXPECT_EQ(r.droppedRows, (QList<int> {1, 2}));
    EXPECT_EQ(r.linesSaved, 1);
    EXPECT_EQ(checkCount(u"WZ_RCKMX0"_s), 1);

    // Only zero lines, all left out: the header goes again, the number was drawn.
    const StockInSaveResult none
        = save(document({picked(2, u"0"_s)}), settings(), [](int) { return false; });
    ASSERT_EQ(none.outcome, StockInSaveResult::Outcome::Saved);
    EXPECT_TRUE(none.documentRemoved);
    EXPECT_TRUE(none.number.endsWith(u"00002"_s));
    EXPECT_EQ(checkCount(u"WZ_RCK000"_s), 1);

    // ... and in modify state that deletes the document.
    StockInDocumentInput modify = loaded(r.docId);
    const StockInLineRules rules(settings(), &his());
    EXPECT_EQ(rules.typed(modify.lines[0], LineField::BZSL00, u"0"_s), QString());
    const StockInSaveResult deleted = save(modify, settings(), [](int) { return false; });
    ASSERT_EQ(deleted.outcome, StockInSaveResult::Outcome::Saved);
    EXPECT_TRUE(deleted.documentRemoved);
    EXPECT_EQ(checkCount(u"WZ_RCK000"_s), 0);
    EXPECT_EQ(checkCount(u"WZ_RCKMX0"_s), 0);
}

TEST_F(StockInSaveTest, ChecksBeforeSaving)
{
    StockInSettings s = settings();
    StockInSaver saver(*m_dm, s);
    StockInValidationInput validation;
    validation.buyerGiven = true;
    validation.today = QDate::currentDate();

    // An empty last line is taken out; the lines before it are checked.
    StockInDocumentInput input = document({picked(1, u"1"_s), StockInLine {}});
    StockInSaveCheck c = saver.checkBeforeSave(input, validation);
    EXPECT_TRUE(c.ok) << c.message.toStdString();
    EXPECT_EQ(input.lines.size(), 1u);

    // An empty line elsewhere is refused by the line checks.
    input = document({StockInLine {}, picked(1, u"1"_s)});
    c = saver.checkBeforeSave(input, validation);
    EXPECT_FALSE(c.ok);
    EXPECT_EQ(c.message, u"WZMC00不能为空!"_s);
    EXPECT_EQ(c.row, 0);

    // The supplier, where it is required, comes first.
    for (auto require : {+[](StockInSettings &x) { x.strictParties = true; },
                         +[](StockInSettings &x) {
                             x.takeLatestSupplier = u"Y"_s;
                         }}) {
        StockInSettings strict = settings();
        require(strict);
        StockInSaver strictSaver(*m_dm, strict);
        input = document({StockInLine {}, picked(1, u"1"_s)});
        input.supplierText = u"  "_s;
        c = strictSaver.checkBeforeSave(input, validation);
        EXPECT_FALSE(c.ok);
        EXPECT_TRUE(c.focusSupplier);
        EXPECT_EQ(c.message, u"供货单位不能为空！"_s);
    }
    // Nothing was written by any check.
    EXPECT_EQ(checkCount(u"WZ_RCK000"_s), 0);
    EXPECT_FALSE(his().inTransaction());
}

TEST_F(StockInSaveTest, UnconfirmedDocumentsOfTheStoreroom)
{
    const StockInSaveResult a = save(document({picked(1, u"1"_s)}));
    const StockInSaveResult b = save(document({picked(1, u"1"_s)}), settings(102));
    const StockInSaveResult c = save(document({picked(1, u"1"_s)}));
    check().exec(u"update WZ_RCK000 set ZTBZ00 = '2' where RCKID0 = ?"_s, {c.docId.toLongLong()});
    const StockInSaveResult d = save(document({picked(1, u"1"_s)}));
    EXPECT_EQ(UnconfirmedStockIns(his(), 101),
              (QList<qint64> {a.docId.toLongLong(), d.docId.toLongLong()}));
    EXPECT_EQ(UnconfirmedStockIns(his(), 102), QList<qint64> {b.docId.toLongLong()});
    // The header of any storeroom's unconfirmed stock-in loads, with its names.
    const std::optional<StockInHeader> h = LoadStockInHeader(his(), b.docId);
    ASSERT_TRUE(h.has_value());
    EXPECT_EQ(h->KFBMBH, u"102"_s);
    EXPECT_EQ(h->RCKBMC, u"采购入库"_s);
    EXPECT_EQ(h->FHBMMC, u"测试医药有限公司"_s);
    EXPECT_FALSE(LoadStockInHeader(his(), u"abc"_s).has_value());
    EXPECT_TRUE(LoadStockInLines(his(), u""_s).empty());
}

// Two workstations saving the same new size of a product at the same moment make one
// item row, which both documents use.
TEST_F(StockInSaveTest, ConcurrentSavesOfOneNewSizeMakeOneRow)
{
    StockInLine line = picked(1, u"1"_s, u"80"_s);
    line[LineField::GG0000] = u"30ml"_s;
    const StockInDocumentInput input = document({line});
    const auto errors = saveAtOnce({input, input}, u"lock table WZ_WZXX00 in exclusive mode"_s);
    EXPECT_EQ(errors[0], QString());
    EXPECT_EQ(errors[1], QString());
    EXPECT_EQ(checkValue(u"select count(*) from WZ_WZXX00 where WZGG00 = '30ml'"_s), u"1"_s);
    EXPECT_EQ(checkValue(u"select count(distinct m.WZID00) || '/' || count(*) from WZ_RCKMX0 m"_s),
              u"1/2"_s);
}

// Two workstations typing the same new supplier at the same moment add it once.
TEST_F(StockInSaveTest, ConcurrentSavesOfOneNewSupplierAddItOnce)
{
    StockInDocumentInput input = document({picked(1, u"1"_s)});
    input.supplierText = u"同时新增医疗公司"_s;
    input.supplierId.clear();
    input.supplierPicked = false;
    const auto errors = saveAtOnce({input, input}, u"lock table BM_WZGHDW in exclusive mode"_s);
    EXPECT_EQ(errors[0], QString());
    EXPECT_EQ(errors[1], QString());
    EXPECT_EQ(checkValue(u"select count(*) from BM_WZGHDW where GHDWMC = '同时新增医疗公司'"_s),
              u"1"_s);
    EXPECT_EQ(checkCount(u"WZ_RCK000"_s), 2);
}

} // namespace
