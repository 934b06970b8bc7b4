#include "app/accessibility.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QVariant>

namespace accessibility {

namespace {

constexpr const char* decorative_property = "vaultwell_decorative";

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

QAccessibleInterface* factory(const QString& class_name, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (widget->property(decorative_property).toBool())
        return new Decorative_Picture(widget);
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

void decorative(QWidget* picture)
{
    picture->setProperty(decorative_property, true);
}

} // namespace accessibility
