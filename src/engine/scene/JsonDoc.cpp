/*
 * Turns JSON text into a compact tree of nodes whose strings, items and members lie in storage
 * owned by the document. A strict quick reader tries the kept text first and points into it where
 * it can; if it gives up, the full parser reads the same text and its Json is copied in. Both
 * routes build nodes through JsonDocBuilder and hand it members sorted by key without repeats,
 * which find depends on. Nodes hold bare pointers, so clearing, refilling or destroying the
 * document ends every node taken from it.
 */
#include "engine/scene/JsonDoc.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sky {

// Null means either that this isn't an object or that the key is absent; a member whose value is
// JSON null still gives a node.
const JsonNode* JsonNode::find(std::string_view key) const {
    if (!isObject()) return nullptr;
    // Members are sorted by key.
    const JsonMember* it =
        std::lower_bound(u_.members, u_.members + size_, key,
                         [](const JsonMember& m, std::string_view k) { return m.key < k; });
    // lower_bound stops at the first key not below the wanted one, which may be the end or a
    // larger key, so both are ruled out.
    return it != u_.members + size_ && it->key == key ? &it->value : nullptr;
}

// A deep copy that owns its strings, so the result can outlive the document.
Json JsonNode::toJson() const {
    switch (kind_) {
        case Kind::Null:
            return nullptr;
        case Kind::Boolean:
            return u_.b;
        case Kind::Integer:
            return u_.i;
        case Kind::Unsigned:
            return u_.u;
        case Kind::Float:
            return u_.d;
        case Kind::String:
            return std::string(string());
        case Kind::Array: {
            Json out(Json::value_t::array);
            auto& items = out.get_ref<Json::array_t&>();
            items.reserve(size_);
            for (const JsonNode& n : *this) items.push_back(n.toJson());
            return out;
        }
        case Kind::Object: {
            Json out(Json::value_t::object);
            // Members come in key order, so the end is the right hint each time and no search is
            // needed.
            auto& members = out.get_ref<Json::object_t&>();
            for (const JsonMember* m = membersBegin(); m != membersEnd(); ++m)
                members.emplace_hint(members.end(), std::string(m->key), m->value.toJson());
            return out;
        }
    }
    return nullptr;
}

// The text (strings point into it) and the blocks the values are cut from.
struct JsonDoc::Storage {
    // A separate heap array, so views into it hold when the document that owns this storage is
    // moved.
    std::unique_ptr<char[]> text;
    std::size_t textSize = 0;
    std::vector<std::unique_ptr<unsigned char[]>> blocks;
    unsigned char* next = nullptr;
    std::size_t left = 0;

    static constexpr std::size_t kBlockBytes = 64 * 1024;

    // Rounds the size up to a multiple of 16, which keeps each run aligned for nodes and members:
    // 20 bytes take 32, and a fresh block then has 65504 left. Nothing is given back singly; the
    // blocks go together.
    void* take(std::size_t bytes) {
        const std::size_t need = (bytes + 15) & ~std::size_t(15);
        if (need > left) {
            // Above 16384 bytes. A smaller run that doesn't fit starts a new block and gives up
            // the rest of the old one, which is therefore less than 16 KB.
            if (need > kBlockBytes / 4) {  // an outsized run gets a block to itself; the current one stays
                blocks.emplace_back(new unsigned char[need]);
                return blocks.back().get();
            }
            blocks.emplace_back(new unsigned char[kBlockBytes]);
            next = blocks.back().get();
            left = kBlockBytes;
        }
        unsigned char* p = next;
        next += need;
        left -= need;
        return p;
    }
    template <class T>
    const T* keep(const T* from, std::size_t n) {
        if (n == 0) return nullptr;
        T* to = static_cast<T*>(take(n * sizeof(T)));
        // A plain byte copy, and the blocks are later freed without running destructors, so T must
        // not own anything.
        std::memcpy(static_cast<void*>(to), from, n * sizeof(T));
        return to;
    }
    std::string_view keepString(std::string_view s) {
        // An empty string takes no room in the blocks. keep would return null for it, so the view
        // points at a literal instead.
        return {s.empty() ? "" : static_cast<const char*>(keep(s.data(), s.size())), s.size()};
    }
};

// Makes the nodes of a document; the quick reader and the copy of a Json.
class JsonDocBuilder {
public:
    explicit JsonDocBuilder(JsonDoc::Storage& s) : s_(s) {}

