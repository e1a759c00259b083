/*
 * Talks to two outside insurance programs through files: a request goes into a program's folder,
 * and its answer is waited for, read and checked line by line. ReadInsuranceCard drives the
 * exchange and relies on the running flags in insuranceLink(), so these must be set first, as
 * DetectInsuranceProgram does. Control requests may go to both programs, the other requests only
 * to the first. ViaInsurance, in the same shared link, goes on after a successful reset, and off
 * when a control request succeeds or gets no readable reply, or when no program could be asked.
 */
#include "common/cards/InsuranceCard.h"

#include "common/cards/CardReading.h"
#include "common/cards/CardReadingPlatform.h"
#include "common/text/Gbk.h"
#include "common/session/LoginIni.h"
#include "common/messages/Messages.h"

#include <QFile>
#include <QFileInfo>
#include <initializer_list>

using namespace Qt::StringLiterals;

namespace {

const QString RequestFile = u"Request.txt"_s;
const QString ReplyFile = u"reply.txt"_s;

// Backslashes become slashes first because section() splits on one separator: "C:\Apps\yb.exe"
// gives "yb.exe", and a bare file name comes back unchanged.
QString programFileName(const QString &exe)
{
    QString path = exe;
    path.replace(u'\\', u'/');
    return path.section(u'/', -1);
}

// The insurance program's COMIN: AUTOO "1" makes it use its own card request.
QString insuranceComin()
{
    const LoginIniValues &ini = loginIni();
    return ini.ICK_AUTOO == u"1"_s ? u"1"_s : ini.YBJK_COMIN;
}

// Requests "2" and "3" share the last text; they differ only in how ReadInsuranceCard takes the
// reply apart.
QByteArray requestText(const QString &request)
{
    if (request == u"0"_s)
        return toGbk(u"[control]\r\nRequest=true\r\n"_s);
    if (request == u"1"_s)
        return toGbk(u"[reset]\r\nrequest=true\r\n"_s);
    return toGbk(u"[mzghsk]\r\nrequest=true\r\n"_s);
}

bool writeRequest(const QString &folder, const QByteArray &text)
{
    QFile file(folder + RequestFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(text) == text.size();
}

// The lines of a reply; false when the file cannot be read or lacks lines the request
// needs (the program may still be writing it).
bool readReply(const QString &folder, int linesNeeded, QStringList *lines)
{
    QFile file(folder + ReplyFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QStringList read;
    for (QString line : fromGbk(file.readAll()).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        read << line;
    }
    // Trailing blank lines are dropped before counting, so three filled lines and two empty ones
    // do not pass for a five-line reply.
    while (!read.isEmpty() && read.last().trimmed().isEmpty())
        read.removeLast();
    if (read.size() < linesNeeded)
        return false;
    *lines = read;
    return true;
}

// Tries once immediately and then once after each pause; {400, 800} means up to three attempts,
// the last after 1200 ms of waiting.
bool readReplyWithRetries(const QString &folder, int linesNeeded,
                          std::initializer_list<int> pauses, QStringList *lines)
{
    if (readReply(folder, linesNeeded, lines))
        return true;
    for (const int pause : pauses) {
        cardPlatform().sleep(pause);
        if (readReply(folder, linesNeeded, lines))
            return true;
    }
    return false;
}

QString keyOf(const QString &line)
{
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? QString() : line.left(eq).trimmed();
}

QString valueOf(const QString &line)
{
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? QString() : line.mid(eq + 1);
}

} // namespace

QString exchangeFolder(const QString &dir)
{
    QString folder = dir;
    folder.replace(u'\\', u'/');
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

bool DetectInsuranceProgram(const QString &windowClass)
{
    const LoginIniValues &ini = loginIni();
    const CardReadingPlatform &platform = cardPlatform();
    InsuranceLink &link = insuranceLink();
    const QString cls = windowClass.isEmpty() ? u"FNWND360"_s : windowClass;
    link.InsuranceRunning = platform.windowOfClassExists(cls)
                            || platform.processRunning(programFileName(ini.YBJK_EXE));
    link.SecondRunning = platform.processRunning(programFileName(ini.TLJK_EXE));
    return link.InsuranceRunning || link.SecondRunning;
}

// One answering folder ends the wait even if two were asked, and running out of time, after about
// 20.6 seconds of pauses, looks the same to the caller. The reply therefore still has to be read
// and checked.
bool WaitForInsuranceReply(const QStringList &folders)
{
    auto answered = [&folders] {
        for (const QString &folder : folders)
            if (QFileInfo::exists(folder + ReplyFile) && !QFileInfo::exists(folder + RequestFile))
                return true;
        return false;
    };
    cardPlatform().sleep(600);
    for (int i = 0; i < 100; ++i) {
        if (answered())
            break;
        cardPlatform().sleep(200);
    }
    return true;
}

// The third hex digit is the bit map of the interface bytes that precede the historical bytes:
// each set bit moves the start, 4 at first, by one byte or two digits. Values from 8 up announce
// further interface bytes and are refused. The fourth digit counts the historical bytes. For
// "3B68..." the start is 8 and 16 digits are taken, then padded with zeros to 24.
bool CardNumberFromAtr(const QString &atr, QString *number)
{
    number->clear();
    if (atr.size() < 4)
        return false;
    int start = 0;
    switch (atr.at(2).unicode()) {
    case u'0':
        start = 4;
        break;
    case u'1':
    case u'2':
    case u'4':
        start = 6;
        break;
    case u'3':
    case u'5':
    case u'6':
        start = 8;
        break;
    case u'7':
        start = 10;
        break;
    default:
        return false;
    }
    bool ok = false;
    const int count = QString(atr.at(3)).toInt(&ok, 16);
    if (!ok || count < 7)
        return false;
    *number = atr.mid(start, 2 * count);
    if (number->size() < 23)
        *number = number->leftJustified(24, u'0');
    return true;
}

bool ReadInsuranceCard(const QString &request, QString *number, QString *secondNumber)
{
    number->clear();
    secondNumber->clear();
    const LoginIniValues &ini = loginIni();
    InsuranceLink &link = insuranceLink();
    const QString insuranceFolder = exchangeFolder(ini.YBJK_DIR);
    const QString secondFolder = exchangeFolder(ini.TLJK_DIR);
    const bool control = request == u"0"_s;

    // An old reply must go before the request is written; otherwise the wait would take it for the
    // answer once the program has picked up the request.
    if (link.InsuranceRunning)
        QFile::remove(insuranceFolder + ReplyFile);
    if (control && link.SecondRunning)
        QFile::remove(secondFolder + ReplyFile);

    const QByteArray text = requestText(request);
    QStringList asked;
    if (link.InsuranceRunning && (!control || insuranceComin() == u"1"_s)
        && writeRequest(insuranceFolder, text))
        asked << insuranceFolder;
    if (control && link.SecondRunning && ini.TLJK_COMIN == u"1"_s
        && writeRequest(secondFolder, text))
        asked << secondFolder;
    // True with an empty number means here that no program was asked, so callers cannot take true
    // as proof of a read card.
    if (asked.isEmpty()) {
        link.ViaInsurance = false;
        return true;
    }

    WaitForInsuranceReply(asked);

    if (control) {
        bool success = true;
        // Each program asked must report success, and one refusal makes the result false; an
        // unreadable reply instead ends the loop with true and withdraws the requests still lying
        // there.
        for (const QString &folder : std::as_const(asked)) {
            QStringList lines;
            if (!readReplyWithRetries(folder, 3, {200}, &lines)) {
                // A program that does not answer must not keep the reader from working.
                link.ViaInsurance = false;
                for (const QString &f : std::as_const(asked))
                    QFile::remove(f + RequestFile);
                return true;
            }
            if (lines.at(2).trimmed() != u"success=TRUE"_s)
                success = false;
        }
        if (!success)
            return false;
        number->clear();
        link.ViaInsurance = false;
        return true;
    }

    QStringList lines;
    const int needed = request == u"3"_s ? 5 : 4;
    const bool read = request == u"1"_s
                          ? readReplyWithRetries(insuranceFolder, needed, {300}, &lines)
                          : readReplyWithRetries(insuranceFolder, needed, {400, 800}, &lines);
    if (!read) {
        ShowWarning(u"医保读卡失败,请重试"_s);
        return false;
    }
    const QString line2 = lines.at(1).trimmed();
    const QString line3 = lines.at(2).trimmed();
    const QString line4 = lines.at(3).trimmed();

    if (request == u"1"_s) {
        if (line3 != u"success=TRUE"_s) {
            ShowWarning(u"医保读卡失败,"_s + line4);
            return false;
        }
        if (!CardNumberFromAtr(valueOf(line4).left(50).trimmed(), number)) {
            ShowWarning(u"医保读卡失败,非法卡类型！"_s + line4);
            return false;
        }
        link.ViaInsurance = true;
        return true;
    }

    if (request == u"3"_s)
        *number = line4;
    if (line3 != u"success=TRUE"_s || line2 != u"reply=TRUE"_s
        || keyOf(line4).compare(u"cardno"_s, Qt::CaseInsensitive) != 0) {
        ShowWarning(u"医保读卡失败,"_s + line4);
        return false;
    }
    const QString cardNumber = valueOf(line4).left(30).trimmed();
    if (request == u"2"_s) {
        *number = cardNumber;
        return true;
    }
    *secondNumber = cardNumber;
    const QString line5 = lines.at(4).trimmed();
    if (keyOf(line5).compare(u"id0000"_s, Qt::CaseInsensitive) != 0) {
        ShowWarning(u"医保读卡失败,"_s + line5);
        return false;
    }
    QString id = valueOf(line5).trimmed();
    // One leading non-digit is dropped before the length is judged: a letter plus 18 digits leaves
    // 18, which is kept, while 17 characters are cut to 15. An empty id still counts as success.
    if (!id.isEmpty() && !id.at(0).isDigit())
        id.remove(0, 1);
    if (id.size() > 15 && id.size() != 18)
        id.truncate(15);
    *number = id;
    return true;
}
