#include "app/style.h"

#include <QPainter>
#include <QPen>
#include <QProxyStyle>
#include <QStyleOption>

namespace look {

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

} // namespace

int border_width(Relief relief)
{
    return relief == Relief::flat ? 0 : button_border;
}

QStyle* new_style()
{
    return new Look_Style;
}

} // namespace look
