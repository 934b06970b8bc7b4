/*
 * Qt Test suite that drives the password, payment and address slot editors through the real main
 * window, as the signed-in user would. It checks their layout and colours, copy buttons and
 * clipboard, Clear/Save/Exit, the numeric columns, and how a Save reacts to a locked database, a
 * missing table, a replaced database file or a row changed by another connection. Each test gets a
 * fresh Work_Folder with the account "ada" from init(). cleanup() closes the primary window and
 * settles before dropping the folder. Most tests run once per group through a `_data` slot. The
 * anonymous-namespace helpers write a slot, open its editor and read the stored row back as quoted
 * text. Effects records clipboard writes and Boxes records each message box as "kind | title |
 * text".
 */
#include "app/clipboard.h"
#include "app/look.h"
#include "app/windows.h"
#include "screens/address_edit.h"
#include "screens/login.h"
#include "screens/main_window.h"
#include "screens/password_edit.h"
#include "screens/payment_edit.h"
#include "storage/database.h"
#include "storage/vault.h"
#include "tests/support/database.h"
#include "tests/support/program.h"
#include "tests/support/recorders.h"
#include "tests/support/streams.h"
#include "tests/support/vault.h"
#include "tests/support/widgets.h"
#include "tests/support/work_folder.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>

using namespace test_support;

// Registers the group enum with Qt's meta-type system so it can be a QTest data column and be read
// back with QFETCH.
Q_DECLARE_METATYPE(storage::Group)

namespace {

// Dereferences the main window pointer without a check, so it is valid only after
// screens::call_main has opened the main window.
screens::Main_Window& main()
{
    return *screens::main_window::object;
}

// What each editor must look like, as the user sees it.
struct Expected
{
    // Slot id the editor opens; it is also the key for the matching button in the main window.
    QString slot;
    // Expected window title.
    QString title;
    // Fixed window size: the test requires the size, minimum size and maximum size all to equal
    // this.
    QSize size;
    // Text of the big heading, which must be centred at the top.
    QString heading;
    // Position of the decorative line, the window's first direct child.
    QPoint line_at;
    QStringList labels; // every label under the heading, in window order
    // Position of each label, paired by index with labels.
    QList<QPoint> label_at;
    // y of each entry, in entry order; every entry sits at x 130, and the count must equal the
    // editor's entry count.
    QList<int> entry_y;
    // Entry width in characters of the entry font; the width must lie in [n, n+2) character
    // widths.
    QList<int> entry_chars;
    int masked;        // the field shown as "*", or -1
    QList<int> copy_x; // 0: no copy button
    // y of the Save, Clear and Exit row, whose buttons sit at x 30, 180 and 330.
    int buttons_y;
    bool feature_focus; // the feature-name entry has the input focus on opening
};

// Second label of every editor, drawn in orange under the feature name.
const QString note = "Note: Feature name is displayed on the button in the Main window";

// Returns one of three static tables built on first use; any group that is neither password nor
// payment gets the address table.
const Expected& expected(Group group)
{
    // Five entries (the feature name and four fields), with entry 2 masked and a copy button at x
    // 320 on each field.
    static const Expected password{
        "data_7",
        "Store your passwords",
        {475, 300},
        "Store your Passwords Safely",
        {5, 190},
        {"Feature Name", note, "Username", "Password", "Reference - 1", "Reference - 2"},
        {{10, 50}, {2, 75}, {40, 100}, {40, 130}, {20, 160}, {20, 190}},
        {50, 100, 130, 160, 190},
        {20, 20, 20, 20, 20},
        2,
        {0, 320, 320, 320, 320},
        250,
        false};
    // Six entries. The labels include a 95-hyphen separator and the net-banking heading, which
    // have no entry of their own. Entry 5, the banking password, is masked, and the feature name
    // starts with the focus.
    static const Expected payment{
        "payment_options_3",
        "Store your Payment Information",
        {475, 350},
        "Store your Information Safely",
        {5, 240},
        {"Feature Name", note, "Card Number", "Name on Card", "Expiry Date", QString(95, '-'),
         "Net Banking Details (If Any)", "Username", "Password"},
        {{13, 50}, {2, 75}, {20, 100}, {13, 125}, {35, 150}, {0, 170}, {140, 185}, {40, 210}, {40, 235}},
        {50, 100, 125, 150, 210, 235},
        {20, 20, 20, 20, 20, 20},
        5,
        {0, 320, 320, 320, 320, 320},
        300,
        true};
    // Seven entries with none masked; the two address lines are 30 characters wide, and their copy
    // buttons move out to x 410.
    static const Expected address{
        "address_box_2",
        "Store your address",
        {475, 350},
        "Store your Information Safely",
        {5, 240},
        {"Feature Name", note, "Address Line 1", "Address Line 2", "Town/City", "District", "State",
         "Pin Code"},
        {{10, 50}, {2, 75}, {5, 100}, {5, 125}, {40, 150}, {60, 175}, {75, 200}, {45, 225}},
        {50, 100, 125, 150, 175, 200, 225},
        {20, 30, 30, 20, 20, 20, 20},
        -1,
        {0, 410, 410, 320, 320, 320, 320},
        300,
        true};
    return group == Group::password ? password : group == Group::payment ? payment : address;
}

// Adds a "group" column with one row per group, so a test whose `_data` slot calls this runs three
// times.
void add_groups()
{
    QTest::addColumn<Group>("group");
    QTest::addRow("password") << Group::password;
    QTest::addRow("payment") << Group::payment;
    QTest::addRow("address") << Group::address;
}

// Gives the number of fields after the feature name. For the password group, whose editor shows
// five entries, this is 4, so its shape must have six columns.
int field_count(Group group)
{
    return int(storage::shape(group).columns.size()) - 2;
}

// One text per field after the feature name: prefix1, prefix2, ...
QStringList texts_for(Group group, const QString& feature_name, const QString& prefix)
{
    // For example, texts_for(password, "Name", "v") gives {"Name", "v1", "v2", "v3", "v4"}; each
    // field differs, so a mix-up between fields shows.
    QStringList list{feature_name};
    for (int i = 1; i <= field_count(group); ++i)
        list << prefix + QString::number(i);
    return list;
}

// The feature name and empty texts for the other fields.
QStringList blank_texts(Group group, const QString& feature_name)
{
    // Matches what an editor shows after Clear, with "empty" as the name, and what it shows on
    // reopening a slot whose name begins with that marker.
    QStringList list{feature_name};
    for (int i = 1; i <= field_count(group); ++i)
        list << QString();
    return list;
}

// Every value is an engaged optional, so an empty text is written as a present empty string, never
// as an absent value.
std::vector<std::optional<std::string>> values_of(const QStringList& texts)
{
    std::vector<std::optional<std::string>> values;
    for (const QString& t : texts)
        values.push_back(t.toStdString());
    return values;
}

// The same conversion for storage::save_slot, which takes plain strings.
std::vector<std::string> values_of_texts(const QStringList& texts)
{
    std::vector<std::string> values;
    for (const QString& t : texts)
        values.push_back(t.toStdString());
    return values;
}

// Wraps each text in single quotes, the form stored_slot gives for text columns. Integer columns
// come back without quotes, e.g. the stored card number 4111 reads "4111", not "'4111'".
QStringList quoted(const QStringList& texts)
{
    QStringList list;
    for (const QString& t : texts)
        list << "'" + t + "'";
    return list;
}

// Reads ada's row for the slot under test in this group.
QStringList stored(Group group)
{
    return stored_slot("ada", group, expected(group).slot.toStdString());
}

// Signs ada in, with the slot under test holding these texts, and opens its editor.
screens::slot_editor::Editor* open_editor(Group group, const QStringList& texts = {})
{
    // Writes the slot only when texts are given; otherwise the slot keeps whatever a fresh account
    // holds.
    const std::string slot = expected(group).slot.toStdString();
    if (!texts.isEmpty())
        write_slot("ada", group, slot, values_of(texts));
    // Signs ada in, which opens the main window. show_slot then acts as a press of the slot's
    // button and opens an editor.
    screens::call_main("ada", "Ada Lovelace");
    show_slot(group, expected(group).slot);
    std::vector<screens::slot_editor::Editor*> editors = open_editors(group);
    // The newest editor of the group is the one just opened; nullptr if none opened, which callers
    // check with QVERIFY.
    return editors.empty() ? nullptr : editors.back();
}

void set_texts(screens::slot_editor::Editor* editor, const QStringList& texts)
{
    // QStringList::value gives an empty string past the end, so entries beyond the given texts are
    // cleared rather than left as they were.
    for (std::size_t i = 0; i < editor->entries.size(); ++i)
        editor->entries[i]->setText(texts.value(qsizetype(i)));
}

// The slot button's text in the main window, which a successful save sets to the feature name.
QString label_of(Group group)
{
    return main().slot_button(expected(group).slot)->text();
}

QColor text_colour(const QWidget* widget)
{
    // Polishing first applies the style sheet to the palette, so the colour read is the one shown.
    // ensurePolished is not const, hence the cast.
    const_cast<QWidget*>(widget)->ensurePolished();
    return widget->palette().color(QPalette::WindowText);
}

// In the "kind | title | text" form the Boxes recorder returns.
const QString success = "information | Success | You have successfully updated the data";

// The box shown when Save finds the slot changed by another connection since the editor read it.
const QString changed_elsewhere =
    "error | Not Saved | This slot was changed by another program since the editor opened, so your change "
    "was "
    "not stored. The editor keeps what you typed: press Save again to store it over the other change.";

// Another program stores texts in the slot under test, in a transaction of
// its own, as vaultwell-cli's add and edit do.
void save_elsewhere(Group group, const QStringList& texts)
{
    // A separate connection stands for another program. The immediate lock takes the write lock
    // when the transaction begins, and the commit before returning makes the change visible to the
    // editor's next Save.
    storage::Connection other;
    storage::Transaction transaction(other, storage::Transaction::Lock::immediate);
    storage::save_slot(other, "ada", group, expected(group).slot.toStdString(), values_of_texts(texts));
    transaction.commit();
}

} // namespace

