#pragma once

#include <QString>
#include <string>

namespace core {

// Storage works on UTF-8 std::string, the widgets on QString.
inline std::string utf8(const QString& text)
{
    return text.toStdString();
}

inline QString qt(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace core
