#include "app/look.h"

#include "app/action.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>
#include <stdexcept>

namespace look {

namespace {

const QString resource_folder = QStringLiteral("resources/");
constexpr int button_border = 2;
constexpr int button_padding = 4;
constexpr int entry_padding = 4;

QPixmap image(const QString& name)
{
    QPixmap pixmap(resource_folder + name);
    if (pixmap.isNull())
        throw std::runtime_error("cannot read " + (resource_folder + name).toStdString());
    return pixmap;
}

QString border(Relief relief)
{
    switch (relief) {
    case Relief::flat:
        return QStringLiteral("border: none;");
    case Relief::groove:
        return QStringLiteral("border: %1px groove #a0a0a0;").arg(button_border);
    case Relief::raised:
        break;
    }
    return QStringLiteral("border: %1px outset #d8d8d8;").arg(button_border);
}

QString button_sheet(Colours colours, Relief relief)
{
    return QStringLiteral("QPushButton { background-color: %1; color: %2; %3 padding: 0px %4px; }"
                          "QPushButton:pressed { border-style: inset; }")
        .arg(colours.background.name(), colours.text.name(), border(relief))
        .arg(button_padding);
}

const char* const background_property = "look_background";
const char* const text_property = "look_text";
const char* const relief_property = "look_relief";

void paint(QPushButton* b, Colours colours)
{
    b->setProperty(background_property, colours.background);
    b->setProperty(text_property, colours.text);
    b->setStyleSheet(button_sheet(colours, static_cast<Relief>(b->property(relief_property).toInt())));
}

// Changes a button's colours, or underlines its text, while the pointer is over it.
class Hover : public QObject
{
public:
    Hover(QPushButton* button, Colours normal, Hover_Colours over)
        : QObject(button), normal_(normal), over_(over), colours_(true)
    {}
    explicit Hover(QPushButton* button) : QObject(button), colours_(false) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Enter && event->type() != QEvent::Leave)
            return false;
        auto* button = static_cast<QPushButton*>(watched);
        bool inside = event->type() == QEvent::Enter;
        if (colours_) {
            Colours now = colours_of(button);
            if (inside)
                paint(button, {over_.background, over_.text.value_or(now.text)});
            else
                paint(button, {normal_.background, over_.text ? normal_.text : now.text});
        } else {
            QFont f = button->font();
            f.setUnderline(inside);
            button->setFont(f);
        }
        return false;
    }

private:
    Colours normal_{};
    Hover_Colours over_{};
    bool colours_;
};

QString label_sheet(QColor text, QColor background)
{
    return QStringLiteral("QLabel { color: %1; background-color: %2; }").arg(text.name(), background.name());
}

void connect_action(QPushButton* button, const char* action, std::function<void()> handler)
{
    QObject::connect(button, &QPushButton::clicked, button,
                     [action, handler = std::move(handler)] { app::run_action(action, handler); });
}

QLineEdit* make_entry(QWidget* window, QPoint at, int chars, Font f)
{
    auto* entry = new QLineEdit(window);
    QFont qf = font(f);
    entry->setFont(qf);
    entry->setStyleSheet(QStringLiteral("QLineEdit { background-color: %1; color: black; border: 1px solid "
                                        "#808080; padding: 0px 1px; lineedit-password-character: 42; }")
                             .arg(entry_background.name()));
    entry->move(at);
    entry->resize(chars * char_width(qf) + 2 * entry_padding, entry->sizeHint().height());
    return entry;
}

} // namespace

