/*
 * Builds each widget of a window at a fixed point and sizes it from the character width of a font
 * kept by made(), so a field or button of n characters is n times that width plus its frame.
 * Buttons run their handler through run_action under the action's name, so an error ends only that
 * action. install() must run once on the application before any window is built, and frame() must
 * run before heading(), which centres on the window's width.
 */
#include "app/look.h"

#include "app/accessibility.h"
#include "app/action.h"
#include "app/fonts.h"
#include "app/masked_entry.h"
#include "app/natural_size.h"
#include "app/resources.h"
#include "app/style.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyleOptionSpinBox>
#include <QTextDocument>
#include <algorithm>
#include <limits>
#include <utility>

// The builders of the windows' widgets, each in its named style.
namespace app::look {

namespace {

// Filling the background is what makes the Window colour show; without it the widget is
// transparent and shows its parent.
void colour(QWidget* w, QColor text, QColor background)
{
    QPalette palette = w->palette();
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Window, background);
    w->setPalette(palette);
    w->setAutoFillBackground(true);
}

// The button is the context of the connection, so the handler goes with it; only the pointer to
// the action's name is kept, so the name must live as long as the button.
void connect_action(QPushButton* button, const char* action, std::function<void()> handler)
{
    QObject::connect(button, &QPushButton::clicked, button,
                     [action, handler = std::move(handler)] { app::run_action(action, handler); });
}

// The width is chars times the font's character width plus the margin on both sides: 20 characters
// 7 pixels wide give 140 plus twice entry_margin; the height is what the field asks for in that
// font.
QLineEdit* make_entry(Entry* entry, QPoint at, int chars, Font f)
{
    // A field takes a text of any length, whole; the toolkit would cut it at 32767 characters.
    entry->setMaxLength(std::numeric_limits<int>::max());
    const Made_Font& made_font = made(f);
    entry->setFont(made_font.qfont);
    QPalette palette = entry->palette();
    palette.setColor(QPalette::Base, entry_background);
    palette.setColor(QPalette::Text, black);
    entry->setPalette(palette);
    entry->move(at);
    entry->resize(chars * made_font.char_width + 2 * entry_margin, entry->sizeHint().height());
    return entry;
}

// An option's colours: its text colour on black, up to its edges.
void paint_option(QRadioButton* option, QColor text)
{
    QPalette palette = option->palette();
    palette.setColor(QPalette::Window, black);
    palette.setColor(QPalette::WindowText, text);
    option->setPalette(palette);
    option->setBackgroundRole(QPalette::Window);
    option->setAutoFillBackground(true);
}

// A number selector leaves what was typed as it stands on Return, as every
// field does; the window's action reads it.
class Number_Selector : public QSpinBox
{
public:
    using QSpinBox::QSpinBox;

protected:
    // Ignored, Return goes on to the parent widget, and the spin box neither interprets nor
    // corrects the typed text first.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            event->ignore();
            return;
        }
        QSpinBox::keyPressEvent(event);
    }
};

} // namespace

// The families are substituted before any font is made, since made() keeps every font it builds;
// the accessibility factory must be in place before the first window.
void install(QApplication& app)
{
    app.setStyle(new_style());
    substitute_families();
    accessibility::install();
}

// A fixed size, since every child is placed at a point of its own rather than by a layout.
void frame(QWidget* window, const QString& title, QSize size)
{
    window->setWindowTitle(title);
    window->setFixedSize(size);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, black);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    window->setWindowIcon(resources::program_icon());
}

QLabel* heading(QWidget* window, const QString& text, Font f)
{
    auto* l = label(window, text, {0, 0}, f, orange);
    // Centred on the window's width, which frame() must have set: a 120-pixel heading in a
    // 400-pixel window goes to x 140.
    l->move((window->width() - l->width()) / 2, 0);
    return l;
}

