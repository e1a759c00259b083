// The rules of equipment stock-in apart from its windows: the lines' derivations and
// checks, the numbers, and the saving, deleting and accessories against the database.
#include "EquipmentDocs.h"

#include "purchasing/EquipmentAccessories.h"
#include "purchasing/EquipmentRowModel.h"
#include "purchasing/EquipmentStockIn.h"

#include <QAbstractItemModelTester>

#include <array>
#include <chrono>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Checks the equipment stock-in rules in two layers. The EquipmentRules tests work on an
// EquipmentRowModel in memory: typed values pass through a derivation function, and the validators
// then report the first offending row and field. The EquipmentSaveTest cases hand such a model,
// with a header, to the save and delete functions on his(), and read the tables back through the
// check helpers. They set up their rows and commit them first, so that a refused or failed save
// can be told from one that wrote something. The order's state, the document, its lines and their
// accessories are expected to change together or not at all.
TEST(EquipmentRules, ProductsAreExactDecimals)
{
    // The two functions differ only at zero: 2 x 0 is "0" for DecimalProduct but empty for
    // PositiveProduct. An empty or malformed operand gives an empty text in both. Trailing zeros
    // are dropped, so 1.50 x 2.00 is "3" and 0.125 x 0.08 is "0.01".
    const struct
    {
        const char16_t *a;
        const char16_t *b;
        const char16_t *product;
        const char16_t *positive;
    } cases[] = {
        {u"3", u"12.5", u"37.5", u"37.5"},
        {u"0.1", u"3", u"0.3", u"0.3"},
        {u"1.50", u"2.00", u"3", u"3"},
        {u"0.125", u"0.08", u"0.01", u"0.01"},
        {u"2", u"0", u"0", u""},
        {u"", u"3", u"", u""},
        {u"1.2.3", u"3", u"", u""},
    };
    for (const auto &c : cases) {
        const QString a = QString::fromUtf16(c.a);
        const QString b = QString::fromUtf16(c.b);
        EXPECT_EQ(DecimalProduct(a, b), QString::fromUtf16(c.product)) << utf8(a) << " x " << utf8(b);
        EXPECT_EQ(PositiveProduct(a, b), QString::fromUtf16(c.positive)) << utf8(a) << " x " << utf8(b);
    }
}

TEST(EquipmentRules, EnterWalksTheEntryPathOfALine)
{
    // Each pair is the field Enter is pressed in and the field it leads to. An empty target means
    // that no further field of the line follows, as after CJMC00.
    const QList<QPair<QString, QString>> steps = {
        {u"FPH000"_s, u"ZWPM00"_s}, {u"ZWPM00"_s, u"SL0000"_s}, {u"SBBH00"_s, u"GG0000"_s},
        {u"XH0000"_s, u"SL0000"_s}, {u"SL0000"_s, u"DJ0000"_s}, {u"DJ0000"_s, u"CJMC00"_s},
        {u"CJMC00"_s, {}},          {u"HTH000"_s, {}},          {u"BZ0000"_s, {}}};
    for (const auto &[from, to] : steps)
        EXPECT_EQ(EquipmentLineEnterField(from), to) << utf8(from);
    EXPECT_EQ(AccessoryEnterField(u"FJSBMC"_s), u"SBBH00"_s);
    EXPECT_EQ(AccessoryEnterField(u"DJSL00"_s), u"JLDW00"_s);
    EXPECT_EQ(AccessoryEnterField(u"JLDW00"_s), QString());

    // The invoice takes letters but no dash, and the quantity takes no letters. A decimal point is
    // accepted in a price but not in DJSL00, the accessory's count per unit.
    EXPECT_FALSE(EquipmentLineAcceptsKey(u"FPH000"_s, u'-'));
    EXPECT_TRUE(EquipmentLineAcceptsKey(u"FPH000"_s, u'A'));
    EXPECT_FALSE(EquipmentLineAcceptsKey(u"SL0000"_s, u'a'));
    EXPECT_TRUE(EquipmentLineAcceptsKey(u"DJ0000"_s, u'.'));
    EXPECT_FALSE(AccessoryAcceptsKey(u"DJSL00"_s, u'.'));
    EXPECT_TRUE(AccessoryAcceptsKey(u"DJ0000"_s, u'.'));
}

