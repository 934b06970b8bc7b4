#include "tests/support/widgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>
#include <stdexcept>

namespace test_support {

void hover(QWidget* widget, bool inside)
{
    if (inside) {
        QPointF centre(widget->width() / 2.0, widget->height() / 2.0);
        QEnterEvent event(centre, centre, widget->mapToGlobal(centre));
        QApplication::sendEvent(widget, &event);
    } else {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(widget, &event);
    }
}

QString shown_text(const QWidget* widget)
{
    if (auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (auto* entry = qobject_cast<const QLineEdit*>(widget))
        return entry->text();
    if (auto* box = qobject_cast<const QPlainTextEdit*>(widget))
        return box->toPlainText();
    return {};
}

QColor pixel(QWidget* widget, QPoint at)
{
    QImage image = widget->grab().toImage();
    return image.pixelColor(at);
}

QPoint under_the_copy_picture(const QWidget* copy_button)
{
    const QImage picture(QStringLiteral(VAULTWELL_RESOURCES) + "/copy.png");
    // The picture fills the button but for its two-pixel groove.
    const QPoint inside = copy_button->pos() + QPoint(2, 2);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixelColor(x, y).alpha() == 0)
                return inside + QPoint(x, y);
    throw std::runtime_error("copy.png has no transparent point");
}

QList<QWidget*> focus_chain(QWidget* first)
{
    QList<QWidget*> chain;
    QWidget* w = first;
    do {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled())
            chain << w;
        w = w->nextInFocusChain();
    } while (w != first);
    return chain;
}

void check_table_row(const QWidget* w, const Table_Row& row)
{
    QVERIFY(w);
    QVERIFY(w->isVisible());
    if (row.at.x() < 0) {
        QCOMPARE(w->y(), row.at.y());
        QVERIFY(qAbs(w->x() + w->width() / 2 - w->parentWidget()->width() / 2) <= 1);
    } else {
        QCOMPARE(w->pos(), row.at);
    }
    QCOMPARE(shown_text(w), row.text);
    if (!row.family.isEmpty()) {
        QCOMPARE(w->font().family(), row.family);
        QCOMPARE(w->font().pointSize(), row.points);
        QCOMPARE(w->font().bold(), row.bold);
        QCOMPARE(w->font().underline(), row.underline);
    }
}

void check_rows(std::initializer_list<std::pair<const QWidget*, Table_Row>> rows)
{
    for (const auto& [widget, row] : rows) {
        check_table_row(widget, row);
        if (QTest::currentTestFailed())
            return;
    }
}

} // namespace test_support
