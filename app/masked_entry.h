#pragma once

class QWidget;

namespace look {

class Entry;

// A masked field: one '*' for every character a user counts, whatever the
// text holds.
Entry* new_masked_entry(QWidget* parent);

} // namespace look