    static JsonNode make(JsonNode::Kind k) {
        JsonNode n;
        n.kind_ = k;
        return n;
    }
    static JsonNode boolean(bool v) {
        JsonNode n = make(JsonNode::Kind::Boolean);
        n.u_.b = v;
        return n;
    }
    static JsonNode integer(std::int64_t v) {
        JsonNode n = make(JsonNode::Kind::Integer);
        n.u_.i = v;
        return n;
    }
    static JsonNode unsignedInteger(std::uint64_t v) {
        JsonNode n = make(JsonNode::Kind::Unsigned);
        n.u_.u = v;
        return n;
    }
    static JsonNode floating(double v) {
        JsonNode n = make(JsonNode::Kind::Float);
        n.u_.d = v;
        return n;
    }
    // Stores only the pointer and length. The characters must already lie in the document's text
    // or blocks, or the node dangles.
    static JsonNode string(std::string_view v) {
        JsonNode n = make(JsonNode::Kind::String);
        n.u_.s = v.data();
        n.size_ = static_cast<std::uint32_t>(v.size());
        return n;
    }
    // The copy is shallow: items that are containers already point at their own kept runs, so
    // children have to be built before their parent.
    JsonNode array(const JsonNode* items, std::size_t n) {
        JsonNode out = make(JsonNode::Kind::Array);
        out.u_.items = s_.keep(items, n);
        out.size_ = static_cast<std::uint32_t>(n);
        return out;
    }
    // Members must arrive sorted by key and without repeats, since nothing here checks and find
    // searches by halves.
    JsonNode object(const JsonMember* members, std::size_t n) {
        JsonNode out = make(JsonNode::Kind::Object);
        out.u_.members = s_.keep(members, n);
        out.size_ = static_cast<std::uint32_t>(n);
        return out;
    }

    // Goes depth first: each container gathers its children in a temporary vector, then packs them
    // into one run. Nothing in the result points back into j, so j may be released afterwards.
    JsonNode copy(const Json& j) {
        JsonNode n;
        switch (j.type()) {
            case Json::value_t::boolean:
                n = make(JsonNode::Kind::Boolean);
                n.u_.b = j.get<bool>();
                return n;
            case Json::value_t::number_integer:
                n = make(JsonNode::Kind::Integer);
                n.u_.i = j.get<std::int64_t>();
                return n;
            case Json::value_t::number_unsigned:
                n = make(JsonNode::Kind::Unsigned);
                n.u_.u = j.get<std::uint64_t>();
                return n;
            case Json::value_t::number_float:
                n = make(JsonNode::Kind::Float);
                n.u_.d = j.get<double>();
                return n;
            case Json::value_t::string:
                return string(s_.keepString(j.get_ref<const std::string&>()));
            case Json::value_t::array: {
                std::vector<JsonNode> items;
                items.reserve(j.size());
                for (const Json& v : j) items.push_back(copy(v));
                return array(items.data(), items.size());
            }
            case Json::value_t::object: {
                std::vector<JsonMember> members;
                members.reserve(j.size());
                // Json's own objects iterate in key order, so no sort is needed.
                for (const auto& [key, value] : j.get_ref<const Json::object_t&>())
                    members.push_back({s_.keepString(key), copy(value)});
                return object(members.data(), members.size());
            }
            // Null, and types without a case above, become a default node.
            default:
                return n;
        }
    }

    JsonDoc::Storage& storage() { return s_; }

private:
    JsonDoc::Storage& s_;
};

namespace {

// The plain JSON our generators write: ASCII text, the short escapes,
// numbers, no comments. Gives up on anything else (see PlainJson.h).
class PlainReader {
public:
    PlainReader(JsonDoc::Storage& s, int maxNesting)
        : make_(s), p_(s.text.get()), end_(s.text.get() + s.textSize), maxNesting_(maxNesting) {}

