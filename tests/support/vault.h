#pragma once

#include "screens/slot_editor.h"
#include "storage/slots.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

class QWidget;

// What the vault screens' tests share: the slot rows as stored, and the
// editors open over the main window.
namespace test_support {

using storage::Group;

// Sets the columns after val_no of one slot's row; nullopt writes NULL.
void write_slot(const std::string& user, Group group, const std::string& slot,
                const std::vector<std::optional<std::string>>& values);

// The columns after val_no of one slot's row as stored: texts in single
// quotes, numbers bare, NULL as NULL.
QStringList stored_slot(const std::string& user, Group group, const std::string& slot);
// The same of the database file at path.
QStringList stored_slot_in(const std::string& path, const std::string& user, Group group,
                           const std::string& slot);

// The editor of a group that a window shows, or null.
screens::slot_editor::Editor* editor_of(const QWidget* window, Group group);

// The open editors of one group over the current main window, oldest first.
std::vector<screens::slot_editor::Editor*> open_editors(Group group);

// Presses the slot button of a slot, as far as the main window is concerned.
void show_slot(Group group, const QString& slot);

// For the names of data rows.
const char* group_name(Group group);

} // namespace test_support
