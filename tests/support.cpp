/*
 * Test helpers shared by the GUI tests: a once-only program start, a temporary folder that is the
 * current directory while it lives, and recorders that swap the message-box, music, clipboard and
 * browser hooks for lists. Each recorder installs its hook in the constructor and clears it in the
 * destructor. Two recorders of one kind must therefore not overlap, since the later one's hook
 * replaces the earlier one's and its destructor clears both. Streams are captured by swapping
 * their buffer for the lifetime of a Captured_Stream. settle drains deferred deletions and posted
 * events; Work_Folder calls it before restoring the old directory.
 */
#include "tests/support.h"

#include "app/browser.h"
#include "app/clipboard.h"
#include "app/look.h"
#include "app/music.h"
#include "screens/main_window.h"
#include "storage/accounts.h"
#include "storage/digest.h"
#include "storage/provision.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>
#include <iostream>
#include <stdexcept>

namespace test_support {

void start_program()
{
    // Static flag so that later calls, for example from further test cases, do nothing.
    static bool started = false;
    if (started)
        return;
    started = true;
    // The offscreen platform has no window stack; its complaint about raising says nothing about the program.
    static QtMessageHandler previous = qInstallMessageHandler(nullptr);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (previous && message != QLatin1String("This plugin does not support raise()"))
            previous(type, context, message);
    });
    // Closing the last window during a test must not end the event loop.
    QApplication::setQuitOnLastWindowClosed(false);
    look::install(*static_cast<QApplication*>(QApplication::instance()));
    main_window::load();
}

Work_Folder::Work_Folder(bool provisioned) : previous_(QDir::currentPath())
{
    if (!dir_.isValid())
        throw std::runtime_error("cannot make a temporary folder");
    // A link to the shared resources, not a copy. copy_resources replaces it, and the link's
    // result is not checked.
    QFile::link(QStringLiteral(VAULTWELL_RESOURCES), dir_.filePath(QStringLiteral("resources")));
    QDir::setCurrent(dir_.path());
    // Provisioned after the change of directory, so a relative database_file lands in this folder.
    if (provisioned)
        storage::provision(storage::database_file);
}

void Work_Folder::copy_resources()
{
    const QString resources = dir_.filePath(QStringLiteral("resources"));
    // Removing the link leaves the shared files alone. Only top-level files are copied, not
    // subfolders.
    if (!QFile::remove(resources) || !QDir().mkdir(resources))
        throw std::runtime_error("cannot make a resources folder of its own");
    const QDir originals(QStringLiteral(VAULTWELL_RESOURCES));
    for (const QString& name : originals.entryList(QDir::Files))
        if (!QFile::copy(originals.filePath(name), resources + QLatin1Char('/') + name))
            throw std::runtime_error("cannot copy " + name.toStdString());
}

Work_Folder::~Work_Folder()
{
    // Settles while this folder is still current, so windows closed by the test are destroyed
    // before the directory changes back.
    settle();
    QDir::setCurrent(previous_);
}

std::string Work_Folder::database() const
{
    return dir_.filePath(QStringLiteral("database.db")).toStdString();
}

namespace {

QString kind_name(message_box::Kind kind)
{
    switch (kind) {
    case message_box::Kind::error:
        return QStringLiteral("error");
    case message_box::Kind::warning:
        return QStringLiteral("warning");
    case message_box::Kind::information:
        // Information, and any value outside the three kinds, reaches the return below the switch.
        break;
    }
    return QStringLiteral("information");
}

} // namespace

Boxes::Boxes()
{
    message_box::set_hook([this](const message_box::Box& box) {
        // The box is recorded before on_box runs, so on_box sees it in shown().
        boxes_.push_back(box);
        if (on_box)
            on_box(box);
    });
}

Boxes::~Boxes()
{
    message_box::set_hook(nullptr);
}

QStringList Boxes::shown() const
{
    QStringList list;
    for (const auto& box : boxes_)
        list << kind_name(box.kind) + " | " + box.title + " | " + box.text;
    return list;
}

Effects::Effects()
{
    music::set_hook([this](const std::string& call) { music << QString::fromStdString(call); });
    clipboard::set_hook([this](const QString& text) { clipboard << text; });
    browser::set_hook([this](const QString& address) { browser << address; });
}

Effects::~Effects()
{
    music::set_hook(nullptr);
    clipboard::set_hook(nullptr);
    browser::set_hook(nullptr);
}

// previous_ is declared after out_, so out_ already exists when its buffer is installed here.
// rdbuf returns the buffer it replaces.
Captured_Stream::Captured_Stream(std::ostream& stream)
    : stream_(stream), previous_(stream.rdbuf(out_.rdbuf()))
{}

Captured_Stream::~Captured_Stream()
{
    // Runs before out_ is destroyed, so the stream never points at a dead buffer.
    stream_.rdbuf(previous_);
}

Captured_Output::Captured_Output() : Captured_Stream(std::cout) {}

Captured_Errors::Captured_Errors() : Captured_Stream(std::cerr) {}

void add_account(const std::string& user_name, const std::string& password, const std::string& first_name,
                 const std::string& last_name, const std::string& answer_1, const std::string& answer_2)
{
    storage::Connection db;
    storage::register_account(db, {user_name, storage::secret_digest(password), first_name, last_name,
                                   "Favourite colour?", storage::secret_digest(answer_1), "Favourite drink?",
                                   storage::secret_digest(answer_2)});
    db.commit();
}

void settle()
{
    // Three rounds, because destroying one object can post further deletions or events. Deferred
    // deletions are sent explicitly because outside a running event loop processEvents alone does
    // not perform them.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

QStringList visible_windows()
{
    QStringList titles;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            titles << w->windowTitle();
    // Sorted so that results do not depend on stacking order.
    titles.sort();
    return titles;
}

void hover(QWidget* widget, bool inside)
{
    if (inside) {
        // Centre in widget coordinates: an 80×30 button gives (40, 15).
        QPointF centre(widget->width() / 2.0, widget->height() / 2.0);
        QEnterEvent event(centre, centre, widget->mapToGlobal(centre));
        QApplication::sendEvent(widget, &event);
    } else {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(widget, &event);
    }
}

QString shown_text(const QWidget* widget)
{
    // These four types are unrelated, so the order of checks does not matter. Any other widget
    // gives an empty string.
    if (auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (auto* entry = qobject_cast<const QLineEdit*>(widget))
        return entry->text();
    if (auto* box = qobject_cast<const QPlainTextEdit*>(widget))
        return box->toPlainText();
    return {};
}

QColor pixel(QWidget* widget, QPoint at)
{
    // Grab renders the widget with its children, and at is in widget coordinates.
    QImage image = widget->grab().toImage();
    return image.pixelColor(at);
}

QPoint under_the_copy_picture(const QWidget* copy_button)
{
    const QImage picture(QStringLiteral(VAULTWELL_RESOURCES) + "/copy.png");
    // The picture fills the button but for its two-pixel groove.
    const QPoint inside = copy_button->pos() + QPoint(2, 2);
    // Row by row, the first fully transparent pixel wins. With the button at (10, 20) and that
    // pixel at (0, 0), the result is (12, 22).
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixelColor(x, y).alpha() == 0)
                return inside + QPoint(x, y);
    throw std::runtime_error("copy.png has no transparent point");
}

} // namespace test_support
