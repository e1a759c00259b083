/*
 * Drives card reading from end to end without hardware: IC cards through a fake reader, insurance
 * cards through request and reply files, magnetic cards through simulated key strokes, and the
 * voice display through its ini files. A typical test configures the readers from Login.INI
 * values, queues what the device or program will answer, reads, and then checks the session's card
 * fields, the calls that reached the reader and the messages shown. InsuranceExchangeTest and
 * MagneticCardTest extend the base fixture and share its database rows and fakes. Waits and swipe
 * times come from the platform stub, which records them, so a wait of twenty seconds can be
 * checked by its sum.
 */
#include "common/cards/CardReader.h"
#include "common/cards/CardReading.h"
#include "common/text/Gbk.h"
#include "common/text/IniFile.h"
#include "common/cards/InsuranceCard.h"
#include "common/session/LoginIni.h"
#include "common/cards/MagneticCard.h"
#include "common/session/Session.h"
#include "common/platform/VoiceShow.h"
#include "common/widgets/MagCardLineEdit.h"
#include "support/CardPlatformStub.h"
#include "support/FakeCardReader.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Staff 9101 holds a card in use, 9102 a suspended one; patient 5001 holds a card of
// the neighbouring hospital 320102, which this hospital accepts.
const QString StaffCard = u"1100001000000101"_s;
// Card number and inner number differ in the first digit, 1 and 2. The next six digits are the
// hospital id: 1 100001 000000101 belongs to hospital 100001, and the neighbour's numbers below
// carry 320102 in the same place.
const QString StaffInner = u"2100001000000101"_s;
const QString SuspendedCard = u"1100001000000102"_s;
const QString SuspendedInner = u"2100001000000102"_s;
const QString NeighbourCard = u"1320102000000201"_s;
const QString NeighbourInner = u"2320102000000201"_s;

// A file that cannot be opened yields "<missing>", so a failed comparison tells it apart from an
// empty file.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// ASSERT_TRUE returns from the enclosing function and so needs one that returns void. It ends only
// this helper; the calling test goes on with a recorded failure.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class CardReadingTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Reader configuration and Login.INI values outlive a single test, so both are put back
        // here and again in TearDown. Otherwise a test could pass or fail because of its
        // predecessor.
        resetCardReading();
        loginIni() = LoginIniValues{};
        session().HospitalId = u"100001"_s;
        his().exec(u"insert into BM_YGBM00 (YGBH00, XKH000, ZWXM00, BMBH00, CZBZ00) values"
                   " (9101, 'KP01', '卡一', 101, '1'), (9102, 'KP02', '卡二', 101, '1')"_s);
        // Patient 5001 has an id of 15 digits and 5002 one of 18. The citizen-id tests rely on the
        // 15-digit id of 5001 to find the patient's card.
        his().exec(u"insert into BM_BRXXB0 (BRID00, BRBLH0, YBID00, BRXM00) values"
                   " (5001, 'BL5001', '110101800101001', '病人甲'),"
                   " (5002, 'BL5002', '110101198001010011', '病人乙')"_s);
        // In these rows a card belongs either to a member of staff or to a patient, and the other
        // column is null. ZT0000 '1' means in use and '2' suspended. Only the patient's card has a
        // face number.
        his().exec(u"insert into IC_YHXX00 (YGBH00, BRID00, ICKH00, ICKNBH, KMH000, ZT0000) values"
                   " (9101, null, ?, ?, null, '1'), (9102, null, ?, ?, null, '2'),"
                   " (null, 5001, ?, ?, 'F5001', '1')"_s,
                   {StaffCard, StaffInner, SuspendedCard, SuspendedInner, NeighbourCard,
                    NeighbourInner});
        his().commit();
    }

    void TearDown() override
    {
        resetCardReading();
        loginIni() = LoginIniValues{};
        DbTest::TearDown();
    }

    // The readers of Login.INI [ICK], configured as after a login.
    void configure(const QString &com, const QString &ickj, const QString &brkl)
    {
        // The three texts run in parallel: the nth part of each, ended by a semicolon, belongs to
        // the nth reader, and commas inside a part of brkl separate that reader's card types. They
        // must be set before ConfigureCardReaders, which takes them from loginIni().
        loginIni().ICK_COM = com;
        loginIni().ICK_ICKJ = ickj;
        loginIni().ICK_BRKL = brkl;
        ConfigureCardReaders();
    }

    void setParameter(const QString &name, const QString &value)
    {
        his().exec(u"insert into XT_XTCS00 (NAME00, VALUE0) values (?, ?)"_s, {name, value});
        his().commit();
    }

    // Reads the card and also looks it up in the register. The staff id is handed out even when
    // the read fails.
    bool readCard(const QString &mode, qint64 *staffId = nullptr)
    {
        QString cardNo, faceNo, patientId;
        qint64 staff = 0;
        const bool ok = ReadCard(mode, &cardNo, &staff, &faceNo, &patientId);
        if (staffId)
            *staffId = staff;
        return ok;
    }

    // Reads the numbers without requiring the card to be registered. Mode "0" is a staff card, "1"
    // a patient's card and "2" an insurance card only.
    bool readIc(const QString &mode, QString *type = nullptr)
    {
        QString t;
        const bool ok = ReadICCard(mode, &t);
        if (type)
            *type = t;
        return ok;
    }

    FakeCardReader m_reader;
    CardPlatformStub m_platform;
};

// --- Reader configuration -----------------------------------------------------------

TEST_F(CardReadingTest, ParseReaderPortsTakesTerminatedPartsUpToFour)
{
    struct Case
    {
        QString com;
        QVector<int> ports;
    };
    // A part that is no number, or is empty, counts as port 1 instead of being dropped, so
    // "3;x;5;" gives 3, 1, 5 and the later ports stay in step with their reader types. From the
    // fifth part on nothing is taken.
    const Case cases[] = {
        {u"1;"_s, {1}},
        {u"3;x;5;"_s, {3, 1, 5}},
        {u";"_s, {1}},
        {u"1;2;3;4;5;6;"_s, {1, 2, 3, 4}},
        {u"2;7"_s, {2}}, // what follows the last ";" is not taken
        {u""_s, {}},
    };
    for (const Case &c : cases) {
        ParseReaderPorts(c.com);
        EXPECT_EQ(cardReaderConfig().ReaderPorts, c.ports) << c.com.toStdString();
        EXPECT_EQ(cardReaderConfig().ReaderCount, c.ports.size()) << c.com.toStdString();
    }
}

TEST_F(CardReadingTest, LoadCardTypesResolvesCodesAndGroupsPerReader)
{
    // One part for each of four readers. YB-ALL expands to the insurance types, YY-ALL to the
    // hospital types and ALL to both. A resolved list closes with the marker END, which must be
    // allowed for when its size is used.
    LoadCardTypes(u"SLE4442,YB-CPUK;YB-ALL;ALL;YY-ALL;"_s);
    const auto &lists = cardReaderConfig().ReaderCardTypes;
    ASSERT_EQ(lists.size(), 4);
    EXPECT_EQ(lists[0], (QStringList{u"SLE4442"_s, u"YB-CPUK"_s, u"END"_s}));
    EXPECT_EQ(lists[1], (QStringList{u"YB-CPUK"_s, u"YB-MTYB"_s, u"YB-SFZH"_s, u"END"_s}));
    // Switched-off types, magnetic types and the group codes themselves never appear.
    EXPECT_EQ(lists[2], (QStringList{u"SLE4442"_s, u"YY-CPU"_s, u"YB-CPUK"_s, u"YB-MTYB"_s,
                                     u"YB-SFZH"_s, u"END"_s}));
    EXPECT_EQ(lists[3], (QStringList{u"SLE4442"_s, u"YY-CPU"_s, u"END"_s}));
    EXPECT_EQ(scripted().count(ScriptedPresenter::Kind::Warning), 0);
}

