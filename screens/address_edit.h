/*
 * Declares the window for editing one address slot. It is built from a user name, a slot, a
 * feature name and six address fields, and it keeps a slot_editor::Editor and the pointer to its
 * window.
 */
#pragma once

#include "screens/slot_editor.h"

#include <QString>

class QWidget;

namespace screens {

// The editor of one address slot.
class Address_Window
{
public:
    Address_Window(const QString& user_name, const QString& slot, const QString& feature_name,
                   const QString& line_1, const QString& line_2, const QString& city, const QString& district,
                   const QString& state, const QString& pin_code);

    void get_data();
    void update_address_data(const QString& feature_name, const QString& line_1, const QString& line_2,
                             const QString& city, const QString& district, const QString& state,
                             const QString& pin_code);
    void clear();
    void exit_window();
    // Static, so it works only on the text it is given and uses no window state.
    static void copy_data(const QString& text);

    slot_editor::Editor editor;
    QWidget* window_edit_address = nullptr;

private:
    void address_ui(const QString& user_name, const QString& slot, const QStringList& values);
};

} // namespace screens
