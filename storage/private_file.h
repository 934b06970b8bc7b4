#pragma once

#include "storage/descriptor.h"

#include <string>
#include <string_view>

namespace storage {

class Connection;

// A new file that only its owner can read, given the name destination only
// when it is whole.
//
// It is made without a name (O_TMPFILE) in destination's folder, filled and
// checked through its descriptor only, and linked into place by place(); until
// then no signal, SIGKILL included, can leave any of it behind, and nobody can
// reach it by a name. Where the file system makes no unnamed files, it is made
// in a folder of its own (owner-only, beside destination); that folder is
// removed when the object ends, and also when any signal that would end the
// process by default ends it meanwhile (a signal ignored when the object was
// made stays ignored). One such file at a time.
class Private_File
{
public:
    enum class Kind
    {
        // Unnamed where the file system allows it, else in a private folder.
        unnamed_if_possible,
        // Always in a private folder; for testing that way on any file system.
        private_folder
    };

    // Throws Error, naming destination, when the file cannot be made.
    explicit Private_File(const std::string& destination, Kind kind = Kind::unnamed_if_possible);
    ~Private_File();
    Private_File(const Private_File&) = delete;
    Private_File& operator=(const Private_File&) = delete;

    // Appends bytes, then flushes them to the disk.
    void write(std::string_view bytes);
    // Writes the whole database image of db, a connection made with
    // Connection::in_memory().
    void write(Connection& db);

    // Gives the file the name destination. An existing destination is kept,
    // and false returned, unless replace is set; with replace it is replaced in
    // one step. Throws Error when the file cannot be put in place, or when what
    // would take the name is no longer the file written here.
    bool place(bool replace);

    // Whether the file was made without a name.
    bool unnamed() const { return unnamed_; }

    // Called, when set, just before the file's name in its private folder is
    // moved or linked to destination: the folder's descriptor and the name.
    // For tests that change what the name holds at that moment.
    static inline void (*before_rename)(int folder, const char* name) = nullptr;
    // Called, when set, once the private folder is made and held, before its
    // mode is set: the parent folder's descriptor and the folder's name. For
    // tests that swap what the name holds at that moment.
    static inline void (*after_folder_made)(int parent, const char* name) = nullptr;

private:
    // Makes a new private folder with the file in it, made there or (with
    // link_file) the unnamed file linked in; 0 when done, else the errno.
    int make_private_folder(bool link_file);
    // Removes the private folder and what it holds, if there is one.
    void release_folder();
    void release();
    std::string destination_;
    std::string name_;        // destination's name in its folder
    std::string folder_name_; // the private folder's name in destination's folder, if one is made
    Descriptor parent_;       // destination's folder
    Descriptor folder_;       // the private folder
    Descriptor file_;
    bool unnamed_ = false;
};

} // namespace storage
