#include "app/look.h"

#include "app/action.h"
#include "app/file_identity.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHash>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyleOption>
#include <QStyleOptionSpinBox>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QWidget>
#include <algorithm>
#include <deque>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

namespace look {

namespace {

const QString resource_folder = QStringLiteral("resources/");
constexpr int button_border = 2;
constexpr int button_padding = 4;
// Entry fields: a one-pixel border and one pixel of padding on either side of the text.
constexpr int entry_frame = 1;
constexpr int entry_padding = 1;
// An entry field is as wide as its characters plus this on either side.
constexpr int entry_margin = 4;
constexpr QColor entry_border{0x80, 0x80, 0x80};

// A picture of resources/ as the file now holds it. Decoding is the costly
// part, so the pixels are kept and used again while the file is the same one,
// unchanged; a window that shows a missing picture is not built.
QPixmap image(const QString& name)
{
    struct Decoded
    {
        app::File_Identity file;
        QPixmap pixmap;
    };
    static QHash<QString, Decoded> decoded;
    const QString path = QFileInfo(resource_folder + name).absoluteFilePath();
    const std::optional<app::File_Identity> file = app::file_identity(QFile::encodeName(path).toStdString());
    auto it = decoded.constFind(path);
    if (file && it != decoded.constEnd() && it->file == *file)
        return it->pixmap;
    QPixmap pixmap(path);
    if (pixmap.isNull())
        throw std::runtime_error("cannot read " + (resource_folder + name).toStdString());
    if (file)
        decoded.insert(path, {*file, pixmap});
    return pixmap;
}

// The program icon of every window, as the file now holds it. The file holds
// several sizes for the window manager to choose from.
QIcon program_icon()
{
    static QIcon icon;
    static QString read_from;
    static std::optional<app::File_Identity> read_file;
    const QString path = QFileInfo(resource_folder + QStringLiteral("icon.ico")).absoluteFilePath();
    const std::optional<app::File_Identity> file = app::file_identity(QFile::encodeName(path).toStdString());
    if (!file || path != read_from || file != read_file) {
        image(QStringLiteral("icon.ico")); // checked as a picture first
        icon = QIcon(path);
        read_from = path;
        read_file = file;
    }
    return icon;
}

constexpr QColor raised_border{0xd8, 0xd8, 0xd8};
constexpr QColor groove_border{0xa0, 0xa0, 0xa0};
const QColor raised_light = raised_border.lighter(150);
const QColor groove_light = groove_border.lighter(150);

int border_width(Relief relief)
{
    return relief == Relief::flat ? 0 : button_border;
}

// The one way a widget of the look changes while the pointer is over it: the
// change runs as the pointer enters and again as it leaves.
class Hover : public QObject
{
public:
    Hover(QWidget* widget, std::function<void(bool inside)> change)
        : QObject(widget), change_(std::move(change))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Enter)
            change_(true);
        else if (event->type() == QEvent::Leave)
            change_(false);
        return false;
    }

private:
    std::function<void(bool inside)> change_;
};

// A button of the look: the style paints its relief and colours.
class Button : public QPushButton
{
public:
    Button(const QString& text, QWidget* parent, Relief relief, int padding, Colours colours)
        : QPushButton(text, parent), relief_(relief), padding_(padding), colours_(colours), normal_(colours)
    {
        // Tab reaches every button, but a click leaves the keyboard focus where it was.
        setFocusPolicy(Qt::TabFocus);
    }

    // Colours while the pointer is over it.
    void hover_with(Hover_Colours over)
    {
        over_ = over;
        follow_pointer();
    }
    // An underlined text while the pointer is over it.
    void underline_on_hover()
    {
        underline_ = true;
        follow_pointer();
    }
    void set_colours(Colours now)
    {
        colours_ = now;
        update();
    }

    Relief relief() const { return relief_; }
    int padding() const { return padding_; }
    Colours colours() const { return colours_; }

private:
    void follow_pointer()
    {
        if (!hover_)
            hover_ = new Hover(this, [this](bool inside) { pointer(inside); });
    }

