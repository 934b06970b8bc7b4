/*
 * Declares the payment slot editor. Its constructor takes the user, the slot identifier and the
 * slot's six stored texts in field order, and it owns the slot_editor::Editor that builds the
 * window and stores the values.
 */
#pragma once

#include "screens/slot_editor.h"

#include <QString>

class QWidget;

namespace screens {

// The editor of one payment slot.
class Payment_Window
{
public:
    Payment_Window(const QString& user_name, const QString& slot, const QString& feature_name,
                   const QString& card_number, const QString& name_on_card, const QString& expiry_date,
                   const QString& username, const QString& password);

    void get_payment_data();
    void update_payment_data(const QString& feature_name, const QString& card_number,
                             const QString& name_on_card, const QString& expiry_date, const QString& username,
                             const QString& password);
    void clear();
    void exit_window();
    static void copy_data(const QString& text);
    static void open_about();

    slot_editor::Editor editor;
    // Set once the editor is built and points at the editor's window, so it is null before that.
    QWidget* window_edit_payment = nullptr;

private:
    void init_ui(const QString& user_name, const QString& slot, const QStringList& values);
};

} // namespace screens