TEST(EquipmentRules, TypedQuantityAndPriceDeriveTheAmount)
{
    EquipmentRowModel lines(EquipmentLineFields(), u"RCMXID"_s);
    // The tester listens to the model's signals and checks its indexes for consistency during
    // every edit, removal and discard below.
    QAbstractItemModelTester tester(&lines);
    // The derivation has to be attached before anything is typed. Typing 3 over the loaded 2 then
    // gives 3 x 10 = 30 in place of the loaded 20.
    lines.setDerive(DeriveEquipmentLine);
    lines.load({{{u"RCMXID"_s, u"7"_s}, {u"SL0000"_s, u"2"_s}, {u"DJ0000"_s, u"10"_s},
                 {u"ZJE000"_s, u"20"_s}}});
    lines.typeValue(0, u"SL0000"_s, u"3"_s);
    EXPECT_EQ(lines.value(0, u"ZJE000"_s), u"30"_s);
    // A product that is not positive leaves the amount as it was.
    lines.typeValue(0, u"DJ0000"_s, u"0"_s);
    EXPECT_EQ(lines.value(0, u"ZJE000"_s), u"30"_s);
    // Two fields of row 0 were typed, yet the row is listed once. The loaded value stays available
    // beside the typed one, here 2 beside 3.
    EXPECT_EQ(lines.changedRows(), QList<int> {0});
    EXPECT_EQ(lines.loadedValue(0, u"SL0000"_s), u"2"_s);
    // Removing a loaded row keeps its id, so that a save can delete it in the database. Discarding
    // brings the row back with its loaded values, not the typed ones, and leaves nothing to save.
    lines.removeRow(0);
    EXPECT_EQ(lines.removedIds(), QStringList {u"7"_s});
    lines.discardChanges();
    EXPECT_EQ(lines.value(0, u"SL0000"_s), u"2"_s);
    EXPECT_FALSE(lines.hasChanges());
}

TEST(EquipmentRules, LineCheck)
{
    EquipmentRowModel lines(EquipmentLineFields(), u"RCMXID"_s);
    // The complete record has no FJBZ00 of its own; appended rows get it from these defaults. The
    // value 2 marks a line without accessories.
    lines.setNewRowDefaults({{u"FJBZ00"_s, u"2"_s}});
    const EquipmentRecord complete = {{u"ZWPM00"_s, u"测试监护仪"_s}, {u"SL0000"_s, u"2"_s},
                                      {u"DJ0000"_s, u"10"_s},         {u"ZJE000"_s, u"20"_s},
                                      {u"GG0000"_s, u"A型"_s},         {u"JLDW00"_s, u"台"_s}};
    lines.appendRow(complete);
    // A last line with only its invoice typed goes without a word.
    lines.appendRow({{u"FPH000"_s, u"F1"_s}});
    // The check may alter the model it is given: the unfinished last row is removed here, so the
    // count falls from 2 to 1 and the result is still ok.
    EquipmentLineCheck check = ValidateEquipmentLines(lines);
    EXPECT_TRUE(check.ok);
    EXPECT_TRUE(check.droppedLast);
    EXPECT_EQ(lines.count(), 1);

    // Each case spoils one field of an otherwise complete line, so the reported field can only
    // come from that change. A quantity fails on zero as well as on empty, and a price of one
    // blank counts as empty.
    const struct
    {
        QString field;
        QString value;
        QString message;
    } cases[] = {{u"SL0000"_s, u"0"_s, u"数量不能为零或为空!"_s},
                 {u"SL0000"_s, {}, u"数量不能为零或为空!"_s},
                 {u"DJ0000"_s, u" "_s, u"单价不能为空!"_s},
                 {u"ZWPM00"_s, {}, u"资产名称不能为空!"_s}};
    for (const auto &c : cases) {
        EquipmentRowModel one(EquipmentLineFields(), u"RCMXID"_s);
        one.setNewRowDefaults({{u"FJBZ00"_s, u"2"_s}});
        one.appendRow(complete);
        EquipmentRecord bad = complete;
        bad.insert(c.field, c.value);
        // The bad line follows a good one, so the check must report row 1 and not simply the first
        // row. It is also the last line, but with its other fields filled it is reported and not
        // dropped.
        one.appendRow(bad);
        check = ValidateEquipmentLines(one);
        EXPECT_FALSE(check.ok) << utf8(c.message);
        EXPECT_EQ(check.row, 1);
        EXPECT_EQ(check.field, c.field);
        EXPECT_EQ(check.message, c.message);
    }
}