TEST_F(CardReadingTest, LoadCardTypesWarnsWhenTheFirstTwoReadersGetNoType)
{
    struct Case
    {
        QString brkl;
        bool warned;
    };
    // One usable type on either of the first two readers is enough to keep quiet.
    // "OLD-IC;CK,JMCK;" still warns, because switched-off and magnetic types are left out of the
    // lists and both readers end up without a type.
    const Case cases[] = {
        {u"NOPE;"_s, true},
        {u"OLD-IC;CK,JMCK;"_s, true},
        {u"NOPE;SLE4442;"_s, false},
        {u"SLE4442;NOPE;"_s, false},
    };
    for (const Case &c : cases) {
        scripted().clear();
        LoadCardTypes(c.brkl);
        EXPECT_EQ(scripted().shown(u"该ICKL卡类型在数据库中不存在"_s), c.warned) << c.brkl.toStdString();
    }
}

TEST_F(CardReadingTest, QelmReaderListedFirstOfTwoIsHandledAsMwCpu)
{
    // The trailing space in "QELM-750 " is trimmed. The first reader becomes MW-CPU and keeps
    // SLE4442, while the second stays a QELM-750 and loses YB-MTYB from its list.
    configure(u"1;2;"_s, u"QELM-750;QELM-750 ;"_s, u"SLE4442;YB-MTYB,YB-CPUK;"_s);
    const CardReaderConfig &c = cardReaderConfig();
    EXPECT_EQ(c.ActiveReaderType, u"MW-CPU"_s);
    EXPECT_EQ(c.ReaderTypes, (QStringList{u"MW-CPU"_s, u"QELM-750"_s}));
    EXPECT_EQ(c.ReaderCardTypes[0], (QStringList{u"SLE4442"_s, u"END"_s}));
    EXPECT_EQ(c.ReaderCardTypes[1], (QStringList{u"YB-CPUK"_s, u"END"_s}));
    // After configuration the first reader is the active one, so its list is also the current
    // list.
    EXPECT_EQ(c.CurrentCardTypes, c.ReaderCardTypes[0]);
}

TEST_F(CardReadingTest, QelmReaderKeepsTheRegionalInsuranceType)
{
    // The setting has to be on disk before configure, which filters the card types. With it
    // YB-MTYB survives on a QELM-750, where the test above drops it, and SLE4442 is removed.
    IniFile deployment(programDir() + u"Deployment.INI"_s);
    deployment.writeString(u"CARD"_s, u"RegionalInsuranceType"_s, u"YB-MTYB"_s);
    ASSERT_TRUE(deployment.save());
    configure(u"1;"_s, u"QELM-750;"_s, u"YB-MTYB,SLE4442;"_s);
    EXPECT_EQ(cardReaderConfig().ActiveReaderType, u"QELM-750"_s);
    EXPECT_EQ(cardReaderConfig().ReaderCardTypes[0], (QStringList{u"YB-MTYB"_s, u"END"_s}));
}

// --- Reading IC cards ---------------------------------------------------------------

TEST_F(CardReadingTest, StaffCardInUseGivesItsStaffId)
{
    configure(u"3;"_s, u"MW-RD-VJ;"_s, u"SLE4442;"_s);
    m_reader.queueCard(StaffCard, StaffInner);
    qint64 staffId = 0;
    EXPECT_TRUE(readCard(u"0"_s, &staffId));
    EXPECT_EQ(staffId, 9101);
    EXPECT_EQ(session().CardStaffId, 9101);
    EXPECT_EQ(session().CardNo, StaffCard);
    ASSERT_EQ(m_reader.reads().size(), 1);
    // The recorded call shows that the port, reader type and card type from the configuration
    // reach the device unchanged, with port 3 taken from "3;".
    EXPECT_EQ(m_reader.reads()[0].kind, u"1"_s);
    EXPECT_EQ(m_reader.reads()[0].port, 3);
    EXPECT_EQ(m_reader.reads()[0].readerType, u"MW-RD-VJ"_s);
    EXPECT_EQ(m_reader.reads()[0].cardType, u"SLE4442"_s);
    EXPECT_TRUE(scripted().entries().isEmpty());
}

TEST_F(CardReadingTest, SuspendedStaffCardIsReadButRefused)
{
    configure(u"1;"_s, u"MW-RD-VJ;"_s, u"SLE4442;"_s);
    m_reader.queueCard(StaffCard, StaffInner);
    // This first read leaves 9101 in the session. Without it the check for -1 below could not show
    // that a refused card clears the earlier staff id.
    ASSERT_TRUE(readCard(u"0"_s));
    m_reader.queueCard(SuspendedCard, SuspendedInner);
    EXPECT_FALSE(readCard(u"0"_s));
    EXPECT_EQ(scripted().texts(ScriptedPresenter::Kind::Warning), QStringList{u"此卡为暂停使用卡"_s});
    // A card-only login must not take the earlier card's staff member.
    EXPECT_EQ(session().CardStaffId, -1);
    // The refusal comes after the number has been read, so the session names the suspended card
    // although the read failed.
    EXPECT_EQ(session().CardNo, SuspendedCard);
}

TEST_F(CardReadingTest, CardMissingFromTheRegisterIsReported)
{
    configure(u"1;"_s, u"MW-RD-VJ;"_s, u"SLE4442;"_s);
    // The number carries this hospital's own id, 100001, and so passes the hospital check. It
    // fails only at the lookup in the register.
    m_reader.queueCard(u"1100001000009999"_s, u"2100001000009999"_s);
    EXPECT_FALSE(readCard(u"1"_s));
    EXPECT_EQ(scripted().texts(), QStringList{u"在数据库中不存在此IC卡,请入库登记！"_s});
}

TEST_F(CardReadingTest, ShowCardStateTexts)
{
    // States 0 to 4 have their own texts. The values 5 and -1 lie just outside that range on
    // either side and share the text that sends the user to the administrator.
    const std::pair<int, QString> cases[] = {
        {0, u"此卡为空白卡"_s},   {1, u"此卡为有效卡"_s},   {2, u"此卡为暂停使用卡"_s},
        {3, u"此卡为作废卡"_s},   {4, u"此卡为无效卡"_s},   {5, u"请找管理员求助"_s},
        {-1, u"请找管理员求助"_s},
    };
    for (const auto &[state, text] : cases) {
        scripted().clear();
        ShowCardState(state);
        EXPECT_EQ(scripted().texts(ScriptedPresenter::Kind::Warning), QStringList{text}) << state;
    }
}

TEST_F(CardReadingTest, CardOfAnotherHospitalIsAcceptedOnlyWhenListed)
{
    configure(u"1;"_s, u"MW-RD-VJ;"_s, u"SLE4442;"_s);
    m_reader.queueCard(NeighbourCard, NeighbourInner);
    QString cardNo, faceNo, patientId;
    qint64 staff = -1;
    ASSERT_TRUE(ReadCard(u"1"_s, &cardNo, &staff, &faceNo, &patientId));
    EXPECT_EQ(cardNo, NeighbourCard);
    EXPECT_EQ(faceNo, u"F5001"_s);
    EXPECT_EQ(patientId, u"5001"_s);
    // A patient's card sets the staff id to 0, replacing the -1 passed in, so callers cannot pick
    // up an old value from their own variable.
    EXPECT_EQ(staff, 0);

    // Hospital 999999 is not on the accepted list. The refusal must also clear CardNo, which still
    // held the neighbour's card from the successful read before.
    m_reader.queueCard(u"1999999000000001"_s, u"2999999000000001"_s);
    EXPECT_FALSE(readIc(u"1"_s));
    EXPECT_EQ(scripted().texts(), QStringList{u"该卡不是本院合法使用卡片！"_s});
    EXPECT_TRUE(session().CardNo.isEmpty());

    scripted().clear();
    // The parameter changes only the wording: the card is refused as before, but the message now
    // sends the patient to the cashier to have a card registered.
    setParameter(u"SF_BRWJKSFQYXTS"_s, u"Y"_s);
    m_reader.queueCard(u"1999999000000001"_s, u"2999999000000001"_s);
    EXPECT_FALSE(readIc(u"1"_s));
    EXPECT_EQ(scripted().texts(ScriptedPresenter::Kind::Warning),
              QStringList{u"此卡为外院卡或在本院未登记,请到收费处建卡登记！"_s});

    // Cards of the old numbering carry no hospital id.
    scripted().clear();
    // The number does not start with a hospital id, so there is nothing to compare and the card
    // passes, although the register does not know it.
    m_reader.queueCard(u"OLD9999990001"_s, u"OLD9999990001"_s);
    EXPECT_TRUE(readIc(u"1"_s));
    EXPECT_TRUE(scripted().entries().isEmpty());
}

