#pragma once

#include <QColor>
#include <QList>
#include <QMetaType>
#include <QPoint>
#include <QString>
#include <initializer_list>
#include <utility>

class QWidget;

// What a user sees of a widget, and the pointer over it.
namespace test_support {

// Pointer entering or leaving a widget.
void hover(QWidget* widget, bool inside);

// The text a widget shows: a label's, a button's, an entry field's or a text box's.
QString shown_text(const QWidget* widget);

// The colour a user sees at a point of the widget.
QColor pixel(QWidget* widget, QPoint at);

// Where a copy button shows what lies under its picture: a point of the
// window inside the button, where resources/copy.png is fully transparent.
QPoint under_the_copy_picture(const QWidget* copy_button);

// The widgets that Tab visits, in order, starting from the first one.
QList<QWidget*> focus_chain(QWidget* first);

// One row of a window's widget table; a column of a test's data table:
// QTest::addColumn<Table_Row>("row").
struct Table_Row
{
    QPoint at;      // x < 0: centred across the top of the window
    QString text;   // what the widget shows; empty for a picture or a field
    QString family; // empty: the row names no font
    int points = 0;
    bool bold = false;
    bool underline = false;
};

// Fails the running test unless the widget is shown where its row puts it,
// with the row's text and, when the row names one, its font. The caller
// returns when QTest::currentTestFailed() says so.
void check_table_row(const QWidget* widget, const Table_Row& row);

// Each widget against its row, in order, stopping at the first that fails.
void check_rows(std::initializer_list<std::pair<const QWidget*, Table_Row>> rows);

} // namespace test_support

Q_DECLARE_METATYPE(test_support::Table_Row)
