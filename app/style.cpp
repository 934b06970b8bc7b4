#include "app/style.h"

#include <QAbstractButton>
#include <QFocusEvent>
#include <QPainter>
#include <QPen>
#include <QProxyStyle>
#include <QStyleOption>
#include <cmath>

namespace app::look {

namespace {

// Entry fields: a one-pixel border and one pixel of padding on either side of the text.
constexpr int entry_frame = 1;
constexpr int entry_padding = 1;
constexpr QColor entry_border{0x80, 0x80, 0x80};

constexpr QColor raised_border{0xd8, 0xd8, 0xd8};
constexpr QColor groove_border{0xa0, 0xa0, 0xa0};
const QColor raised_light = raised_border.lighter(150);
const QColor groove_light = groove_border.lighter(150);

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

// Set on a button while it holds a focus that Tab or Shift+Tab gave it.
constexpr const char* keyboard_focus_property = "vaultwell_keyboard_focus";
// The focus mark: a solid ring this wide just inside the button's relief.
constexpr int focus_mark_width = 2;

bool keyboard_focus(const QStyleOption* option, const QWidget* widget)
{
    return widget && (option->state & QStyle::State_HasFocus) &&
           widget->property(keyboard_focus_property).toBool();
}

// Black or white, whichever stands out more against the colour behind the mark.
QColor contrasting(QColor behind)
{
    const auto linear = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double luminance =
        0.2126 * linear(behind.redF()) + 0.7152 * linear(behind.greenF()) + 0.0722 * linear(behind.blueF());
    return (luminance + 0.05) / 0.05 >= 1.05 / (luminance + 0.05) ? QColor(Qt::black) : QColor(Qt::white);
}

void draw_focus_mark(QPainter* p, QRect r, QColor colour)
{
    for (int i = 0; i < focus_mark_width; ++i) {
        const QRect band = r.adjusted(i, i, -i, -i);
        if (band.width() <= 0 || band.height() <= 0)
            return;
        p->fillRect(band.left(), band.top(), band.width(), 1, colour);
        p->fillRect(band.left(), band.bottom(), band.width(), 1, colour);
        p->fillRect(band.left(), band.top(), 1, band.height(), colour);
        p->fillRect(band.right(), band.top(), 1, band.height(), colour);
    }
}

// Draws the buttons and entry fields of the windows in their own look; every
// other widget (message boxes, the length selector, the options) keeps Fusion.
// A button or option that the keyboard moved the focus to carries a focus
// mark; one that holds the focus for any other reason, and every other widget,
// looks exactly as without it.
class Look_Style : public QProxyStyle
{
public:
    Look_Style() : QProxyStyle(QStringLiteral("Fusion")) {}

    void polish(QWidget* widget) override
    {
        QProxyStyle::polish(widget);
        if (qobject_cast<QAbstractButton*>(widget))
            widget->installEventFilter(this);
    }

    void unpolish(QWidget* widget) override
    {
        if (qobject_cast<QAbstractButton*>(widget))
            widget->removeEventFilter(this);
        QProxyStyle::unpolish(widget);
    }

    using QProxyStyle::polish;
    using QProxyStyle::unpolish;

    // Remembers why a button took the focus. The focus that leaves with its
    // window (a message box above it, another window activated) comes back
    // the same way, so it keeps its mark.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                object->setProperty(keyboard_focus_property,
                                    event->type() == QEvent::FocusIn &&
                                        (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason));
        }
        return QProxyStyle::eventFilter(object, event);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const auto* radio = qstyleoption_cast<const QStyleOptionButton*>(option);
        if (element == CE_RadioButton && radio && !keyboard_focus(option, widget)) {
            // Fusion outlines an option's circle while it has the focus; only
            // the keyboard's focus is shown.
            QStyleOptionButton unmarked = *radio;
            unmarked.state &= ~State_HasFocus;
            QProxyStyle::drawControl(element, &unmarked, painter, widget);
            return;
        }
        if (element == CE_PushButton || element == CE_RadioButton) {
            QProxyStyle::drawControl(element, option, painter, widget);
            if (keyboard_focus(option, widget)) {
                const Button* button = look_button(widget);
                const QColor behind = button                     ? button->colours().background
                                      : element == CE_PushButton ? option->palette.color(QPalette::Button)
                                                                 : option->palette.color(QPalette::Window);
                const int inset = button ? border_width(button->relief()) : 0;
                draw_focus_mark(painter, option->rect.adjusted(inset, inset, -inset, -inset),
                                contrasting(behind));
            }
            return;
        }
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
        // The buttons' and options' own focus mark stands in for the toolkit's.
        if (element == PE_FrameFocusRect && qobject_cast<const QAbstractButton*>(widget))
            return;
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

} // namespace

int border_width(Relief relief)
{
    return relief == Relief::flat ? 0 : button_border;
}

QStyle* new_style()
{
    return new Look_Style;
}

} // namespace app::look
