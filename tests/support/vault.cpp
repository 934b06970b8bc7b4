/*
 * Test helpers for the vault. write_slot and stored_slot_in write and read one row of a user's
 * vault table for a group directly, through storage::Connection. editor_of, open_editors and
 * show_slot reach the slot editors of the open windows through app::windows and the main window
 * object.
 */
#include "tests/support/vault.h"

#include "app/windows.h"
#include "screens/address_edit.h"
#include "screens/main_window.h"
#include "screens/password_edit.h"
#include "screens/payment_edit.h"
#include "storage/database.h"

#include <QWidget>

namespace test_support {

void write_slot(const std::string& user, Group group, const std::string& slot,
                const std::vector<std::optional<std::string>>& values)
{
    // The shape's columns give the names: values[i] goes to columns[i + 1], so the first column is
    // never written.
    const storage::Group_Shape& s = storage::shape(group);
    storage::Connection db;
    for (std::size_t i = 0; i < values.size(); ++i) {
        storage::Binding value;
        if (values[i])
            value = std::string_view(*values[i]);
        // One UPDATE per value, each on the row whose val_no is slot; with no such row nothing
        // changes. For example, {"a", nullopt} writes "a" to columns[1], and a default-built
        // binding to columns[2].
        db.exec("UPDATE " + storage::vault_table(user, group) + " SET " + std::string(s.columns[i + 1]) +
                    " = ? WHERE val_no = ?",
                {value, slot});
    }
}

QStringList stored_slot(const std::string& user, Group group, const std::string& slot)
{
    return stored_slot_in(storage::database_file, user, group, slot);
}

QStringList stored_slot_in(const std::string& path, const std::string& user, Group group,
                           const std::string& slot)
{
    storage::Connection db(path);
    QStringList list;
    std::optional<storage::Row> row =
        db.first("SELECT * FROM " + storage::vault_table(user, group) + " WHERE val_no = ?", {slot});
    // Column 0 is skipped, as in write_slot, and no row gives an empty list. Text is quoted, so a
    // row (id, 'site', NULL, 3) gives 'site', NULL, 3.
    for (std::size_t i = 1; row && i < row->size(); ++i) {
        if (row->is_null(i))
            list << "NULL";
        else if (std::holds_alternative<std::string>(row->value(i)))
            list << "'" + QString::fromStdString(row->text(i)) + "'";
        else
            list << QString::fromStdString(row->text(i));
    }
    return list;
}

screens::slot_editor::Editor* editor_of(const QWidget* window, Group group)
{
    switch (group) {
    case Group::password:
        // A window whose screen type does not match the group gives nullptr.
        if (auto* screen = app::windows::screen<screens::Password_Window>(window))
            return &screen->editor;
        break;
    case Group::payment:
        if (auto* screen = app::windows::screen<screens::Payment_Window>(window))
            return &screen->editor;
        break;
    case Group::address:
        if (auto* screen = app::windows::screen<screens::Address_Window>(window))
            return &screen->editor;
        break;
    }
    return nullptr;
}

std::vector<screens::slot_editor::Editor*> open_editors(Group group)
{
    std::vector<screens::slot_editor::Editor*> found;
    // Only direct children of the current primary window that are shown as windows of their own
    // are searched; with no primary window the list is empty.
    if (QWidget* primary = app::windows::current_primary())
        for (QWidget* child : primary->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isWindow() && child->isVisible())
                if (screens::slot_editor::Editor* editor = editor_of(child, group))
                    found.push_back(editor);
    return found;
}

void show_slot(Group group, const QString& slot)
{
    // Any group other than password or payment opens an address.
    if (group == Group::password)
        screens::main_window::object->show_password(slot);
    else if (group == Group::payment)
        screens::main_window::object->show_payment(slot);
    else
        screens::main_window::object->show_address(slot);
}

const char* group_name(Group group)
{
    // Every group other than password and payment is named "address".
    return group == Group::password ? "password" : group == Group::payment ? "payment" : "address";
}

} // namespace test_support
