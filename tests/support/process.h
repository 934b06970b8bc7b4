#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace test_support {

// What a finished process left: its exit status and what it wrote.
struct Run
{
    int status = -1; // -1 when it ran past the wait or ended by a signal
    QString out;
    QString err;
};

// Runs program in the current folder with input on its standard input, and
// waits at most 30 seconds for it to end.
Run run_process(const QString& program, const QStringList& arguments, const QByteArray& input);

} // namespace test_support
