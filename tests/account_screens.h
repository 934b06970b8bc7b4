#pragma once

// Helpers shared by the tests of the sign-up, recovery and deletion screens.

#include "storage/database.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>

namespace account_screens {

// The tables of ./database.db, sorted by name.
inline QStringList table_names()
{
    storage::Connection db;
    QStringList names;
    for (const storage::Row& row :
         db.query("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"))
        names << QString::fromStdString(row.text(0));
    return names;
}

// Every row of a table in stored order, each as its columns' texts joined by " | ",
// NULL shown as "NULL".
inline QStringList rows_of(const std::string& table)
{
    storage::Connection db;
    QStringList out;
    for (const storage::Row& row : db.query("SELECT * FROM " + storage::quoted(table) + " ORDER BY rowid")) {
        QStringList columns;
        for (std::size_t c = 0; c < row.size(); ++c)
            columns << (row.is_null(c) ? QStringLiteral("NULL") : QString::fromStdString(row.text(c)));
        out << columns.join(" | ");
    }
    return out;
}

// The column of users_data for one user name, or "(none)" without a record.
inline QString stored(const std::string& column, const std::string& user_name)
{
    storage::Connection db;
    auto row = db.first("SELECT " + column + " FROM users_data WHERE username = ?", {user_name});
    return row ? QString::fromStdString(row->text(0)) : QStringLiteral("(none)");
}

// Runs the action inside the program's event loop and tells whether the
// program then ended (the loop quit with status 0) within a few seconds.
inline bool program_ends(const std::function<void()>& action)
{
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(5000);
    QTimer::singleShot(0, action);
    return QCoreApplication::exec() == 0;
}

// The widgets that Tab visits, in order, starting from the first one.
inline QList<QWidget*> focus_chain(QWidget* first)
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

} // namespace account_screens
