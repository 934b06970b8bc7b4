// The floor of start-up and memory: a bare Qt program with one empty 400 x 270 window.
#include "bench/probe_hook.h"

#include <QApplication>
#include <QWidget>

namespace {

void hook()
{
    probe::install([](probe::Done done) { done(); });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(hook)

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(400, 270);
    window.show();
    return QApplication::exec();
}
