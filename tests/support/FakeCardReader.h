#pragma once

#include "common/cards/CardReader.h"

#include <QList>
#include <QMap>
#include <QString>
#include <deque>

// A card reader for tests: it answers reads from a queue of outcomes (status and the
// two numbers), decodes magnetic tracks from a table and records every call. It is
// installed while it lives and the previous device comes back afterwards.
class FakeCardReader final : public CardReaderDevice
{
public:
    struct Call
    {
        QString kind;
        int port = 0;
        QString readerType;
        QString cardType;
    };

    FakeCardReader();
    ~FakeCardReader() override;
    FakeCardReader(const FakeCardReader &) = delete;
    FakeCardReader &operator=(const FakeCardReader &) = delete;

    // The next read answers status (and on Ok the numbers).
    void queue(int status, const QString &cardNo = {}, const QString &innerNo = {});
    // The next read finds this card.
    void queueCard(const QString &cardNo, const QString &innerNo) { queue(CardStatus::Ok, cardNo, innerNo); }
    // Status of reads once the queue is empty.
    int statusWhenEmpty = CardStatus::NextCardType;
    // Magnetic tracks and their numbers; other tracks answer decodeFailure.
    QMap<QString, QString> tracks;
    int decodeFailure = 2;

    const QList<Call> &reads() const { return m_reads; }
    const QStringList &decoded() const { return m_decoded; }

    int readCard(const QString &kind, int port, const QString &readerType,
                 const QString &cardType, QString *cardNo, QString *innerNo) override;
    int decodeMagTrack(const QString &cardType, const QString &track, QString *number) override;
    // "读卡错误" + status, so that tests see which status was reported.
    QString errorString(int status, const QString &readerType, const QString &cardType) override;

private:
    struct Outcome
    {
        int status;
        QString cardNo;
        QString innerNo;
    };
    std::deque<Outcome> m_outcomes;
    QList<Call> m_reads;
    QStringList m_decoded;
    CardReaderDevice *m_previous = nullptr;
};