    void pointer(bool inside)
    {
        if (over_) {
            if (inside)
                set_colours({over_->background, over_->text.value_or(colours_.text)});
            else
                set_colours({normal_.background, over_->text ? normal_.text : colours_.text});
        }
        if (underline_) {
            QFont f = font();
            f.setUnderline(inside);
            setFont(f);
        }
    }

    const Relief relief_;
    const int padding_;
    Colours colours_;
    const Colours normal_;
    std::optional<Hover_Colours> over_;
    bool underline_ = false;
    Hover* hover_ = nullptr;
};

// An entry field of the look: grey, with a thin border.
class Entry : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;
};

// Where the characters of a text begin, as a user counts them: an accented
// letter typed as two code points, an emoji, a flag are one character each.
// The last entry is the text's length.
QList<qsizetype> character_starts(const QString& text)
{
    QList<qsizetype> starts{0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    while (finder.toNextBoundary() > 0)
        starts << finder.position();
    return starts;
}

// A masked field: the text stays the field's own, but it shows one '*' for
// every character, and the cursor and the deleting keys step over a whole
// character. The toolkit would show one '*' per 16-bit unit, two for an emoji,
// and could stop the cursor inside one; so a text with such characters is drawn
// here, and any other exactly as the toolkit draws it.
class Masked_Entry : public Entry
{
public:
    explicit Masked_Entry(QWidget* parent) : Entry(parent) { setEchoMode(QLineEdit::Password); }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        const QList<qsizetype> starts = character_starts(text());
        if (starts.size() == text().size() + 1) {
            QLineEdit::paintEvent(event);
            return;
        }
        QPainter p(this);
        QStyleOptionFrame panel;
        initStyleOption(&panel);
        style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &p, this);
        const QRect r =
            style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).marginsRemoved(textMargins());
        p.setClipRect(r);
        const QFontMetrics fm = fontMetrics();
        const QRect line(r.x() + text_margin, r.y() + (r.height() - fm.height() + 1) / 2,
                         r.width() - 2 * text_margin, fm.height());
        const QChar mask(style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, &panel, this));
        const qsizetype count = starts.size() - 1;
        const int mask_width = fm.horizontalAdvance(mask);
        const int used = int(count) * mask_width + 1;
        const int cursor_x = int(character_of(starts, cursorPosition())) * mask_width;
        // Keep the cursor in view, as the toolkit scrolls a long text.
        if (used <= line.width())
            scroll_ = 0;
        else if (cursor_x - scroll_ >= line.width())
            scroll_ = cursor_x - line.width() + 1;
        else if (cursor_x - scroll_ < 0)
            scroll_ = cursor_x;
        else if (used - scroll_ < line.width())
            scroll_ = used - line.width() + 1;
        const int x0 = line.x() - scroll_;
        const int baseline = line.y() + fm.ascent();
        p.setPen(palette().color(QPalette::Text));
        p.drawText(x0, baseline, QString(count, mask));
        if (hasSelectedText()) {
            const qsizetype from = character_of(starts, selectionStart());
            const qsizetype to = character_of(starts, selectionEnd());
            const QRect band(x0 + int(from) * mask_width, line.y(), int(to - from) * mask_width,
                             line.height());
            p.fillRect(band, palette().color(QPalette::Highlight));
            p.setPen(palette().color(QPalette::HighlightedText));
            p.drawText(band.x(), baseline, QString(to - from, mask));
        }
        if (hasFocus() && !hasSelectedText())
            p.fillRect(QRect(x0 + cursor_x, line.y(), 1, line.height()), palette().color(QPalette::Text));
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        const QList<qsizetype> starts = character_starts(text());
        const bool plain = (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == 0;
        if (!plain || starts.size() == text().size() + 1) {
            QLineEdit::keyPressEvent(event);
            return;
        }
        const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
        const qsizetype at = character_of(starts, cursorPosition());
        const int back = int(cursorPosition() - starts[std::max<qsizetype>(at - 1, 0)]);
        const int ahead = int(starts[std::min(at + 1, starts.size() - 1)] - cursorPosition());
        switch (event->key()) {
        case Qt::Key_Left:
            if (hasSelectedText() && !shift)
                setCursorPosition(selectionStart());
            else
                cursorBackward(shift, back);
            break;
        case Qt::Key_Right:
            if (hasSelectedText() && !shift)
                setCursorPosition(selectionEnd());
            else
                cursorForward(shift, ahead);
            break;
        case Qt::Key_Backspace:
            if (!hasSelectedText())
                cursorBackward(true, back);
            del();
            break;
        case Qt::Key_Delete:
            if (!hasSelectedText())
                cursorForward(true, ahead);
            del();
            break;
        default:
            QLineEdit::keyPressEvent(event);
            return;
        }
        update();
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        const qsizetype before = hasSelectedText() ? anchor_ : cursorPosition();
        QLineEdit::mousePressEvent(event);
        if (event->button() != Qt::LeftButton)
            return;
        const bool extend = (event->modifiers() & Qt::ShiftModifier) != 0;
        if (extend)
            anchor_ = before;
        place(event, extend);
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        QLineEdit::mouseMoveEvent(event);
        if (event->buttons() & Qt::LeftButton)
            place(event, true);
    }