void install(QApplication& app)
{
    app.setStyle(QStringLiteral("Fusion"));
    // Metric-compatible or look-alike families installed by scripts/install-deps.
    QFont::insertSubstitution(QStringLiteral("arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("timesnewroman"), QStringLiteral("Liberation Serif"));
    QFont::insertSubstitution(QStringLiteral("times new roman"), QStringLiteral("Liberation Serif"));
    QFont::insertSubstitution(QStringLiteral("consolas"), QStringLiteral("Inconsolata"));
    QFont::insertSubstitution(QStringLiteral("Maiandra GD"), QStringLiteral("Quicksand"));
    QFont::insertSubstitution(QStringLiteral("georgia"), QStringLiteral("DejaVu Serif"));
    QFont::insertSubstitution(QStringLiteral("Gabriola"), QStringLiteral("Dancing Script"));
}

QFont font(const Font& f)
{
    QFont qf(f.family, f.points);
    qf.setBold((f.styles & bold) != 0);
    qf.setUnderline((f.styles & underline) != 0);
    return qf;
}

int char_width(const QFont& f)
{
    return QFontMetrics(f).averageCharWidth();
}

void frame(QWidget* window, const QString& title, QSize size)
{
    window->setWindowTitle(title);
    window->setFixedSize(size);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, black);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    // Checked as a picture first; the icon file holds several sizes for the window manager to choose from.
    image(QStringLiteral("icon.ico"));
    window->setWindowIcon(QIcon(resource_folder + QStringLiteral("icon.ico")));
}

QLabel* heading(QWidget* window, const QString& text, Font f)
{
    auto* l = label(window, text, {0, 0}, f, orange);
    l->move((window->width() - l->width()) / 2, 0);
    return l;
}

QLabel* label(QWidget* window, const QString& text, QPoint at, Font f, QColor text_colour, QColor background)
{
    auto* l = new QLabel(text, window);
    l->setFont(font(f));
    l->setStyleSheet(label_sheet(text_colour, background));
    l->move(at);
    l->adjustSize();
    return l;
}

QLabel* image_label(QWidget* window, const QString& name, QPoint at)
{
    auto* l = new QLabel(window);
    l->setPixmap(image(name));
    l->setStyleSheet(label_sheet(white, black));
    l->move(at);
    l->adjustSize();
    return l;
}

QLabel* label_with_image(QWidget* window, const QString& text, const QString& name, bool image_left,
                         QPoint at, Font f, QColor text_colour)
{
    QPixmap pixmap = image(name);
    auto* l = label(window, text, at, f, text_colour);
    if (image_left)
        l->setContentsMargins(pixmap.width(), 0, 0, 0);
    else
        l->setContentsMargins(0, 0, pixmap.width(), 0);
    l->adjustSize();
    l->resize(l->width(), std::max(l->height(), pixmap.height()));
    auto* picture = new QLabel(l);
    picture->setPixmap(pixmap);
    picture->adjustSize();
    picture->move(image_left ? 0 : l->width() - pixmap.width(), (l->height() - pixmap.height()) / 2);
    return l;
}

QLineEdit* entry_field(QWidget* window, QPoint at, int chars, Font f)
{
    return make_entry(window, at, chars, f);
}

QLineEdit* masked_field(QWidget* window, QPoint at, int chars, Font f)
{
    QLineEdit* entry = make_entry(window, at, chars, f);
    entry->setEchoMode(QLineEdit::Password);
    return entry;
}

QPushButton* button(QWidget* window, const QString& text, QPoint at, const Button_Style& style,
                    const char* action, std::function<void()> handler)
{
    auto* b = new QPushButton(text, window);
    QFont qf = font(style.font);
    b->setFont(qf);
    b->setProperty(relief_property, static_cast<int>(style.relief));
    paint(b, style.colours);
    b->move(at);
    b->adjustSize();
    if (style.chars > 0)
        b->resize(style.chars * char_width(qf) + 2 * (button_border + button_padding), b->height());
    if (style.hover)
        b->installEventFilter(new Hover(b, style.colours, *style.hover));
    connect_action(b, action, std::move(handler));
    return b;
}

QPushButton* image_button(QWidget* window, const QString& name, QPoint at, Relief relief,
                          std::optional<QColor> background, const char* action, std::function<void()> handler)
{
    QPixmap pixmap = image(name);
    auto* b = new QPushButton(window);
    b->setIcon(QIcon(pixmap));
    b->setIconSize(pixmap.size());
    QString sheet = QStringLiteral("QPushButton { %1 padding: 0px; ").arg(border(relief));
    if (background)
        sheet += QStringLiteral("background-color: %1; ").arg(background->name());
    b->setStyleSheet(sheet + QStringLiteral("}"));
    int frame_width = relief == Relief::flat ? 0 : 2 * button_border;
    b->setFixedSize(pixmap.width() + frame_width, pixmap.height() + frame_width);
    b->move(at);
    connect_action(b, action, std::move(handler));
    return b;
}

QPushButton* action_button(QWidget* window, const QString& text, QPoint at, int chars, const char* action,
                           std::function<void()> handler, bool hover)
{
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
    b->installEventFilter(new Hover(b));
    return b;
}

QPushButton* about_icon(QWidget* window, QPoint at, std::function<void()> handler)
{
    return image_button(window, QStringLiteral("about.png"), at, Relief::flat, black, "open about",
                        std::move(handler));
}

QPushButton* back_icon(QWidget* window, QPoint at, std::function<void()> handler)
{
    return image_button(window, QStringLiteral("back.png"), at, Relief::flat, black, "back",
                        std::move(handler));
}

QPushButton* copy_button(QWidget* window, QPoint at, std::function<void()> handler)
{
    return image_button(window, QStringLiteral("copy.png"), at, Relief::groove, std::nullopt, "copy",
                        std::move(handler));
}

void set_text_colour(QPushButton* b, QColor colour)
{
    // A new style sheet costs a re-polish of the button; a label refresh
    // mostly finds the colour a button already has.
    const Colours now = colours_of(b);
    if (now.text != colour)
        paint(b, {now.background, colour});
}

Colours colours_of(const QPushButton* b)
{
    return {b->property(background_property).value<QColor>(), b->property(text_property).value<QColor>()};
}

} // namespace look
