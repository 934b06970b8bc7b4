#include "screens/generate.h"

#include "app/clipboard.h"
#include "app/look.h"
#include "app/message_box.h"
#include "app/passwords.h"
#include "app/windows.h"
#include "screens/about.h"

#include <QButtonGroup>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>

namespace {

const QString no_option_text = QStringLiteral("Sorry an Error Occurred Try Again ");

void paint_option(QRadioButton* option, QColor text)
{
    QPalette palette = option->palette();
    palette.setColor(QPalette::Window, look::black);
    palette.setColor(QPalette::WindowText, text);
    option->setPalette(palette);
    option->setBackgroundRole(QPalette::Window);
    option->setAutoFillBackground(true);
}

// An option's text turns white while the pointer is over it.
class Option_Hover : public QObject
{
public:
    Option_Hover(QRadioButton* option, QColor colour) : QObject(option), colour_(colour) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Enter)
            paint_option(static_cast<QRadioButton*>(watched), look::white);
        else if (event->type() == QEvent::Leave)
            paint_option(static_cast<QRadioButton*>(watched), colour_);
        return false;
    }

private:
    QColor colour_;
};

QRadioButton* option_button(QWidget* window, QButtonGroup* group, int option, const QString& text,
                            QColor colour)
{
    auto* button = new QRadioButton(text, window);
    // Tab reaches it, a click leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::TabFocus);
    button->setFont(look::font({QStringLiteral("Gabriola"), 17, look::bold}));
    paint_option(button, colour);
    button->installEventFilter(new Option_Hover(button, colour));
    button->move(10, 145 + 40 * (option - 1));
    button->adjustSize();
    group->addButton(button, option);
    return button;
}

// The length selector leaves what was typed as it stands on Return, as every
// field does; Generate reads it.
class Length_Selector : public QSpinBox
{
public:
    using QSpinBox::QSpinBox;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            event->ignore();
            return;
        }
        QSpinBox::keyPressEvent(event);
    }
};

// Whole numbers from 5 to 500; the arrows stop at both ends.
QSpinBox* length_selector(QWidget* window, QPoint at, int chars)
{
    auto* spin = new Length_Selector(window);
    spin->setRange(5, 500);
    spin->setSingleStep(1);
    spin->setWrapping(false);
    spin->move(at);
    // The width counts the characters of the text part; the arrows and the
    // frame come on top of it.
    QStyleOptionSpinBox option;
    option.initFrom(spin);
    option.rect = QRect(0, 0, 200, spin->sizeHint().height());
    option.subControls = QStyle::SC_All;
    option.frame = true;
    const QRect text_part =
        spin->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField, spin);
    spin->resize(chars * look::char_width(spin->font()) + option.rect.width() - text_part.width(),
                 spin->sizeHint().height());
    return spin;
}

// A one-line field in the toolkit's colours that shows a text it does not let
// the user change.
QLineEdit* read_only_field(QWidget* window, const QString& text, QPoint at, int chars, look::Font font)
{
    auto* field = new QLineEdit(window);
    const QFont qf = look::font(font);
    field->setFont(qf);
    field->setText(text);
    field->setReadOnly(true);
    field->setCursorPosition(0);
    field->move(at);
    // The frame, and the two pixels QLineEdit keeps inside it, on either side.
    const int frame = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, field) + 2;
    field->resize(chars * look::char_width(qf) + 2 * frame, field->sizeHint().height());
    return field;
}

} // namespace

Generate_Window::Generate_Window()
{
    init_ui();
}