// Each private slot is one test, run between init() and cleanup(). A slot ending in _data fills
// the table that QFETCH reads in the test of the same name.
class Test_Slot_Editors : public QObject
{
    Q_OBJECT

private slots:
    // Starts the program once for the whole run, before any test's init().
    void initTestCase() { start_program(); }
    void init()
    {
        // A new work folder per test, so each test starts with fresh database files. The account
        // "ada" with password "pw" is created in it.
        folder_ = std::make_unique<Work_Folder>();
        add_account("ada", "pw");
    }
    void cleanup()
    {
        // Windows are closed and pending events settled before the folder goes, so nothing still
        // uses its database when it is removed.
        app::windows::close(app::windows::current_primary());
        settle();
        folder_.reset();
    }

    void the_window_data() { add_groups(); }
    void the_window()
    {
        QFETCH(Group, group);
        const Expected& e = expected(group);
        // Effects captures clipboard writes for the whole test; the editor is opened while it
        // exists.
        Effects effects;
        screens::slot_editor::Editor* editor = open_editor(group, texts_for(group, "Name", "v"));
        QVERIFY(editor);
        QWidget* w = editor->window;
        QCOMPARE(w->windowTitle(), e.title);
        QCOMPARE(w->size(), e.size);
        QCOMPARE(w->minimumSize(), e.size);
        QCOMPARE(w->maximumSize(), e.size);
        // The editor is a child of the main window, not a top-level window of its own.
        QCOMPARE(w->parentWidget(), main().window_main.data());

        // The decorative line is made first, so everything else lies above it.
        QCOMPARE(editor->line->pos(), e.line_at);
        // Qt stacks later siblings above earlier ones, so being the first direct child keeps the
        // line under every other widget.
        QCOMPARE(w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).first(), editor->line);
        QCOMPARE(editor->heading->text(), e.heading);
        QCOMPARE(editor->heading->y(), 0);
        // Centring test with one pixel of rounding: the heading's centre x must be within 1 of the
        // window's half width, 237 for a 475-pixel window.
        QVERIFY(qAbs(editor->heading->x() + editor->heading->width() / 2 - e.size.width() / 2) <= 1);
        QCOMPARE(editor->heading->font().pointSize(), 20);
        QCOMPARE(editor->about_icon->pos(), QPoint(440, 0));

        QStringList labels;
        QList<QPoint> label_at;
        for (const QLabel* l : editor->labels) {
            labels << l->text();
            label_at << l->pos();
        }
        QCOMPARE(labels, e.labels);
        QCOMPARE(label_at, e.label_at);
        // The feature-name label is white and the note under it orange, read from the polished
        // palette.
        QCOMPARE(text_colour(editor->labels[0]), app::look::white);
        QCOMPARE(text_colour(editor->labels[1]), app::look::orange);

