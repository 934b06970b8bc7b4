#include "app/music.h"
#include "app/windows.h"
#include "screens/login.h"
#include "screens/main_window.h"
#include "tests/support/database.h"
#include "tests/support/program.h"
#include "tests/support/recorders.h"
#include "tests/support/streams.h"
#include "tests/support/work_folder.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <csignal>

using namespace test_support;

// Runs with SDL's disk audio driver, which writes every sample the program
// plays to the file SDL_DISKAUDIOFILE at the pace of a real output; or, for the
// test without an audio output, with a driver that does not exist.
namespace {

constexpr int ending_signals[] = {SIGTERM, SIGINT, SIGHUP};

QString audio_file()
{
    return qEnvironmentVariable("SDL_DISKAUDIOFILE");
}

qint64 written()
{
    return QFile(audio_file()).size();
}

QByteArray written_since(qint64 from)
{
    QFile file(audio_file());
    if (!file.open(QIODevice::ReadOnly) || !file.seek(from))
        return {};
    return file.readAll();
}

bool silent(const QByteArray& samples)
{
    return std::all_of(samples.begin(), samples.end(), [](char c) { return c == 0; });
}

// The samples from the first sound on, or nothing.
QByteArray from_first_sound(const QByteArray& samples)
{
    auto first = std::find_if(samples.begin(), samples.end(), [](char c) { return c != 0; });
    qsizetype at = (first - samples.begin()) / 4 * 4; // whole frames of two 16-bit channels
    return first == samples.end() ? QByteArray() : samples.mid(at);
}

// Lets the audio output play on for a while, as a listener would.
void listen(int ms)
{
    QTest::qWait(ms);
}

} // namespace

class Test_Music_Disk : public QObject
{
    Q_OBJECT

    // Whether SIGTERM, SIGINT and SIGHUP were still at their defaults once the
    // program had started and opened the audio output.
    QList<bool> default_after_start;

private slots:
    void initTestCase()
    {
        // The test library takes these signals for itself; back at their
        // defaults, any that opening the audio output takes will show.
        for (int signal : ending_signals)
            std::signal(signal, SIG_DFL);
        start_program();
        for (int signal : ending_signals) {
            struct sigaction now
            {
            };
            sigaction(signal, nullptr, &now);
            default_after_start << (now.sa_handler == SIG_DFL);
        }
    }

    void opening_the_audio_output_takes_none_of_the_ending_signals()
    {
        if (qEnvironmentVariable("SDL_AUDIODRIVER") != "disk")
            QSKIP("needs an audio output that opens");
        QVERIFY(app::music::open_audio());
        QCOMPARE(default_after_start, (QList<bool>{true, true, true}));
    }
    void cleanup()
    {
        app::windows::close(app::windows::current_primary());
        settle();
    }