TEST(EquipmentRules, AccessoryCheckNamesTheUnlabelledColumnsByField)
{
    EquipmentRowModel rows(AccessoryFields(), u"FJMXID"_s);
    // All the other values are present, so the check stops at the missing GG0000.
    rows.appendRow({{u"FJSBMC"_s, u"测试导联线"_s}, {u"DJ0000"_s, u"20"_s}, {u"DJSL00"_s, u"2"_s},
                    {u"SL0000"_s, u"6"_s}, {u"ZJE000"_s, u"120"_s}});
    const AccessoryCheck check = ValidateAccessoryLines(rows);
    EXPECT_FALSE(check.ok);
    EXPECT_EQ(check.field, u"GG0000"_s);
    EXPECT_EQ(check.message, u"GG0000不能为空!"_s);
    // The amount has no label either; the others are named by theirs.
    rows.setValue(0, u"GG0000"_s, u"五导"_s);
    rows.setValue(0, u"ZJE000"_s, {});
    EXPECT_EQ(ValidateAccessoryLines(rows).message, u"ZJE000不能为空!"_s);
    rows.setValue(0, u"ZJE000"_s, u"120"_s);
    // A single blank counts as empty here too.
    rows.setValue(0, u"DJSL00"_s, u" "_s);
    EXPECT_EQ(ValidateAccessoryLines(rows).message, u"单件数量不能为空!"_s);
    // 单件数量 2 on a line of quantity 3 gives 6, at 10 an amount of 60.
    rows.setDerive([](EquipmentRowModel &m, int row, const QString &field) {
        // An accessory row does not hold the quantity of the line it belongs to, so the caller's
        // function supplies it, here 3.
        DeriveAccessory(m, row, field, u"3"_s);
    });
    // The row still holds a total of 6 and an amount of 120 from above. At the new price the
    // amount has to be worked out again, while the total stays at 2 x 3 = 6.
    rows.typeValue(0, u"DJ0000"_s, u"10"_s);
    rows.typeValue(0, u"DJSL00"_s, u"2"_s);
    EXPECT_EQ(rows.value(0, u"SL0000"_s), u"6"_s);
    EXPECT_EQ(rows.value(0, u"ZJE000"_s), u"60"_s);
}

class EquipmentSaveTest : public EquipmentDocTest
{
protected:
    // Builds a header for the test keeper in the equipment storeroom, without an order; a test
    // that takes one sets orderId itself. Its date, 20250301, differs from the 20250102 of the
    // prepared documents, so DJRQ00 shows whether a save reached the header.
    EquipmentHeaderInput header(qlonglong doc, const QString &number)
    {
        EquipmentHeaderInput h;
        h.docId = doc;
        h.number = number;
        h.typeId = u"1"_s;
        h.storeroomId = QString::number(kEquipStore);
        h.keeperId = QString::number(kKeeper);
        h.userId = kKeeper;
        h.date = u"20250301"_s;
        h.time = u"09:15:00"_s;
        return h;
    }

