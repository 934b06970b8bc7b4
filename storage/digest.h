#pragma once

#include <string>
#include <string_view>

namespace storage {

// SHA-256 of the text's UTF-8 bytes as 64 lower-case hex digits: the only form
// in which account passwords and security answers are stored or compared.
std::string secret_digest(std::string_view text);

} // namespace storage
