#pragma once

#include <QByteArray>
#include <QString>

// The workstations' files and the credential formats work on GBK bytes; the
// program itself works in Unicode. These two calls are the only crossing.
QByteArray toGbk(const QString &text);
QString fromGbk(const QByteArray &bytes);