    // The lines of the order as the window copies them, in a model of new lines.
    void fromOrder(EquipmentRowModel &lines, SqlSession &db, const QString &order,
                   const NewEquipmentDocument &doc)
    {
        const auto copied = ReadOpenOrder(db, order, QString::number(doc.id), doc.number);
        // A fatal assertion leaves only this helper, not the test that called it. The caller then
        // goes on with an empty model, so it needs checks of its own on the lines or the result.
        ASSERT_TRUE(copied.has_value());
        for (const EquipmentRecord &line : copied->lines)
            lines.appendRow(line);
    }
};

TEST_F(EquipmentSaveTest, NumbersAreDrawnInTransactionsOfTheirOwn)
{
    const NewEquipmentDocument first = StartEquipmentDocument(his());
    const NewEquipmentDocument second = StartEquipmentDocument(his());
    // With no transaction left open, a later save that rolls back cannot take the drawn number
    // back with it.
    EXPECT_FALSE(his().inTransaction());
    EXPECT_NE(first.id, second.id);
    // The twelve characters are a leading 1, six for the server's date and five for the running
    // number.
    ASSERT_EQ(first.number.size(), 12);
    EXPECT_EQ(first.number.left(1), u"1"_s);
    EXPECT_TRUE(isServerDateOfTest(first.number.mid(1, 6), u"YYMMDD"_s)) << first.number.toStdString();
    // Twelve digits do not fit a 32-bit integer, hence the conversion to long long.
    EXPECT_EQ(second.number.toLongLong(), first.number.toLongLong() + 1);
    // The counter is committed: another session goes on from it.
    EXPECT_EQ(checkValue(u"select P_RETURN from SP_SB_GETLSH('SBRCKBH')"_s).toLongLong(),
              second.number.toLongLong() + 1);
}

TEST_F(EquipmentSaveTest, AddFromAnOrderTakesTheOrder)
{
    const NewEquipmentDocument doc = StartEquipmentDocument(his());
    EquipmentRowModel lines(EquipmentLineFields(), u"RCMXID"_s);
    fromOrder(lines, his(), u"1"_s, doc);
    ASSERT_EQ(lines.count(), 2);
    // The amount comes from the order's 3 pieces at 480, which make 1440.
    EXPECT_EQ(lines.value(1, u"ZJE000"_s), u"1440"_s);
    EXPECT_EQ(lines.value(1, u"SBBH00"_s), u"T0002"_s);

    EquipmentHeaderInput h = header(doc.id, doc.number);
    // The order id is what ties the save to the order: it ends up in BZ0000 of the header, and the
    // order's state becomes 1.
    h.orderId = u"1"_s;
    const EquipmentSaveResult result = SaveEquipmentStockIn(his(), EquipmentEditState::Add, true, h, lines);
    ASSERT_EQ(result.outcome, EquipmentSaveResult::Outcome::Saved) << utf8(result.errorText);
    EXPECT_EQ(orderState(1), u"1"_s);
    EXPECT_EQ(checkRows(u"select LXID00, DJLX00, CKBH00, BGY000, LRR000, DJRQ00, DJSJ00, SHBZ00,"
                        " BZ0000 from SB_RCK000 where RCKID0 = ?"_s,
                        {doc.id}),
              QStringList {u"1|1|150|7151|7151|20250301|09:15:00|1|1"_s});
    // Sorting by RCMXID shows that the lines are stored in the order of the model. Each one
    // repeats the document number in RKDH00, and FJBZ00 is 2 because no accessories exist yet.
    EXPECT_EQ(checkRows(u"select RKDH00, SBID00, ZWPM00, SL0000, DJ0000, ZJE000, CJID00, FJBZ00,"
                        " CXBZ00 from SB_RCKMX0 where RCKID0 = ? order by RCMXID"_s,
                        {doc.id}),
              (QStringList {doc.number + u"|1|测试监护仪|2|1000|2000|1|2|Z"_s,
                            doc.number + u"|2|测试输液泵|3|480|1440|1|2|Z"_s}));
    // Once called, the order is no longer open.
    EXPECT_FALSE(ReadOpenOrder(his(), u"1"_s, QString::number(doc.id), doc.number).has_value());
}

