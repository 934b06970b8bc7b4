#pragma once

#include <string>
#include <string_view>

namespace storage {

class Connection;

// A new file that only its owner can read, put in place whole at destination.
//
// It is made in a folder of its own (owner-only, beside destination, so that
// it can be linked into place) and filled through its descriptor only: in a
// folder that others may write to, nothing is ever reopened by a name they
// could swap. place() gives it the name destination; whatever was not put in
// place is removed when the object ends, and also when SIGINT, SIGTERM or
// SIGHUP ends the process meanwhile (a signal ignored when the object was made
// stays ignored). One such file at a time.
class Private_File
{
public:
    // Throws Error, naming destination, when the file cannot be made.
    explicit Private_File(const std::string& destination);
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
    // one step. Throws Error when the file cannot be put in place.
    bool place(bool replace);

private:
    void release();
    std::string destination_;
    std::string folder_name_; // the private folder's name in destination's folder
    int parent_ = -1;         // destination's folder
    int folder_ = -1;         // the private folder
    int file_ = -1;
};

} // namespace storage
