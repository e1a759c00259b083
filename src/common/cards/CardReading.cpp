/*
 * Reads an IC card into the session's card numbers and finds its row in the card register.
 * ConfigureCardReaders has to run before a read: it splits the Login.INI texts into lists indexed
 * by reader, and ReadICCard walks those readers and their card types until one yields a card.
 * Depending on the type, the numbers come from the insurance program or from the installed reader
 * device. ReadCardAndLookup then searches the register with the finished numbers, and ReadCard
 * also requires the card's state to be "1". A failure inside ReadICCard leaves both session
 * numbers empty.
 */
#include "common/cards/CardReading.h"

#include "common/cards/CardReader.h"
#include "common/cards/CardReadingPlatform.h"
#include "common/session/DeploymentSettings.h"
#include "common/text/HisPublic.h"
#include "common/text/IniFile.h"
#include "common/cards/InsuranceCard.h"
#include "common/session/LoginIni.h"
#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "common/db/UnitDB.h"

#include <QDir>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

constexpr int MaxReaders = 4;
constexpr int MaxCardTypes = 10;
// Closes each reader's list of card types; a list that starts with it holds no type at all.
const QString EndMark = u"END"_s;

// State shared by all functions below; resetCardReading puts the three back to their defaults
// together.
CardReaderConfig g_config;
CardSiteSettings g_site;
InsuranceLink g_link;

// Codes of IC_KLDM00 that name groups or magnetic cards, never a card an IC reader reads.
const QString NotAnIcCardType = u"KLDH00 not in ('ALL', 'YY-ALL', 'YB-ALL', 'CK', 'JMCK')"_s;

// A part counts only once its separator has been seen, so "3;4" gives just "3" while "3;4;" gives
// both. Empty parts are kept, because a part's position is the reader's index: "3;;5;" leaves
// reader 1 with an empty text. Parts beyond max are dropped.
QStringList splitTerminated(const QString &text, QChar separator, int max)
{
    QStringList parts;
    QString part;
    for (const QChar c : text) {
        if (c == separator) {
            if (parts.size() < max)
                parts << part;
            part.clear();
        } else {
            part += c;
        }
    }
    return parts;
}

// Unlike splitTerminated, this drops empty parts and needs no closing separator, since positions
// carry no meaning here.
QStringList splitList(const QString &text)
{
    QStringList parts;
    for (const QString &p : text.split(u','))
        if (!p.trimmed().isEmpty())
            parts << p.trimmed();
    return parts;
}

// Expands one code of the card type setting: the three group codes become every matching type in
// use, any other code becomes itself if the table has it in use. A NULL SYBZ00 counts as in use.
QStringList cardTypesFor(const QString &code)
{
    QString sql = u"select KLDH00 from IC_KLDM00 where coalesce(SYBZ00, '1') <> '0' and "_s
                  + NotAnIcCardType;
    QVariantList params;
    if (code == u"ALL"_s) {
    } else if (code == u"YY-ALL"_s) {
        sql += u" and KLLB00 = '0'"_s;
    } else if (code == u"YB-ALL"_s) {
        sql += u" and KLLB00 = '1'"_s;
    } else {
        sql += u" and KLDH00 = ?"_s;
        params << code;
    }
    sql += u" order by SYBZ00, KLDH00"_s;
    QStringList codes;
    try {
        QSqlQuery q = hisDb().select(sql, params);
        while (q.next())
            codes << q.value(0).toString().trimmed();
    } catch (const DbError &) {
        // A list that cannot be read offers no card type; the warning below says so.
    }
    return codes;
}

// A failed query counts as not registered, so a database error makes the caller go on to its next
// way of finding the card.
bool registerHas(const QString &cardNo)
{
    try {
        return hisDb().select(u"select ICKNBH from IC_YHXX00 where ICKH00 = ?"_s, {cardNo}).next();
    } catch (const DbError &) {
        return false;
    }
}

bool hospitalAccepted(const QString &hospitalId)
{
    try {
        return hisDb().select(u"select 1 from IC_YYID00 where YYID00 = ?"_s, {hospitalId}).next();
    } catch (const DbError &) {
        return false;
    }
}