TEST_F(CardReadingTest, HospitalIdOfCardAndInnerNumberMustAgree)
{
    configure(u"1;"_s, u"MW-RD-VJ;"_s, u"SLE4442;"_s);
    // The card number says hospital 100001 and the inner number 320102. Either would be accepted
    // with its own partner; the mismatch alone makes the card illegal, and the message shows both
    // numbers.
    m_reader.queueCard(StaffCard, NeighbourInner);
    EXPECT_FALSE(readIc(u"0"_s));
    EXPECT_EQ(scripted().texts(),
              QStringList{u"该卡不是合法卡片！:"_s + StaffCard + u':' + NeighbourInner});
}

TEST_F(CardReadingTest, RefusedNumbers)
{
    const QString f15(15, u'F');
    const QString z15(15, u'0');
    struct Case
    {
        QString number;
        bool refused;
    };
    // In a number of 15 or 16 characters the first 15 decide: all F or all 0 is refused, while 14
    // F and a 1 pass. In one of 31 characters positions 15 to 29 decide instead. A number
    // beginning with 9D01 is refused when the ten characters after the first 14 are zeros, as in
    // 9D01 1234567890 0000000000.
    const Case cases[] = {
        {f15 + u"1"_s, true},
        {z15, true},
        {u"F"_s + f15.left(13) + u"1"_s, false},
        {u"12345678901234"_s + f15 + u"AB"_s, true},         // 31 characters, 15 to 29 all F
        {u"12345678901234"_s + z15 + u"AB"_s, true},
        {f15 + u"1234567890123456"_s, false},                 // 31 characters: the first 15 do not count
        {u"9D01"_s + u"1234567890"_s + QString(10, u'0'), true},
        {u"9D01"_s + u"1234567890"_s + u"0000000001"_s, false},
        {u"1100001000000101"_s, false},
        {u""_s, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsRefusedCardNumber(c.number), c.refused) << c.number.toStdString();
}

TEST_F(CardReadingTest, RefusedNumberEndsTheReaderWithStatus24)
{
    configure(u"1;"_s, u"MW-RD-VJ;"_s, u"SLE4442,YY-CPU;"_s);
    m_reader.queueCard(QString(16, u'F'), QString(16, u'F'));
    // This good card must stay in the queue. A status of 24 from the device would move on to
    // YY-CPU, but a refused number with the same status ends the reader's list, so only one read
    // takes place.
    m_reader.queueCard(StaffCard, StaffInner);
    EXPECT_FALSE(readIc(u"1"_s));
    EXPECT_EQ(m_reader.reads().size(), 1);
    EXPECT_EQ(scripted().texts(), QStringList{u"读卡错误24:MW-RD-VJ:SLE4442:24"_s});
}

TEST_F(CardReadingTest, NumbersWithOtherCharactersAreRefused)
{
    configure(u"1;"_s, u"MW-RD-VJ;"_s, u"YY-CPU;"_s);
    struct Case
    {
        QString cardNo;
        QString innerNo;
        QString report;
    };
    // Capital letters, digits and @ are accepted, small letters are not. In "AB@1x23" the x
    // follows four accepted characters and the report ends in 4. The inner number "ab" fails at
    // its first character, which gives 0, and an empty card number gives 0 too.
    const Case cases[] = {
        {u"AB@1x23"_s, u"AB@1"_s, u"读卡号失败，该卡不是合法卡片！:4"_s},
        {u"AB12"_s, u"ab"_s, u"读卡号失败，该卡不是合法卡片！:0"_s},
        {u""_s, u"AB12"_s, u"读卡号失败，该卡不是合法卡片！:0"_s},
    };
    for (const Case &c : cases) {
        scripted().clear();
        m_reader.queueCard(c.cardNo, c.innerNo);
        EXPECT_FALSE(readIc(u"1"_s));
        EXPECT_EQ(scripted().texts(), QStringList{c.report}) << c.cardNo.toStdString();
    }
    scripted().clear();
    m_reader.queueCard(u"AB@12"_s, u"AB@12"_s);
    QString type;
    EXPECT_TRUE(readIc(u"1"_s, &type));
    EXPECT_EQ(type, u"YY-CPU"_s);
}

// Status 23 and above means "not this card type": the reader's next type, then the
// next reader. Lower statuses end the reader's list.
TEST_F(CardReadingTest, ReaderErrorsMoveOnByStatus)
{
    struct Case
    {
        const char *name;
        QString com, ickj, brkl;
        QList<int> statuses; // before the card is found
        QStringList tried;   // port:card type of each read
        bool read;
    };
    // In the third case status 3 on port 1 skips that reader's SLE4442 and goes straight to port
    // 2, so the tried list is 1:YY-CPU, 2:SLE4442. In the last case there is no second reader, the
    // queued card is never read and the error is shown.
    const Case cases[] = {
        {"second type", u"1;"_s, u"MW-RD-VJ;"_s, u"YY-CPU,SLE4442;"_s, {23},
         {u"1:YY-CPU"_s, u"1:SLE4442"_s}, true},
        {"second reader", u"1;2;"_s, u"MW-RD-VJ;MW-CPU;"_s, u"SLE4442;SLE4442;"_s, {23},
         {u"1:SLE4442"_s, u"2:SLE4442"_s}, true},
        {"low status, second reader", u"1;2;"_s, u"MW-RD-VJ;MW-CPU;"_s,
         u"YY-CPU,SLE4442;SLE4442;"_s, {3}, {u"1:YY-CPU"_s, u"2:SLE4442"_s}, true},
        {"low status ends", u"1;"_s, u"MW-RD-VJ;"_s, u"YY-CPU,SLE4442;"_s, {3},
         {u"1:YY-CPU"_s}, false},
    };
    for (const Case &c : cases) {
        // This reader takes the place of m_reader for one round, so every case begins with an
        // empty queue and an empty call log.
        FakeCardReader reader;
        resetCardReading();
        scripted().clear();
        configure(c.com, c.ickj, c.brkl);
        for (const int status : c.statuses)
            reader.queue(status);
        reader.queueCard(NeighbourCard, NeighbourInner);
        EXPECT_EQ(readIc(u"1"_s), c.read) << c.name;
        QStringList tried;
        for (const FakeCardReader::Call &call : reader.reads())
            tried << QString::number(call.port) + u':' + call.cardType;
        EXPECT_EQ(tried, c.tried) << c.name;
        // Errors that were followed by a successful read stay silent; only the read that fails
        // altogether reports its status.
        if (!c.read) {
            EXPECT_EQ(scripted().texts(), QStringList{u"读卡错误3:MW-RD-VJ:YY-CPU:3"_s}) << c.name;
        }
    }
}

TEST_F(CardReadingTest, SecondStaffCardTypeIsTriedOnlyWhenSet)
{
    // The reader's own list holds insurance types only, yet the staff read asks for SLE4442. Staff
    // card types come from their own Login.INI values and not from the list used for patients.
    configure(u"1;"_s, u"MW-RD-VJ;"_s, u"YB-ALL;"_s);
    m_reader.queue(23);
    EXPECT_FALSE(readIc(u"0"_s));
    EXPECT_EQ(m_reader.reads().size(), 1);
    EXPECT_EQ(scripted().texts(), QStringList{u"读卡错误23:MW-RD-VJ:SLE4442:23"_s});

    scripted().clear();
    loginIni().ICK_YGKL2 = u"YY-CPU"_s;
    m_reader.queue(23);
    m_reader.queueCard(StaffCard, StaffInner);
    QString type;
    EXPECT_TRUE(readIc(u"0"_s, &type));
    EXPECT_EQ(type, u"YY-CPU"_s);
    // The call log runs on from the first half: one read there, then SLE4442 with status 23 and
    // YY-CPU with the card, which makes 3.
    EXPECT_EQ(m_reader.reads().size(), 3);
}

TEST_F(CardReadingTest, CardTypesOutsideTheModeAreNotTried)
{
    configure(u"1;"_s, u"MW-RD-VJ;"_s, u"SLE4442;"_s);
    EXPECT_FALSE(readIc(u"2"_s)); // insurance cards only: SLE4442 is a hospital card
    EXPECT_TRUE(m_reader.reads().isEmpty());
    EXPECT_EQ(scripted().texts(), QStringList{u"卡类型不正确,不是此类病人的卡类型!"_s});

    scripted().clear();
    // A staff card type that is not known is reported in the form of a reader error, with status
    // 24.
    loginIni().ICK_YGKL = u"NOPE"_s;
    EXPECT_FALSE(readIc(u"0"_s));
    EXPECT_EQ(scripted().texts(), QStringList{u"读卡错误24:MW-RD-VJ:NOPE:24"_s});
}

TEST_F(CardReadingTest, InsuranceCardNumbersGetTheirPrefix)
{
    configure(u"1;"_s, u"MW-RD-VJ;"_s, u"YB-CPUK;"_s);
    // The prefix is the card type without "YB-", so 12345 read as YB-CPUK becomes CPUK12345. It
    // goes on the inner number as well.
    m_reader.queueCard(u"12345"_s, u"67890"_s);
    EXPECT_TRUE(readIc(u"1"_s));
    EXPECT_EQ(session().CardNo, u"CPUK12345"_s);
    EXPECT_EQ(session().CardInnerNo, u"CPUK67890"_s);

    // A number that begins with MT is recognised by itself, whatever type the reader was asked
    // for: MT is replaced by MTYB, and MT12345 becomes MTYB12345, not CPUKMT12345.
    m_reader.queueCard(u"MT12345"_s, u"MT67890"_s);
    EXPECT_TRUE(readIc(u"1"_s));
    EXPECT_EQ(session().CardNo, u"MTYB12345"_s);
    EXPECT_EQ(session().CardInnerNo, u"MTYB67890"_s);
}

TEST_F(CardReadingTest, WithoutReadersOrDeviceTheReadFailsWithAReport)
{
    // No configure call has been made, so there is no reader at all. That is a settings error,
    // unlike the missing device further down.
    EXPECT_FALSE(readIc(u"1"_s));
    EXPECT_EQ(scripted().texts(), QStringList{u"login.ini中卡参数设置错误！"_s});

    scripted().clear();
    configure(u"1;"_s, u"MW-RD-VJ;"_s, u"SLE4442;"_s);
    NoCardReaderDevice none;
    // The device is a local object and setCardReader returns the one it replaces. The previous
    // device must be put back before this scope ends, or reads would go on using a destroyed
    // object.
    CardReaderDevice *previous = setCardReader(&none);
    EXPECT_FALSE(readIc(u"1"_s));
    setCardReader(previous);
    EXPECT_EQ(scripted().texts(), QStringList{u"本机没有可用的读卡器:MW-RD-VJ:SLE4442:1"_s});
}

TEST_F(CardReadingTest, ErrorFileInPlaceOfTheWarningWhenCwxsfsIs1)
{
    // The error file is written to the current directory, so the test moves into a temporary one.
    // The old directory is restored straight after the read, because a failing ASSERT further down
    // would leave the function without doing it.
    QTemporaryDir cwd;
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(cwd.path()));
    loginIni().ICK_CWXSFS = u"1"_s;
    configure(u"1;"_s, u"MW-RD-VJ;"_s, u"SLE4442;"_s);
    m_reader.queue(7);
    EXPECT_FALSE(readIc(u"1"_s));
    QDir::setCurrent(previous);

    EXPECT_TRUE(scripted().entries().isEmpty());
    const QStringList files = QDir(cwd.path()).entryList({u"error_*.txt"_s}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    // The file holds the text that the warning would have shown, in GBK and ended by CR LF.
    EXPECT_EQ(readBytes(cwd.filePath(files[0])), toGbk(u"读卡错误7:MW-RD-VJ:SLE4442:7\r\n"_s));
}

TEST_F(CardReadingTest, CardNumberFileAtTheConfiguredHospital)
{
    QTemporaryDir folder;
    IniFile deployment(programDir() + u"Deployment.INI"_s);
    deployment.writeString(u"CARD"_s, u"CardFileHospitalId"_s, u"100001"_s);
    ASSERT_TRUE(deployment.save());
    // The folder is given with a trailing backslash, in the Windows manner, and the file must
    // still land inside it.
    loginIni().YNDKWJML = folder.path() + u"\\"_s;
    configure(u"1;"_s, u"MW-RD-VJ;"_s, u"SLE4442;"_s);
    // Old content shows that the file is replaced with the latest number and not appended to.
    writeBytes(folder.filePath(u"dk.txt"_s), "old\r\nlines\r\n");
    m_reader.queueCard(StaffCard, StaffInner);
    ASSERT_TRUE(readIc(u"0"_s));
    EXPECT_EQ(readBytes(folder.filePath(u"dk.txt"_s)), toGbk(StaffCard + u"\r\n"_s));

    QFile::remove(folder.filePath(u"dk.txt"_s));
    // The same card at a hospital other than the one named in Deployment.INI is read as usual, but
    // no file is written.
    session().HospitalId = u"320102"_s;
    m_reader.queueCard(StaffCard, StaffInner);
    ASSERT_TRUE(readIc(u"0"_s));
    EXPECT_FALSE(QFile::exists(folder.filePath(u"dk.txt"_s)));
}

// --- The insurance program ------------------------------------------------------------

// Plays the insurance program: after a given wait it takes the request and writes
// its reply, as the real program does from its own folder.
class InsuranceExchangeTest : public CardReadingTest
{
protected:
    void SetUp() override
    {
        CardReadingTest::SetUp();
        // The two programs have a folder each. Replies are played in the first folder only.
        loginIni().YBJK_DIR = m_insurance.path();
        loginIni().TLJK_DIR = m_second.path();
        m_platform.running = {u"yysfjk.exe"_s};
        // There is no second thread: the stub calls this from inside a wait of the code under
        // test, so the reply appears while the caller believes it is sleeping.
        m_platform.onSleep = [this](int index, int) {
            // The index counts all waits since the stub was made, so it is taken relative to the
            // waits already done when answer was called. With 4 waits behind it, answer(lines, 2)
            // replies during the wait with index 6.
            if (index - m_answerBase != m_answerAt)
                return;
            // The request is kept before it is removed, so tests can compare its exact bytes. If
            // none had been written, "<missing>" would be recorded.
            m_requests << readBytes(folder() + u"Request.txt"_s);
            // The request goes first and the reply comes after it. The caller polls until the
            // request file has disappeared, so leaving it there makes the caller sit out the full
            // wait.
            if (m_takesRequest)
                QFile::remove(folder() + u"Request.txt"_s);
            writeBytes(folder() + u"reply.txt"_s, toGbk(m_reply.join(u"\r\n"_s) + u"\r\n"_s));
        };
    }

    QString folder() const { return m_insurance.path() + u'/'; }
    // The program answers the next request with lines after the wait of that index
    // (0: the first 600 ms).
    void answer(const QStringList &lines, int atWait = 0)
    {
        m_reply = lines;
        m_answerAt = atWait;
        m_answerBase = int(m_platform.sleeps.size());
    }

    QTemporaryDir m_insurance;
    QTemporaryDir m_second;
    QStringList m_reply;
    // With -1 no wait matches, so the program stays silent until a test calls answer.
    int m_answerAt = -1;
    int m_answerBase = 0;
    bool m_takesRequest = true;
    QList<QByteArray> m_requests;
};

TEST_F(InsuranceExchangeTest, CardNumberRequestWaitsForTheReply)
{
    // The reply comes during the wait with index 3: first 600 ms, then three polls of 200 ms. The
    // spaces around the number are removed, while its leading zeros stay.
    answer({u"[mzghsk]"_s, u"reply=TRUE"_s, u"success=TRUE"_s, u"cardno= 0012345 "_s}, 3);
    // Detection has to come first: it notes that the program is running, and without that note
    // ReadInsuranceCard sends no request.
    ASSERT_TRUE(DetectInsuranceProgram({}));
    QString number, second;
    // The first argument chooses the request: "0" sends [control], "1" [reset] and "2" [mzghsk].
    // "3" sends [mzghsk] as well but returns the id number first and the card number second.
    EXPECT_TRUE(ReadInsuranceCard(u"2"_s, &number, &second));
    EXPECT_EQ(number, u"0012345"_s);
    EXPECT_EQ(m_requests, QList<QByteArray>{QByteArray("[mzghsk]\r\nrequest=true\r\n")});
    EXPECT_EQ(m_platform.sleeps, (QList<int>{600, 200, 200, 200}));
    EXPECT_TRUE(scripted().entries().isEmpty());
}

TEST_F(InsuranceExchangeTest, ProgramThatNeverAnswersCostsAtMostTheWaits)
{
    ASSERT_TRUE(DetectInsuranceProgram({}));
    QString number, second;
    EXPECT_FALSE(ReadInsuranceCard(u"2"_s, &number, &second));
    EXPECT_EQ(scripted().texts(ScriptedPresenter::Kind::Warning), QStringList{u"医保读卡失败,请重试"_s});
    // 600 ms, 100 polls of 200 ms, then the two retries of the reply.
    EXPECT_EQ(m_platform.sleeps.size(), 1 + 100 + 2);
    // In total 600 + 20000 + 400 + 800 = 21800 ms, the longest a user waits before the warning.
    EXPECT_EQ(m_platform.sleptMs(), 600 + 100 * 200 + 400 + 800);
}

TEST_F(InsuranceExchangeTest, ReplyIsNotTakenWhileTheRequestIsStillThere)
{
    // The reply is complete after the first 600 ms, but the request file never disappears. All 100
    // polls run, 20600 ms in total, and then the reply is read at the first attempt, with no retry
    // added.
    m_takesRequest = false;
    answer({u"[mzghsk]"_s, u"reply=TRUE"_s, u"success=TRUE"_s, u"cardno=1"_s}, 0);
    ASSERT_TRUE(DetectInsuranceProgram({}));
    QString number, second;
    // The reply is read after the full wait all the same.
    EXPECT_TRUE(ReadInsuranceCard(u"2"_s, &number, &second));
    EXPECT_EQ(m_platform.sleptMs(), 600 + 100 * 200);
}

TEST_F(InsuranceExchangeTest, NothingIsSentWithoutTheProgram)
{
    m_platform.running.clear();
    // The flag and both texts are filled beforehand, so the checks show that the call clears them.
    insuranceLink().ViaInsurance = true;
    EXPECT_FALSE(DetectInsuranceProgram({}));
    QString number = u"x"_s, second = u"y"_s;
    // Having no program to ask does not count as a failure. A true result therefore does not mean
    // that a number was read, and callers have to look at the text or at ViaInsurance.
    EXPECT_TRUE(ReadInsuranceCard(u"2"_s, &number, &second));
    EXPECT_TRUE(number.isEmpty() && second.isEmpty());
    EXPECT_FALSE(insuranceLink().ViaInsurance);
    EXPECT_FALSE(QFile::exists(folder() + u"Request.txt"_s));
    EXPECT_TRUE(m_platform.sleeps.isEmpty());
}

TEST_F(InsuranceExchangeTest, ProgramFoundByItsWindowOrByAFullPath)
{
    m_platform.running.clear();
    // Without an argument the window class FNWND360 is looked for. A name passed in takes its
    // place, so the same window is then not found.
    m_platform.windowClasses = {u"FNWND360"_s};
    EXPECT_TRUE(DetectInsuranceProgram({}));
    EXPECT_TRUE(insuranceLink().InsuranceRunning);
    EXPECT_FALSE(DetectInsuranceProgram(u"OTHERWND"_s));

    m_platform.windowClasses.clear();
    // Only the file name of the path counts, without regard to letter case: C:\Programs\mtyyjk.exe
    // matches MTYYJK.EXE. Detection succeeds through either program, and the two flags tell which
    // one it was.
    loginIni().TLJK_EXE = u"C:\\Programs\\mtyyjk.exe"_s;
    m_platform.running = {u"MTYYJK.EXE"_s};
    EXPECT_TRUE(DetectInsuranceProgram({}));
    EXPECT_FALSE(insuranceLink().InsuranceRunning);
    EXPECT_TRUE(insuranceLink().SecondRunning);
}

TEST_F(InsuranceExchangeTest, AnswerToReset)
{
    struct Case
    {
        QString atr;
        bool ok;
        QString number;
    };
    const QString hist14 = u"80318065B0831100"_s.left(14);
    // The second byte of an answer to reset says in its high half which interface bytes follow and
    // in its low half how many historical bytes. 3B6D has two interface bytes, 00 00, then 13
    // historical ones, and those are the number. Shorter numbers are filled with zeros to 24
    // digits: 7 bytes give 14 digits and ten zeros. The last four answers are refused and leave
    // the number empty.
    const Case cases[] = {
        {u"3B07"_s + hist14, true, hist14 + QString(10, u'0')},
        {u"3B1711"_s + hist14, true, hist14 + QString(10, u'0')},
        {u"3B6D0000"_s + u"86880C3C7A0E1F0002020002FF"_s, true, u"86880C3C7A0E1F0002020002FF"_s},
        {u"3B7C000000"_s + u"0102030405060708090A0B0C"_s, true, u"0102030405060708090A0B0C"_s},
        {u"3B6b0000"_s + u"0102030405060708090A0B"_s, true, u"0102030405060708090A0B00"_s},
        {u"3B8F"_s + u"0102030405060708090A0B0C0D0E0F"_s, false, {}},
        {u"3BF0"_s, false, {}},
        {u"3B66000001020304050607"_s, false, {}},
        {u"3B"_s, false, {}},
    };
    for (const Case &c : cases) {
        QString number;
        EXPECT_EQ(CardNumberFromAtr(c.atr, &number), c.ok) << c.atr.toStdString();
        EXPECT_EQ(number, c.number) << c.atr.toStdString();
    }
}

TEST_F(InsuranceExchangeTest, ResetRequestWithAnIllegalIndicator)
{
    // The program reports success, so the failure arises only when the answer to reset is decoded:
    // 8F is not an accepted second byte. The whole line is shown so that the card type can be told
    // from the message.
    answer({u"[reset]"_s, u"reply=TRUE"_s, u"success=TRUE"_s, u"atr=3B8F0102030405060708"_s});
    ASSERT_TRUE(DetectInsuranceProgram({}));
    QString number, second;
    EXPECT_FALSE(ReadInsuranceCard(u"1"_s, &number, &second));
    EXPECT_EQ(m_requests, QList<QByteArray>{QByteArray("[reset]\r\nrequest=true\r\n")});
    EXPECT_EQ(scripted().texts(ScriptedPresenter::Kind::Warning),
              QStringList{u"医保读卡失败,非法卡类型！atr=3B8F0102030405060708"_s});
}

TEST_F(InsuranceExchangeTest, NhYktReaderReadsThroughTheProgram)
{
    // With this reader type the card is fetched from the insurance program and the device is never
    // called. The test does not run detection itself.
    configure(u"1;"_s, u"VJ-NH-YKT;"_s, u"YB-CPUK;"_s);
    answer({u"[reset]"_s, u"reply=TRUE"_s, u"success=TRUE"_s,
            u"atr=3B6D0000"_s + u"86880C3C7A0E1F0002020002FF"_s});
    QString type;
    ASSERT_TRUE(readIc(u"1"_s, &type));
    EXPECT_EQ(type, u"YB-CPUK"_s);
    EXPECT_EQ(session().CardNo, u"CPUK86880C3C7A0E1F0002020002FF"_s);
    // The program supplies a single number, which serves as card number and inner number alike,
    // prefix included.
    EXPECT_EQ(session().CardInnerNo, session().CardNo);
    EXPECT_TRUE(insuranceLink().ViaInsurance);
    EXPECT_TRUE(m_reader.reads().isEmpty());

    scripted().clear();
    // The wait index starts afresh with this answer, although the first read has already used some
    // waits. On success=FALSE the line after it becomes the message.
    answer({u"[reset]"_s, u"reply=TRUE"_s, u"success=FALSE"_s, u"msg=无卡"_s}, 2);
    EXPECT_FALSE(readIc(u"1"_s));
    EXPECT_EQ(scripted().texts(), QStringList{u"医保读卡失败,msg=无卡"_s});
}

TEST_F(InsuranceExchangeTest, ControlRequestBeforeAReaderReadReleasesTheProgram)
{
    // Both settings are on, so the insurance program is asked to let go of the reader before the
    // device is used. The card itself is then read from the device, and ViaInsurance stays false.
    loginIni().ICK_COMIN = u"1"_s;
    loginIni().YBJK_COMIN = u"1"_s;
    configure(u"1;"_s, u"MW-RD-VJ;"_s, u"SLE4442;"_s);
    answer({u"[control]"_s, u"reply=TRUE"_s, u"success=TRUE"_s});
    m_reader.queueCard(NeighbourCard, NeighbourInner);
    EXPECT_TRUE(readIc(u"1"_s));
    EXPECT_EQ(m_requests, QList<QByteArray>{QByteArray("[control]\r\nRequest=true\r\n")});
    EXPECT_FALSE(insuranceLink().ViaInsurance);
    EXPECT_EQ(m_reader.reads().size(), 1);
}

TEST_F(InsuranceExchangeTest, ControlRequestThatGetsNoReplySwitchesTheProgramOff)
{
    loginIni().ICK_COMIN = u"1"_s;
    loginIni().YBJK_COMIN = u"1"_s;
    // The flags are set directly instead of through detection, as if the program had been found
    // and then stopped answering.
    insuranceLink().InsuranceRunning = true;
    insuranceLink().ViaInsurance = true;
    QString number, second;
    // A control request without a reply still counts as success and stays silent, so that a reader
    // read can go on. The unanswered request file is removed, and a program that starts later will
    // not find it.
    EXPECT_TRUE(ReadInsuranceCard(u"0"_s, &number, &second));
    EXPECT_FALSE(insuranceLink().ViaInsurance);
    EXPECT_FALSE(QFile::exists(folder() + u"Request.txt"_s));
    // After the 100 polls a single further wait of 200 ms follows, 20800 ms in total, where a card
    // request would have added 400 and 800.
    EXPECT_EQ(m_platform.sleptMs(), 600 + 100 * 200 + 200);
    EXPECT_TRUE(scripted().entries().isEmpty());
}

TEST_F(InsuranceExchangeTest, InsuranceNumberCardOnAnInsuranceReader)
{
    // On this reader an insurance card also comes through the program: MT778899 from the reply is
    // stored as MTYB778899, and the device records no read.
    configure(u"1;"_s, u"YKT-1;"_s, u"YB-MTYB;"_s);
    answer({u"[mzghsk]"_s, u"reply=TRUE"_s, u"success=TRUE"_s, u"cardno=MT778899"_s});
    EXPECT_TRUE(readIc(u"2"_s));
    EXPECT_EQ(session().CardNo, u"MTYB778899"_s);
    EXPECT_TRUE(m_reader.reads().isEmpty());
}

// Citizen-id cards: the register knows them under the card number, the id number,
// the 18-digit form of an old id or through the patient's insurance id.
TEST_F(InsuranceExchangeTest, CitizenIdCardResolution)
{
    struct Case
    {
        const char *name;
        QString registered; // ICKH00 of a card of patient 5001; empty for none
        QString expected;   // CardNo after the read; empty: the read fails
    };
    const QString id15 = u"110101800101001"_s;
    // The form with 18 digits puts 19 before the two-digit year, 110101 19800101 001, and adds a
    // check digit. The weighted sum of the 17 digits is 100, which leaves 1 when divided by 11,
    // and 1 stands for the check digit 0.
    const QString id18 = u"110101198001010010"_s; // its 18-digit form
    // The keys are built from YBSF and the value looked up, so card number C0001 is found as
    // YBSFC0001. In the fourth case neither number nor id matches, and the card is found because
    // patient 5001 has this id as insurance id. Its 20 characters after YBSF are then cut to 18.
    const Case cases[] = {
        {"card number", u"YBSFC0001"_s, u"YBSFC0001"_s},
        {"id number", u"YBSF"_s + id15, u"YBSF"_s + id15},
        {"18-digit id", u"YBSF"_s + id18, u"YBSF"_s + id18},
        {"patient's insurance id", u"YBSF"_s + u"ABCDEFGHIJKLMNOPQR"_s + u"ST"_s,
         u"YBSF"_s + u"ABCDEFGHIJKLMNOPQR"_s},
        {"none", {}, {}},
    };
    loginIni().ICK_AUTOO = u"1"_s;
    configure(u"1;"_s, u"MW-RD-VJ;"_s, u"YB-SFZH;"_s);
    // Patient 5001 must have no card other than the one a case registers, or the lookup through
    // the patient could find the card from SetUp.
    his().exec(u"delete from IC_YHXX00 where BRID00 = 5001"_s);
    for (const Case &c : cases) {
        scripted().clear();
        his().exec(u"delete from IC_YHXX00 where ICKH00 like 'YBSF%'"_s);
        if (!c.registered.isEmpty())
            his().exec(u"insert into IC_YHXX00 (BRID00, ICKH00, ICKNBH, ZT0000)"
                       " values (5001, ?, ?, '1')"_s,
                       {c.registered, c.registered});
        his().commit();
        answer({u"[mzghsk]"_s, u"reply=TRUE"_s, u"success=TRUE"_s, u"cardno=C0001"_s,
                u"id0000=X"_s + id15});
        const bool ok = readIc(u"1"_s);
        EXPECT_EQ(ok, !c.expected.isEmpty()) << c.name;
        // The session keeps its values from one case to the next, so for "none" this also shows
        // that a failed read clears the number of the case before.
        EXPECT_EQ(session().CardNo, c.expected) << c.name;
        if (ok) {
            EXPECT_EQ(session().CardInnerNo, c.expected) << c.name;
            EXPECT_TRUE(scripted().entries().isEmpty()) << c.name;
        } else {
            EXPECT_EQ(scripted().texts(),
                      QStringList{u"请先在院内卡具上将该医保卡入库！如果入库不成功，那该卡可能是作废卡！"_s})
                << c.name;
        }
    }
    EXPECT_TRUE(m_reader.reads().isEmpty());
}

TEST_F(InsuranceExchangeTest, CitizenIdCardThatTheProgramCallsInvalid)
{
    loginIni().ICK_AUTOO = u"1"_s;
    configure(u"1;"_s, u"MW-RD-VJ;"_s, u"YB-SFZH;"_s);
    // Two messages follow: the line after success=FALSE from the program, then the general reader
    // error. Status 21 lies below 23, so no further card type is tried.
    answer({u"[mzghsk]"_s, u"reply=TRUE"_s, u"success=FALSE"_s, u"valid0=FALSE"_s,
            u"id0000="_s});
    EXPECT_FALSE(readIc(u"1"_s));
    EXPECT_EQ(scripted().texts(), (QStringList{u"医保读卡失败,valid0=FALSE"_s,
                                              u"读卡错误21:MW-RD-VJ:YB-SFZH:21"_s}));
}

TEST_F(InsuranceExchangeTest, CitizenIdNumbers)
{
    struct Case
    {
        QString idLine;
        QString id;
    };
    // An X in front is dropped. An id of 18 or 15 digits is taken whole, while 16 digits are cut
    // to 15: 1101011980010100 becomes 110101198001010.
    const Case cases[] = {
        {u"id0000=110101198001010011"_s, u"110101198001010011"_s},
        {u"id0000=X110101198001010011"_s, u"110101198001010011"_s},
        {u"id0000=1101011980010100"_s, u"110101198001010"_s},
        {u"id0000=110101800101001"_s, u"110101800101001"_s},
    };
    insuranceLink().InsuranceRunning = true;
    for (const Case &c : cases) {
        answer({u"[mzghsk]"_s, u"reply=TRUE"_s, u"success=TRUE"_s, u"cardno=C1"_s, c.idLine});
        QString number, second;
        ASSERT_TRUE(ReadInsuranceCard(u"3"_s, &number, &second)) << c.idLine.toStdString();
        EXPECT_EQ(number, c.id) << c.idLine.toStdString();
        EXPECT_EQ(second, u"C1"_s);
    }
    // The reply reports success and has a card number but no id0000 line. An id was asked for, so
    // the read fails and shows the line found instead.
    answer({u"[mzghsk]"_s, u"reply=TRUE"_s, u"success=TRUE"_s, u"cardno=C1"_s, u"sfz=1"_s});
    QString number, second;
    EXPECT_FALSE(ReadInsuranceCard(u"3"_s, &number, &second));
    EXPECT_EQ(scripted().last().text, u"医保读卡失败,sfz=1"_s);
}

// --- Magnetic cards -------------------------------------------------------------------

class PlainEdit final : public MagCardInput
{
public:
    QString value;
    // Plays an edit whose text is kept when a read is refused. For a QLineEdit that is the case
    // while it has an input mask.
    bool masked = false;
    QString text() const override { return value; }
    void setText(const QString &text) override { value = text; }
    bool keepsTextOnClear() const override { return masked; }
};

class MagneticCardTest : public CardReadingTest
{
protected:
    void SetUp() override
    {
        CardReadingTest::SetUp();
        // M0001 is in use, M0002 is blank with state '0', and M0003 is in use but has no patient,
        // which matters when the record number is asked for.
        his().exec(u"insert into IC_YHXX00 (BRID00, ICKH00, ICKNBH, KMH000, ZT0000) values"
                   " (5001, 'M0001', 'M0001', 'F0001', '1'),"
                   " (5002, 'M0002', 'M0002', 'F0002', '0'),"
                   " (null, 'M0003', 'M0003', 'F0003', '1')"_s);
        his().commit();
        // Maps a swiped track to the number it decodes to. The track ;0004=99? is left out on
        // purpose and cannot be decoded. 9100001777 is not in the register but has hospital id
        // 100001 after its first digit, as a new card of this hospital would.
        m_reader.tracks = {{u";0001=99?"_s, u"M0001"_s}, {u";0002=99?"_s, u"M0002"_s},
                           {u";0003=99?"_s, u"M0003"_s}, {u";0009=99?"_s, u"9100001777"_s}};
    }

    // The reader (or a hand) types the track into the edit, taking ms from the first
    // character to Enter.
    bool swipe(const QString &track, qint64 ms, const QString &state = u"1"_s,
               const QString &kind = u"1"_s)
    {
        for (const QChar c : track) {
            // The key is reported before the character reaches the edit, the order in which a key
            // handler sees it. The first call starts the time measurement, and no character
            // completes a read.
            EXPECT_FALSE(ReadMagCard(state, kind, m_edit, c.unicode()));
            m_edit.value += c;
        }
        // The clock moves once, just before Enter, so ms is the whole time from the first
        // character to the end.
        m_platform.now += ms;
        return ReadMagCard(state, kind, m_edit, Qt::Key_Return);
    }

    void useTypes(const QString &ck, const QString &jmck)
    {
        // CK is the plain magnetic type and JMCK the encrypted one. SYBZ00 '1' switches a type on
        // and '0' off.
        his().exec(u"update IC_KLDM00 set SYBZ00 = ? where KLDH00 = 'CK'"_s, {ck});
        his().exec(u"update IC_KLDM00 set SYBZ00 = ? where KLDH00 = 'JMCK'"_s, {jmck});
        his().commit();
    }

    PlainEdit m_edit;
};

TEST_F(MagneticCardTest, TypingSpeedAndManualEntry)
{
    struct Case
    {
        const char *name;
        bool jmck;
        QString manual; // XT_SGLRKH; empty: no row
        qint64 ms;
        bool read;
    };
    // Up to and including 250 ms the text counts as swiped. Slower text is taken as typed by hand
    // and needs the parameter set to Y, where a missing row counts as N. For an encrypted card
    // typing is refused even with Y.
    const Case cases[] = {
        {"reader", false, {}, 100, true},
        {"reader at the limit", false, {}, 250, true},
        {"by hand", false, {}, 300, false},
        {"by hand, parameter N", false, u"N"_s, 300, false},
        {"by hand, allowed", false, u"Y"_s, 300, true},
        {"encrypted by reader", true, u"Y"_s, 100, true},
        {"encrypted by hand", true, u"Y"_s, 300, false},
    };
    for (const Case &c : cases) {
        scripted().clear();
        his().exec(u"delete from XT_XTCS00 where NAME00 = 'XT_SGLRKH'"_s);
        his().commit();
        if (!c.manual.isEmpty())
            setParameter(u"XT_SGLRKH"_s, c.manual);
        useTypes(c.jmck ? u"0"_s : u"1"_s, c.jmck ? u"1"_s : u"0"_s);
        m_edit.value.clear();
        // A leftover number from an earlier card must not survive a refused read, so one is
        // planted here.
        session().CardNo = u"stale"_s;
        EXPECT_EQ(swipe(u";0001=99?"_s, c.ms), c.read) << c.name;
        EXPECT_EQ(m_edit.value, c.read ? u"M0001"_s : QString()) << c.name;
        EXPECT_EQ(session().CardNo, c.read ? u"M0001"_s : QString()) << c.name;
        EXPECT_TRUE(scripted().entries().isEmpty()) << c.name; // a slow text is refused quietly
        if (c.read) {
            // The decoder is told the card type together with the track, so the log shows which of
            // the two types was used.
            EXPECT_EQ(m_reader.decoded().constLast(),
                      (c.jmck ? u"JMCK:"_s : u"CK:"_s) + u";0001=99?"_s)
                << c.name;
        }
    }
}

TEST_F(MagneticCardTest, MaskedEditKeepsItsTextWhenRefused)
{
    m_edit.masked = true;
    // At 1000 ms the text is refused as typed by hand. An edit without a mask would be emptied;
    // this one keeps what it had.
    EXPECT_FALSE(swipe(u";0001=99?"_s, 1000));
    EXPECT_EQ(m_edit.value, u";0001=99?"_s);
}

TEST_F(MagneticCardTest, ResultKindsAndStates)
{
    struct Case
    {
        const char *name;
        QString track, state, kind;
        bool read;
        QString shows;   // the edit afterwards
        QString message; // the warning, if any
    };
    // Kind "0" returns the face number, "1" the card number and "2" the patient's record number.
    // State "1" requires a card in use, "0" a blank one and "9" a number with this hospital's id,
    // which need not be registered. State "2" works like "1" but leaves a text such as ;0001?
    // alone, without a message.
    const Case cases[] = {
        {"face number", u";0001=99?"_s, u"1"_s, u"0"_s, true, u"F0001"_s, {}},
        {"card number", u";0001=99?"_s, u"1"_s, u"1"_s, true, u"M0001"_s, {}},
        {"record number", u";0001=99?"_s, u"1"_s, u"2"_s, true, u"BL5001"_s, {}},
        {"blank card", u";0002=99?"_s, u"0"_s, u"1"_s, true, u"M0002"_s, {}},
        {"not blank", u";0001=99?"_s, u"0"_s, u"1"_s, false, {}, u"该卡为非法卡或不是空白卡！"_s},
        {"not in use", u";0002=99?"_s, u"1"_s, u"1"_s, false, {}, u"该卡为非法卡或不是有效卡！"_s},
        {"state 2 as 1", u";0001=99?"_s, u"2"_s, u"1"_s, true, u"M0001"_s, {}},
        {"state 2, short text", u";0001?"_s, u"2"_s, u"1"_s, false, u";0001?"_s, {}},
        {"no patient", u";0003=99?"_s, u"1"_s, u"2"_s, false, {}, u"该病人不存在！"_s},
        {"undecodable", u";0004=99?"_s, u"1"_s, u"1"_s, false, {}, u"该卡为非法卡！"_s},
        {"new card of this hospital", u";0009=99?"_s, u"9"_s, u"1"_s, true, u"9100001777"_s, {}},
        {"new card elsewhere", u";0001=99?"_s, u"9"_s, u"1"_s, false, {},
         u"该卡为非法卡或者不是本院卡！"_s},
    };
    for (const Case &c : cases) {
        scripted().clear();
        m_edit.value.clear();
        EXPECT_EQ(swipe(c.track, 50, c.state, c.kind), c.read) << c.name;
        EXPECT_EQ(m_edit.value, c.shows) << c.name;
        EXPECT_EQ(scripted().texts(ScriptedPresenter::Kind::Warning),
                  c.message.isEmpty() ? QStringList{} : QStringList{c.message})
            << c.name;
        if (!c.read) {
            // A refused card must leave none of the five fields filled, or a later step could
            // combine the data of two cards.
            const SessionValues &s = session();
            EXPECT_TRUE(s.CardNo.isEmpty() && s.CardInnerNo.isEmpty() && s.CardFaceNo.isEmpty()
                        && s.CardPatientId.isEmpty() && s.CardRecordNo.isEmpty())
                << c.name;
        }
    }
    EXPECT_EQ(session().CardNo, QString());
    m_edit.value.clear();
    // Kind "2" decides only what the edit shows. The session receives the patient, face number and
    // record number together.
    ASSERT_TRUE(swipe(u";0001=99?"_s, 50, u"1"_s, u"2"_s));
    EXPECT_EQ(session().CardPatientId, u"5001"_s);
    EXPECT_EQ(session().CardFaceNo, u"F0001"_s);
    EXPECT_EQ(session().CardRecordNo, u"BL5001"_s);
}

TEST_F(MagneticCardTest, WithoutAMagneticCardType)
{
    useTypes(u"0"_s, u"0"_s);
    EXPECT_FALSE(swipe(u";0001=99?"_s, 50));
    EXPECT_EQ(scripted().texts(), QStringList{u"在数据库中不存在磁卡类型，请联系管理员！"_s});
    scripted().clear();
    m_edit.value.clear();
    // With no magnetic type switched on, state "1" warns the user but state "2" just returns
    // false.
    EXPECT_FALSE(swipe(u";0001=99?"_s, 50, u"2"_s));
    EXPECT_TRUE(scripted().entries().isEmpty());
}

TEST_F(MagneticCardTest, LineEditAdapter)
{
    QLineEdit edit;
    MagCardLineEdit input(&edit);
    EXPECT_FALSE(input.keepsTextOnClear());
    edit.setInputMask(u"9999"_s);
    EXPECT_TRUE(input.keepsTextOnClear());
    edit.setInputMask({});
    // This first character starts the time measurement. The full track is then set at once, and 20
    // ms later Enter completes it, well within the limit of 250 ms.
    ReadMagCard(u"1"_s, u"1"_s, &edit, int(u';'));
    edit.setText(u";0001=99?"_s);
    m_platform.now += 20;
    // Enter on the number pad completes a read just as Return does.
    EXPECT_TRUE(ReadMagCard(u"1"_s, u"1"_s, &edit, Qt::Key_Enter));
    EXPECT_EQ(edit.text(), u"M0001"_s);
}

// --- Voice display ----------------------------------------------------------------------

TEST_F(CardReadingTest, VoiceShowOffWritesNothing)
{
    loginIni().VoiceShow = u"N"_s;
    EXPECT_FALSE(VoiceShow(u"0"_s, u"欢迎"_s));
    EXPECT_TRUE(QDir(programDir()).entryList(QDir::Files).isEmpty());
}

TEST_F(CardReadingTest, VoiceShowRequests)
{
    loginIni().VoiceShow = u"Y"_s;
    session().HospitalShortName = u"测试一院"_s;
    session().LoginAccount = u"KP01"_s;
    // An existing comport is kept when the file is rewritten, while other old entries such as
    // old=1 disappear.
    writeBytes(programDir() + u"VoiceShow.ini"_s, "[MAIN]\r\ncomport=3\r\nold=1\r\n");

    EXPECT_TRUE(VoiceShow(u"0"_s, u" 欢迎 "_s));
    EXPECT_EQ(readBytes(programDir() + u"VoiceShow.ini"_s),
              toGbk(u"[MAIN]\r\ncomport=3\r\nHOSPITAL=测试一院\r\nUserNo=KP01\r\n"_s));
    EXPECT_EQ(readBytes(programDir() + u"VoiceShowRequest.ini"_s),
              toGbk(u"[Request]\r\nAct=0\r\nOutString=欢迎\r\n"_s));

    // The program has not answered: nothing new goes out.
    EXPECT_FALSE(VoiceShow(u"1"_s, u"请取药"_s));
    EXPECT_EQ(readBytes(programDir() + u"VoiceShowRequest.ini"_s),
              toGbk(u"[Request]\r\nAct=0\r\nOutString=欢迎\r\n"_s));

    // The reply needs no content: its presence frees the way for the next request, which also
    // removes it.
    writeBytes(programDir() + u"VoiceShowReply.ini"_s, "[Reply]\r\n");
    EXPECT_TRUE(VoiceShow(u"1"_s, u"请取药"_s));
    EXPECT_FALSE(QFile::exists(programDir() + u"VoiceShowReply.ini"_s));
    EXPECT_EQ(readBytes(programDir() + u"VoiceShowRequest.ini"_s),
              toGbk(u"[Request]\r\nAct=1\r\nOutString=请取药\r\n"_s));

    // Setting the program up again: the port defaults to 1 and no user is named.
    QFile::remove(programDir() + u"VoiceShow.ini"_s);
    writeBytes(programDir() + u"VoiceShowReply.ini"_s, "[Reply]\r\n");
    // The login account is still set, but a request with "Z" leaves UserNo out of the file. The
    // display text may be empty.
    EXPECT_TRUE(VoiceShow(u"Z"_s, {}));
    EXPECT_EQ(readBytes(programDir() + u"VoiceShow.ini"_s),
              toGbk(u"[MAIN]\r\ncomport=1\r\nHOSPITAL=测试一院\r\n"_s));
}

} // namespace

namespace {

// The program's wait keeps the window alive: events queued before and during the
// wait are handled while it runs, and it returns once its time is up.
TEST(CardReadingPlatformTest, WaitRunsPendingEvents)
{
    bool handled = false;
    // The timer can fire only if events are processed during the wait. A plain sleep would leave
    // handled false.
    QTimer::singleShot(10, [&handled] { handled = true; });
    QElapsedTimer timer;
    timer.start();
    waitProcessingEvents(60);
    EXPECT_TRUE(handled);
    // The lower bound allows for a few milliseconds of timer inaccuracy, and the upper one catches
    // a wait that does not end in reasonable time on a busy machine.
    EXPECT_GE(timer.elapsed(), 55);
    EXPECT_LT(timer.elapsed(), 2000);
}

} // namespace