QLabel* label(QWidget* window, const QString& text, QPoint at, Font f, QColor text_colour, QColor background)
{
    auto* l = new QLabel(text, window);
    l->setFont(font(f));
    colour(l, text_colour, background);
    l->move(at);
    // Sized by natural_size for a label of this font and text rather than left at the toolkit's
    // default.
    l->resize(natural_size(l, Sized::label, f, text));
    return l;
}

QLabel* image_label(QWidget* window, const QString& name, QPoint at)
{
    auto* l = new QLabel(window);
    l->setPixmap(resources::picture(name, window));
    // Marked decorative so that a screen reader passes over it; it has no text to announce.
    accessibility::decorative(l);
    colour(l, white, black);
    l->move(at);
    l->adjustSize();
    return l;
}

QLabel* label_with_image(QWidget* window, const QString& text, const QString& name, bool image_left,
                         QPoint at, Font f, QColor text_colour)
{
    const QPixmap pixmap = resources::picture(name, window);
    // In pixels of the window, whatever the picture's own pixel ratio.
    const QSize size = pixmap.deviceIndependentSize().toSize();
    auto* l = label(window, text, at, f, text_colour);
    // The margin keeps the text clear of the picture, which is laid over the label's edge as a
    // child rather than drawn by the label.
    if (image_left)
        l->setContentsMargins(size.width(), 0, 0, 0);
    else
        l->setContentsMargins(0, 0, size.width(), 0);
    l->adjustSize();
    // As tall as the taller of text and picture, with the picture centred down it: a 40-pixel
    // label and a 16-pixel picture put the picture at y 12.
    l->resize(l->width(), std::max(l->height(), size.height()));
    auto* picture = new QLabel(l);
    picture->setPixmap(pixmap);
    accessibility::decorative(picture);
    picture->adjustSize();
    picture->move(image_left ? 0 : l->width() - size.width(), (l->height() - size.height()) / 2);
    return l;
}

QLineEdit* entry_field(QWidget* window, QPoint at, int chars, Font f)
{
    return make_entry(new Entry(window), at, chars, f);
}

QLineEdit* masked_field(QWidget* window, QPoint at, int chars, Font f)
{
    return make_entry(new_masked_entry(window), at, chars, f);
}

QPushButton* button(QWidget* window, const QString& text, QPoint at, const Button_Style& style,
                    const char* action, std::function<void()> handler)
{
    auto* b = new Button(text, window, style.relief, button_padding, style.colours);
    const Made_Font& f = made(style.font);
    b->setFont(f.qfont);
    b->move(at);
    b->resize(natural_size(b, sized_button(style.relief), style.font, text));
    // A set character count overrides the natural width: 10 characters 8 pixels wide give 80 plus
    // twice the border and padding, and the height is kept.
    if (style.chars > 0)
        b->resize(style.chars * f.char_width + 2 * (button_border + button_padding), b->height());
    if (style.hover)
        b->hover_with(*style.hover);
    connect_action(b, action, std::move(handler));
    return b;
}

QPushButton* image_button(QWidget* window, const QString& image, const QString& name, QPoint at,
                          Relief relief, std::optional<QColor> background, const char* action,
                          std::function<void()> handler)
{
    const QPixmap pixmap = resources::picture(image, window);
    const QSize size = pixmap.deviceIndependentSize().toSize();
    // Without a background of its own the button has the toolkit's button colour
    // around and under the image, not the window's black.
    const QColor under = background.value_or(QApplication::palette().color(QPalette::Button));
    // No text; the image is its only content, and the accessible name set below is what a screen
    // reader announces.
    auto* b = new Button(QString(), window, relief, 0, {under, black});
    b->setIcon(QIcon(pixmap));
    b->setIconSize(size);
    const int frame_width = 2 * border_width(relief);
    // Fixed at the image plus the relief's border on both sides, whatever size the text-less
    // button would ask for.
    b->setFixedSize(size.width() + frame_width, size.height() + frame_width);
    b->setAccessibleName(name);
    b->move(at);
    connect_action(b, action, std::move(handler));
    return b;
}