// Accepts digits, capital letters and "@". *taken is the count of good characters before the first
// bad one, so "12a4" gives false with 2, and an empty text gives false with 0.
bool allowedCardCharacters(const QString &text, int *taken)
{
    int n = 0;
    for (const QChar c : text) {
        const bool ok = (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || c == u'@';
        if (!ok)
            break;
        ++n;
    }
    *taken = n;
    return !text.isEmpty() && n == text.size();
}

struct CardType
{
    QString category; // KLLB00: '0' hospital card, '1' insurance card
    QString prefix;   // KHQZBH
};

// Mode "2" admits insurance cards alone and mode "3" hospital cards alone; other modes do not
// filter by category. False means no such type for this mode or a failed query, and *type is then
// not filled.
bool findCardType(const QString &code, const QString &mode, CardType *type)
{
    QString sql = u"select KLLB00, KHQZBH from IC_KLDM00 where KLDH00 = ?"
                  " and coalesce(SYBZ00, '1') <> '0' and "_s
                  + NotAnIcCardType;
    if (mode == u"2"_s)
        sql += u" and KLLB00 = '1'"_s;
    else if (mode == u"3"_s)
        sql += u" and KLLB00 = '0'"_s;
    try {
        QSqlQuery q = hisDb().select(sql, {code});
        if (!q.next())
            return false;
        type->category = q.value(0).toString().trimmed();
        type->prefix = q.value(1).toString().trimmed();
        return true;
    } catch (const DbError &) {
        return false;
    }
}

// A citizen-id card: the insurance program gave the id number and the card number;
// the register knows the card under one of them (with the type's prefix), under the
// 18-digit form of an old id, or through the patient's insurance id.
int resolveCitizenIdCard(const QString &prefix, QString *failure)
{
    // Copies are taken first because the session fields are overwritten below. On success both
    // fields end up with the same number, without the prefix, which ReadICCard adds afterwards for
    // insurance types.
    SessionValues &s = session();
    const QString idNo = s.CardNo;
    const QString cardNumber = s.CardInnerNo;
    if (registerHas(prefix + cardNumber)) {
        s.CardNo = cardNumber;
        return CardStatus::Ok;
    }
    if (registerHas(prefix + idNo)) {
        s.CardInnerNo = idNo;
        return CardStatus::Ok;
    }
    if (idNo.size() == 15) {
        const QString id18 = Id15To18(idNo);
        if (!id18.isEmpty() && registerHas(prefix + id18)) {
            s.CardNo = id18;
            s.CardInnerNo = id18;
            return CardStatus::Ok;
        }
    }
    // The last resort goes through the patient: the register number found loses its first four
    // characters and keeps up to 18 of the rest, so a 22-character number leaves 18. ReadICCard
    // puts the type's prefix in front again.
    try {
        QSqlQuery q = hisDb().select(u"select c.ICKH00 from IC_YHXX00 c"
                                     " join BM_BRXXB0 b on b.BRID00 = c.BRID00"
                                     " where b.YBID00 = ? and c.ZT0000 in ('0', '1')"
                                     " order by c.ICKID0 limit 1"_s,
                                     {idNo});
        if (q.next()) {
            const QString number = q.value(0).toString().trimmed().mid(4, 18);
            s.CardNo = number;
            s.CardInnerNo = number;
            return CardStatus::Ok;
        }
    } catch (const DbError &) {
        // Treated as a card that is not registered.
    }
    *failure = idNo.size() == 15
                   ? u"请先在院内卡具上将该医保卡入库！如果入库不成功，那该卡可能是作废卡！"_s
                   : u"请先在院内卡具上将该医保卡入库！"_s;
    return CardStatus::NotRegistered;
}

// Returns false in every case so that callers can fail in one statement. Without a text nothing is
// shown, but the session numbers are still cleared, so no half-read card stays behind.
bool failRead(const QString &text = {})
{
    if (!text.isEmpty())
        ShowOrLogMsg(text, loginIni().ICK_CWXSFS);
    session().CardNo.clear();
    session().CardInnerNo.clear();
    return false;
}

} // namespace

CardReaderConfig &cardReaderConfig()
{
    return g_config;
}

CardSiteSettings CardSiteSettings::load(const QString &folder)
{
    CardSiteSettings s;
    const IniFile ini(QDir(folder).filePath(DeploymentSettings::fileName()));
    const QString section = u"CARD"_s;
    // A key that is present replaces the default list even when its value is empty; just a missing
    // key keeps the default.
    auto list = [&](const QString &key, const QStringList &def) {
        return ini.hasKey(section, key) ? splitList(ini.readString(section, key)) : def;
    };
    s.InsuranceNumberTypes = list(u"InsuranceNumberTypes"_s, s.InsuranceNumberTypes);
    s.InsuranceReaderTypes = list(u"InsuranceReaderTypes"_s, s.InsuranceReaderTypes);
    s.CitizenIdTypes = list(u"CitizenIdTypes"_s, s.CitizenIdTypes);
    s.RegionalInsuranceType = ini.readString(section, u"RegionalInsuranceType"_s);
    s.CardFileHospitalId = ini.readString(section, u"CardFileHospitalId"_s);
    return s;
}

