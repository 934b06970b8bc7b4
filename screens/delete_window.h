#pragma once

#include <QString>

class QLabel;
class QWidget;

// The account deletion screen.
class Delete_Window
{
public:
    explicit Delete_Window(const QString& user_name);

    QString user_name;
    QWidget* window_delete = nullptr;
    QLabel* heading = nullptr;

private:
    void init_ui();
};
