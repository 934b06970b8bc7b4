/*
 * Declares the password slot editor. Its constructor takes the user, the slot identifier and the
 * slot's five stored texts in field order, and it owns the slot_editor::Editor that builds the
 * window and does the saving.
 */
#pragma once

#include "screens/slot_editor.h"

#include <QString>

class QWidget;

namespace screens {

// The editor of one password slot.
class Password_Window
{
public:
    Password_Window(const QString& user_name, const QString& slot, const QString& feature_name,
                    const QString& username, const QString& password, const QString& reference_1,
                    const QString& reference_2);

    void get_data();
    void update_password_data(const QString& feature_name, const QString& username, const QString& password,
                              const QString& reference_1, const QString& reference_2);
    void clear();
    void exit();
    static void copy_data(const QString& text);
    static void open_about();

    slot_editor::Editor editor;
    // Set once the editor is built and points at the editor's own window, so it is null before
    // that.
    QWidget* window_edit_password = nullptr;

private:
    void init_ui(const QString& user_name, const QString& slot, const QStringList& values);
};

} // namespace screens