// Two workstations save a document from the same open order at the same moment: one
// takes the order, the other is told and writes nothing.
TEST_F(EquipmentSaveTest, TwoWorkstationsCallingOneOrderAtOnce)
{
    // Holding the order row makes both wait at it until they are both there.
    his().exec(u"select 1 from SB_CGJH00 where CGJHID = 2 for update"_s);
    // Each thread writes only its own slot, and the slots are read after both joins, so no lock is
    // needed.
    std::array<EquipmentSaveResult::Outcome, 2> outcomes {};
    std::array<qlonglong, 2> docs {};
    // Read before the threads start. The lambda captures these by reference, so they must live
    // until both threads are joined.
    const ConnectionParams where = m_db->mainParams();
    const QString name = m_db->name();
    auto workstation = [&](int i) {
        // Each workstation needs a database session of its own, since a row lock is contested
        // between sessions. The index in the name keeps the two apart.
        TfrmDB dm(u"_sb%1_"_s.arg(i) + name);
        QString error;
        if (!dm.dbHis().open(where, &error))
            return;
        const NewEquipmentDocument doc = StartEquipmentDocument(dm.dbHis());
        docs[size_t(i)] = doc.id;
        EquipmentRowModel lines(EquipmentLineFields(), u"RCMXID"_s);
        // While the main session holds the row, neither workstation can change the order's state,
        // so both find it open and copy its line.
        fromOrder(lines, dm.dbHis(), u"2"_s, doc);
        EquipmentHeaderInput h = header(doc.id, doc.number);
        h.orderId = u"2"_s;
        outcomes[size_t(i)]
            = SaveEquipmentStockIn(dm.dbHis(), EquipmentEditState::Add, true, h, lines).outcome;
    };
    std::thread a(workstation, 0);
    std::thread b(workstation, 1);
    // This must come before the commit. If the lock were released earlier, one workstation could
    // finish before the other had read the order, and the second would fail in fromOrder instead
    // of being told OrderTaken.
    waitForLockWaiters(2);
    his().commit();
    a.join();
    b.join();
    using Outcome = EquipmentSaveResult::Outcome;
    // Which waiter gets the row first is not fixed, so either may win, but exactly one must.
    EXPECT_TRUE((outcomes == std::array {Outcome::Saved, Outcome::OrderTaken})
                || (outcomes == std::array {Outcome::OrderTaken, Outcome::Saved}));
    EXPECT_EQ(orderState(2), u"1"_s);
    EXPECT_EQ(checkCount(u"SB_RCK000"_s, u"BZ0000 = '2'"_s), 1);
    // Order 2 has a single line, so one row in the table means that the loser left none behind.
    EXPECT_EQ(checkCount(u"SB_RCKMX0"_s), 1);
}