void Generate_Window::init_ui()
{
    using namespace look;
    window_generate = windows::secondary("Generate Password", {500, 500});
    heading = look::heading(window_generate, "Generate Password", {"arial", 18, bold});
    background_image = image_label(window_generate, "line.png", {0, 400});
    about_icon = look::about_icon(window_generate, {470, 0}, &Generate_Window::open_about);
    happy = label_with_image(window_generate, "Make your password more safer ", "happy.png", false, {70, 40},
                             {"Maiandra GD", 14}, white);
    password_length_label = label(window_generate, "Password Length", {5, 120}, {"timesnewroman", 12}, white);
    password_length = length_selector(window_generate, {140, 123}, 4);
    options_ = new QButtonGroup(window_generate);
    radio_1 =
        option_button(window_generate, options_, 1, "(Weaker Password) Only Lowercase Letters", {0xff, 0, 0});
    radio_2 = option_button(window_generate, options_, 2, "(Weaker Password) Only Uppercase Letters",
                            {0xff, 0x52, 0x52});
    radio_3 = option_button(window_generate, options_, 3, "(Weak Password) Only Letters", {0xf5, 0x93, 0x00});
    radio_4 = option_button(window_generate, options_, 4, "(Strong Password) Only Letters and digits",
                            {0xa2, 0xff, 0x00});
    radio_5 = option_button(window_generate, options_, 5, "(Stronger Password) Letters, Digits and Symbols",
                            {0x00, 0xa6, 0x3a});
    generate_button = action_button(window_generate, "Generate", {30, 460}, 10, "generate",
                                    [this] { generate_the_password(); });
    clear_button = action_button(window_generate, "Clear", {190, 460}, 10, "clear", [this] { clear_data(); });
    exit_button = action_button(window_generate, "Exit", {360, 460}, 10, "exit", [this] { exit_window(); });
    windows::show(window_generate, false);
}

int Generate_Window::option() const
{
    return std::max(options_->checkedId(), 0);
}

void Generate_Window::generate_the_password()
{
    // Text typed into the selector but not yet taken is settled first, so the
    // length used is always the one the selector then shows.
    password_length->interpretText();
    const int length = password_length->value();
    QString result;
    switch (option()) {
    case 1:
        result = generate_1(length);
        break;
    case 2:
        result = generate_2(length);
        break;
    case 3:
        result = generate_3(length);
        break;
    case 4:
        result = generate_4(length);
        break;
    case 5:
        result = generate_5(length);
        break;
    default:
        result = no_option_text;
    }

    remove_result_row();
    show_label =
        look::label(window_generate, "Your Password is :  ", {5, 380}, {"timesnewroman", 12}, look::white);
    show_password = read_only_field(window_generate, result, {150, 380}, 30, {"arial", 12});
    copy_button = look::copy_button(window_generate, {430, 380}, [result] { copy_data(result); });
    show_label->show();
    show_password->show();
    copy_button->show();
}

void Generate_Window::clear_data()
{
    password_length->setValue(5);
    // An exclusive group keeps one option checked; let go of it for a moment.
    options_->setExclusive(false);
    if (QAbstractButton* checked = options_->checkedButton())
        checked->setChecked(false);
    options_->setExclusive(true);
    remove_result_row();
}

void Generate_Window::copy_data(const QString& text)
{
    message_box::information("Success", "You have copied your password successfully");
    clipboard::copy(text);
}

void Generate_Window::exit_window()
{
    windows::close(window_generate);
}

void Generate_Window::open_about()
{
    windows::open<About_Window>();
}

void Generate_Window::remove_result_row()
{
    windows::focus_leaves(show_password);
    windows::focus_leaves(copy_button);
    delete show_label;
    delete show_password;
    delete copy_button;
    show_label = nullptr;
    show_password = nullptr;
    copy_button = nullptr;
}

QString Generate_Window::generate_1(int length)
{
    return passwords::draw(passwords::alphabet(1), length);
}

QString Generate_Window::generate_2(int length)
{
    return passwords::draw(passwords::alphabet(2), length);
}

QString Generate_Window::generate_3(int length)
{
    return passwords::draw(passwords::alphabet(3), length);
}

QString Generate_Window::generate_4(int length)
{
    return passwords::draw(passwords::alphabet(4), length);
}

QString Generate_Window::generate_5(int length)
{
    return passwords::draw(passwords::alphabet(5), length);
}
