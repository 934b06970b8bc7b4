#pragma once

class QWidget;

namespace app::look {

class Entry;

// A masked field: one '*' for every character a user counts, whatever the
// text holds.
Entry* new_masked_entry(QWidget* parent);

} // namespace app::look
