#include "cli/output.h"

#include "core/printable.h"

#include <QJsonDocument>
#include <iostream>
#include <unistd.h>

namespace cli {

void print_json(const QJsonObject& document)
{
    std::cout << QJsonDocument(document).toJson(QJsonDocument::Indented).toStdString() << std::flush;
}

QString json_text(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string as_data(const std::string& value)
{
    return isatty(STDOUT_FILENO) ? core::printable(value) : value;
}

std::string counted(std::size_t count, const std::string& one, const std::string& many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string join(const std::vector<std::string>& items, const std::string& separator)
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i)
        text += (i ? separator : std::string()) + items[i];
    return text;
}

} // namespace cli