private:
    // The toolkit keeps two pixels between the frame and the text.
    static constexpr int text_margin = 2;

    // The character a position in the text falls in or before.
    static qsizetype character_of(const QList<qsizetype>& starts, qsizetype position)
    {
        return std::upper_bound(starts.begin(), starts.end(), position) - starts.begin() - 1;
    }

    // A click or a drag puts the cursor between the '*' nearest to the pointer.
    void place(QMouseEvent* event, bool extend)
    {
        const QList<qsizetype> starts = character_starts(text());
        if (starts.size() == text().size() + 1)
            return;
        const QFontMetrics fm = fontMetrics();
        QStyleOptionFrame panel;
        initStyleOption(&panel);
        const QRect r =
            style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).marginsRemoved(textMargins());
        const QChar mask(style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, &panel, this));
        const int mask_width = std::max(fm.horizontalAdvance(mask), 1);
        const int x = int(event->position().x()) - r.x() - text_margin + scroll_;
        const qsizetype character =
            std::clamp<qsizetype>((x + mask_width / 2) / mask_width, 0, starts.size() - 1);
        const qsizetype position = starts[character];
        if (extend) {
            setSelection(int(anchor_), int(position - anchor_));
        } else {
            anchor_ = position;
            setCursorPosition(int(position));
        }
        update();
    }

    int scroll_ = 0;
    qsizetype anchor_ = 0;
};

const Button* look_button(const QWidget* widget)
{
    return dynamic_cast<const Button*>(widget);
}

bool is_entry(const QWidget* widget)
{
    return dynamic_cast<const Entry*>(widget) != nullptr;
}

// Bands of a border, from the outer edge inwards: light over the top and
// left sides, dark under the bottom and right ones.
void shade(QPainter* p, QRect r, int width, QColor top_left, QColor bottom_right)
{
    for (int i = 0; i < width; ++i) {
        const QRect band = r.adjusted(i, i, -i, -i);
        p->fillRect(band.left(), band.top(), band.width() - 1, 1, top_left);
        p->fillRect(band.left(), band.top(), 1, band.height() - 1, top_left);
        p->fillRect(band.left() + 1, band.bottom(), band.width() - 1, 1, bottom_right);
        p->fillRect(band.right(), band.top() + 1, 1, band.height() - 1, bottom_right);
    }
}

