#pragma once

// Header-only: each test program that drives vaultwell_driver is given its
// path as VAULTWELL_DRIVER.

#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QTest>

// One real program process (vaultwell_driver) working in a folder, driven by
// commands on its standard input. Its standard output and error come back as
// one stream of lines, in the order they were written.
class Driver
{
public:
    explicit Driver(const QString& folder)
    {
        process_.setWorkingDirectory(folder);
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(QStringLiteral(VAULTWELL_DRIVER), {});
        timer_.start();
        started_ = process_.waitForStarted(10000) && until("ready").constLast() == "ready";
    }
    ~Driver()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(10000);
        }
    }
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    bool started() const { return started_; }

    // Sends one command and returns every line written up to its "ok", or up
    // to the first "paused" line when the program stopped at a pause point.
    QStringList run(const QStringList& command)
    {
        start(command);
        return finish();
    }

    // The same in two halves, so that another program can act in between.
    void start(const QStringList& command) { send(command.join('\t')); }
    QStringList finish() { return until("ok"); }

    // Lets a paused program go on and returns its lines up to the "ok" of the
    // command it was in.
    QStringList resume()
    {
        send("resume");
        return until("ok");
    }

    // Ends the program at once, as a crash or a power cut would.
    void kill()
    {
        process_.kill();
        process_.waitForFinished(10000);
    }

    // Asks the program to close its windows and end; its exit status.
    int quit()
    {
        send("quit");
        if (!process_.waitForFinished(30000))
            return -1;
        output_ += QString::fromUtf8(process_.readAll()).split('\n', Qt::SkipEmptyParts);
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }

    // Everything the program wrote so far, line by line.
    const QStringList& output() const { return output_; }

    // How long the last command took until its answer, in milliseconds.
    qint64 last_ms() const { return last_ms_; }

private:
    void send(const QString& line)
    {
        process_.write((line + '\n').toUtf8());
        process_.waitForBytesWritten(10000);
        timer_.start();
    }

    QStringList until(const QString& end)
    {
        QStringList lines;
        QElapsedTimer limit;
        limit.start();
        while (limit.elapsed() < 60000) {
            while (process_.canReadLine()) {
                const QString line = QString::fromUtf8(process_.readLine()).chopped(1);
                output_ << line;
                if (line == end || line.startsWith("paused\t")) {
                    last_ms_ = timer_.elapsed();
                    lines << line;
                    return lines;
                }
                lines << line;
            }
            if (!process_.waitForReadyRead(1000) && process_.state() == QProcess::NotRunning)
                break;
        }
        lines << "(no answer)";
        return lines;
    }

    QProcess process_;
    QStringList output_;
    QElapsedTimer timer_;
    qint64 last_ms_ = 0;
    bool started_ = false;
};