    // The text has to be one value with nothing but blanks around it; anything after it counts as
    // failure.
    bool document(JsonNode& out) {
        skipSpace();
        if (!value(out, 0)) return false;
        skipSpace();
        return p_ == end_;
    }

private:
    // Leaves p_ on the next character that isn't a blank, or at end_. Other control characters
    // aren't skipped, so the caller meets them and gives up.
    void skipSpace() {
        // Most calls find a token at once, or after the one space that follows a colon.
        if (p_<end_&& static_cast<unsigned char>(*p_)> ' ') return;
        if (end_ - p_ >= 2 && *p_ == ' ' && static_cast<unsigned char>(p_[1]) > ' ') {
            ++p_;
            return;
        }
#if defined(__SSE2__)
        // Indentation is most of a generated file: sixteen bytes at a time.
        const __m128i space = _mm_set1_epi8(' '), newline = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'),
                      tab = _mm_set1_epi8('\t');
        // A load needs sixteen readable bytes; a shorter tail is left to the byte loop below.
        while (end_ - p_ >= 16) {
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p_));
            const __m128i blank =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(c, space), _mm_cmpeq_epi8(c, newline)),
                             _mm_or_si128(_mm_cmpeq_epi8(c, cr), _mm_cmpeq_epi8(c, tab)));
            // One bit for each byte that isn't blank. With four spaces and then a quote the lowest
            // set bit is 4, so p_ moves by 4. Without the cut to 16 bits the inverted upper half
            // would be set, and a fully blank stretch would look like a hit at 16.
            const unsigned rest = ~static_cast<unsigned>(_mm_movemask_epi8(blank)) & 0xffffu;
            if (rest) {
                p_ += __builtin_ctz(rest);
                return;
            }
            p_ += 16;
        }
#endif
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }

    // What follows the word isn't checked here: in truex the x is refused by the caller, which
    // expects a comma, a closing bracket or the end.
    bool literal(const char* word, std::size_t n) {
        if (static_cast<std::size_t>(end_ - p_) < n) return false;
        for (std::size_t i = 0; i < n; ++i)
            if (p_[i] != word[i]) return false;
        p_ += n;
        return true;
    }

    // depth is the number of containers already open. On failure out may hold a half-made value,
    // so callers must go by the result alone.
    bool value(JsonNode& out, int depth) {
        if (p_ >= end_) return false;
        switch (*p_) {
            case '{':
                return object(out, depth + 1);
            case '[':
                return array(out, depth + 1);
            case '"': {
                std::string_view s;
                if (!string(s)) return false;
                out = JsonDocBuilder::string(s);
                return true;
            }
            case 't':
                out = JsonDocBuilder::boolean(true);
                return literal("true", 4);
            case 'f':
                out = JsonDocBuilder::boolean(false);
                return literal("false", 5);
            case 'n':
                out = JsonDocBuilder::make(JsonNode::Kind::Null);
                return literal("null", 4);
            default:
                return number(out);
        }
    }

    bool object(JsonNode& out, int depth) {
        // The outermost container is at depth 1, so a limit of 1 allows a flat object but nothing
        // nested in it.
        if (depth > maxNesting_) return false;
        ++p_;  // '{'
        // members_ is one stack shared by all open objects, and this object's members start at
        // mark. If the outer object has 2 so far, an inner one starts at 2, grows to 5 with three
        // members, and drops back to 2 before its node is pushed as the outer's third.
        const std::size_t mark = members_.size();
        skipSpace();
        if (p_ < end_ && *p_ == '}') {
            ++p_;
            out = make_.object(nullptr, 0);
            return true;
        }
        bool sorted = true;
        for (;;) {
            // Also reached after a comma, so a trailing comma before the brace fails here.
            if (p_ >= end_ || *p_ != '"') return false;
            std::string_view key;
            if (!string(key)) return false;
            skipSpace();
            if (p_ >= end_ || *p_ != ':') return false;
            ++p_;
            skipSpace();
            JsonNode v;
            if (!value(v, depth)) return false;
            // An equal key isn't less either, so a repeat clears the flag too and reaches the pass
            // that removes it. Nested objects have shrunk the stack back by now, so back() is this
            // object's previous member.
            if (members_.size() > mark && !keyLess(members_.back().key, key)) sorted = false;
            members_.push_back({key, v});
            skipSpace();
            if (p_ >= end_) return false;
            if (*p_ == '}') {
                ++p_;
                break;
            }
            if (*p_ != ',') return false;
            ++p_;
            skipSpace();
        }
        // Taken only after the last push, because growing the vector would invalidate it.
        auto first = members_.begin() + static_cast<std::ptrdiff_t>(mark);
        if (!sorted) {
            // Json keeps members by key, and a repeated key takes the later value.
            // Objects are small: an insertion sort, stable and with no buffer of its own.
            for (auto it = first + 1; it != members_.end(); ++it) {
                // Shifts larger keys up by one until m fits. The strict comparison leaves equal
                // keys in text order, so the latest one ends up last of its run.
                JsonMember m = *it;
                auto to = it;
                for (; to != first && keyLess(m.key, (to - 1)->key); --to) *to = *(to - 1);
                *to = m;
            }
            auto keep = first;
            for (auto it = first; it != members_.end(); ++it) {
                // Skips a member if the next has the same key. Keys b, a, b with values 1, 2, 3
                // sort to a 2, b 1, b 3, and a 2, b 3 remain.
                if (it + 1 != members_.end() && (it + 1)->key == it->key) continue;
                *keep++ = *it;
            }
            members_.erase(keep, members_.end());
        }
        // At least one member is present, as the empty object returned earlier, so first can be
        // dereferenced. The run is copied into the blocks before the stack is cut back.
        out = make_.object(&*first, members_.size() - mark);
        members_.resize(mark);
        return true;
    }

    bool array(JsonNode& out, int depth) {
        if (depth > maxNesting_) return false;
        ++p_;  // '['
        // The same stack scheme as in object, with items_ holding the values of all open arrays.
        const std::size_t mark = items_.size();
        skipSpace();
        if (p_ < end_ && *p_ == ']') {
            ++p_;
            out = make_.array(nullptr, 0);
            return true;
        }
        for (;;) {
            JsonNode v;
            if (!value(v, depth)) return false;
            items_.push_back(v);
            skipSpace();
            if (p_ >= end_) return false;
            if (*p_ == ']') {
                ++p_;
                break;
            }
            if (*p_ != ',') return false;
            ++p_;
            skipSpace();
        }
        // The address is worked out only now, since pushes by this array or a nested one may have
        // moved items_.
        out = make_.array(items_.data() + mark, items_.size() - mark);
        items_.resize(mark);
        return true;
    }

    // As std::string's operator< orders Json's keys (bytes unsigned), without a call for short keys.
    static bool keyLess(std::string_view a, std::string_view b) {
        const std::size_t n = a.size() < b.size() ? a.size() : b.size();
        for (std::size_t i = 0; i < n; ++i)
            if (a[i] != b[i]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
        // When one key begins the other, the shorter comes first: ab before abc.
        return a.size() < b.size();
    }

    // Past the plain characters of a string, sixteen at a time where the text allows.
    void skipPlainChars() {
#if defined(__SSE2__)
        const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\'), low = _mm_set1_epi8(0x20);
        // Each load must stay inside the text; fewer than sixteen remaining bytes go through
        // plainChar.
        while (end_ - p_ >= 16) {
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p_));
            // Signed, bytes of 0x80 and up are below 0x20 too: control characters and UTF-8 in one test.
            const __m128i stop = _mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi8(c, quote), _mm_cmpeq_epi8(c, backslash)), _mm_cmplt_epi8(c, low));
            const unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(stop));
            if (hits) {
                // The lowest set bit is the first byte that stops the run, so p_ lands on it
                // rather than past it.
                p_ += __builtin_ctz(hits);
                return;
            }
            p_ += 16;
        }