CardSiteSettings &cardSiteSettings()
{
    return g_site;
}

InsuranceLink &insuranceLink()
{
    return g_link;
}

void resetCardReading()
{
    g_config = CardReaderConfig{};
    g_site = CardSiteSettings{};
    g_link = InsuranceLink{};
}

// The number of ports sets ReaderCount and with it how many readers ReadICCard tries. A port that
// is not a number becomes 1 instead of being skipped, so later ports keep their index.
void ParseReaderPorts(const QString &com)
{
    g_config.ReaderPorts.clear();
    for (const QString &part : splitTerminated(com, u';', MaxReaders)) {
        bool ok = false;
        const int port = part.trimmed().toInt(&ok);
        g_config.ReaderPorts << (ok ? port : 1);
    }
    g_config.ReaderCount = int(g_config.ReaderPorts.size());
}

void ParseReaderTypes(const QString &ickj)
{
    g_config.ReaderTypes = splitTerminated(ickj, u';', MaxReaders);
}

void ParseCardTypeSpecs(const QString &brkl)
{
    g_config.CardTypeSpecs = splitTerminated(brkl, u';', MaxReaders);
}

// A comma ends a type and a semicolon ends a reader. With types A, B and C in use, "A,B;C;" gives
// reader 0 the list A, B, END and reader 1 the list C, END. Text after the last semicolon opens no
// reader's list.
void LoadCardTypes(const QString &brkl)
{
    g_config.ReaderCardTypes.clear();
    QStringList current;
    QString code;
    for (const QChar c : brkl) {
        if (c != u',' && c != u';') {
            code += c;
            continue;
        }
        if (!code.trimmed().isEmpty())
            current << cardTypesFor(code.trimmed());
        code.clear();
        if (c == u';') {
            // The list is stored even when no type was found, so the following readers keep their
            // index.
            if (g_config.ReaderCardTypes.size() < MaxReaders)
                g_config.ReaderCardTypes << (current << EndMark);
            current.clear();
        }
    }
    // A reader without a list and a list holding nothing but the end mark both count as empty. The
    // warning needs readers 0 and 1 to be empty together.
    auto empty = [](int reader) {
        const QStringList list = g_config.ReaderCardTypes.value(reader);
        return list.isEmpty() || list.first() == EndMark;
    };
    if (empty(0) && empty(1))
        ShowWarning(u"该ICKL卡类型在数据库中不存在"_s);
}

// The order matters: the site settings must be loaded before the QELM-750 step, which compares
// against RegionalInsuranceType, and CurrentCardTypes is copied last so that it takes in the
// changes made there.
void ConfigureCardReaders()
{
    const LoginIniValues &ini = loginIni();
    g_site = CardSiteSettings::load(session().ProgramDir);
    ParseReaderPorts(ini.ICK_COM);
    ParseReaderTypes(ini.ICK_ICKJ);
    ParseCardTypeSpecs(ini.ICK_BRKL);
    LoadCardTypes(ini.ICK_BRKL);
    g_config.ActivePort = g_config.ReaderPorts.value(0, 1);
    g_config.ActiveReaderType = g_config.ReaderTypes.value(0);

    const QString qelm = u"QELM-750"_s;
    // With several readers, a QELM-750 in first place is treated as MW-CPU. The type list is
    // rebuilt with the first two readers only, and reader 0 then no longer matches the QELM-750
    // test in the loop below.
    if (g_config.ReaderCount > 1 && g_config.ActiveReaderType == qelm) {
        g_config.ActiveReaderType = u"MW-CPU"_s;
        ParseReaderTypes(u"MW-CPU;"_s + g_config.ReaderTypes.value(1).trimmed() + u';');
    }
    for (int r = 0; r < 2 && r < g_config.ReaderCardTypes.size(); ++r) {
        if (g_config.ReaderTypes.value(r) != qelm)
            continue;
        // A QELM-750 reader is left with a single card type: its first one if that is YB-CPUK or
        // the configured regional type, otherwise YB-CPUK.
        const QString first = g_config.ReaderCardTypes[r].value(0);
        const bool keep = first == u"YB-CPUK"_s
                          || (!g_site.RegionalInsuranceType.isEmpty()
                              && first == g_site.RegionalInsuranceType);
        g_config.ReaderCardTypes[r] = {keep ? first : u"YB-CPUK"_s, EndMark};
    }
    g_config.CurrentCardTypes = g_config.ReaderCardTypes.value(0).mid(0, MaxCardTypes);
}