TEST_F(EquipmentSaveTest, ModifyTakesTheAccessoriesAlongAndDropsThoseOfRemovedLines)
{
    const qlonglong doc = addEquipmentDoc();
    const qlonglong withAccessories = addEquipmentLine(doc, 2, u"3"_s, u"500"_s);
    // 2 per unit on a line of 3 at a price of 20 is stored as a total of 6 and an amount of 120.
    addAccessory(withAccessories, u"2"_s, u"3"_s, u"20"_s);
    const qlonglong removed = addEquipmentLine(doc, 1, u"1"_s, u"1000"_s);
    addAccessory(removed, u"1"_s, u"1"_s, u"20"_s);
    his().commit();

    EquipmentRowModel lines(EquipmentLineFields(), u"RCMXID"_s);
    lines.setDerive(DeriveEquipmentLine);
    lines.load(LoadEquipmentLines(his(), doc));
    ASSERT_EQ(lines.count(), 2);
    lines.typeValue(0, u"SL0000"_s, u"4"_s);
    lines.removeRow(1);
    EquipmentHeaderInput h = header(doc, u"T"_s + QString::number(doc));
    const EquipmentSaveResult result
        = SaveEquipmentStockIn(his(), EquipmentEditState::Modify, false, h, lines);
    ASSERT_EQ(result.outcome, EquipmentSaveResult::Outcome::Saved) << utf8(result.errorText);
    // Only the line that was kept is left: 4 x 500 = 2000, with the flag at 1 because it still has
    // its accessory.
    EXPECT_EQ(checkRows(u"select SL0000, ZJE000, FJBZ00 from SB_RCKMX0 where RCKID0 = ?"_s, {doc}),
              QStringList {u"4|2000|1"_s});
    // The accessory was never loaded into the model; the save itself recalculates it from the new
    // quantity, 2 x 4 = 8 and 8 x 20 = 160. The accessory of the removed line is gone.
    EXPECT_EQ(checkRows(u"select RCMXID, SL0000, ZJE000 from SB_RCKFJ0"_s),
              QStringList {QString::number(withAccessories) + u"|8|160"_s});
    EXPECT_EQ(checkValue(u"select DJRQ00 from SB_RCK000 where RCKID0 = ?"_s, {doc}), u"20250301"_s);
}

TEST_F(EquipmentSaveTest, AnAuditedDocumentIsNeitherChangedNorDeleted)
{
    const qlonglong doc = addEquipmentDoc(u"1"_s);
    const qlonglong line = addEquipmentLine(doc, 2, u"3"_s, u"500"_s);
    addAccessory(line, u"2"_s, u"3"_s, u"20"_s);
    his().exec(u"update SB_CGJH00 set CGJHBZ = '1' where CGJHID = 1"_s);
    // State 2 means audited. The calls below have to find this in the database, as nothing passed
    // to them says so.
    his().exec(u"update SB_RCK000 set SHBZ00 = '2' where RCKID0 = ?"_s, {doc});
    his().commit();

    EquipmentRowModel lines(EquipmentLineFields(), u"RCMXID"_s);
    lines.load(LoadEquipmentLines(his(), doc));
    lines.typeValue(0, u"SL0000"_s, u"9"_s);
    // A modification does not tell why the document could not be updated; an audited one comes
    // back as ChangedElsewhere. Deleting and saving accessories do name the audit.
    EXPECT_EQ(SaveEquipmentStockIn(his(), EquipmentEditState::Modify, false,
                                   header(doc, u"T1"_s), lines)
                  .outcome,
              EquipmentSaveResult::Outcome::ChangedElsewhere);
    EXPECT_EQ(DeleteEquipmentStockIn(his(), doc, kEquipStore, kKeeper).outcome, EquipmentDeleteResult::Outcome::Audited);
    EquipmentRowModel accessories(AccessoryFields(), u"FJMXID"_s);
    accessories.load(LoadAccessories(his(), line));
    accessories.removeRow(0);
    EXPECT_EQ(SaveAccessories(his(), line, accessories).outcome,
              AccessorySaveResult::Outcome::Audited);
    // A refusal must also end its transaction, or its locks would stay and later work would run
    // inside it.
    EXPECT_FALSE(his().inTransaction());
    EXPECT_EQ(checkRows(u"select SL0000 from SB_RCKMX0"_s), QStringList {u"3"_s});
    EXPECT_EQ(checkCount(u"SB_RCKFJ0"_s), 1);
    EXPECT_EQ(orderState(1), u"1"_s);
}

