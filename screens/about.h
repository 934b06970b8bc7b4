#pragma once

class QLabel;
class QWidget;

// The About window.
class About_Window
{
public:
    About_Window();

    QWidget* window_about = nullptr;
    QLabel* heading = nullptr;

private:
    void init_ui();
};
