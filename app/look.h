#pragma once

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

class QApplication;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QWidget;

// The look every window shares: frame, colours, fonts and the named styles.
// Positions are pixels; widths of text widgets are characters of their font.
namespace app::look {

inline constexpr QColor black{0x00, 0x00, 0x00};
inline constexpr QColor white{0xFF, 0xFF, 0xFF};
inline constexpr QColor orange{0xFF, 0xA5, 0x00};
inline constexpr QColor red{0xFF, 0x00, 0x00};
inline constexpr QColor green{0x00, 0x80, 0x00};
inline constexpr QColor light_green{0x90, 0xEE, 0x90};
inline constexpr QColor light_blue{0xAD, 0xD8, 0xE6};
inline constexpr QColor sky_blue{0x87, 0xCE, 0xEB};
inline constexpr QColor pink{0xFF, 0xC0, 0xCB};
inline constexpr QColor gold{0xFF, 0xD7, 0x00};
inline constexpr QColor entry_background{0xC0, 0xC0, 0xC0};
inline constexpr QColor action_background{0xf1, 0xf5, 0xe0};
inline constexpr QColor action_hover{0xa3, 0xff, 0xb3};
// The first security question's labels, and other pink field labels.
inline constexpr QColor light_pink{0xFF, 0xB6, 0xC1};
// The second security question's labels.
inline constexpr QColor pale_green{0x98, 0xFB, 0x98};
inline constexpr QColor bright_cyan{0x61, 0xF2, 0xFF};
// Slot buttons of the main window: passwords, payments.
inline constexpr QColor khaki{0xD9, 0xD8, 0x9A};
inline constexpr QColor pink_lavender{0xFD, 0xCC, 0xFF};
// The main window's Generate a Password button, and under the pointer.
inline constexpr QColor mint_green{0x80, 0xFF, 0x84};
inline constexpr QColor navy_blue{0x00, 0x06, 0x75};
inline constexpr QColor blush_pink{0xFF, 0xC9, 0xE2};
inline constexpr QColor indigo{0x19, 0x00, 0x54};
// The generator's options, from the weakest alphabet to the strongest.
inline constexpr QColor coral_red{0xFF, 0x52, 0x52};
inline constexpr QColor amber{0xF5, 0x93, 0x00};
inline constexpr QColor lime{0xA2, 0xFF, 0x00};
inline constexpr QColor emerald{0x00, 0xA6, 0x3A};

enum Style
{
    plain = 0,
    bold = 1,
    underline = 2
};

struct Font
{
    QString family;
    int points;
    int styles = plain;
    bool operator==(const Font&) const = default;
};

struct Colours
{
    QColor background;
    QColor text;
};

enum class Relief
{
    flat,
    groove,
    raised
};

// The families the windows name are passed as written; these register the
// installed stand-ins for them. Call once, after the application is made.
void install(QApplication& app);

// Title, fixed size, black background and the program icon.
void frame(QWidget* window, const QString& title, QSize size);

QLabel* heading(QWidget* window, const QString& text, Font font);
QLabel* label(QWidget* window, const QString& text, QPoint at, Font font, QColor text_colour,
              QColor background = black);
QLabel* image_label(QWidget* window, const QString& image, QPoint at);
// A label showing text with an image to its left or right.
QLabel* label_with_image(QWidget* window, const QString& text, const QString& image, bool image_left,
                         QPoint at, Font font, QColor text_colour);

QLineEdit* entry_field(QWidget* window, QPoint at, int chars = 20, Font font = {"arial", 12});
QLineEdit* masked_field(QWidget* window, QPoint at, int chars = 20, Font font = {"arial", 12});

// The label of an entry field: arial 12 bold, in its colour on black.
QLabel* field_label(QWidget* window, const QString& text, QPoint at, QColor text_colour = white);
// A label that shows its text as typed, never as markup.
QLabel* plain_label(QWidget* window, const QString& text, QPoint at, Font font, QColor text_colour);
// A one-line field in the toolkit's colours that shows a text it does not let
// the user change.
QLineEdit* read_only_field(QWidget* window, const QString& text, QPoint at, int chars, Font font);
// A flat, read-only white box that shows one line of a stored question, in
// georgia 10; the rest of a long question wraps out of view.
QPlainTextEdit* question_box(QWidget* window, const QString& question, QPoint at);
// A flat multi-line box on black that starts with a text and lets the user
// edit it; its size is counted in characters and lines of its font.
QPlainTextEdit* text_box(QWidget* window, const QString& text, QPoint at, QSize chars_lines, Font font,
                         QColor text_colour);
// An option of a group: Gabriola 17 bold in its colour on black, white while
// the pointer is over it.
QRadioButton* option(QWidget* window, const QString& text, QPoint at, QColor text_colour);
// Whole numbers from minimum to maximum whose arrows stop at both ends; the
// width counts the characters of the text part.
QSpinBox* number_selector(QWidget* window, QPoint at, int chars, int minimum, int maximum);

// Colours while the pointer is over a button; without a text colour the
// button keeps the text colour it has.
struct Hover_Colours
{
    QColor background;
    std::optional<QColor> text;
};

// Every button's handler runs through app::run_action under its action name.
struct Button_Style
{
    Font font;
    Colours colours;
    std::optional<Hover_Colours> hover;
    Relief relief = Relief::raised;
    int chars = 0; // 0: as wide as the text
};
QPushButton* button(QWidget* window, const QString& text, QPoint at, const Button_Style& style,
                    const char* action, std::function<void()> handler);
// name: what the button does, for a screen reader, as the picture says it.
QPushButton* image_button(QWidget* window, const QString& image, const QString& name, QPoint at,
                          Relief relief, std::optional<QColor> background, const char* action,
                          std::function<void()> handler);

// Standard action button: consolas 13 bold, groove, #f1f5e0, #a3ffb3 under the pointer.
QPushButton* action_button(QWidget* window, const QString& text, QPoint at, int chars, const char* action,
                           std::function<void()> handler, bool hover = true);
// Flat white-on-black text button, underlined under the pointer.
QPushButton* link_button(QWidget* window, const QString& text, QPoint at, int points, const char* action,
                         std::function<void()> handler);
QPushButton* about_icon(QWidget* window, QPoint at, std::function<void()> handler);
QPushButton* back_icon(QWidget* window, QPoint at, std::function<void()> handler);
// name: what it copies, as a screen reader announces it ("Copy user name").
QPushButton* copy_button(QWidget* window, QPoint at, const QString& name, std::function<void()> handler);

// The text colour of a button made by button(), for buttons whose colour
// follows their content; the background and its hover stay.
void set_text_colour(QPushButton* button, QColor colour);
Colours colours_of(const QPushButton* button);

// Fonts and widths, for tests and screens that measure.
QFont font(const Font& f);
int char_width(const QFont& font);

} // namespace app::look
