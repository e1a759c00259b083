/*
 * Stands in as the current card reader and answers from queued outcomes and a track table; each
 * instance remembers the device it replaced, so nested ones must be destroyed in reverse order.
 */
#include "support/FakeCardReader.h"

using namespace Qt::StringLiterals;

FakeCardReader::FakeCardReader()
{
    m_previous = setCardReader(this);
}

FakeCardReader::~FakeCardReader()
{
    setCardReader(m_previous);
}

void FakeCardReader::queue(int status, const QString &cardNo, const QString &innerNo)
{
    m_outcomes.push_back({status, cardNo, innerNo});
}

int FakeCardReader::readCard(const QString &kind, int port, const QString &readerType,
                             const QString &cardType, QString *cardNo, QString *innerNo)
{
    m_reads.append({kind, port, readerType, cardType});
    // Both numbers are emptied before anything else, so a failed read leaves no earlier card
    // behind, even when its queued outcome carries numbers.
    cardNo->clear();
    innerNo->clear();
    if (m_outcomes.empty())
        return statusWhenEmpty;
    const Outcome o = m_outcomes.front();
    m_outcomes.pop_front();
    if (o.status == CardStatus::Ok) {
        *cardNo = o.cardNo;
        *innerNo = o.innerNo;
    }
    return o.status;
}

int FakeCardReader::decodeMagTrack(const QString &cardType, const QString &track, QString *number)
{
    m_decoded << cardType + u':' + track;
    // An unknown track likewise leaves the number empty.
    number->clear();
    const auto it = tracks.constFind(track);
    if (it == tracks.constEnd())
        return decodeFailure;
    *number = it.value();
    return CardStatus::Ok;
}

QString FakeCardReader::errorString(int status, const QString &, const QString &)
{
    return u"读卡错误"_s + QString::number(status);
}
