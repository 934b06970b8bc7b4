#pragma once

#include "app/look.h"
#include "storage/slots.h"

#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace screens {

class Main_Window;

// The password, payment and address editors differ only in what is described
// here; one Editor builds, copies, clears and saves for all three.
namespace slot_editor {

// One field: its label, its entry at x 130 and, for most, a copy button on
// the entry's line.
struct Field
{
    QString label;
    QPoint label_at;
    int y;
    int chars = 20;
    bool masked = false;
    int copy_x = 0;         // 0: no copy button
    QString copy_name = {}; // the copy button's name for a screen reader
    QColor label_colour = app::look::white;
};

// A label between the fields.
struct Text
{
    QString text;
    QPoint at;
    std::optional<app::look::Font> font; // none: the toolkit's default font
    QColor colour;
};

using Row = std::variant<Field, Text>;

// The note every editor shows under the feature name.
const Text& feature_name_note();

struct Shape
{
    storage::Group group;
    QString title;
    QSize size;
    QString heading;
    QPoint line_at;
    std::vector<Row> rows; // in window order, the feature name's field first
    int buttons_y;
    bool feature_name_focus; // the feature-name entry has the input focus on opening
    bool take_focus;         // the window forces the keyboard focus onto itself
    void (Main_Window::*refresh)(const QString& user_name);
    // A storage error in Save is written on standard output and ends the save
    // there, rather than ending the action.
    bool save_error_handled = false;
};

class Editor
{
public:
    Editor();
    ~Editor();
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    // Builds and shows the window. values: the feature name, then the other
    // fields in order. save: what the Save button runs.
    void build(const Shape& shape, const QString& user_name, const QString& slot, const QStringList& values,
               std::function<void()> save);

    // The texts of the fields as they stand, in field order.
    QStringList texts() const;
    // Stores the texts in the slot's row; after "Success" is dismissed,
    // commits, refreshes the group's labels and closes. When another program
    // changed the row since this editor saw it, nothing is stored: the user
    // is told, and the editor stays open and has now seen the change, so the
    // next Save stores over it. On a storage error nothing is stored and the
    // editor stays as it is.
    void save(const QStringList& texts);
    void clear();
    void exit_window();
    static void copy_data(const QString& text);
    static void open_about();

    const Shape* shape = nullptr;
    QString user_name;
    QString slot;
    QWidget* window = nullptr;
    QLabel* line = nullptr;
    QLabel* heading = nullptr;
    QPushButton* about_icon = nullptr;
    std::vector<QLabel*> labels;            // in window order
    std::vector<QLineEdit*> entries;        // one a field
    std::vector<QPushButton*> copy_buttons; // one a field, null where there is none
    QStringList opening_values;             // what each entry showed when built
    // The slot's values as this editor last saw them stored (see
    // storage::slot_as_shown): those it opened with, then those it was told of
    // or that this program's editors stored.
    std::vector<std::string> seen;
    QPushButton* storage_save_button = nullptr;
    QPushButton* storage_clear_button = nullptr;
    QPushButton* storage_exit_button = nullptr;

private:
    void add(const Field& field, const QString& value);
    void add(const Text& text);
    void store(const QStringList& texts);
};

} // namespace slot_editor

} // namespace screens
