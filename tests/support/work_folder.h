#pragma once

#include <QString>
#include <QTemporaryDir>
#include <string>

namespace test_support {

// A fresh working folder with resources/ and, unless told otherwise, a
// provisioned database.db; it is the current directory while it lives.
class Work_Folder
{
public:
    explicit Work_Folder(bool provisioned = true);
    // Puts a copy of the resources in place of the shared ones, for a test that changes a file.
    void copy_resources();
    ~Work_Folder();
    QString path() const { return dir_.path(); }
    std::string database() const;

private:
    QTemporaryDir dir_;
    QString previous_;
};

} // namespace test_support