QPushButton* action_button(QWidget* window, const QString& text, QPoint at, int chars, const char* action,
                           std::function<void()> handler, bool hover)
{
    // Every action button shares one look: bold consolas at 13 points, black text on the action
    // colour, a grooved frame; only the width in characters and the hover colour vary.
    Button_Style style{{QStringLiteral("consolas"), 13, bold},
                       {action_background, black},
                       std::nullopt,
                       Relief::groove,
                       chars};
    if (hover)
        style.hover = Hover_Colours{action_hover, std::nullopt};
    return button(window, text, at, style, action, std::move(handler));
}

QPushButton* link_button(QWidget* window, const QString& text, QPoint at, int points, const char* action,
                         std::function<void()> handler)
{
    QPushButton* b =
        button(window, text, at, {{QStringLiteral("Maiandra GD"), points}, {black, white}, {}, Relief::flat},
               action, std::move(handler));
    // The cast holds because button() always makes a Button.
    static_cast<Button*>(b)->underline_on_hover();
    // Marked after it is built: link() drops the interface the toolkit already made for it, so the
    // next one asked for is a link's.
    accessibility::link(b);
    return b;
}

QPushButton* about_icon(QWidget* window, QPoint at, std::function<void()> handler)
{
    return image_button(window, QStringLiteral("about.png"), QStringLiteral("About Vaultwell"), at,
                        Relief::flat, black, "open about", std::move(handler));
}

QPushButton* back_icon(QWidget* window, QPoint at, std::function<void()> handler)
{
    return image_button(window, QStringLiteral("back.png"), QStringLiteral("Back to login"), at, Relief::flat,
                        black, "back", std::move(handler));
}

QPushButton* copy_button(QWidget* window, QPoint at, const QString& name, std::function<void()> handler)
{
    return image_button(window, QStringLiteral("copy.png"), name, at, Relief::groove, std::nullopt, "copy",
                        std::move(handler));
}

void set_text_colour(QPushButton* b, QColor colour)
{
    // Only a Button keeps its colours this way; any other button is left as it is, and an
    // unchanged colour is not set again.
    auto* button = dynamic_cast<Button*>(b);
    if (button && button->colours().text != colour)
        button->set_colours({button->colours().background, colour});
}

Colours colours_of(const QPushButton* b)
{
    if (const auto* button = dynamic_cast<const Button*>(b))
        return button->colours();
    // A button of another kind reports the palette's button colours instead.
    return {b->palette().color(QPalette::Button), b->palette().color(QPalette::ButtonText)};
}

QLabel* field_label(QWidget* window, const QString& text, QPoint at, QColor text_colour)
{
    return label(window, text, at, {QStringLiteral("arial"), 12, bold}, text_colour);
}

QLabel* plain_label(QWidget* window, const QString& text, QPoint at, Font f, QColor text_colour)
{
    // Made empty, then given the text as plain text, so markup in it is shown as typed rather than
    // read as rich text; adjustSize then fits the label to that text.
    QLabel* l = label(window, QString(), at, f, text_colour);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->adjustSize();
    return l;
}

QLineEdit* read_only_field(QWidget* window, const QString& text, QPoint at, int chars, Font f)
{
    auto* field = new QLineEdit(window);
    const QFont qf = font(f);
    field->setFont(qf);
    field->setText(text);
    field->setReadOnly(true);
    // The cursor at 0 shows the start of a text longer than the field.
    field->setCursorPosition(0);
    field->move(at);
    // The frame, and the two pixels QLineEdit keeps inside it, on either side.
    const int frame = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, field) + 2;
    field->resize(chars * char_width(qf) + 2 * frame, field->sizeHint().height());
    return field;
}