    void samples_flow_after_play_and_stop_after_stop()
    {
        if (qEnvironmentVariable("SDL_AUDIODRIVER") != "disk" || audio_file().isEmpty())
            QSKIP("needs SDL_AUDIODRIVER=disk and SDL_DISKAUDIOFILE");
        QVERIFY(app::music::open_audio());
        Work_Folder folder;
        add_account("ada", "pw");
        Boxes boxes;
        listen(300);
        QVERIFY2(silent(written_since(0)), "nothing plays before the main window");

        qint64 before_play = written();
        screens::call_main("ada", "Ada Lovelace");
        listen(800);
        const QByteArray first_play = from_first_sound(written_since(before_play));
        QVERIFY2(first_play.size() > 4096, "the music plays once the main window opens");

        QTest::mouseClick(screens::main_window::object->pause_button, Qt::LeftButton);
        listen(400); // what was mixed before the stop reaches the file
        const qint64 after_stop = written();
        listen(600);
        const QByteArray stopped = written_since(after_stop);
        QVERIFY2(stopped.size() > 4096, "the output runs on");
        QVERIFY2(silent(stopped), "nothing plays after the stop button");

        // The play button starts the music again from its beginning.
        const qint64 before_restart = written();
        QTest::mouseClick(screens::main_window::object->play_button, Qt::LeftButton);
        listen(800);
        const QByteArray restarted = from_first_sound(written_since(before_restart));
        QVERIFY(restarted.size() > 4096);
        QCOMPARE(restarted.left(4096), first_play.left(4096));

        // Without its file, play writes one line and the music plays on.
        QTemporaryDir elsewhere;
        const QString previous = QDir::currentPath();
        QDir::setCurrent(elsewhere.path());
        Captured_Errors errors;
        screens::main_window::object->play_music();
        QDir::setCurrent(previous);
        QCOMPARE(errors.text().count('\n'), 1);
        QVERIFY(errors.text().startsWith("vaultwell: cannot play resources/pleasant.wav"));
        const qint64 after_missing = written();
        listen(600);
        QVERIFY2(!silent(written_since(after_missing)), "the music plays on");

        // Back to the login screen: the music plays on there too.
        QTest::mouseClick(screens::main_window::object->back_icon, Qt::LeftButton);
        settle();
        const qint64 on_login = written();
        listen(600);
        QVERIFY(!silent(written_since(on_login)));
        app::music::stop();
    }

    void a_music_file_changed_on_disk_plays_as_it_now_is()
    {
        if (qEnvironmentVariable("SDL_AUDIODRIVER") != "disk" || audio_file().isEmpty())
            QSKIP("needs SDL_AUDIODRIVER=disk and SDL_DISKAUDIOFILE");
        QVERIFY(app::music::open_audio());
        Work_Folder folder;
        folder.copy_resources();
        add_account("ada", "pw");
        Boxes boxes;
        const qint64 before = written();
        screens::call_main("ada", "Ada Lovelace");
        listen(600);
        QVERIFY2(!from_first_sound(written_since(before)).isEmpty(), "the music plays");

        // The same header over silence: the next play is silent, not the music loaded before.
        QFile wav("resources/pleasant.wav");
        QVERIFY(wav.open(QIODevice::ReadOnly));
        const QByteArray music = wav.readAll();
        wav.close();
        QVERIFY(QFile::remove("resources/pleasant.wav"));
        QVERIFY(wav.open(QIODevice::WriteOnly));
        wav.write(music.left(44) + QByteArray(music.size() - 44, 0));
        wav.close();
        QTest::mouseClick(screens::main_window::object->play_button, Qt::LeftButton);
        listen(400); // what was mixed before the new stream reaches the file
        const qint64 after_change = written();
        listen(600);
        const QByteArray changed = written_since(after_change);
        QVERIFY(changed.size() > 4096);
        QVERIFY2(silent(changed), "the changed file is played");
        app::music::stop();
    }

    void without_an_audio_output_the_music_stays_silent()
    {
        if (qEnvironmentVariable("SDL_AUDIODRIVER") != "nonesuch")
            QSKIP("needs SDL_AUDIODRIVER=nonesuch");
        Captured_Errors errors;
        QVERIFY(!app::music::open_audio());
        QCOMPARE(errors.text().count('\n'), 1);
        QVERIFY(errors.text().startsWith("vaultwell: no audio output"));
        // The program runs on: the main window opens and its music buttons do nothing.
        Work_Folder folder;
        add_account("ada", "pw");
        Boxes boxes;
        screens::call_main("ada", "Ada Lovelace");
        QTest::mouseClick(screens::main_window::object->pause_button, Qt::LeftButton);
        QTest::mouseClick(screens::main_window::object->play_button, Qt::LeftButton);
        QCOMPARE(visible_windows(), QStringList{"Lockmere"});
        QCOMPARE(errors.text().count('\n'), 1);
    }
};

QTEST_MAIN(Test_Music_Disk)
#include "test_music_disk.moc"
