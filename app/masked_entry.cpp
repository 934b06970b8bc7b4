/*
 * Shows a password as one mask for each character, where the toolkit would show one per 16-bit
 * unit. Masked_Entry paints the masks, moves the cursor by key and places it by mouse using the
 * character starts from core::graphemes. When every unit is its own character, each handler passes
 * straight to QLineEdit. paintEvent sets scroll_ and place reads it, so a click lands on the masks
 * as drawn. anchor_ holds where a mouse selection began, across press and drag.
 */
#include "app/masked_entry.h"

#include "app/accessibility.h"
#include "app/style.h"
#include "core/graphemes.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <algorithm>

namespace app::look {

namespace {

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
        const QList<qsizetype> starts = core::graphemes::character_starts(text());
        // One start per unit plus the end means no character spans two units: "abc" gives starts
        // {0,1,2,3}, four for three units.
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
        // Centres one text line in the contents: a height of 30 with a 17-pixel font puts it (30 -
        // 17 + 1) / 2 = 7 pixels down.
        const QRect line(r.x() + text_margin, r.y() + (r.height() - fm.height() + 1) / 2,
                         r.width() - 2 * text_margin, fm.height());
        const QChar mask(style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, &panel, this));
        const qsizetype count = starts.size() - 1;
        const int mask_width = fm.horizontalAdvance(mask);
        // The extra pixel leaves room for the cursor after the last mask: 5 characters at 8 pixels
        // use 41.
        const int used = int(count) * mask_width + 1;
        const int cursor_x = int(core::graphemes::character_of(starts, cursorPosition())) * mask_width;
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
        // The band is measured in whole characters, so the selected masks are drawn again in the
        // highlight colours.
        if (hasSelectedText()) {
            const qsizetype from = core::graphemes::character_of(starts, selectionStart());
            const qsizetype to = core::graphemes::character_of(starts, selectionEnd());
            const QRect band(x0 + int(from) * mask_width, line.y(), int(to - from) * mask_width,
                             line.height());
            p.fillRect(band, palette().color(QPalette::Highlight));
            p.setPen(palette().color(QPalette::HighlightedText));
            p.drawText(band.x(), baseline, QString(to - from, mask));
        }
        // A one-pixel cursor, shown only when the field has focus and nothing is selected.
        if (hasFocus() && !hasSelectedText())
            p.fillRect(QRect(x0 + cursor_x, line.y(), 1, line.height()), palette().color(QPalette::Text));
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        const QList<qsizetype> starts = core::graphemes::character_starts(text());
        // Ctrl or Alt combinations go to the toolkit; only Shift and keypad keys are handled here.
        const bool plain = (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == 0;
        if (!plain || starts.size() == text().size() + 1) {
            QLineEdit::keyPressEvent(event);
            return;
        }
        const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
        const qsizetype at = core::graphemes::character_of(starts, cursorPosition());
        // back and ahead count units to the neighbouring character starts; with starts {0,2,3} and
        // the cursor at 2, back is 2 and ahead is 1. At either end the index is clamped, so the
        // step is 0.
        const int back = int(cursorPosition() - starts[std::max<qsizetype>(at - 1, 0)]);
        const int ahead = int(starts[std::min(at + 1, starts.size() - 1)] - cursorPosition());
        switch (event->key()) {
        case Qt::Key_Left:
            // Without Shift, Left collapses a selection to its start rather than moving.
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
            // Selecting the whole character before the cursor lets del() remove both units of an
            // emoji together.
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
        // The cursor moved in code, so the masks are painted again.
        update();
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        // Read before the base handler moves the cursor, so a Shift-click grows the selection from
        // where it already began.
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
        // Only a drag with the left button extends the selection.
        if (event->buttons() & Qt::LeftButton)
            place(event, true);
    }

private:
    // The toolkit keeps two pixels between the frame and the text.
    static constexpr int text_margin = 2;

    // A click or a drag puts the cursor between the '*' nearest to the pointer.
    void place(QMouseEvent* event, bool extend)
    {
        const QList<qsizetype> starts = core::graphemes::character_starts(text());
        if (starts.size() == text().size() + 1)
            return;
        const QFontMetrics fm = fontMetrics();
        QStyleOptionFrame panel;
        initStyleOption(&panel);
        const QRect r =
            style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).marginsRemoved(textMargins());
        const QChar mask(style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, &panel, this));
        // At least 1, so the division below never divides by zero.
        const int mask_width = std::max(fm.horizontalAdvance(mask), 1);
        // Adding scroll_ counts from the first mask even when the text is scrolled.
        const int x = int(event->position().x()) - r.x() - text_margin + scroll_;
        // Rounds to the nearest boundary: at 8 pixels a mask, x 13 gives (13 + 4) / 8 = 2, between
        // the second and third masks, clamped to 0 through the character count.
        const qsizetype character =
            std::clamp<qsizetype>((x + mask_width / 2) / mask_width, 0, starts.size() - 1);
        const qsizetype position = starts[character];
        if (extend) {
            // The length is negative when the pointer is before the anchor, selecting backwards.
            setSelection(int(anchor_), int(position - anchor_));
        } else {
            anchor_ = position;
            setCursorPosition(int(position));
        }
        update();
    }

    // Pixels the masks are shifted left to keep the cursor in view.
    int scroll_ = 0;
    // The unit position where the current mouse selection started.
    qsizetype anchor_ = 0;
};

} // namespace

Entry* new_masked_entry(QWidget* parent)
{
    auto* entry = new Masked_Entry(parent);
    accessibility::masked(entry);
    return entry;
}

} // namespace app::look