// A missing row, a NULL value and a failed query all give defaultValue; a stored empty text is
// returned as it is.
QString cardSystemParameter(const QString &name, const QString &defaultValue)
{
    try {
        QSqlQuery q = hisDb().select(u"select VALUE0 from XT_XTCS00 where NAME00 = ?"
                                     " order by CSID00 limit 1"_s,
                                     {name});
        if (q.next() && !q.value(0).isNull())
            return q.value(0).toString().trimmed();
    } catch (const DbError &) {
    }
    return defaultValue;
}

// Recognises filler numbers. After "9D01", ten zeros from index 14 are refused; otherwise fifteen
// "F" or fifteen "0" are, looked for at index 14 when the number has 31 characters or more and at
// its start when shorter. A number under 15 characters never matches, so an empty one is left to
// allowedCardCharacters.
bool IsRefusedCardNumber(const QString &cardNo)
{
    const QString allF(15, u'F');
    const QString allZero(15, u'0');
    if (cardNo.startsWith(u"9D01"_s) && cardNo.mid(14, 10) == QString(10, u'0'))
        return true;
    const QString part = cardNo.size() >= 31 ? cardNo.mid(14, 15) : cardNo.left(15);
    return part == allF || part == allZero;
}

// Mode "0" reads a staff card, with the types taken from Login.INI; other modes use the reader's
// configured list. The outcome of each attempt is kept in status, and the first Ok ends the loop
// over the readers. *cardType is written only on success.
bool ReadICCard(const QString &mode, QString *cardType)
{
    SessionValues &s = session();
    const LoginIniValues &ini = loginIni();
    const CardSiteSettings &site = g_site;
    if (g_config.ReaderCount <= 0)
        return failRead(u"login.ini中卡参数设置错误！"_s);

    // The insurance route needs ICK_COMIN "1" while neither ICK_AUTOC nor ICK_AUTOO is "1", and it
    // is dropped again below if the program is not detected. Detection runs even with the route
    // off.
    bool via = ini.ICK_COMIN == u"1"_s;
    if (ini.ICK_AUTOC == u"1"_s || ini.ICK_AUTOO == u"1"_s)
        via = false;
    g_link.ViaInsurance = via;
    const QString windowClass = via ? cardSystemParameter(u"IC_YBYYJKLM"_s, {}) : QString();
    if (!DetectInsuranceProgram(windowClass))
        g_link.ViaInsurance = false;

    int status = CardStatus::InvalidCard;
    QString readerType;
    QString type;
    CardType found;
    bool readByDevice = false;
    QString failure; // a report of its own in place of the reader's error text
    const bool secondStaffType = !ini.ICK_YGKL2.isEmpty();

    for (int r = 0; r < g_config.ReaderCount; ++r) {
        readerType = g_config.ReaderTypes.value(r);
        const int port = g_config.ReaderPorts.value(r, 1);
        const bool lastReader = r == g_config.ReaderCount - 1;

        // This reader works through the insurance program alone and ends the whole read either
        // way: later readers are not tried, and success returns before the number checks and
        // prefixing below, which is why "CPUK" is added here.
        if (readerType == u"VJ-NH-YKT"_s) {
            QString number, second;
            if (g_config.CardTypeSpecs.value(r) != u"SLE4442"_s
                && ReadInsuranceCard(u"1"_s, &number, &second)) {
                s.CardNo = u"CPUK"_s + number;
                s.CardInnerNo = s.CardNo;
                *cardType = u"YB-CPUK"_s;
                return true;
            }
            return failRead();
        }

        QStringList types;
        if (mode == u"0"_s) {
            types << ini.ICK_YGKL;
            if (secondStaffType)
                types << ini.ICK_YGKL2;
            types << EndMark;
        } else {
            types = g_config.ReaderCardTypes.value(r);
        }
        g_config.CurrentCardTypes = types.mid(0, MaxCardTypes);

        bool anyFound = false;
        // Stays true when every type was passed over with continue; any break out of the list for
        // a definite result clears it.
        bool listEnded = true;
        for (const QString &code : std::as_const(g_config.CurrentCardTypes)) {
            if (code == EndMark)
                break;
            type = code;
            s.CardNo.clear();
            s.CardInnerNo.clear();
            readByDevice = false;
            // An unknown type normally just moves on to the next one. With a single staff type
            // there is no next, so the attempt ends as InvalidCard and, if no later reader
            // succeeds, is reported with the reader's error text.
            if (!findCardType(type, mode, &found)) {
                if (mode == u"0"_s && !secondStaffType) {
                    status = CardStatus::InvalidCard;
                    listEnded = false;
                    break;
                }
                continue;
            }
            anyFound = true;

            // After a failed read CardNo may hold the answer "valid0=FALSE", which is told apart
            // from other failures by its own status.
            auto insuranceRead = [&](const QString &request) {
                if (ReadInsuranceCard(request, &s.CardNo, &s.CardInnerNo))
                    return int(CardStatus::Ok);
                return s.CardNo == u"valid0=FALSE"_s ? int(CardStatus::InsuranceCardInvalid)
                                                      : int(CardStatus::InvalidCard);
            };
            // Three sources are tried in this order of precedence. The citizen-id read waits for
            // the last reader; on earlier readers the same type falls through to the device.
            if (site.InsuranceNumberTypes.contains(type)
                && site.InsuranceReaderTypes.contains(readerType)) {
                status = insuranceRead(u"2"_s);
            } else if (site.CitizenIdTypes.contains(type) && g_link.InsuranceRunning
                       && ini.ICK_AUTOO == u"1"_s && lastReader) {
                status = insuranceRead(u"3"_s);
                if (status == CardStatus::Ok)
                    status = resolveCitizenIdCard(found.prefix, &failure);
            } else {
                if (g_link.ViaInsurance) {
                    QString unused, unused2;
                    ReadInsuranceCard(u"0"_s, &unused, &unused2);
                }
                readByDevice = true;
                status = cardReader().readCard(u"1"_s, port, readerType, type, &s.CardNo,
                                               &s.CardInnerNo);
            }

            // A filler number turns a good read into InvalidCard and ends this list, although 24
            // is not below NextCardType, because the second test is then skipped. Only a status
            // from the device itself, 23 or higher, moves on to the next type, and for staff cards
            // only when a second type is configured.
            if (status == CardStatus::Ok && readByDevice && IsRefusedCardNumber(s.CardNo))
                status = CardStatus::InvalidCard;
            else if (readByDevice && status >= CardStatus::NextCardType
                     && (mode != u"0"_s || secondStaffType))
                continue;
            listEnded = false;
            break;
        }
        // No type of the last reader was usable for this mode, so there is no reader status worth
        // reporting.
        if (listEnded && !anyFound && lastReader)
            return failRead(u"卡类型不正确,不是此类病人的卡类型!"_s);
        if (status == CardStatus::Ok)
            break;
    }

    // The report joins the error text, reader, type and status of the last attempt with colons,
    // for example "...:MW-RD-VJ:SLE4442:24". A text left by resolveCitizenIdCard takes precedence.
    if (status != CardStatus::Ok) {
        if (failure.isEmpty())
            failure = cardReader().errorString(status, readerType, type) + u':' + readerType
                      + u':' + type + u':' + QString::number(status);
        return failRead(failure);
    }

    // Only numbers from the device are checked; both must be non-empty and made of allowed
    // characters.
    if (readByDevice) {
        for (const QString *number : {&s.CardNo, &s.CardInnerNo}) {
            int taken = 0;
            if (!allowedCardCharacters(*number, &taken))
                return failRead(u"读卡号失败，该卡不是合法卡片！:"_s + QString::number(taken));
        }
    }

    // The six characters after the first one are compared as the issuer, so "1234567890" gives
    // "234567". When the card number starts with a digit, the inner number must carry the same
    // six. This has to run before the prefixing below, which would shift the positions.
    if (type == u"SLE4442"_s) {
        const QString issuer = s.CardNo.mid(1, 6);
        if (!s.CardNo.isEmpty() && s.CardNo.at(0).isDigit() && issuer != s.CardInnerNo.mid(1, 6))
            return failRead(u"该卡不是合法卡片！:"_s + s.CardNo + u':' + s.CardInnerNo);
        // An issuer passes if it is this hospital, if the number starts with "OLD" or if IC_YYID00
        // lists it. The system parameter decides only which message a refused card gets.
        if (issuer != s.HospitalId && !s.CardNo.startsWith(u"OLD"_s) && !hospitalAccepted(issuer)) {
            if (cardSystemParameter(u"SF_BRWJKSFQYXTS"_s, u"N"_s) != u"N"_s) {
                ShowWarning(u"此卡为外院卡或在本院未登记,请到收费处建卡登记！"_s);
                return failRead();
            }
            return failRead(u"该卡不是本院合法使用卡片！"_s);
        }
    }

    // Brings insurance numbers into the form the register lookup uses: "MT123" becomes "MTYB123",
    // any other number gets the type's prefix in front. Both numbers are changed, since the lookup
    // compares both.
    if (found.category == u"1"_s) {
        for (QString *number : {&s.CardNo, &s.CardInnerNo}) {
            if (number->startsWith(u"MT"_s))
                *number = u"MTYB"_s + number->mid(2);
            else
                *number = found.prefix + *number;
        }
    }

    if (type == u"SLE4442"_s && !ini.YNDKWJML.isEmpty() && !site.CardFileHospitalId.isEmpty()
        && s.HospitalId == site.CardFileHospitalId)
        SaveTextFile(s.CardNo, exchangeFolder(ini.YNDKWJML) + u"dk.txt"_s);

    *cardType = type;
    return true;
}

