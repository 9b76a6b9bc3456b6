#pragma once
// A read-only JSON document laid out flat, for building scenes. A scene file
// holds some thirty thousand small values; as Json (a tree of maps, vectors
// and strings) each is its own allocation, and making and freeing them was
// most of a scene's load. Here every value is 16 bytes in a few large
// blocks, strings point into the document's own copy of the text where they
// hold no escapes, and the whole document goes at once.
//
// The values are the very ones Json would hold for the same text: the same
// number kinds, and members in Json's order (by key, the last of two equal
// keys kept), so anything read from one reads the same from the other.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/JsonInput.h"

namespace sky {

struct JsonMember;

class JsonNode {
public:
    enum class Kind : std::uint8_t { Null, Boolean, Integer, Unsigned, Float, String, Array, Object };

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::Null; }
    bool isBoolean() const { return kind_ == Kind::Boolean; }
    bool isString() const { return kind_ == Kind::String; }
    bool isArray() const { return kind_ == Kind::Array; }
    bool isObject() const { return kind_ == Kind::Object; }
    bool isNumber() const {
        return kind_ == Kind::Integer || kind_ == Kind::Unsigned || kind_ == Kind::Float;
    }
    // Whole numbers as written (no point or exponent), as Json's is_number_integer.
    bool isInteger() const { return kind_ == Kind::Integer || kind_ == Kind::Unsigned; }

    bool boolean() const { return u_.b; }
    std::int64_t integer() const { return u_.i; }
    std::uint64_t unsignedInteger() const { return u_.u; }
    double floating() const { return u_.d; }
    // Any number as a double, as Json's get<double>().
    double number() const {
        return kind_ == Kind::Float     ? u_.d
               : kind_ == Kind::Integer ? static_cast<double>(u_.i)
                                        : static_cast<double>(u_.u);
    }
    std::string_view string() const { return {u_.s, size_}; }

    // Items of an array, members of an object (empty for anything else).
    std::size_t size() const { return isArray() || isObject() ? size_ : 0; }
    const JsonNode* begin() const { return isArray() ? u_.items : nullptr; }
    const JsonNode* end() const { return isArray() ? u_.items + size_ : nullptr; }
    const JsonNode& operator[](std::size_t i) const { return u_.items[i]; }
    const JsonMember* membersBegin() const { return isObject() ? u_.members : nullptr; }
    const JsonMember* membersEnd() const;
    // The member named `key` of an object, or null.
    const JsonNode* find(std::string_view key) const;

    // The same value as Json (for codecs that read Json, and messages).
    Json toJson() const;

private:
    friend class JsonDoc;
    friend class JsonDocBuilder;
    Kind kind_ = Kind::Null;
    std::uint32_t size_ = 0;
    union {
        bool b;
        std::int64_t i;
        std::uint64_t u;
        double d;
        const char* s;
        const JsonNode* items;
        const JsonMember* members;
    } u_{};
};

struct JsonMember {
    std::string_view key;
    JsonNode value;
};

inline const JsonMember* JsonNode::membersEnd() const {
    return isObject() ? u_.members + size_ : nullptr;
}

class JsonDoc {
public:
    JsonDoc();
    ~JsonDoc();
    JsonDoc(JsonDoc&&) noexcept;
    JsonDoc& operator=(JsonDoc&&) noexcept;

    const JsonNode& root() const { return root_; }
    // Lets go of every value, leaving a null root.
    void clear();

    // Reads plain JSON quickly (see PlainJson.h) and anything else through
    // the full parser, whose errors (those of parseJsonInput) it gives unchanged.
    bool parse(const std::string& text, const std::string& label, std::string& error,
               int maxNesting = kMaxJsonNesting);
    // A file, read as readInputFile reads it (and refused with its messages),
    // its text labelled with its path.
    bool parseFile(const std::string& path, std::string& error, int maxNesting = kMaxJsonNesting);
    // The quick reader alone: false, with a null root, on anything but plain JSON.
    bool readPlain(const std::string& text, int maxNesting = kMaxJsonNesting);
    // The same document as a Json value holds.
    void assign(const Json& value);

    struct Storage;  // what the values live in (JsonDoc.cpp)

private:
    void keepText(const char* text, std::size_t size);
    bool readKeptText(int maxNesting);
    bool parseKeptText(const std::string& label, std::string& error, int maxNesting);

    std::unique_ptr<Storage> storage_;
    JsonNode root_;
};

}  // namespace sky
