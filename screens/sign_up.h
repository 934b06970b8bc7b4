#pragma once

class QLabel;
class QWidget;

// The sign-up screen.
class Sign_Up_Window
{
public:
    Sign_Up_Window();

    QWidget* window_sign_up = nullptr;
    QLabel* heading = nullptr;

private:
    void init_ui();
};
