#pragma once

#include <string>

namespace cli {

// Puts one field of a slot (its column name) on the clipboard for
// timeout_seconds, then clears it; see clip::hold. An unknown slot or field
// is a Usage_Error and a session without a clipboard a Failure, both found
// before the password is asked. Ended by a signal, it clears the clipboard
// and then ends as the signal does.
int clip_slot(const std::string& folder, const std::string& user_name, const std::string& slot_id,
              const std::string& field, int timeout_seconds);

} // namespace cli