QPlainTextEdit* question_box(QWidget* window, const QString& question, QPoint at)
{
    // One line of 48 characters, broken anywhere and with no scroll bars: the box is as wide as 48
    // characters plus the document margin on each side, and one line high.
    constexpr int chars = 48;
    constexpr int margin = 1;
    auto* box = new QPlainTextEdit(window);
    box->setFont(font({QStringLiteral("georgia"), 10}));
    box->setFrameShape(QFrame::NoFrame);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, white);
    palette.setColor(QPalette::Text, black);
    box->setPalette(palette);
    box->document()->setDocumentMargin(margin);
    box->setWordWrapMode(QTextOption::WrapAnywhere);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setPlainText(question);
    box->setReadOnly(true);
    // The window fills it; it is no stop on the way between the fields.
    box->setFocusPolicy(Qt::NoFocus);
    box->move(at);
    box->resize(chars * char_width(box->font()) + 2 * margin, box->fontMetrics().lineSpacing() + 2 * margin);
    return box;
}

QPlainTextEdit* text_box(QWidget* window, const QString& text, QPoint at, QSize chars_lines, Font f,
                         QColor text_colour)
{
    auto* box = new QPlainTextEdit(window);
    const QFont qf = font(f);
    box->setFont(qf);
    box->setFrameShape(QFrame::NoFrame);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, black);
    palette.setColor(QPalette::Text, text_colour);
    box->setPalette(palette);
    box->setPlainText(text);
    box->move(at);
    const QFontMetrics metrics(qf);
    // The document margin lies on each side, hence twice it: 30 characters by 4 lines in a font 7
    // pixels wide with 15-pixel lines is 210 by 60 plus that margin.
    const int margin = 2 * static_cast<int>(box->document()->documentMargin());
    box->resize(chars_lines.width() * metrics.averageCharWidth() + margin,
                chars_lines.height() * metrics.lineSpacing() + margin);
    return box;
}

namespace {

// An option of the options of its window, of which one at most is chosen. As
// it takes the focus, the toolkit leaves only it as a Tab stop among them, to
// be left with the arrow keys; every option stays one, so Tab reaches each and
// Space chooses it, whatever was chosen before.
class Option : public QRadioButton
{
public:
    using QRadioButton::QRadioButton;

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        QRadioButton::focusInEvent(event);
        // Only the radio buttons directly in this window are reset, whichever is checked, so
        // options in another container keep their own policy.
        for (QRadioButton* other : parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
            other->setFocusPolicy(Qt::TabFocus);
    }
};

} // namespace

QRadioButton* option(QWidget* window, const QString& text, QPoint at, QColor text_colour)
{
    QRadioButton* button = new Option(text, window);
    // Tab reaches it, a click leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::TabFocus);
    button->setFont(font({QStringLiteral("Gabriola"), 17, bold}));
    paint_option(button, text_colour);
    // Hovering paints the option white; leaving it puts back its own text colour.
    new Hover(button,
              [button, text_colour](bool inside) { paint_option(button, inside ? white : text_colour); });
    button->move(at);
    button->adjustSize();
    return button;
}

QSpinBox* number_selector(QWidget* window, QPoint at, int chars, int minimum, int maximum)
{
    auto* spin = new Number_Selector(window);
    spin->setRange(minimum, maximum);
    spin->setSingleStep(1);
    // Without wrapping, the arrows stop at the minimum and the maximum.
    spin->setWrapping(false);
    spin->move(at);
    // The arrows and the frame come on top of the characters of the text part.
    QStyleOptionSpinBox option;
    option.initFrom(spin);
    // A probe 200 pixels wide: what the edit field lacks of it is the width of the arrows and
    // frame. If the field were 170, 5 characters 7 pixels wide would give 35 plus 30.
    option.rect = QRect(0, 0, 200, spin->sizeHint().height());
    option.subControls = QStyle::SC_All;
    option.frame = true;
    const QRect text_part =
        spin->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField, spin);
    spin->resize(chars * char_width(spin->font()) + option.rect.width() - text_part.width(),
                 spin->sizeHint().height());
    return spin;
}

} // namespace app::look