#endif
        while (p_ < end_ && plainChar(*p_)) ++p_;
    }

    // Must accept the same bytes as the vector test above, or a string's reading would depend on
    // how near the end of the text it lies.
    static bool plainChar(char c) {
        return c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20 &&
               static_cast<unsigned char>(c) < 0x80;
    }

    // Points into the text when there is no escape; decoded into the document's blocks otherwise.
    bool string(std::string_view& out) {
        ++p_;  // '"'
        const char* start = p_;
        skipPlainChars();
        // The text ended before the closing quote.
        if (p_ >= end_) return false;
        if (*p_ == '"') {
            out = std::string_view(start, static_cast<std::size_t>(p_ - start));
            ++p_;
            return true;
        }
        if (*p_ != '\\') return false;  // a control character, or UTF-8 for the full parser to check
        // From the first escape on the string can't be a view of the text, so what was passed so
        // far moves to decoded_.
        decoded_.assign(start, static_cast<std::size_t>(p_ - start));
        // The first round starts on the backslash, so its run is empty. For a\nb, decoded_ begins
        // as a, gains a newline, and the second round appends b and meets the closing quote.
        for (;;) {
            const char* run = p_;
            skipPlainChars();
            decoded_.append(run, static_cast<std::size_t>(p_ - run));
            if (p_ >= end_) return false;
            if (*p_ == '"') {
                ++p_;
                // decoded_ is overwritten by the next string with an escape, so the result needs a
                // copy of its own in the blocks.
                out = make_.storage().keepString(decoded_);
                return true;
            }
            if (*p_ != '\\') return false;
            // Steps onto the character after the backslash; a text that ends right there is
            // refused.
            if (++p_ >= end_) return false;
            switch (*p_++) {
                case '"':
                    decoded_ += '"';
                    break;
                case '\\':
                    decoded_ += '\\';
                    break;
                case '/':
                    decoded_ += '/';
                    break;
                case 'b':
                    decoded_ += '\b';
                    break;
                case 'f':
                    decoded_ += '\f';
                    break;
                case 'n':
                    decoded_ += '\n';
                    break;
                case 'r':
                    decoded_ += '\r';
                    break;
                case 't':
                    decoded_ += '\t';
                    break;
                default:
                    return false;  // \u and anything else
            }
        }
    }

    static bool digit(char c) {
        return c >= '0' && c <= '9';
    }

    // Checks the grammar while gathering digits and a power of ten. 12.5 gives mantissa 125 and
    // exponent -1; 0.005 gives 5 and -3. Whole numbers, short decimals and the rest then take
    // three different ways out.
    bool number(JsonNode& out) {
        const char* start = p_;
        const bool negative = *p_ == '-';
        if (negative) ++p_;
        if (p_ >= end_ || !digit(*p_)) return false;
        // Digits kept while they fit exactly; `digits` counts them without leading zeros.
        std::uint64_t mantissa = 0;
        int digits = 0, exponent = 0;
        auto take = [&](char c) {
            if (digits == 0 && c == '0') return;
            // Any 19 digits fit in 64 unsigned bits. Later digits are counted but dropped, which
            // does no harm because the mantissa is used only for at most 18 digits below, or 15 in
            // a decimal.
            if (digits < 19) mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
            ++digits;
        };
        if (*p_ == '0') {
            ++p_;
            if (p_ < end_ && digit(*p_)) return false;  // a leading zero
        } else {
            while (p_ < end_ && digit(*p_)) take(*p_++);
        }
        bool integer = true;
        if (p_ < end_ && *p_ == '.') {
            integer = false;
            ++p_;
            if (p_ >= end_ || !digit(*p_)) return false;
            while (p_ < end_ && digit(*p_)) {
                // Each decimal place lowers the exponent, including leading zeros that take
                // doesn't count.
                take(*p_++);
                --exponent;
            }
        }
        if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
            integer = false;
            ++p_;
            bool minus = false;
            if (p_ < end_ && (*p_ == '+' || *p_ == '-')) minus = *p_++ == '-';
            if (p_ >= end_ || !digit(*p_)) return false;
            int e = 0;
            while (p_ < end_ && digit(*p_)) {
                // Further digits are read but ignored once e reaches 100000, so it stays at 999999
                // or less and can't overflow.
                if (e < 100000) e = e * 10 + (*p_ - '0');
                ++p_;
            }
            exponent += minus ? -e : e;
        }
        if (integer) {
            // Up to 18 digits stay below 10 to the 18th, so the cast to a signed 64-bit value and
            // the negation can't overflow.
            if (digits > 18) return false;  // the full parser's range checks decide
            // The sign decides the kind: 7 becomes Unsigned, -7 Integer.
            out = negative ? JsonDocBuilder::integer(-static_cast<std::int64_t>(mantissa))
                           : JsonDocBuilder::unsignedInteger(mantissa);
            return true;
        }
        // Both operands exact, so the one rounding of the division or product
        // is the correctly rounded value strtod gives.
        static constexpr double kTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                           1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        // Fifteen digits stay below 2 to the 53rd, and 1e22 is the largest power of ten a double
        // holds exactly. So 12.5 is 125 / 10, rounded once.
        if (digits <= 15 && exponent >= -22 && exponent <= 22) {
            double d = static_cast<double>(mantissa);
            d = exponent < 0 ? d / kTens[-exponent] : d * kTens[exponent];
            out = JsonDocBuilder::floating(negative ? -d : d);
            return true;
        }
        char* stop = nullptr;
        const double d = std::strtod(start, &stop);
        // strtod has to stop where the scan did. Under a locale with another decimal mark it would
        // stop at the point, and the text then goes to the full parser. So does an overflow to
        // infinity such as 1e999.
        if (stop != p_ || !std::isfinite(d)) return false;
        out = JsonDocBuilder::floating(d);
        return true;
    }

    JsonDocBuilder make_;
    const char* p_;
    const char* end_;
    int maxNesting_;
    // Items and members of the open containers; each is copied out whole when it closes.
    std::vector<JsonNode> items_;
    std::vector<JsonMember> members_;
    // A member so that its room is reused from one escaped string to the next.
    std::string decoded_;
};

}  // namespace