// The header update and the delete reach only what the window lists: unaudited stock-ins
// of the login storeroom that the user entered. The id of any other changes nothing.
TEST_F(EquipmentSaveTest, OnlyTheUsersDocumentsOfTheStoreroomAreChangedOrDeleted)
{
    struct Case
    {
        const char *what;
        qlonglong storeroom;
        qlonglong user;
    };
    // Each case breaks one of the two conditions and meets the other, so neither can be dropped
    // from the save or the delete unnoticed.
    for (const Case &c : {Case {"another storeroom", 101, kKeeper},
                          Case {"another user", kEquipStore, 7152}}) {
        const qlonglong doc = addEquipmentDoc(QString(), c.user);
        his().exec(u"update SB_RCK000 set CKBH00 = ? where RCKID0 = ?"_s, {c.storeroom, doc});
        addEquipmentLine(doc, 2, u"3"_s, u"500"_s);
        his().commit();

        EquipmentRowModel lines(EquipmentLineFields(), u"RCMXID"_s);
        lines.load(LoadEquipmentLines(his(), doc));
        lines.typeValue(0, u"SL0000"_s, u"9"_s);
        EXPECT_EQ(SaveEquipmentStockIn(his(), EquipmentEditState::Modify, false,
                                       header(doc, u"T"_s + QString::number(doc)), lines)
                      .outcome,
                  EquipmentSaveResult::Outcome::ChangedElsewhere)
            << c.what;
        // To the deleting user a document of somebody else counts as missing, not as audited.
        EXPECT_EQ(DeleteEquipmentStockIn(his(), doc, kEquipStore, kKeeper).outcome,
                  EquipmentDeleteResult::Outcome::Missing)
            << c.what;
        EXPECT_FALSE(his().inTransaction());
        // The date is still 20250102 and not the 20250301 of the header passed in, so the header
        // update reached no row.
        EXPECT_EQ(checkRows(u"select CKBH00, LRR000, DJRQ00 from SB_RCK000 where RCKID0 = ?"_s, {doc}),
                  QStringList {QString::number(c.storeroom) + u"|"_s + QString::number(c.user)
                               + u"|20250102"_s})
            << c.what;
        EXPECT_EQ(checkRows(u"select SL0000 from SB_RCKMX0 where RCKID0 = ?"_s, {doc}),
                  QStringList {u"3"_s})
            << c.what;
    }
}

TEST_F(EquipmentSaveTest, DeleteReleasesTheOrder)
{
    const qlonglong doc = addEquipmentDoc(u"1"_s);
    const qlonglong line = addEquipmentLine(doc, 2, u"3"_s, u"500"_s);
    addAccessory(line, u"2"_s, u"3"_s, u"20"_s);
    his().exec(u"update SB_CGJH00 set CGJHBZ = '1' where CGJHID = 1"_s);
    // A second document that must survive, to show that the delete is limited to the given id.
    const qlonglong other = addEquipmentDoc();
    addEquipmentLine(other, 1, u"1"_s, u"1000"_s);
    his().commit();

    EXPECT_EQ(DeleteEquipmentStockIn(his(), doc, kEquipStore, kKeeper).outcome, EquipmentDeleteResult::Outcome::Deleted);
    EXPECT_EQ(orderState(1), u"0"_s);
    EXPECT_EQ(checkCount(u"SB_RCK000"_s), 1);
    EXPECT_EQ(checkCount(u"SB_RCKMX0"_s, u"RCKID0 = ?"_s, {other}), 1);
    // Together with the count before it, this shows that the one line left in the table belongs to
    // the other document.
    EXPECT_EQ(checkCount(u"SB_RCKMX0"_s), 1);
    EXPECT_EQ(checkCount(u"SB_RCKFJ0"_s), 0);
}

