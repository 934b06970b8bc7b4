#pragma once

#include <QString>
#include <QtGlobal>
#include <array>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QWidget;

namespace screens {

// The password generator: random passwords of a chosen length from one of
// five alphabets, shown in a result row whose copy button copies them.
class Generate_Window
{
public:
    Generate_Window();

    void generate_the_password();
    void clear_data();
    static void copy_data(const QString& text);
    void exit_window();
    static void open_about();

    // Texts of that many characters drawn uniformly from alphabet 1 ... 5
    // (core::generator::alphabet); they use no window state.
    static QString generate_1(int length);
    static QString generate_2(int length);
    static QString generate_3(int length);
    static QString generate_4(int length);
    static QString generate_5(int length);

    // 0 while no option is selected, else 1 ... 5.
    int option() const;

    QWidget* window_generate = nullptr;
    QLabel* heading = nullptr;
    QLabel* background_image = nullptr;
    QPushButton* about_icon = nullptr;
    QLabel* happy = nullptr;
    QLabel* password_length_label = nullptr;
    QSpinBox* password_length = nullptr;
    QRadioButton* radio_1 = nullptr;
    QRadioButton* radio_2 = nullptr;
    QRadioButton* radio_3 = nullptr;
    QRadioButton* radio_4 = nullptr;
    QRadioButton* radio_5 = nullptr;
    QPushButton* generate_button = nullptr;
    QPushButton* clear_button = nullptr;
    QPushButton* exit_button = nullptr;

    // The result row, while one is shown.
    QLabel* show_label = nullptr;
    QLineEdit* show_password = nullptr;
    QPushButton* copy_button = nullptr;

private:
    void init_ui();
    void remove_result_row();

    QButtonGroup* options_ = nullptr;
};

} // namespace screens
