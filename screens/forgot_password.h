#pragma once

class QLabel;
class QWidget;

// The password recovery screen.
class Forgot_Password
{
public:
    Forgot_Password();

    QWidget* window_forgot = nullptr;
    QLabel* heading = nullptr;

private:
    void init_ui();
};
