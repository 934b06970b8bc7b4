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

QAccessibleInterface* decorative_factory(const QString&, QObject* object)
{
    if (!object || !object->isWidgetType() || !object->property(decorative_property).toBool())
        return nullptr;
    return new Decorative_Picture(static_cast<QWidget*>(object));
}

} // namespace

void install()
{
    QAccessible::installFactory(decorative_factory);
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
