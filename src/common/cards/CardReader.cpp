/*
 * Keeps one replaceable reader device for the whole process, with a built-in stand-by that clears
 * the output numbers and answers NoReader, so that callers need no null check.
 */
#include "common/cards/CardReader.h"

using namespace Qt::StringLiterals;

namespace {
NoCardReaderDevice g_noReader;
CardReaderDevice *g_device = &g_noReader;
} // namespace

int NoCardReaderDevice::readCard(const QString &, int, const QString &, const QString &,
                                 QString *cardNo, QString *innerNo)
{
    if (cardNo)
        cardNo->clear();
    if (innerNo)
        innerNo->clear();
    return CardStatus::NoReader;
}

int NoCardReaderDevice::decodeMagTrack(const QString &, const QString &, QString *number)
{
    if (number)
        number->clear();
    return CardStatus::NoReader;
}

QString NoCardReaderDevice::errorString(int status, const QString &, const QString &)
{
    if (status == CardStatus::NoReader)
        return u"本机没有可用的读卡器"_s;
    return u"读卡失败"_s;
}

CardReaderDevice &cardReader()
{
    return *g_device;
}

// The default device is reported as nullptr, so passing the returned value back in later restores
// whichever device was installed before.
CardReaderDevice *setCardReader(CardReaderDevice *device)
{
    CardReaderDevice *old = g_device;
    g_device = device ? device : &g_noReader;
    return old == &g_noReader ? nullptr : old;
}
