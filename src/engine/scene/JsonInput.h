#pragma once
// Reading JSON that comes from outside the program: scene files, scripts,
// the build list, the desktop settings. Such a file may hold anything, so
// every reader goes through these: a size limit and a regular-file check on
// the way in, a nesting limit and a syntax check that name the line and
// column, and value conversions that check the type before reading and the
// range before narrowing. None of them throws.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace sky {

using Json = nlohmann::json;

// The deepest of our own files nests 18 levels; copying or printing a value
// recurses once per level, so a file may not go past this.
constexpr int kMaxJsonNesting = 100;
// No hand-made or generated file of ours comes near this.
constexpr std::size_t kMaxInputFileBytes = 64u << 20;

// Reads a whole regular file. False with "<path>: <why>" otherwise (missing,
// a folder, unreadable, larger than maxBytes).
bool readInputFile(const std::string& path, std::string& text, std::string& error,
                   std::size_t maxBytes = kMaxInputFileBytes);
// The same into a buffer of its own (one byte more, a closing NUL), for
// large files: a string would first fill all of its room with zeros.
bool readInputFile(const std::string& path, std::unique_ptr<char[]>& bytes, std::size_t& size,
                   std::string& error, std::size_t maxBytes = kMaxInputFileBytes);

// Parses JSON (comments allowed). False with "<label>: line L, column C: <why>"
// on bad syntax, a number beyond a double's range, or nesting past maxNesting.
// An empty label leaves the "<label>: " out.
bool parseJsonInput(const std::string& text, const std::string& label, Json& doc, std::string& error,
                    int maxNesting = kMaxJsonNesting);
// The same without trying the quick reader first (PlainJson.h), for a text it gave up on.
bool parseJsonFully(const std::string& text, const std::string& label, Json& doc, std::string& error,
                    int maxNesting = kMaxJsonNesting);

// Empties a parsed document, leaving null. The same as letting it go out of
// scope, but about a third cheaper for a scene-sized tree: Json's own
// destructor first moves every value of the tree onto a heap stack. Recurses
// once per level, so only for documents within the nesting limit.
void releaseJson(Json& doc);

// "a string", "an integer", ...: for messages saying what was found.
std::string jsonTypeName(const Json& j);

// Checked conversions of one value; false with `err` saying what was expected.
bool jsonToDouble(const Json& j, double& out, std::string& err);
bool jsonToFloat(const Json& j, float& out, std::string& err);
// Whole numbers only (3 or 3.0), within int's range.
bool jsonToInt(const Json& j, int& out, std::string& err);

// Optional keys of an object: true with `out` untouched when the key is
// absent; false with "\"key\": <why>" when it holds the wrong kind of value.
bool optionalKey(const Json& obj, const char* key, std::string& out, std::string& err);
bool optionalKey(const Json& obj, const char* key, bool& out, std::string& err);
bool optionalKey(const Json& obj, const char* key, int& out, std::string& err);
bool optionalKey(const Json& obj, const char* key, float& out, std::string& err);
bool optionalKey(const Json& obj, const char* key, double& out, std::string& err);

}  // namespace sky
