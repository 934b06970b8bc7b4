#include "app/accessibility.h"

#include "core/graphemes.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QVariant>
#include <algorithm>

namespace app::accessibility {

namespace {

constexpr const char* decorative_property = "vaultwell_decorative";
constexpr const char* masked_property = "vaultwell_masked";
constexpr const char* link_property = "vaultwell_link";

// A flat button drawn as underlined text: to a screen reader, a link.
class Link_Button : public QAccessibleWidget
{
public:
    explicit Link_Button(QWidget* w) : QAccessibleWidget(w, QAccessible::Link) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return button()->text();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override
    {
        if (action == pressAction())
            button()->click();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

// Shown on the screen but not to a screen reader: no name, and the invisible
// state, which screen readers skip.
class Decorative_Picture : public QAccessibleWidget
{
public:
    explicit Decorative_Picture(QWidget* w) : QAccessibleWidget(w, QAccessible::Graphic) {}

    QString text(QAccessible::Text) const override { return {}; }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.invisible = true;
        s.focusable = false;
        return s;
    }
};

// A masked field as a screen reader sees it: password text that shows one '*'
// for every character a user counts, as the field draws it. Every offset is
// a character's, not a 16-bit unit's, so a text read, a length or a cursor
// reported agrees with the stars on the screen; the text itself is never told.
class Masked_Field : public QAccessibleWidget,
                     public QAccessibleTextInterface,
                     public QAccessibleEditableTextInterface
{
public:
    explicit Masked_Field(QWidget* w) : QAccessibleWidget(w, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return stars(characterCount());
        return QAccessibleWidget::text(t);
    }

    void setText(QAccessible::Text t, const QString& text) override
    {
        if (t == QAccessible::Value)
            field()->setText(text);
        else
            QAccessibleWidget::setText(t, text);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.passwordEdit = true;
        s.editable = !field()->isReadOnly();
        s.readOnly = field()->isReadOnly();
        s.selectableText = true;
        return s;
    }

    // The text interface.
    void selection(int index, int* start, int* end) const override
    {
        *start = *end = 0;
        if (index != 0 || !field()->hasSelectedText())
            return;
        const QList<qsizetype> at = starts();
        *start = int(core::graphemes::character_of(at, field()->selectionStart()));
        *end = int(core::graphemes::character_of(at, field()->selectionEnd()));
    }
    int selectionCount() const override { return field()->hasSelectedText() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override
    {
        if (index == 0)
            field()->deselect();
    }
    void setSelection(int index, int start, int end) override
    {
        if (index != 0)
            return;
        const qsizetype from = unit(start);
        field()->setSelection(int(from), int(unit(end) - from));
    }
    int cursorPosition() const override
    {
        return int(core::graphemes::character_of(starts(), field()->cursorPosition()));
    }
    void setCursorPosition(int position) override { field()->setCursorPosition(int(unit(position))); }
    QString text(int start, int end) const override
    {
        start = std::clamp(start, 0, characterCount());
        end = std::clamp(end, start, characterCount());
        return stars(end - start);
    }
    int characterCount() const override { return int(starts().size() - 1); }
    QRect characterRect(int offset) const override
    {
        const QRect r = field()->contentsRect();
        const int w = star_width();
        return QRect(field()->mapToGlobal(QPoint(r.x() + offset * w, r.y())), QSize(w, r.height()));
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        const QPoint local = field()->mapFromGlobal(point);
        if (!field()->rect().contains(local))
            return -1;
        return std::clamp((local.x() - field()->contentsRect().x()) / star_width(), 0, characterCount());
    }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override
    {
        *start = *end = offset;
        return {};
    }

    // The editable-text interface: what a screen reader types replaces the
    // characters between two offsets.
    void deleteText(int start, int end) override { replaceText(start, end, {}); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int start, int end, const QString& text) override
    {
        if (field()->isReadOnly())
            return;
        const qsizetype from = unit(start);
        const qsizetype to = std::max(unit(end), from);
        const QString now = field()->text();
        field()->setText(now.left(from) + text + now.mid(to));
        field()->setCursorPosition(int(from + text.size()));
    }

private:
    QLineEdit* field() const { return static_cast<QLineEdit*>(widget()); }
    QList<qsizetype> starts() const { return core::graphemes::character_starts(field()->text()); }
    // Where character `offset` begins in the text.
    qsizetype unit(int offset) const
    {
        const QList<qsizetype> at = starts();
        return at[std::clamp<qsizetype>(offset, 0, at.size() - 1)];
    }
    static QString stars(int count) { return QString(std::max(count, 0), u'*'); }
    int star_width() const { return std::max(QFontMetrics(field()->font()).horizontalAdvance(u'*'), 1); }
};

QAccessibleInterface* factory(const QString& class_name, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (widget->property(decorative_property).toBool())
        return new Decorative_Picture(widget);
    if (widget->property(masked_property).toBool() && qobject_cast<QLineEdit*>(widget))
        return new Masked_Field(widget);
    if (widget->property(link_property).toBool() && qobject_cast<QAbstractButton*>(widget))
        return new Link_Button(widget);
    // The program's windows are plain widgets, which the toolkit reports as a
    // client area; a screen reader announces a window by its title.
    if (class_name == QLatin1String("QWidget") && widget->isWindow())
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

} // namespace

void install()
{
    QAccessible::installFactory(factory);
}

void label_for(QLabel* label, QWidget* field)
{
    label->setBuddy(field);
    QString text = label->text().trimmed();
    while (text.endsWith(u':'))
        text = text.chopped(1).trimmed();
    field->setAccessibleName(text);
}

void link(QWidget* button)
{
    button->setProperty(link_property, true);
    // The toolkit keeps the interface it made when the button got its text;
    // the next question makes the link's.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(button))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void decorative(QWidget* picture)
{
    picture->setProperty(decorative_property, true);
}

void masked(QWidget* field)
{
    field->setProperty(masked_property, true);
}

} // namespace app::accessibility
