// The floor of start-up to the login window's first paint: one bare window
// that draws what the login window draws, the same texts in the same font
// families, the same picture and window icon read from resources/, in plain
// toolkit widgets with the toolkit's own style. Linked with every library the
// program links, it leaves out only the program's own work: its style, the
// audio output, the main window instance and the window model.
//
// With VAULTWELL_PROBE_STEPS set, it also writes the processor time of each
// step to standard error, for the start-up profile in docs/performance.md.
#include "bench/probe_hook.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace {

void hook()
{
    probe::install([](probe::Done done) { done(); });
}

void step(const char* what)
{
    if (std::getenv("VAULTWELL_PROBE_STEPS"))
        std::fprintf(stderr, "step %s %lld\n", what, probe::thread_cpu_ns());
}

QFont font(const char* family, int points, bool bold = false)
{
    QFont f(QString::fromLatin1(family), points);
    f.setBold(bold);
    return f;
}

void paint(QWidget* w, QColor text, QColor background)
{
    QPalette palette = w->palette();
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Button, background);
    w->setPalette(palette);
    w->setAutoFillBackground(true);
}

QLabel* label(QWidget* window, const char* text, QPoint at, const QFont& f, QColor colour)
{
    auto* l = new QLabel(QString::fromLatin1(text), window);
    l->setFont(f);
    paint(l, colour, Qt::black);
    l->move(at);
    l->adjustSize();
    return l;
}

QLineEdit* entry(QWidget* window, QPoint at, const QFont& f, bool masked)
{
    auto* e = new QLineEdit(window);
    e->setFont(f);
    if (masked)
        e->setEchoMode(QLineEdit::Password);
    QPalette palette = e->palette();
    palette.setColor(QPalette::Base, QColor(0xC0, 0xC0, 0xC0));
    palette.setColor(QPalette::Text, Qt::black);
    e->setPalette(palette);
    e->move(at);
    e->resize(20 * QFontMetrics(f).averageCharWidth() + 8, e->sizeHint().height());
    return e;
}

QPushButton* button(QWidget* window, const char* text, QPoint at, const QFont& f, QColor text_colour,
                    QColor background, bool flat)
{
    auto* b = new QPushButton(QString::fromLatin1(text), window);
    b->setFont(f);
    b->setFlat(flat);
    paint(b, text_colour, background);
    b->move(at);
    b->adjustSize();
    return b;
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(hook)

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    step("application");
    // The stand-ins the program registers for the families it names.
    QFont::insertSubstitution(QStringLiteral("arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("timesnewroman"), QStringLiteral("Liberation Serif"));
    QFont::insertSubstitution(QStringLiteral("consolas"), QStringLiteral("Inconsolata"));
    QFont::insertSubstitution(QStringLiteral("Maiandra GD"), QStringLiteral("Quicksand"));

    QWidget window;
    window.setWindowTitle(QStringLiteral("Login Page"));
    window.setFixedSize(400, 270);
    paint(&window, Qt::white, Qt::black);
    window.setWindowIcon(QIcon(QStringLiteral("resources/icon.ico")));
    step("window");

    const QFont field_font = font("arial", 15);
    const QFont label_font = font("timesnewroman", 15);
    const QFont action_font = font("consolas", 13, true);
    const QFont link_font = font("Maiandra GD", 12);
    QLabel* heading =
        label(&window, "Please Login!!!", {0, 0}, font("arial", 18, true), QColor(0xFF, 0xA5, 0x00));
    heading->move((window.width() - heading->width()) / 2, 0);
    label(&window, "Username:", {10, 60}, label_font, Qt::white);
    auto* about = new QPushButton(&window);
    const QPixmap about_picture(QStringLiteral("resources/about.png"));
    about->setIcon(QIcon(about_picture));
    about->setIconSize(about_picture.size());
    about->setFlat(true);
    about->setFixedSize(about_picture.size());
    about->move(365, 0);
    entry(&window, {125, 60}, field_font, false)->setFocus();
    label(&window, "Password:", {10, 100}, label_font, Qt::white);
    entry(&window, {125, 100}, field_font, true);
    const QColor action_background(0xf1, 0xf5, 0xe0);
    button(&window, "Login", {50, 150}, action_font, Qt::black, action_background, false);
    button(&window, "Clear", {170, 150}, action_font, Qt::black, action_background, false);
    button(&window, "Exit", {290, 150}, action_font, Qt::black, action_background, false);
    button(&window, "Not a user! Sign Up Here", {110, 200}, link_font, Qt::white, Qt::black, true);
    button(&window, "Forgot Password - Recover your account here", {30, 230}, link_font, Qt::white, Qt::black,
           true);
    step("widgets");
    window.show();
    step("shown");
    return QApplication::exec();
}