// A line the database refuses: nothing of the document is written, and the save says
// which line it was.
TEST_F(EquipmentSaveTest, ARefusedLineWritesNothing)
{
    const NewEquipmentDocument doc = StartEquipmentDocument(his());
    EquipmentRowModel lines(EquipmentLineFields(), u"RCMXID"_s);
    fromOrder(lines, his(), u"2"_s, doc);
    lines.appendRow(lines.record(0));
    // Row 1 is a copy of the accepted row 0 apart from this invoice of 40 characters, so the
    // refusal can only come from it.
    lines.setValue(1, u"FPH000"_s, QString(40, u'9'));
    EquipmentHeaderInput h = header(doc.id, doc.number);
    h.orderId = u"2"_s;
    const EquipmentSaveResult result = SaveEquipmentStockIn(his(), EquipmentEditState::Add, true, h, lines);
    EXPECT_EQ(result.outcome, EquipmentSaveResult::Outcome::LinesFailed);
    // The row is the index in the model, counted from 0, which lets the caller point to the line.
    EXPECT_EQ(result.row, 1);
    EXPECT_FALSE(result.errorText.isEmpty());
    // No header may remain without its lines, and the order must stay open for another attempt.
    EXPECT_EQ(checkCount(u"SB_RCK000"_s), 0);
    EXPECT_EQ(orderState(2), u"0"_s);
    // Corrected, the same save goes through: the header is written again.
    lines.setValue(1, u"FPH000"_s, u"F2"_s);
    // The retry uses the same header, so the id and number drawn at the start remain valid after a
    // failed save.
    EXPECT_EQ(SaveEquipmentStockIn(his(), EquipmentEditState::Add, true, h, lines).outcome,
              EquipmentSaveResult::Outcome::Saved);
    EXPECT_EQ(checkCount(u"SB_RCKMX0"_s), 2);
}

TEST_F(EquipmentSaveTest, AccessoriesAndTheirFlagAreSavedTogether)
{
    const qlonglong doc = addEquipmentDoc();
    const qlonglong line = addEquipmentLine(doc, 2, u"3"_s, u"500"_s);
    his().commit();

    EquipmentRowModel rows(AccessoryFields(), u"FJMXID"_s);
    rows.setDerive([](EquipmentRowModel &m, int row, const QString &field) {
        DeriveAccessory(m, row, field, u"3"_s);
    });
    const int row = rows.appendRow();
    // The pick fills the name, the unit 根 and SBID00 3 from the chosen record, and the line's id
    // ties the row to its line. Specification, price and count per unit are typed afterwards.
    ASSERT_EQ(ApplyPickedAccessory(rows, row,
                                   {u"测试导联线"_s, u"根"_s, u"T0003"_s, u"csdlx"_s, u"iynb"_s, u"3"_s},
                                   u"测试导联线"_s, QString::number(line)),
              AccessoryPick::Picked);
    rows.typeValue(row, u"GG0000"_s, u"五导"_s);
    rows.typeValue(row, u"DJ0000"_s, u"20"_s);
    rows.typeValue(row, u"DJSL00"_s, u"2"_s);
    ASSERT_EQ(SaveAccessories(his(), line, rows).outcome, AccessorySaveResult::Outcome::Saved);
    // The quantity of 3 given to the derivation makes 2 x 3 = 6 pieces, and 6 x 20 = 120.
    EXPECT_EQ(checkRows(u"select SBID00, FJSBMC, GG0000, JLDW00, DJSL00, SL0000, DJ0000, ZJE000,"
                        " CXBZ00 from SB_RCKFJ0 where RCMXID = ?"_s,
                        {line}),
              QStringList {u"3|测试导联线|五导|根|2|6|20|120|Z"_s});
    // Saving accessories also updates their line, so the flag is right without saving the document
    // again.
    EXPECT_EQ(checkValue(u"select FJBZ00 from SB_RCKMX0 where RCMXID = ?"_s, {line}), u"1"_s);

    // The last one deleted: the line has none any more.
    rows.load(LoadAccessories(his(), line));
    // The reloaded row has its database id, which its removal needs to become a delete.
    rows.removeRow(0);
    ASSERT_EQ(SaveAccessories(his(), line, rows).outcome, AccessorySaveResult::Outcome::Saved);
    EXPECT_EQ(checkCount(u"SB_RCKFJ0"_s), 0);
    EXPECT_EQ(checkValue(u"select FJBZ00 from SB_RCKMX0 where RCMXID = ?"_s, {line}), u"2"_s);
}

} // namespace