// Card number and inner number must both match one row; with several, the lowest ICKID0 wins. The
// outputs are written only when a row is found, and the state is handed back without being judged.
bool ReadCardAndLookup(const QString &mode, QString *cardNo, qint64 *staffId, QString *faceNo,
                       QString *patientId, QString *state)
{
    QString type;
    if (!ReadICCard(mode, &type))
        return false;
    SessionValues &s = session();
    try {
        QSqlQuery q = hisDb().select(u"select ICKH00, YGBH00, KMH000, BRID00, ZT0000"
                                     " from IC_YHXX00 where ICKH00 = ? and ICKNBH = ?"
                                     " order by ICKID0 limit 1"_s,
                                     {s.CardNo, s.CardInnerNo});
        if (q.next()) {
            *cardNo = q.value(0).toString().trimmed();
            *staffId = q.value(1).toLongLong();
            *faceNo = q.value(2).toString().trimmed();
            *patientId = q.value(3).toString().trimmed();
            *state = q.value(4).toString().trimmed();
            s.CardFaceNo = *faceNo;
            s.CardPatientId = *patientId;
            return true;
        }
    } catch (const DbError &) {
        // Reported as a card missing from the register.
    }
    ShowOrLogMsg(u"在数据库中不存在此IC卡,请入库登记！"_s, loginIni().ICK_CWXSFS);
    return false;
}

