/*
 * Converts between Unicode text and GBK bytes with Qt's converters, falling back to UTF-8 in
 * either direction when Qt offers no GBK.
 */
#include "common/text/Gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>

QByteArray toGbk(const QString &text)
{
    QStringEncoder encoder("GBK");
    if (!encoder.isValid())
        return text.toUtf8();
    return encoder.encode(text);
}

QString fromGbk(const QByteArray &bytes)
{
    QStringDecoder decoder("GBK");
    if (!decoder.isValid())
        return QString::fromUtf8(bytes);
    return decoder.decode(bytes);
}