// Defined here, where Storage is a complete type and can be deleted.
JsonDoc::JsonDoc() = default;
JsonDoc::~JsonDoc() = default;
// The values stay where they are; the one moved from is left empty.
JsonDoc::JsonDoc(JsonDoc&& other) noexcept : storage_(std::move(other.storage_)), root_(other.root_) {
    // The old root would otherwise point into storage that now belongs to this document.
    other.root_ = JsonNode();
}
JsonDoc& JsonDoc::operator=(JsonDoc&& other) noexcept {
    // This frees what the target held before, so nodes taken from it end here.
    storage_ = std::move(other.storage_);
    root_ = other.root_;
    other.root_ = JsonNode();
    return *this;
}

// The root goes together with the storage it points into.
void JsonDoc::clear() {
    storage_.reset();
    root_ = JsonNode();
}

void JsonDoc::keepText(const char* text, std::size_t size) {
    // Runs before the copy, so text must not point into this document's own storage.
    clear();
    storage_ = std::make_unique<Storage>();
    storage_->text.reset(new char[size + 1]);
    std::memcpy(storage_->text.get(), text, size);
    // strtod is given no end, so this zero stops it when a number is the last thing in the text.
    // It isn't counted in textSize.
    storage_->text[size] = '\0';
    storage_->textSize = size;
}