// Adds the state check to the lookup. A card in another state returns false with its message
// shown, yet cardNo, faceNo and patientId are already filled by then; *staffId is written only on
// success.
bool ReadCard(const QString &mode, QString *cardNo, qint64 *staffId, QString *faceNo,
              QString *patientId)
{
    QString state;
    qint64 staff = 0;
    bool ok = ReadCardAndLookup(mode, cardNo, &staff, faceNo, patientId, &state);
    if (ok && state != u"1"_s) {
        bool numeric = false;
        const int n = state.toInt(&numeric);
        // A state that is not a number is passed as -1, which lands in the default message.
        ShowCardState(numeric ? n : -1);
        ok = false;
    }
    if (ok)
        *staffId = staff;
    // Only staff reads touch this field; -1 replaces the earlier staff id after a failed one.
    if (mode == u"0"_s)
        session().CardStaffId = ok ? staff : -1;
    return ok;
}

bool ReadStaffCard(qint64 *staffId)
{
    QString cardNo;
    QString faceNo;
    QString patientId;
    return ReadCard(u"0"_s, &cardNo, staffId, &faceNo, &patientId);
}

void ShowCardState(int state)
{
    switch (state) {
    case 0:
        ShowWarning(u"此卡为空白卡"_s);
        break;
    case 1:
        ShowWarning(u"此卡为有效卡"_s);
        break;
    case 2:
        ShowWarning(u"此卡为暂停使用卡"_s);
        break;
    case 3:
        ShowWarning(u"此卡为作废卡"_s);
        break;
    case 4:
        ShowWarning(u"此卡为无效卡"_s);
        break;
    default:
        ShowWarning(u"请找管理员求助"_s);
        break;
    }
}
