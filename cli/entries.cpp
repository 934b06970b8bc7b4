/*
 * Converts between lists of slot entries and the CSV and JSON files that export writes and import
 * reads. write_csv writes only password-group entries under the fixed csv_header and quotes each
 * field through csv_field. write_json puts every entry under its group's key, with each value
 * named after the matching column from storage::shape. read_csv first checks that the bytes hold
 * no NUL and decode as UTF-8. It then collects records through the csv library's callbacks into
 * Csv_Records, maps header names to fields with column_positions, and builds password entries.
 * read_json checks each group's list and each value. Both readers report problems by throwing
 * Failure, and read_entries picks one of them by Format.
 */
#include "cli/entries.h"

#include "storage/database.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <QUrl>
#include <algorithm>
#include <array>
#include <csv.h>
#include <memory>

namespace cli {

// When the error already names a file, or no path is given, its own what() text is used as it is;
// otherwise path goes before the bare reason, so path "db" with reason "locked" gives "db:
// locked".
std::string error_text(const storage::Error& error, const std::string& path)
{
    if (!error.path().empty() || path.empty())
        return error.what();
    return path + ": " + error.reason();
}

namespace {

using storage::Group;

// Returns value unchanged when it needs no quoting; otherwise it wraps the value in double quotes
// and doubles each quote inside, so a"b becomes "a""b".
std::string csv_field(const std::string& value)
{
    // Blanks and tabs at either end are quoted too, since readers trim them
    // from unquoted fields (the import's own reader among them).
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    // The empty test comes first because front() and back() need at least one character; an empty
    // value is written as nothing between the commas.
    if (value.empty() || (value.find_first_of(",\"\r\n") == std::string::npos && !blank(value.front()) &&
                          !blank(value.back())))
        return value;
    std::string out = "\"";
    for (char c : value) {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out + '"';
}

// The JSON key of a group's list, the same text as group_name, so write_json and read_json agree
// on it.
QString group_key(Group group)
{
    return QString::fromStdString(group_name(group));
}

// What a CSV column holds, in the order of the password slot's columns.
enum Field
{
    title,
    username,
    password,
    url,
    notes,
    // field_count stays last so that it equals the number of fields; read_csv gives each entry
    // exactly this many values and indexes them by Field.
    field_count
};

// Header names that other password managers write for each field, lower case;
// where a file names two of one field, the earlier in this list wins.
const std::array<std::vector<std::string_view>, field_count>& header_names()
{
    // Built once on first call; each row is indexed by Field, and the order of names within a row
    // sets their priority in column_positions.
    static const std::array<std::vector<std::string_view>, field_count> names{{
        {"title", "name"},
        {"username", "login_username"},
        {"password", "login_password"},
        {"url", "login_uri"},
        {"notes", "note", "extra"},
    }};
    return names;
}

// Trims only blanks and tabs and lowers only ASCII letters, so " Login_URI " becomes "login_uri"
// and a header of blanks becomes empty.
std::string lower_trimmed(std::string text)
{
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t");
    // When first is npos the text is all blanks and last is npos too, so substr is skipped to
    // avoid a length built from npos.
    text = first == std::string::npos ? std::string{} : text.substr(first, last - first + 1);
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// A bare host with no scheme parses as a relative path with no host, so the address is parsed
// again with fromUserInput, which supplies a scheme. The result is empty when neither parse finds
// a host.
std::string host_of(const std::string& address)
{
    QUrl url(QString::fromStdString(address));
    if (url.host().isEmpty())
        url = QUrl::fromUserInput(QString::fromStdString(address));
    return url.host().toStdString();
}

// end_field appends each parsed field to current, and end_record moves the finished record into
// records.
struct Csv_Records
{
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> current;
};

// The csv library calls this once per field, with data set to the Csv_Records given to csv_parse
// or csv_fini; the bytes are copied into a new string.
void end_field(void* text, std::size_t size, void* data)
{
    static_cast<Csv_Records*>(data)->current.emplace_back(static_cast<const char*>(text), size);
}

// After the move, current is only valid but unspecified, so clear() makes it a known empty record
// for the next field.
void end_record(int, void* data)
{
    auto* out = static_cast<Csv_Records*>(data);
    out->records.push_back(std::move(out->current));
    out->current.clear();
}

// Only the decoder's error flag matters here; the decoded text itself is unused. NUL is tested
// separately because it is valid UTF-8.
void require_text(std::string_view bytes)
{
    if (bytes.find('\0') != std::string_view::npos)
        throw Failure("the file holds NUL bytes; it is not a text file");
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString decoded = decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (decoder.hasError())
        throw Failure("the file is not UTF-8 text");
}

// Where each field stands in the header; -1 where it is not named.
std::array<int, field_count> column_positions(const std::vector<std::string>& header)
{
    // Starting at -1 marks every field as not named until a header column matches.
    std::array<int, field_count> position;
    position.fill(-1);
    bool known = false;
    // Fields and their names are tried in header_names order, and a position is set only while
    // still -1, so the earlier name wins. For the header "name,title", title gets column 1,
    // because "title" is tried before "name".
    for (int field = 0; field < field_count; ++field)
        for (std::string_view name : header_names()[static_cast<std::size_t>(field)]) {
            auto found =
                std::ranges::find_if(header, [&](const std::string& h) { return lower_trimmed(h) == name; });
            if (found != header.end() && position[static_cast<std::size_t>(field)] < 0) {
                position[static_cast<std::size_t>(field)] = static_cast<int>(found - header.begin());
                known = true;
            }
        }
    // A header that matches no known name at all is taken as data rather than a header, and the
    // file is refused.
    if (!known)
        throw Failure("the first record names none of the columns title or name, username, password, url, "
                      "notes; it is not a header of a CSV export");
    return position;
}

} // namespace

// address breaks out to the final return, which also serves any value outside the three cases.
std::string group_name(Group group)
{
    switch (group) {
    case Group::password:
        return "password";
    case Group::payment:
        return "payment";
    case Group::address:
        break;
    }
    return "address";
}

std::string write_csv(const std::vector<Entry>& entries)
{
    // Records end in CRLF, the header included.
    std::string out = std::string(csv_header) + "\r\n";
    for (const Entry& entry : entries) {
        if (entry.group != Group::password)
            continue;
        for (std::size_t i = 0; i < entry.values.size(); ++i) {
            if (i)
                out += ',';
            out += csv_field(entry.values[i]);
        }
        out += "\r\n";
    }
    return out;
}

std::string write_json(const std::vector<Entry>& entries)
{
    QJsonObject root;
    // Marks the file's kind; read_json does not look at these two keys.
    root.insert("format", "vaultwell-cli export");
    root.insert("version", 1);
    // Every group gets its key, even with an empty list, so the file always carries all three
    // lists.
    for (Group group : storage::all_groups) {
        const auto& columns = storage::shape(group).columns;
        QJsonArray list;
        for (const Entry& entry : entries) {
            if (entry.group != group)
                continue;
            QJsonObject item;
            // values[i] goes under column i + 1, so column 0 of the shape is never written, and
            // read_json skips it the same way.
            for (std::size_t i = 0; i < entry.values.size(); ++i)
                item.insert(
                    QString::fromUtf8(columns[i + 1].data(), static_cast<qsizetype>(columns[i + 1].size())),
                    QString::fromStdString(entry.values[i]));
            list.append(item);
        }
        root.insert(group_key(group), list);
    }
    return QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString();
}

std::vector<Entry> read_csv(std::string_view bytes)
{
    // A leading three-byte marker is dropped so it does not end up in the first header name or
    // fail the text check.
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    require_text(bytes);

    csv_parser parser;
    // Strict parsing makes malformed quoting, including at the end of input, an error instead of
    // being read as text.
    if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0)
        throw Failure("out of memory");
    // From here on csv_free runs on every exit, including each throw below.
    std::unique_ptr<csv_parser, void (*)(csv_parser*)> owner(&parser, csv_free);
    Csv_Records out;
    // csv_parse returns how many bytes it consumed, so fewer than given means it stopped on an
    // error. csv_fini flushes a last record that has no line end. The message counts only the
    // records completed before the error.
    if (csv_parse(&parser, bytes.data(), bytes.size(), end_field, end_record, &out) != bytes.size() ||
        csv_fini(&parser, end_field, end_record, &out) != 0)
        throw Failure("not valid CSV after record " + std::to_string(out.records.size()) + ": " +
                      csv_strerror(csv_error(&parser)));
    // Even the header is missing, so no columns can be mapped.
    if (out.records.empty())
        throw Failure("the file is empty; a CSV file starts with a header naming its columns");

    const auto& header = out.records.front();
    const std::array<int, field_count> position = column_positions(header);
    std::vector<Entry> entries;
    // Record 0 is the header; the message numbers records from 1 with the header counted, so r ==
    // 1 is reported as "record 2".
    for (std::size_t r = 1; r < out.records.size(); ++r) {
        const auto& record = out.records[r];
        // Each record must have exactly as many fields as the header, with no padding and no
        // truncating.
        if (record.size() != header.size())
            throw Failure("record " + std::to_string(r + 1) + " has " + std::to_string(record.size()) +
                          " fields but the header names " + std::to_string(header.size()));
        // Five empty values in Field order; a field whose column the header lacks stays empty.
        Entry entry{Group::password, std::vector<std::string>(field_count)};
        bool any = false;
        for (std::size_t field = 0; field < field_count; ++field)
            if (position[field] >= 0) {
                entry.values[field] = record[static_cast<std::size_t>(position[field])];
                any = any || !entry.values[field].empty();
            }
        // A record whose mapped columns are all empty is dropped; text only in unmapped columns
        // does not keep it.
        if (!any)
            continue;
        // A missing title is taken from the URL's host, for example a record with only a URL gets
        // that address's host as its title; it stays empty when no host is found.
        if (entry.values[title].empty())
            entry.values[title] = host_of(entry.values[url]);
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<Entry> read_json(std::string_view bytes)
{
    QJsonParseError error;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), &error);
    // The offset is the byte in bytes where parsing stopped.
    if (error.error != QJsonParseError::NoError)
        throw Failure("not valid JSON at byte " + std::to_string(error.offset) + ": " +
                      error.errorString().toStdString());
    if (!document.isObject())
        throw Failure("the JSON is not an object with password, payment and address lists");
    const QJsonObject root = document.object();
    std::vector<Entry> entries;
    bool any_list = false;
    // A missing group key is skipped, but a key that is present must hold an array.
    for (Group group : storage::all_groups) {
        const QJsonValue list = root.value(group_key(group));
        if (list.isUndefined())
            continue;
        if (!list.isArray())
            throw Failure("\"" + group_key(group).toStdString() + "\" is not a list");
        // At least one of the three lists must be present for the file to count as an export.
        any_list = true;
        const auto& columns = storage::shape(group).columns;
        // Counts items from 1 within the group, for messages.
        int number = 0;
        for (const QJsonValue& item : list.toArray()) {
            ++number;
            const std::string where = group_key(group).toStdString() + " entry " + std::to_string(number);
            if (!item.isObject())
                throw Failure(where + " is not an object");
            Entry entry{group, {}};
            // Column 0 is skipped as in write_json, and every later column yields one value in
            // order. An absent key reads as an empty string, so a missing field becomes empty.
            for (std::size_t i = 1; i < columns.size(); ++i) {
                const QJsonValue value = item.toObject().value(
                    QString::fromUtf8(columns[i].data(), static_cast<qsizetype>(columns[i].size())));
                // A present value must be a string; numbers, null, arrays and objects are refused.
                if (!value.isUndefined() && !value.isString())
                    throw Failure(where + ": " + std::string(columns[i]) + " is not a text");
                // As in a CSV file: a slot keeps no NUL, and an export would
                // write one that no import reads back.
                if (value.toString().contains(QChar(u'\0')))
                    throw Failure(where + ": " + std::string(columns[i]) +
                                  " holds a NUL character (\\u0000); it is not a text a slot can keep");
                entry.values.push_back(value.toString().toStdString());
            }
            entries.push_back(std::move(entry));
        }
    }
    // An object with none of the lists is refused rather than read as an empty import.
    if (!any_list)
        throw Failure("the JSON has none of the lists password, payment and address");
    return entries;
}

std::vector<Entry> read_entries(std::string_view bytes, Format format)
{
    // Anything other than csv goes to the JSON reader.
    return format == Format::csv ? read_csv(bytes) : read_json(bytes);
}

} // namespace cli