// Draws the buttons and entry fields of the windows in their own look; every
// other widget (message boxes, the length selector, the options) keeps Fusion.
class Look_Style : public QProxyStyle
{
public:
    Look_Style() : QProxyStyle(QStringLiteral("Fusion")) {}

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const Button* button = look_button(widget);
        const auto* options = qstyleoption_cast<const QStyleOptionButton*>(option);
        if (button && options && element == CE_PushButtonLabel && options->icon.isNull() &&
            (options->state & State_Enabled)) {
            // The text, centred in its own colour, as Fusion would draw it.
            int flags = Qt::AlignCenter | Qt::TextShowMnemonic;
            if (!proxy()->styleHint(SH_UnderlineShortcut, option, widget))
                flags |= Qt::TextHideMnemonic;
            const QPen pen = painter->pen();
            painter->setPen(button->colours().text);
            painter->drawText(options->rect, flags, options->text);
            painter->setPen(pen);
            return;
        }
        if (button && options && element == CE_PushButtonLabel) {
            QStyleOptionButton label = *options;
            label.palette.setColor(QPalette::ButtonText, button->colours().text);
            QProxyStyle::drawControl(element, &label, painter, widget);
            return;
        }
        if (!button || element != CE_PushButtonBevel) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        const QRect r = option->rect;
        painter->fillRect(r, button->colours().background);
        const bool pressed = (option->state & State_Sunken) != 0;
        switch (button->relief()) {
        case Relief::flat:
            break;
        case Relief::raised:
            if (pressed)
                shade(painter, r, button_border, raised_border, raised_light);
            else
                shade(painter, r, button_border, raised_light, raised_border);
            break;
        case Relief::groove:
            if (pressed) {
                shade(painter, r, button_border, groove_border, groove_light);
            } else {
                shade(painter, r, button_border / 2, groove_border, groove_light);
                shade(painter, r.adjusted(1, 1, -1, -1), button_border / 2, groove_light, groove_border);
            }
            break;
        }
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if ((element == PE_PanelLineEdit || element == PE_FrameLineEdit) && is_entry(widget)) {
            if (element == PE_PanelLineEdit)
                painter->fillRect(option->rect, option->palette.color(QPalette::Base));
            painter->setPen(entry_border);
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        if (type == CT_PushButton)
            if (const Button* button = look_button(widget)) {
                const int border = border_width(button->relief());
                return {size.width() + 2 * (border + button->padding()), size.height() + 2 * border};
            }
        if (type == CT_LineEdit && is_entry(widget))
            return {size.width() + 2 * (entry_frame + entry_padding), size.height() + 2 * entry_frame};
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }

    QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const override
    {
        if (element == SE_PushButtonContents || element == SE_PushButtonFocusRect)
            if (const Button* button = look_button(widget)) {
                const int border = border_width(button->relief());
                return option->rect.adjusted(border + button->padding(), border, -border - button->padding(),
                                             -border);
            }
        if (element == SE_LineEditContents && is_entry(widget))
            return option->rect.adjusted(entry_frame + entry_padding, entry_frame,
                                         -entry_frame - entry_padding, -entry_frame);
        return QProxyStyle::subElementRect(element, option, widget);
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_DefaultFrameWidth && is_entry(widget))
            return entry_frame;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override
    {
        // Read when a field is made, before it is known as one of the look's fields.
        if (hint == SH_LineEdit_PasswordCharacter && qobject_cast<const QLineEdit*>(widget))
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

void colour(QWidget* w, QColor text, QColor background)
{
    QPalette palette = w->palette();
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Window, background);
    w->setPalette(palette);
    w->setAutoFillBackground(true);
}

// A widget's natural size depends only on its kind, font and text; laying
// out the text is most of the cost of a label or a button, and the main
// window makes dozens with one font and one text. Only the texts a window is
// built with come here, never what a user stored.
QSize natural_size(const QWidget* w, int kind, const Font& f, const QString& text)
{
    struct Known
    {
        int kind;
        Font font;
        QString text;
        QSize size;
    };
    static std::vector<Known> known;
    for (const Known& k : known)
        if (k.kind == kind && k.font == f && k.text == text)
            return k.size;
    known.push_back({kind, f, text, w->sizeHint()});
    return known.back().size;
}

// Kinds of natural_size: a label, or a button of each relief.
constexpr int label_kind = -1;

void connect_action(QPushButton* button, const char* action, std::function<void()> handler)
{
    QObject::connect(button, &QPushButton::clicked, button,
                     [action, handler = std::move(handler)] { app::run_action(action, handler); });
}

// A font the windows use, with the width of one of its characters.
struct Made_Font
{
    Font font;
    QFont qfont;
    int char_width;
};

const Made_Font& made(const Font& f)
{
    // Qt drops a font's glyph engine once no widget uses it, and every
    // window is built afresh; holding one font of each kind the windows use
    // keeps their engines loaded from one window to the next.
    static std::deque<Made_Font> fonts; // references stay valid as it grows
    for (const Made_Font& m : fonts)
        if (m.font == f)
            return m;
    QFont qf(f.family, f.points);
    qf.setBold((f.styles & bold) != 0);
    qf.setUnderline((f.styles & underline) != 0);
    fonts.push_back({f, qf, char_width(qf)});
    return fonts.back();
}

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

void install(QApplication& app)
{
    app.setStyle(new Look_Style);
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
    return made(f).qfont;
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
    window->setWindowIcon(program_icon());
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
    colour(l, text_colour, background);
    l->move(at);
    l->resize(natural_size(l, label_kind, f, text));
    return l;
}

QLabel* image_label(QWidget* window, const QString& name, QPoint at)
{
    auto* l = new QLabel(window);
    l->setPixmap(image(name));
    colour(l, white, black);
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
    return make_entry(new Entry(window), at, chars, f);
}

QLineEdit* masked_field(QWidget* window, QPoint at, int chars, Font f)
{
    return make_entry(new Masked_Entry(window), at, chars, f);
}

QPushButton* button(QWidget* window, const QString& text, QPoint at, const Button_Style& style,
                    const char* action, std::function<void()> handler)
{
    auto* b = new Button(text, window, style.relief, button_padding, style.colours);
    const Made_Font& f = made(style.font);
    b->setFont(f.qfont);
    b->move(at);
    b->resize(natural_size(b, static_cast<int>(style.relief), style.font, text));
    if (style.chars > 0)
        b->resize(style.chars * f.char_width + 2 * (button_border + button_padding), b->height());
    if (style.hover)
        b->hover_with(*style.hover);
    connect_action(b, action, std::move(handler));
    return b;
}

QPushButton* image_button(QWidget* window, const QString& name, QPoint at, Relief relief,
                          std::optional<QColor> background, const char* action, std::function<void()> handler)
{
    QPixmap pixmap = image(name);
    // Without a background of its own the button has the toolkit's button colour
    // around and under the image, not the window's black.
    const QColor under = background.value_or(QApplication::palette().color(QPalette::Button));
    auto* b = new Button(QString(), window, relief, 0, {under, black});
    b->setIcon(QIcon(pixmap));
    b->setIconSize(pixmap.size());
    const int frame_width = 2 * border_width(relief);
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
    static_cast<Button*>(b)->underline_on_hover();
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
    auto* button = dynamic_cast<Button*>(b);
    if (button && button->colours().text != colour)
        button->set_colours({button->colours().background, colour});
}

Colours colours_of(const QPushButton* b)
{
    if (const Button* button = look_button(b))
        return button->colours();
    return {b->palette().color(QPalette::Button), b->palette().color(QPalette::ButtonText)};
}

QLabel* field_label(QWidget* window, const QString& text, QPoint at, QColor text_colour)
{
    return label(window, text, at, {QStringLiteral("arial"), 12, bold}, text_colour);
}

QLabel* plain_label(QWidget* window, const QString& text, QPoint at, Font f, QColor text_colour)
{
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
    field->setCursorPosition(0);
    field->move(at);
    // The frame, and the two pixels QLineEdit keeps inside it, on either side.
    const int frame = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, field) + 2;
    field->resize(chars * char_width(qf) + 2 * frame, field->sizeHint().height());
    return field;
}

QPlainTextEdit* question_box(QWidget* window, const QString& question, QPoint at)
{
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
    const int margin = 2 * static_cast<int>(box->document()->documentMargin());
    box->resize(chars_lines.width() * metrics.averageCharWidth() + margin,
                chars_lines.height() * metrics.lineSpacing() + margin);
    return box;
}

QRadioButton* option(QWidget* window, const QString& text, QPoint at, QColor text_colour)
{
    auto* button = new QRadioButton(text, window);
    // Tab reaches it, a click leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::TabFocus);
    button->setFont(font({QStringLiteral("Gabriola"), 17, bold}));
    paint_option(button, text_colour);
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
    spin->setWrapping(false);
    spin->move(at);
    // The arrows and the frame come on top of the characters of the text part.
    QStyleOptionSpinBox option;
    option.initFrom(spin);
    option.rect = QRect(0, 0, 200, spin->sizeHint().height());
    option.subControls = QStyle::SC_All;
    option.frame = true;
    const QRect text_part =
        spin->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField, spin);
    spin->resize(chars * char_width(spin->font()) + option.rect.width() - text_part.width(),
                 spin->sizeHint().height());
    return spin;
}

} // namespace look
