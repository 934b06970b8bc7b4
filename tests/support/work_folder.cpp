#include "tests/support/work_folder.h"

#include "storage/database.h"
#include "storage/provision.h"
#include "tests/support/program.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

namespace test_support {

Work_Folder::Work_Folder(bool provisioned) : previous_(QDir::currentPath())
{
    if (!dir_.isValid())
        throw std::runtime_error("cannot make a temporary folder");
    QFile::link(QStringLiteral(VAULTWELL_RESOURCES), dir_.filePath(QStringLiteral("resources")));
    QDir::setCurrent(dir_.path());
    if (provisioned)
        storage::provision(storage::database_file);
}

void Work_Folder::copy_resources()
{
    const QString resources = dir_.filePath(QStringLiteral("resources"));
    if (!QFile::remove(resources) || !QDir().mkdir(resources))
        throw std::runtime_error("cannot make a resources folder of its own");
    const QDir originals(QStringLiteral(VAULTWELL_RESOURCES));
    for (const QString& name : originals.entryList(QDir::Files))
        if (!QFile::copy(originals.filePath(name), resources + QLatin1Char('/') + name))
            throw std::runtime_error("cannot copy " + name.toStdString());
}

Work_Folder::~Work_Folder()
{
    settle();
    QDir::setCurrent(previous_);
}

std::string Work_Folder::database() const
{
    return dir_.filePath(QStringLiteral("database.db")).toStdString();
}

} // namespace test_support
