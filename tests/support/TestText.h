#pragma once

#include <QString>
#include <string>

// Texts in assertion messages: GoogleTest prints std::string.
inline std::string utf8(const QString &s)
{
    return s.toStdString();
}