// Needs storage_ with its text in place. root_ is set only on success, so a failed read never
// exposes a partial tree.
bool JsonDoc::readKeptText(int maxNesting) {
    PlainReader reader(*storage_, maxNesting);
    JsonNode root;
    if (!reader.document(root)) {
        // The text stays, for the full parser; the values read so far go.
        storage_->blocks.clear();
        // Both must be reset along with the blocks, or take would go on cutting from a freed one.
        // With left at 0 the next call starts a new block.
        storage_->next = nullptr;
        storage_->left = 0;
        return false;
    }
    root_ = root;
    return true;
}

// On failure the document is left empty, with the reason in error. On success through the full
// parser the text is gone and the strings live in the blocks.
bool JsonDoc::parseKeptText(const std::string& label, std::string& error, int maxNesting) {
    if (readKeptText(maxNesting)) return true;
    // Not plain: the full parser reads it (comments, \u escapes, UTF-8), or says why not.
    Json full;
    const bool ok =
        parseJsonFully(std::string(storage_->text.get(), storage_->textSize), label, full, error, maxNesting);
    // The parser got a copy of the text, so the kept one can go before assign builds new storage.
    clear();
    if (!ok) return false;
    assign(full);
    // assign copied everything, strings included, so no node points into full.
    releaseJson(full);
    return true;
}

// Has no fallback: text the quick reader refuses gives false and an empty document, without an
// error message.
bool JsonDoc::readPlain(const std::string& text, int maxNesting) {
    keepText(text.data(), text.size());
    if (readKeptText(maxNesting)) return true;
    clear();
    return false;
}

bool JsonDoc::parse(const std::string& text, const std::string& label, std::string& error, int maxNesting) {
    keepText(text.data(), text.size());
    return parseKeptText(label, error, maxNesting);
}

bool JsonDoc::parseFile(const std::string& path, std::string& error, int maxNesting) {
    clear();
    storage_ = std::make_unique<Storage>();
    // Reads straight into the storage, sparing the copy that keepText makes. The path then doubles
    // as the label for the full parser.
    if (!readInputFile(path, storage_->text, storage_->textSize, error)) {
        clear();
        return false;
    }
    return parseKeptText(path, error, maxNesting);
}

// Leaves the storage without a text; the strings are all in the blocks.
void JsonDoc::assign(const Json& value) {
    clear();
    storage_ = std::make_unique<Storage>();
    JsonDocBuilder make(*storage_);
    root_ = make.copy(value);
}

}  // namespace sky
