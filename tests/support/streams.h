#pragma once

#include <QString>
#include <ostream>
#include <sstream>
#include <string>

namespace test_support {

// Captures what is written to a standard stream while it lives.
class Captured_Stream
{
public:
    explicit Captured_Stream(std::ostream& stream);
    ~Captured_Stream();
    Captured_Stream(const Captured_Stream&) = delete;
    Captured_Stream& operator=(const Captured_Stream&) = delete;
    std::string text() const { return out_.str(); }

private:
    std::ostream& stream_;
    std::ostringstream out_;
    std::streambuf* previous_;
};

// Standard output, where handled storage errors go.
class Captured_Output : public Captured_Stream
{
public:
    Captured_Output();
};

// Standard error, where an action that stops is reported.
class Captured_Errors : public Captured_Stream
{
public:
    Captured_Errors();
    QString text() const { return QString::fromStdString(Captured_Stream::text()); }
};

} // namespace test_support
