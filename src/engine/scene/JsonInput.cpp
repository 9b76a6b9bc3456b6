/*
 * Turns a file on disk into checked C++ values in stages: bytes are read into a buffer, text is
 * parsed into a Json tree, and typed values are taken out of that tree. Each fallible stage
 * returns false and fills an error string instead of throwing for bad input. Parsing tries the
 * quick reader first, then the full parser, and runs a further pass over rejected text to find the
 * place of the error. The converters write their output on success alone, so defaults set
 * beforehand survive a missing or refused key. A finished tree can be handed to releaseJson to be
 * taken apart from the leaves up.
 */
#include "engine/scene/JsonInput.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/log/PrintableLine.h"
#include "engine/scene/PlainJson.h"

namespace sky {
namespace fs = std::filesystem;

namespace {

std::string placeOf(const std::string& text, std::size_t offset) {
    offset = std::min(offset, text.size());
    std::size_t line = 1, lineStart = 0;
    for (std::size_t i = 0; i < offset; ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1);
}

// Where the nesting of arrays and objects first goes past `limit`, or npos.
// Walked over the raw text so that nothing deep is ever built; strings and
// comments are skipped as the parser would skip them.
std::size_t tooDeepAt(const std::string& text, int limit) {
    int depth = 0;
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (c == '"') {
            // An escaped character is stepped over as a pair, so the quote in \" does not end the
            // string and let brackets inside it be counted.
            for (++i; i < n && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
        } else if (c == '/' && i + 1 < n && text[i + 1] == '/') {
            while (i < n && text[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            std::size_t end = text.find("*/", i + 2);
            // A block comment that never closes leaves nothing more to count, so the parser is
            // left to report it.
            if (end == std::string::npos) return std::string::npos;
            // Lands on the closing slash; the loop's own step then moves past it.
            i = end + 1;
        } else if (c == '[' || c == '{') {
            // The limit itself is allowed: with a limit of 2, "[[[" is refused at offset 2, the
            // third bracket.
            if (++depth > limit) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // Stray closers must not take the depth below zero, or later openers would be
            // undercounted.
            --depth;
        }
    }
    return std::string::npos;
}

// Builds nothing: only finds the first error and where it is. The parser's
// own messages carry a "[json.exception...]" prefix and sometimes a
// position of their own; the place is given once, ours.
class ErrorFinder : public Json::json_sax_t {
public:
    // Returning true from these callbacks keeps the parser going; false would stop it as if the
    // text were bad.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& ex) override {
        // The parser counts the characters read; the last of them is the culprit.
        position_ = position > 0 ? position - 1 : 0;
        std::string what = ex.what();
        if (auto close = what.find("] "); what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
            what.erase(0, close + 2);
        if (what.rfind("parse error at ", 0) == 0)
            if (auto colon = what.find(": "); colon != std::string::npos) what.erase(0, colon + 2);
        // The library's id for a number too large for a double, which is well-formed JSON and so
        // gets its own wording from parseJsonFully.
        overflow_ = ex.id == 406;
        message_ = what;
        return false;
    }
    std::size_t position() const { return position_; }
    const std::string& message() const { return message_; }
    bool overflow() const { return overflow_; }

private:
    bool overflow_ = false;
    std::size_t position_ = 0;
    std::string message_;
};

}  // namespace

namespace {
// The checks and the read shared by both kinds of buffer: room(n) gives n
// bytes to read into, and kept(got) is told how many arrived (a file that
// shrank while read keeps what arrived).
template <class Room, class Kept>
bool readInputInto(const std::string& path, std::string& error, std::size_t maxBytes, Room room, Kept kept) {
    // The filesystem calls that take ec report failure through it rather than throwing.
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (ec || !fs::exists(st)) {
        error = printableLine(path) + ": no such file";
        return false;
    }
    if (fs::is_directory(st)) {
        error = printableLine(path) + ": is a folder, not a file";
        return false;
    }
    // Pipes and devices have no meaningful size to allocate by, and opening a pipe could block.
    if (!fs::is_regular_file(st)) {
        error = printableLine(path) + ": is not a regular file";
        return false;
    }
    const auto size = fs::file_size(path, ec);
    if (ec) {
        error = path + ": cannot read (" + ec.message() + ")";
        return false;
    }
    // Checked before anything is allocated; since maxBytes is a std::size_t, passing this also
    // means the cast of size below loses nothing.
    if (size > maxBytes) {
        error = path + ": is " + std::to_string(size) + " bytes, more than the " + std::to_string(maxBytes) +
                " a file may have";
        return false;
    }
    // Read straight into the buffer: a stream would copy every byte once more.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!in) {
        error = path + ": cannot open";
        return false;
    }
    const std::size_t want = static_cast<std::size_t>(size);
    // room(want) runs first, as an argument of fread, so the buffer exists before bytes arrive.
    // Bytes added to the file after its size was taken are not read. kept runs even when the read
    // fails, so the caller's buffer may then hold a part of the file although false is returned.
    kept(std::fread(room(want), 1, want, in.get()));
    if (std::ferror(in.get())) {
        error = path + ": cannot read";
        return false;
    }
    return true;
}
}  // namespace

// The text is left untouched when a check fails before the reading starts.
bool readInputFile(const std::string& path, std::string& text, std::string& error, std::size_t maxBytes) {
    return readInputInto(
        path, error, maxBytes,
        [&](std::size_t n) {
            text.assign(n, '\0');
            return text.data();
        },
        [&](std::size_t got) { text.resize(got); });
}

bool readInputFile(const std::string& path, std::unique_ptr<char[]>& bytes, std::size_t& size,
                   std::string& error, std::size_t maxBytes) {
    // A failure before the read leaves size at 0, while bytes keeps whatever it held.
    size = 0;
    return readInputInto(
        path, error, maxBytes,
        [&](std::size_t n) {
            // The extra byte is for the terminator written at bytes[got], which fits even when the
            // whole file arrives; size does not count it.
            bytes.reset(new char[n + 1]);  // left as it is: every byte read is about to be written
            return bytes.get();
        },
        [&](std::size_t got) {
            size = got;
            bytes[got] = '\0';
        });
}

bool parseJsonInput(const std::string& text, const std::string& label, Json& doc, std::string& error,
                    int maxNesting) {
    if (parsePlainJson(text, doc, maxNesting)) return true;  // our own files, quickly
    return parseJsonFully(text, label, doc, error, maxNesting);
}

bool parseJsonFully(const std::string& text, const std::string& label, Json& doc, std::string& error,
                    int maxNesting) {
    const std::string prefix = label.empty() ? std::string() : label + ": ";
    // Must come before Json::parse, so that text nested too deeply is refused without building a
    // tree. This return does not assign doc.
    if (std::size_t at = tooDeepAt(text, maxNesting); at != std::string::npos) {
        error = prefix + placeOf(text, at) + ": arrays and objects nested deeper than " +
                std::to_string(maxNesting) + " levels";
        return false;
    }
    // Both passes accept the same text (strict, comments allowed), so the
    // second, which only finds where and why, runs for bad input alone.
    doc = Json::parse(text, nullptr, false, true);
    if (!doc.is_discarded()) return true;
    doc = Json();  // never leave a discarded value for the caller to read
    ErrorFinder finder;
    // The first true demands that nothing follows the value, the second ignores comments, matching
    // the parse above.
    if (!Json::sax_parse(text, &finder, Json::input_format_t::json, true, true)) {
        const std::string place = placeOf(text, finder.position());
        error = finder.overflow()
                    ? prefix + place + ": a number beyond the range of a double (" + finder.message() + ")"
                    : prefix + "not valid JSON at " + place + ": " + finder.message();
        return false;
    }
    error = prefix + "not valid JSON";  // the two passes disagreed: still no value to read
    return false;
}

std::string jsonTypeName(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "an integer";
        case Json::value_t::number_float:
            return "a number";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        // Reached by the library's binary and discarded kinds.
        default:
            return "an unsupported value";
    }
}

// Accepts integers as well as floats; an integer beyond 2^53 may be rounded to the nearest double.
bool jsonToDouble(const Json& j, double& out, std::string& err) {
    if (!j.is_number()) {
        err = "expected a number, got " + jsonTypeName(j);
        return false;
    }
    const double d = j.get<double>();
    // JSON text cannot spell infinity or NaN, but a Json value built in code can hold them.
    if (!std::isfinite(d)) {
        err = "the number is out of range";
        return false;
    }
    out = d;
    return true;
}

bool jsonToFloat(const Json& j, float& out, std::string& err) {
    double d = 0;
    if (!jsonToDouble(j, d, err)) return false;
    // Narrowing a finite double beyond float's range is undefined.
    if (std::fabs(d) > FLT_MAX) {
        err = j.dump() + " is out of range for a float";
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

bool jsonToInt(const Json& j, int& out, std::string& err) {
    // Must be tested before is_number_integer, which is true for unsigned values too. Read as
    // signed, 18446744073709551615 would become -1 and pass the range check below.
    if (j.is_number_unsigned()) {
        if (j.get<std::uint64_t>() > static_cast<std::uint64_t>(INT_MAX)) {
            err = j.dump() + " is out of range for an integer";
            return false;
        }
        out = static_cast<int>(j.get<std::uint64_t>());
        return true;
    }
    if (j.is_number_integer()) {
        const std::int64_t v = j.get<std::int64_t>();
        if (v < INT_MIN || v > INT_MAX) {
            err = j.dump() + " is out of range for an integer";
            return false;
        }
        out = static_cast<int>(v);
        return true;
    }
    if (j.is_number_float()) {
        const double d = j.get<double>();
        // A float with no fraction counts as an integer: 3.0 gives 3 and 1e3 gives 1000, while 3.5
        // is refused. Infinity equals its own floor, hence the separate finite test.
        if (!std::isfinite(d) || std::floor(d) != d) {
            err = "expected an integer, got " + j.dump();
            return false;
        }
        // The range is checked while the value is still a double, because converting one that does
        // not fit an int is undefined; 3e9 stops here.
        if (d < static_cast<double>(INT_MIN) || d > static_cast<double>(INT_MAX)) {
            err = j.dump() + " is out of range for an integer";
            return false;
        }
        out = static_cast<int>(d);
        return true;
    }
    err = "expected an integer, got " + jsonTypeName(j);
    return false;
}

namespace {
// Shared by the optionalKey overloads. A missing key, or an obj that is no object, is success with
// out unchanged. A key that is present must convert: an explicit null goes to read, and the
// readers passed in here refuse it. The reason is prefixed with the key, as in "width": expected a
// number, got a string.
template <class T, class Read>
bool readOptional(const Json& obj, const char* key, T& out, std::string& err, Read read) {
    if (!obj.is_object()) return true;
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    std::string why;
    if (!read(*it, out, why)) {
        err = std::string("\"") + key + "\": " + why;
        return false;
    }
    return true;
}
}  // namespace

bool optionalKey(const Json& obj, const char* key, std::string& out, std::string& err) {
    return readOptional(obj, key, out, err, [](const Json& j, std::string& o, std::string& why) {
        if (!j.is_string()) {
            why = "expected a string, got " + jsonTypeName(j);
            return false;
        }
        o = j.get<std::string>();
        return true;
    });
}

bool optionalKey(const Json& obj, const char* key, bool& out, std::string& err) {
    return readOptional(obj, key, out, err, [](const Json& j, bool& o, std::string& why) {
        // Strict about the type: the numbers 0 and 1 are not taken as false and true.
        if (!j.is_boolean()) {
            why = "expected true or false, got " + jsonTypeName(j);
            return false;
        }
        o = j.get<bool>();
        return true;
    });
}

bool optionalKey(const Json& obj, const char* key, int& out, std::string& err) {
    return readOptional(obj, key, out, err, jsonToInt);
}

bool optionalKey(const Json& obj, const char* key, float& out, std::string& err) {
    return readOptional(obj, key, out, err, jsonToFloat);
}

bool optionalKey(const Json& obj, const char* key, double& out, std::string& err) {
    return readOptional(obj, key, out, err, jsonToDouble);
}

namespace {
// Children first, so that no container still holds anything when it goes.
void emptyTree(Json& j) {
    // Works on the containers in place through references, as copies would leave the real tree
    // full. Scalars need no visit, and the recursion goes as deep as the nesting, so a tree built
    // in code without a nesting limit costs stack to match.
    if (j.is_array()) {
        auto& items = j.get_ref<Json::array_t&>();
        for (Json& v : items)
            if (v.is_structured()) emptyTree(v);
        items.clear();
    } else if (j.is_object()) {
        auto& members = j.get_ref<Json::object_t&>();
        for (auto& member : members)
            if (member.second.is_structured()) emptyTree(member.second);
        members.clear();
    }
}
}  // namespace

void releaseJson(Json& doc) {
    emptyTree(doc);
    // The root container is empty by now but still allocated; assigning null frees it and leaves
    // doc usable.
    doc = nullptr;
}

}  // namespace sky