        QCOMPARE(int(editor->entries.size()), e.entry_y.size());
        for (int i = 0; i < e.entry_y.size(); ++i) {
            QLineEdit* entry = editor->entries[std::size_t(i)];
            QCOMPARE(entry->pos(), QPoint(130, e.entry_y[i]));
            const int cw = app::look::char_width(entry->font());
            // For example, with a 7-pixel character width a 20-character entry must be 140 to 153
            // pixels wide.
            QVERIFY(entry->width() >= e.entry_chars[i] * cw && entry->width() < (e.entry_chars[i] + 2) * cw);
            // Only the masked index uses password echo; every other entry shows its text.
            QCOMPARE(entry->echoMode(), i == e.masked ? QLineEdit::Password : QLineEdit::Normal);
            QPushButton* copy = editor->copy_buttons[std::size_t(i)];
            // A missing copy button and a table x of 0 both compare as the null point, so the
            // feature name passes only when it has no button.
            QCOMPARE(copy ? copy->pos() : QPoint(),
                     e.copy_x[i] ? QPoint(e.copy_x[i], e.entry_y[i]) : QPoint());
        }
        QCOMPARE(editor->storage_save_button->text(), QString("Save"));
        QCOMPARE(editor->storage_save_button->pos(), QPoint(30, e.buttons_y));
        QCOMPARE(editor->storage_clear_button->text(), QString("Clear"));
        QCOMPARE(editor->storage_clear_button->pos(), QPoint(180, e.buttons_y));
        QCOMPARE(editor->storage_exit_button->text(), QString("Exit"));
        QCOMPARE(editor->storage_exit_button->pos(), QPoint(330, e.buttons_y));
        // Each action button must change to the hover background on enter and back on leave.
        for (QPushButton* b :
             {editor->storage_save_button, editor->storage_clear_button, editor->storage_exit_button}) {
            QCOMPARE(app::look::colours_of(b).background, app::look::action_background);
            hover(b, true);
            QCOMPARE(app::look::colours_of(b).background, app::look::action_hover);
            hover(b, false);
            QCOMPARE(app::look::colours_of(b).background, app::look::action_background);
        }
        // Without the feature name's focus the window holds the focus itself.
        QCOMPARE(w->focusWidget(), e.feature_focus ? static_cast<QWidget*>(editor->entries[0]) : w);
    }

    void copy_buttons_show_the_button_colour_under_their_picture_data() { add_groups(); }
    // The copy button's picture must leave the palette's button colour visible beneath it. Black
    // is ruled out first so the pixel test can tell that colour from black.
    void copy_buttons_show_the_button_colour_under_their_picture()
    {
        QFETCH(Group, group);
        Effects effects;
        screens::slot_editor::Editor* editor = open_editor(group, texts_for(group, "Name", "v"));
        const QColor button_colour = QApplication::palette().color(QPalette::Button);
        QVERIFY(button_colour != app::look::black);
        int seen = 0;
        for (QPushButton* copy : editor->copy_buttons)
            if (copy) {
                QCOMPARE(pixel(editor->window, under_the_copy_picture(copy)), button_colour);
                ++seen;
            }
        // Counting the buttons found proves every field after the feature name has a copy button.
        QCOMPARE(seen, field_count(group));
    }

    // Only the password editor gives its two reference labels, indices 4 and 5, their own colours.
    void the_password_editor_colours_its_reference_labels()
    {
        Effects effects;
        screens::slot_editor::Editor* editor = open_editor(Group::password);
        QCOMPARE(text_colour(editor->labels[4]), QColor("#FFB6C1"));
        QCOMPARE(text_colour(editor->labels[5]), QColor("#61f2ff"));
    }

    void copy_gives_the_opening_value_data() { add_groups(); }
    // Copy must give the text the slot held when the editor opened, not what the entry shows now.
    void copy_gives_the_opening_value()
    {
        QFETCH(Group, group);
        QStringList opening = texts_for(group, "Name", "secret ");
        // Index 2 opens empty, so its copy button must put an empty text on the clipboard.
        opening[2] = ""; // a field that opened empty copies the empty text
        Effects effects;
        screens::slot_editor::Editor* editor = open_editor(group, opening);
        QCOMPARE(editor->texts(), opening);
        const QStringList copied = opening.mid(1);

        // Clears the recorder, then presses the copy buttons in entry order, so the result lists
        // one copied text per field.
        auto press_every_copy_button = [&] {
            effects.clipboard.clear();
            for (QPushButton* copy : editor->copy_buttons)
                if (copy)
                    QTest::mouseClick(copy, Qt::LeftButton);
            return effects.clipboard;
        };
        QCOMPARE(press_every_copy_button(), copied);
        // Typing into every entry, and then Clear, must not change what the copy buttons give.
        for (QLineEdit* entry : editor->entries)
            QTest::keyClicks(entry, "typed");
        QCOMPARE(press_every_copy_button(), copied);
        QTest::mouseClick(editor->storage_clear_button, Qt::LeftButton);
        QCOMPARE(press_every_copy_button(), copied);
        QCOMPARE(editor->copy_buttons[0], nullptr); // the feature name has none
    }

    void the_masked_password_copies_its_characters_data()
    {
        QTest::addColumn<Group>("group");
        QTest::addColumn<int>("field");
        QTest::addRow("password") << Group::password << 2;
        QTest::addRow("payment") << Group::payment << 5;
    }
    // Runs for the masked entry of the password and payment editors.
    void the_masked_password_copies_its_characters()
    {
        QFETCH(Group, group);
        QFETCH(int, field);
        QStringList opening = texts_for(group, "Bank", "x");
        // Nine characters, one outside ASCII, so the mask below must show exactly nine stars and
        // the copy must keep the exact text.
        opening[field] = "pa55 wörd";
        Effects effects;
        screens::slot_editor::Editor* editor = open_editor(group, opening);
        QCOMPARE(editor->entries[std::size_t(field)]->displayText(), QString(9, '*'));
        QTest::mouseClick(editor->copy_buttons[std::size_t(field)], Qt::LeftButton);
        QCOMPARE(effects.clipboard, QStringList{"pa55 wörd"});
    }

    // Checks the MIME data placed on the system clipboard, not the recorder's list.
    void the_clipboard_is_marked_secret()
    {
        Boxes boxes;
        Effects effects;
        screens::slot_editor::Editor* editor =
            open_editor(Group::password, {"Mail", "ada@x", "hunter2", "", ""});
        // The real clipboard, without the recorder.
        const auto real_clipboard = app::clipboard::hook().set(nullptr);
        QClipboard* board = QGuiApplication::clipboard();
        board->clear();
        QTest::mouseClick(editor->copy_buttons[2], Qt::LeftButton);
        const QMimeData* data = board->mimeData();
        // On a platform without a clipboard the data comes back empty, and the test skips rather
        // than fails.
        if (!data || !data->hasText())
            QSKIP("this platform keeps no clipboard");
        QCOMPARE(data->text(), QString("hunter2"));
        // The hint that clipboard managers read to keep a copied password out of their history;
        // plain text must still be offered beside it.
        QCOMPARE(data->data("x-kde-passwordManagerHint"), QByteArray("secret"));
        QVERIFY(data->formats().contains("text/plain"));
    }

    void a_long_text_opens_copies_and_saves_back_whole_data() { add_groups(); }
    // A field must open, copy and save texts far beyond a line edit's usual limit without cutting
    // them.
    void a_long_text_opens_copies_and_saves_back_whole()
    {
        QFETCH(Group, group);
        // Longer than a one-line field of the toolkit holds unless told otherwise,
        // and different in every field, up to its last character.
        QStringList opening;
        // Field i gets 100000 copies of letter 'a'+i and then i, e.g. field 0 is 100000 a's and
        // then "0", so truncation or swapped fields change the end.
        for (int i = 0; i <= field_count(group); ++i)
            opening << QString(100000, QChar('a' + i)) + QString::number(i);
        Effects effects;
        Boxes boxes;
        screens::slot_editor::Editor* editor = open_editor(group, opening);
        auto lengths = [](const QStringList& texts) {
            QList<qsizetype> list;
            for (const QString& t : texts)
                list << t.size();
            return list;
        };
        // Lengths are compared first so a failure prints short numbers. The full comparisons use
        // QVERIFY to avoid printing 100000-character texts.
        QCOMPARE(lengths(editor->texts()), lengths(opening));
        QVERIFY(editor->texts() == opening);
        for (QPushButton* copy : editor->copy_buttons)
            if (copy)
                QTest::mouseClick(copy, Qt::LeftButton);
        QCOMPARE(lengths(effects.clipboard), lengths(opening.mid(1)));
        QVERIFY(effects.clipboard == opening.mid(1));
        QTest::mouseClick(editor->storage_save_button, Qt::LeftButton);
        settle();
        QCOMPARE(boxes.shown(), QStringList{success});
        QVERIFY(stored(group) == quoted(opening));
    }

    void clear_then_save_stores_the_marker_and_empty_texts_data() { add_groups(); }
    // Clear fills the editor with the "empty" marker and blank fields, and stores nothing until
    // Save.
    void clear_then_save_stores_the_marker_and_empty_texts()
    {
        QFETCH(Group, group);
        const QStringList opening = texts_for(group, "Name", "v");
        Effects effects;
        Boxes boxes;
        screens::slot_editor::Editor* editor = open_editor(group, opening);
        QTest::mouseClick(editor->storage_clear_button, Qt::LeftButton);
        QCOMPARE(editor->texts(), blank_texts(group, "empty"));
        // Clear also moves the focus to the feature-name entry.
        QCOMPARE(editor->window->focusWidget(), editor->entries[0]);
        QCOMPARE(stored(group), quoted(opening)); // nothing stored until Save
        QTest::mouseClick(editor->storage_save_button, Qt::LeftButton);
        settle();
        QCOMPARE(boxes.shown(), QStringList{success});
        QStringList cleared{"'empty'"};
        for (int i = 0; i < field_count(group); ++i)
            cleared << "''";
        QCOMPARE(stored(group), cleared);
        // After the save the button shows the marker in red, and the editor has closed.
        QCOMPARE(label_of(group), QString("empty"));
        QCOMPARE(app::look::colours_of(main().slot_button(expected(group).slot)).text, app::look::red);
        QVERIFY(open_editors(group).empty());
    }

    // A real name makes the slot button green; a name beginning with "empty", or an empty name,
    // makes it red.
    void a_save_relabels_its_own_group_only_data()
    {
        QTest::addColumn<Group>("group");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("colour");
        for (Group g : storage::all_groups) {
            const char* tag = group_name(g);
            QTest::addRow("%s, a name", tag) << g << "My bank"
                                             << "#008000";
            QTest::addRow("%s, begins with the marker", tag) << g << "empty but filled"
                                                             << "#ff0000";
            QTest::addRow("%s, empty text", tag) << g << ""
                                                 << "#ff0000";
        }
    }
    // A save must relabel and recolour only its own group's buttons, and reopening must treat a
    // name that starts with "empty" as an empty slot.
    void a_save_relabels_its_own_group_only()
    {
        QFETCH(Group, group);
        QFETCH(QString, name);
        QFETCH(QString, colour);
        Effects effects;
        Boxes boxes;
        screens::slot_editor::Editor* editor = open_editor(group);
        // Names written behind the window's back show only when their group is read again.
        for (Group other : storage::all_groups)
            write_slot("ada", other, storage::slot_id(other, 1), {"behind"});
        const QStringList typed = texts_for(group, name, "filled ");
        set_texts(editor, typed);
        QTest::mouseClick(editor->storage_save_button, Qt::LeftButton);
        settle();
        QCOMPARE(stored(group), quoted(typed));
        QCOMPARE(label_of(group), name);
        QCOMPARE(app::look::colours_of(main().slot_button(expected(group).slot)).text.name(), colour);
        // Only the saved group was read again, so only its slot 1 button shows "behind".
        for (Group other : storage::all_groups)
            QCOMPARE(main().slot_button(QString::fromStdString(storage::slot_id(other, 1)))->text(),
                     QString(other == group ? "behind" : "empty"));

        // Opening the slot again: a name that begins with the marker warns and blanks the rest.
        boxes.clear();
        show_slot(group, expected(group).slot);
        // A name starting with the marker shows one warning box on reopening and opens with the
        // other fields blank.
        const bool blank = name.startsWith("empty");
        QCOMPARE(boxes.shown().size(), blank ? 1 : 0);
        QCOMPARE(open_editors(group).back()->texts(), blank ? blank_texts(group, name) : typed);
    }

    // Card number (payment field 1) and pin code (address field 6) are numeric columns. A text
    // that reads as a number, after trimming surrounding blanks, is stored as a number: "007"
    // becomes 7, " 42 " becomes 42, "12.50" becomes 12.5, and twenty nines become 1e+20. A text
    // with an inner blank, or an empty text, stays quoted text. Expiry date and user name are text
    // columns, so "007" keeps its zeros there.
    void integer_columns_keep_numbers_as_numbers_data()
    {
        QTest::addColumn<Group>("group");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored_as");
        QTest::addColumn<QString>("reopened");
        QTest::addRow("card number 007") << Group::payment << 1 << "007"
                                         << "7"
                                         << "7";
        QTest::addRow("card number with blanks inside") << Group::payment << 1 << "12 34"
                                                        << "'12 34'"
                                                        << "12 34";
        QTest::addRow("card number with blanks around") << Group::payment << 1 << " 42 "
                                                        << "42"
                                                        << "42";
        QTest::addRow("card number 12.50") << Group::payment << 1 << "12.50"
                                           << "12.5"
                                           << "12.5";
        QTest::addRow("card number too long") << Group::payment << 1 << "99999999999999999999"
                                              << "1e+20"
                                              << "1e+20";
        QTest::addRow("card number empty") << Group::payment << 1 << ""
                                           << "''"
                                           << "";
        QTest::addRow("expiry date 007 is text") << Group::payment << 3 << "007"
                                                 << "'007'"
                                                 << "007";
        QTest::addRow("pin code 007") << Group::address << 6 << "007"
                                      << "7"
                                      << "7";
        QTest::addRow("pin code 12 34") << Group::address << 6 << "12 34"
                                        << "'12 34'"
                                        << "12 34";
        QTest::addRow("password user name 007 is text") << Group::password << 1 << "007"
                                                        << "'007'"
                                                        << "007";
    }
    // Saves one field and reads it back twice, as stored and as the reopened editor shows it.
    void integer_columns_keep_numbers_as_numbers()
    {
        QFETCH(Group, group);
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(QString, stored_as);
        QFETCH(QString, reopened);
        Effects effects;
        Boxes boxes;
        screens::slot_editor::Editor* editor = open_editor(group);
        // A non-empty feature name, so the row is saved as a named slot.
        editor->entries[0]->setText("Card");
        editor->entries[std::size_t(field)]->setText(typed);
        QTest::mouseClick(editor->storage_save_button, Qt::LeftButton);
        settle();
        QCOMPARE(stored(group).at(field), stored_as);
        show_slot(group, expected(group).slot);
        QCOMPARE(open_editors(group).back()->texts().at(field), reopened);
    }

    // Each group is also run for a user name holding both quote kinds and a leading dash.
    void hostile_texts_are_stored_exactly_data()
    {
        QTest::addColumn<Group>("group");
        QTest::addColumn<QString>("user");
        for (Group g : storage::all_groups) {
            const char* tag = group_name(g);
            QTest::addRow("%s, plain user", tag) << g << "ada";
            QTest::addRow("%s, quotes in the user name", tag) << g << "o\"ne'il -x";
        }
    }
    // Texts with SQL quotes, statements, parameter markers and the word NULL must be stored
    // exactly as typed, and no other row or table may change.
    void hostile_texts_are_stored_exactly()
    {
        QFETCH(Group, group);
        QFETCH(QString, user);
        const QStringList hostile{"x'); DROP TABLE \"ada_password\"; --",
                                  "\"quoted\" 'both'",
                                  "fe_name = 'x', val_no = 'data_1'",
                                  "?1 ?2 :name @v $x",
                                  QString("tab\there ünïcödé 🔑 ") + QString(5000, 'z'),
                                  "; ; ;",
                                  "NULL"};
        // "ada" already exists from init(); any other user needs an account before signing in.
        if (user != "ada")
            add_account(user.toStdString(), "pw");
        Effects effects;
        Boxes boxes;
        screens::call_main(user, "Someone");
        show_slot(group, expected(group).slot);
        screens::slot_editor::Editor* editor = open_editors(group).back();
        // Boxes from opening are forgotten, so only the save's boxes are checked.
        boxes.clear();
        // Uses as many of the seven texts as the group has entries: five for password, six for
        // payment, all seven for address.
        const QStringList typed = hostile.mid(0, field_count(group) + 1);
        set_texts(editor, typed);
        QTest::mouseClick(editor->storage_save_button, Qt::LeftButton);
        settle();
        QCOMPARE(boxes.shown(), QStringList{success});
        QCOMPARE(stored_slot(user.toStdString(), group, expected(group).slot.toStdString()), quoted(typed));
        // Every other slot and table is as it was.
        storage::Connection db;
        // The test expects ada's password table to hold 48 rows named "empty", one fewer only when
        // this run saved ada's own password slot. This shows the DROP text ran as data.
        QCOMPARE(db.query("SELECT count(*) FROM \"ada_password\" WHERE fe_name = 'empty'").at(0).text(0),
                 std::string(group == Group::password && user == "ada" ? "47" : "48"));
        // Exactly one row carries the slot id, so the save updated its row and added none. The
        // slot id goes in as a bound parameter.
        QCOMPARE(db.query("SELECT count(*) FROM " + storage::vault_table(user.toStdString(), group) +
                              " WHERE val_no = ?",
                          {expected(group).slot.toStdString()})
                     .at(0)
                     .text(0),
                 std::string("1"));
    }

    void a_failed_save_keeps_the_editor_and_stores_nothing_data()
    {
        QTest::addColumn<Group>("group");
        QTest::addColumn<bool>("locked"); // otherwise the vault table is missing
        for (Group g : storage::all_groups) {
            const char* tag = group_name(g);
            QTest::addRow("%s, file locked", tag) << g << true;
            QTest::addRow("%s, table missing", tag) << g << false;
        }
    }
    // A save that fails must show no box, keep the editor open with its typed texts, and leave the
    // stored row and the label unchanged.
    void a_failed_save_keeps_the_editor_and_stores_nothing()
    {
        QFETCH(Group, group);
        QFETCH(bool, locked);
        const QStringList opening = texts_for(group, "Old", "old ");
        Effects effects;
        Boxes boxes;
        screens::slot_editor::Editor* editor = open_editor(group, opening);
        const QStringList typed = texts_for(group, "New", "typed ");
        set_texts(editor, typed);
        auto other = std::make_unique<storage::Connection>();
        std::optional<storage::Transaction> holding;
        if (locked) {
            // The open transaction plus a write that changes nothing gives the other connection
            // the write lock, so the editor's save meets "database is locked".
            holding.emplace(*other);
            other->exec("UPDATE users_data SET first_name = first_name");
        } else {
            // Renaming the vault table makes the save fail with "no such table"; it is renamed
            // back further down.
            other->exec("ALTER TABLE " + storage::vault_table("ada", group) + " RENAME TO kept");
        }
        // The table name in the expected error is the user name followed by the group's table
        // suffix.
        const QString table = QString::fromStdString("ada" + std::string(storage::shape(group).table_suffix));
        const QString error = locked ? "database is locked" : "no such table: " + table;
        {
            Captured_Output out;
            Captured_Errors errors;
            QTest::mouseClick(editor->storage_save_button, Qt::LeftButton);
            settle();
            // The payment editor handles the error with a line on standard
            // output; the other two end the action, which reports it.
            if (group == Group::payment) {
                QCOMPARE(QString::fromStdString(out.text()), error + "\n");
                QCOMPARE(errors.text(), QString());
            } else {
                QCOMPARE(QString::fromStdString(out.text()), QString());
                QCOMPARE(errors.text(), "vaultwell: save: " + error + "\n");
            }
        }
        QCOMPARE(boxes.shown(), QStringList{});
        QCOMPARE(open_editors(group).size(), std::size_t(1));
        QCOMPARE(editor->texts(), typed);
        QCOMPARE(label_of(group), QString("Old"));
        // The table is restored and the lock released before reading, so stored() can show the
        // untouched row.
        if (!locked)
            other->exec("ALTER TABLE kept RENAME TO " + storage::vault_table("ada", group));
        holding.reset();
        other.reset();
        QCOMPARE(stored(group), quoted(opening));

        // Once the cause is gone, Save works.
        QTest::mouseClick(editor->storage_save_button, Qt::LeftButton);
        settle();
        QCOMPARE(boxes.shown(), QStringList{success});
        QCOMPARE(stored(group), quoted(typed));
        QCOMPARE(label_of(group), QString("New"));
        QVERIFY(open_editors(group).empty());
    }

    void the_row_is_committed_only_after_success_is_dismissed_data() { add_groups(); }
    // While the Success box is open the new row is not yet visible to other connections, and they
    // cannot write. After the box is dismissed the row and the label are updated.
    void the_row_is_committed_only_after_success_is_dismissed()
    {
        QFETCH(Group, group);
        const QStringList opening = texts_for(group, "Old", "old ");
        Effects effects;
        Boxes boxes;
        screens::slot_editor::Editor* editor = open_editor(group, opening);
        const QStringList typed = texts_for(group, "New", "new ");
        set_texts(editor, typed);
        QStringList seen_while_open;
        QString write_while_open = "succeeded";
        QString label_while_open;
        // on_box runs while the box is shown: it reads the row and the label, and tries a write
        // through a second connection.
        boxes.on_box = [&](const app::message_box::Box&) {
            seen_while_open = stored(group);
            label_while_open = label_of(group);
            try {
                storage::Connection other;
                other.exec("UPDATE users_data SET first_name = 'Eve'");
            } catch (const storage::Error& e) {
                write_while_open = QString::fromStdString(e.reason());
            }
        };
        QTest::mouseClick(editor->storage_save_button, Qt::LeftButton);
        settle();
        QCOMPARE(boxes.shown(), QStringList{success});
        QCOMPARE(seen_while_open, quoted(opening));
        // The second connection's write fails, so the save still holds the database's write lock
        // while the box is open.
        QCOMPARE(write_while_open, QString("database is locked"));
        QCOMPARE(label_while_open, QString("Old"));
        QCOMPARE(stored(group), quoted(typed));
        QCOMPARE(label_of(group), QString("New"));
        QVERIFY(open_editors(group).empty());
    }

    // A sync engine renames the other machine's version over database.db while
    // "Success" is open: the change is not written over that version unasked,
    // the user is told, and the editor keeps the texts for another Save.
    void a_file_replaced_while_success_is_open_is_told_data() { add_groups(); }
    // While the Success box is open, database.db is replaced by a copy holding another version of
    // the slot. The save must then store nothing, say so, and keep the typed texts.
    void a_file_replaced_while_success_is_open_is_told()
    {
        QFETCH(Group, group);
        namespace fs = std::filesystem;
        const std::string slot = expected(group).slot.toStdString();
        const QStringList opening = texts_for(group, "Old", "old ");
        const QStringList theirs = texts_for(group, "Theirs", "their ");
        Effects effects;
        Boxes boxes;
        screens::slot_editor::Editor* editor = open_editor(group, opening);
        // The copy is made after the editor opens, then given "theirs" and committed, so the file
        // that replaces database.db differs from what the editor read.
        fs::copy_file("database.db", "other.db");
        {
            storage::Connection other("other.db");
            storage::Transaction transaction(other);
            storage::save_slot(other, "ada", group, slot, values_of_texts(theirs));
            transaction.commit();
        }
        const QStringList typed = texts_for(group, "New", "new ");
        set_texts(editor, typed);
        bool renamed = false;
        boxes.on_box = [&](const app::message_box::Box&) {
            // std::exchange makes the rename happen only on the first box, the Success box, not on
            // the error box that follows.
            if (!std::exchange(renamed, true))
                fs::rename("other.db", "database.db");
        };
        {
            Captured_Output out;
            QTest::mouseClick(editor->storage_save_button, Qt::LeftButton);
            settle();
            // Besides the box, a line saying the change was not stored is printed on standard
            // output.
            QVERIFY(out.text().find("the change was not stored") != std::string::npos);
        }
        const QString told = "error | Not Saved | database.db was replaced by another copy (from a sync "
                             "engine?) while the Success box was open, so your change was not stored. The "
                             "editor keeps what you typed: press Save to store it in the new copy.";
        QCOMPARE(boxes.shown(), (QStringList{success, told}));
        // The slot and the label now show the replacing file's version.
        QCOMPARE(stored(group), quoted(theirs));
        QCOMPARE(label_of(group), QString("Theirs"));
        QCOMPARE(open_editors(group).size(), std::size_t(1));
        QCOMPARE(editor->texts(), typed);

        // Saved again, the texts go into the file now under the name.
        boxes.clear();
        // The next Save writes into the file now named database.db.
        QTest::mouseClick(editor->storage_save_button, Qt::LeftButton);
        settle();
        QCOMPARE(boxes.shown(), QStringList{success});
        QCOMPARE(stored(group), quoted(typed));
        QCOMPARE(label_of(group), QString("New"));
        QVERIFY(open_editors(group).empty());
    }

    void leaving_without_save_stores_nothing_data()
    {
        QTest::addColumn<Group>("group");
        QTest::addColumn<bool>("exit_button"); // otherwise the window's close button
        for (Group g : storage::all_groups) {
            const char* tag = group_name(g);
            QTest::addRow("%s, Exit", tag) << g << true;
            QTest::addRow("%s, close button", tag) << g << false;
        }
    }
    // Exit and the window's close button both close the editor without storing or asking, leaving
    // only the main window.
    void leaving_without_save_stores_nothing()
    {
        QFETCH(Group, group);
        QFETCH(bool, exit_button);
        const QStringList opening = texts_for(group, "Old", "old ");
        Effects effects;
        Boxes boxes;
        screens::slot_editor::Editor* editor = open_editor(group, opening);
        set_texts(editor, texts_for(group, "New", "new "));
        if (exit_button)
            QTest::mouseClick(editor->storage_exit_button, Qt::LeftButton);
        else
            editor->window->close();
        settle();
        QVERIFY(open_editors(group).empty());
        QCOMPARE(visible_windows(), QStringList{"Lockmere"});
        QCOMPARE(boxes.shown(), QStringList{});
        QCOMPARE(stored(group), quoted(opening));
        QCOMPARE(label_of(group), QString("Old"));
    }

    void of_two_editors_of_one_slot_the_later_save_wins_data() { add_groups(); }
    // Two editors of one slot in the same program: each Save succeeds, and the one pressed last
    // decides the stored row.
    void of_two_editors_of_one_slot_the_later_save_wins()
    {
        QFETCH(Group, group);
        Effects effects;
        Boxes boxes;
        screens::slot_editor::Editor* first = open_editor(group, texts_for(group, "Old", "old "));
        show_slot(group, expected(group).slot);
        // Showing the slot again opens a second editor instead of reusing the first.
        screens::slot_editor::Editor* second = open_editors(group).back();
        QVERIFY(first != second);
        set_texts(first, texts_for(group, "First", "first "));
        set_texts(second, texts_for(group, "Second", "second "));
        QTest::mouseClick(second->storage_save_button, Qt::LeftButton);
        // The row is stored on the click itself, before settle().
        QCOMPARE(stored(group), quoted(texts_for(group, "Second", "second ")));
        QTest::mouseClick(first->storage_save_button, Qt::LeftButton);
        settle();
        QCOMPARE(stored(group), quoted(texts_for(group, "First", "first ")));
        QCOMPARE(label_of(group), QString("First"));
        // The first editor's save over the second's change shows Success, not the
        // changed-elsewhere box.
        QCOMPARE(boxes.shown(), (QStringList{success, success}));
    }

    // Another program changes the slot while its editor is open: Save stores
    // nothing over that change and says so, the editor keeps what was typed,
    // and a second Save stores it.
    void a_change_made_elsewhere_is_not_saved_over_data()
    {
        QTest::addColumn<Group>("group");
        // In a named slot the row index to change; 0 is the feature name and field_count is the
        // last field.
        QTest::addColumn<bool>("opened_empty"); // the editor opened an empty slot, which the other names
        QTest::addColumn<int>("field");         // the field the other program changes in a named slot
        for (Group g : storage::all_groups) {
            const char* tag = group_name(g);
            QTest::addRow("%s, an empty slot named meanwhile", tag) << g << true << 0;
            QTest::addRow("%s, the feature name changed", tag) << g << false << 0;
            QTest::addRow("%s, the last field changed", tag) << g << false << field_count(g);
        }
    }
    // When the row differs from what the editor read, Save stores nothing, shows the
    // changed-elsewhere box, and updates the label to the other version. The next Save then stores
    // the typed texts.
    void a_change_made_elsewhere_is_not_saved_over()
    {
        QFETCH(Group, group);
        QFETCH(bool, opened_empty);
        QFETCH(int, field);
        Effects effects;
        Boxes boxes;
        const QStringList opening = texts_for(group, "Old", "old ");
        screens::slot_editor::Editor* editor = open_editor(group, opened_empty ? QStringList() : opening);
        // In the empty-slot case the other program writes a full new row; otherwise it writes the
        // opening texts with one field replaced.
        QStringList theirs = opened_empty ? texts_for(group, "FromCLI", "cli ") : opening;
        theirs[field] = "theirs";
        save_elsewhere(group, theirs);
        const QStringList typed = texts_for(group, "Mail", "typed ");
        set_texts(editor, typed);
        boxes.clear();
        QString write_while_open = "not tried";
        boxes.on_box = [&](const app::message_box::Box&) {
            try {
                storage::Connection other;
                other.exec("UPDATE users_data SET first_name = first_name");
                write_while_open = "succeeded";
            } catch (const storage::Error& e) {
                write_while_open = QString::fromStdString(e.reason());
            }
        };
        QTest::mouseClick(editor->storage_save_button, Qt::LeftButton);
        settle();
        QCOMPARE(boxes.shown(), QStringList{changed_elsewhere});
        QCOMPARE(write_while_open, QString("succeeded")); // the box holds no lock
        QCOMPARE(stored(group), quoted(theirs));
        // The main window has re-read the slot, so the button shows the other program's feature
        // name.
        QCOMPARE(label_of(group), theirs[0]);
        QCOMPARE(open_editors(group).size(), std::size_t(1));
        QCOMPARE(editor->texts(), typed);

        // The change is seen now, so Save stores over it.
        boxes.clear();
        // The write probe is dropped so the second save shows only its Success box.
        boxes.on_box = {};
        QTest::mouseClick(editor->storage_save_button, Qt::LeftButton);
        settle();
        QCOMPARE(boxes.shown(), QStringList{success});
        QCOMPARE(stored(group), quoted(typed));
        QCOMPARE(label_of(group), QString("Mail"));
        QVERIFY(open_editors(group).empty());
    }

    // A change that loses nothing when saved over is no reason to stop.
    void a_write_elsewhere_that_changes_nothing_or_stores_the_same_saves_data()
    {
        QTest::addColumn<Group>("group");
        QTest::addColumn<bool>("same_as_typed"); // otherwise the row is written back as it was
        for (Group g : storage::all_groups) {
            const char* tag = group_name(g);
            QTest::addRow("%s, written back unchanged", tag) << g << false;
            QTest::addRow("%s, changed to what is typed", tag) << g << true;
        }
    }
    // A write elsewhere that leaves the row as the editor read it, or that stores exactly the
    // typed texts, lets Save go through with Success.
    void a_write_elsewhere_that_changes_nothing_or_stores_the_same_saves()
    {
        QFETCH(Group, group);
        QFETCH(bool, same_as_typed);
        Effects effects;
        Boxes boxes;
        const QStringList opening = texts_for(group, "Old", "old ");
        screens::slot_editor::Editor* editor = open_editor(group, opening);
        const QStringList typed = texts_for(group, "New", "new ");
        save_elsewhere(group, same_as_typed ? typed : opening);
        set_texts(editor, typed);
        QTest::mouseClick(editor->storage_save_button, Qt::LeftButton);
        settle();
        QCOMPARE(boxes.shown(), QStringList{success});
        QCOMPARE(stored(group), quoted(typed));
        QVERIFY(open_editors(group).empty());
    }

    // Told once, the editor has seen that change only: a further change
    // elsewhere stops the next Save again.
    void a_second_change_elsewhere_is_told_again()
    {
        // Each change elsewhere is told once: after the first box the editor treats only that
        // version as seen.
        const Group group = Group::password;
        Effects effects;
        Boxes boxes;
        screens::slot_editor::Editor* editor = open_editor(group, texts_for(group, "Old", "old "));
        set_texts(editor, texts_for(group, "Mine", "mine "));
        save_elsewhere(group, texts_for(group, "First", "first "));
        // The first Save meets the "First" change and is told; the second Save meets the later
        // "Second" change and is told again.
        QTest::mouseClick(editor->storage_save_button, Qt::LeftButton);
        save_elsewhere(group, texts_for(group, "Second", "second "));
        QTest::mouseClick(editor->storage_save_button, Qt::LeftButton);
        settle();
        QCOMPARE(boxes.shown(), (QStringList{changed_elsewhere, changed_elsewhere}));
        QCOMPARE(stored(group), quoted(texts_for(group, "Second", "second ")));
        // Nothing has changed since the last box, so the third Save stores the typed texts.
        QTest::mouseClick(editor->storage_save_button, Qt::LeftButton);
        settle();
        QCOMPARE(stored(group), quoted(texts_for(group, "Mine", "mine ")));
        QCOMPARE(boxes.shown(), (QStringList{changed_elsewhere, changed_elsewhere, success}));
    }

    // The About window opened from an editor stays open after that editor closes on a successful
    // save.
    void an_about_window_outlives_the_editor_it_came_from()
    {
        Effects effects;
        Boxes boxes;
        screens::slot_editor::Editor* editor = open_editor(Group::address);
        QTest::mouseClick(editor->about_icon, Qt::LeftButton);
        QTest::mouseClick(editor->storage_save_button, Qt::LeftButton);
        settle();
        QCOMPARE(visible_windows(), (QStringList{"About", "Lockmere"}));
    }

    // Opens each editor window directly with a slot id and its texts, then calls the class methods
    // instead of pressing buttons.
    void the_operations_of_each_class()
    {
        Effects effects;
        Boxes boxes;
        screens::call_main("ada", "Ada Lovelace");
        auto* password =
            app::windows::open<screens::Password_Window>("ada", "data_9", "empty", "", "", "", "");
        password->update_password_data("Mail", "u", "p", "r1", "r2");
        auto* payment = app::windows::open<screens::Payment_Window>(
            "ada", "payment_options_4", "empty", QString(), QString(), QString(), QString(), QString());
        // Null strings for the fields open as empty texts, not absent ones.
        QCOMPARE(payment->editor.texts(), (QStringList{"empty", "", "", "", "", ""}));
        payment->update_payment_data("Visa", "4111", "A", "12/30", "u", "p");
        // Opened with a name, then cleared, then saved with get_data, so the stored row is the
        // marker and blanks.
        auto* address = app::windows::open<screens::Address_Window>("ada", "address_box_3", "Home", "1", "2",
                                                                    "c", "d", "s", "9");
        address->clear();
        address->get_data();
        settle();
        QCOMPARE(stored_slot("ada", Group::password, "data_9"),
                 (QStringList{"'Mail'", "'u'", "'p'", "'r1'", "'r2'"}));
        // The payment card number "4111" is stored without quotes as a number column; the other
        // fields are quoted text.
        QCOMPARE(stored_slot("ada", Group::payment, "payment_options_4"),
                 (QStringList{"'Visa'", "4111", "'A'", "'12/30'", "'u'", "'p'"}));
        QCOMPARE(stored_slot("ada", Group::address, "address_box_3"),
                 (QStringList{"'empty'", "''", "''", "''", "''", "''", "''"}));
        QCOMPARE(main().slot_button("data_9")->text(), QString("Mail"));
        QCOMPARE(main().slot_button("payment_options_4")->text(), QString("Visa"));
        // The static copy_data of each class puts its argument on the clipboard, in call order.
        screens::Password_Window::copy_data("one");
        screens::Payment_Window::copy_data("two");
        screens::Address_Window::copy_data("three");
        QCOMPARE(effects.clipboard, (QStringList{"one", "two", "three"}));
        // Every editor opened above has closed after its save, leaving only the main window.
        QCOMPARE(visible_windows(), QStringList{"Lockmere"});
        auto* again =
            app::windows::open<screens::Payment_Window>("ada", "payment_options_4", "x", "", "", "", "", "");
        // exit_window closes without saving, as the Exit button does.
        again->exit_window();
        settle();
        QCOMPARE(visible_windows(), QStringList{"Lockmere"});
    }

private:
    // Owns the current test's work folder; created in init() and reset in cleanup() after the
    // windows close.
    std::unique_ptr<Work_Folder> folder_;
};

// Creates the application object and runs every test slot of the class. The class declares
// Q_OBJECT in this file, so the generated moc file is included here.
QTEST_MAIN(Test_Slot_Editors)
#include "test_slot_editors.moc"
