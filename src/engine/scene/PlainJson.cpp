#include "engine/scene/PlainJson.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sky {
namespace {

class PlainReader {
public:
    PlainReader(const std::string& text, int maxNesting)
        : p_(text.c_str()), end_(text.c_str() + text.size()), maxNesting_(maxNesting) {}

    bool document(Json& out) {
        skipSpace();
        if (!value(out, 0)) return false;
        skipSpace();
        return p_ == end_;
    }

private:
    void skipSpace() {
#if defined(__SSE2__)
        // Indentation is most of a generated file: sixteen bytes at a time.
        const __m128i space = _mm_set1_epi8(' '), newline = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'),
                      tab = _mm_set1_epi8('\t');
        while (end_ - p_ >= 16) {
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p_));
            const __m128i blank =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(c, space), _mm_cmpeq_epi8(c, newline)),
                             _mm_or_si128(_mm_cmpeq_epi8(c, cr), _mm_cmpeq_epi8(c, tab)));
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

    bool literal(const char* word, std::size_t n) {
        if (static_cast<std::size_t>(end_ - p_) < n) return false;
        for (std::size_t i = 0; i < n; ++i)
            if (p_[i] != word[i]) return false;
        p_ += n;
        return true;
    }

    bool value(Json& out, int depth) {
        if (p_ >= end_) return false;
        switch (*p_) {
            case '{':
                return object(out, depth + 1);
            case '[':
                return array(out, depth + 1);
            case '"': {
                std::string s;
                if (!string(s)) return false;
                out = std::move(s);
                return true;
            }
            case 't':
                out = true;
                return literal("true", 4);
            case 'f':
                out = false;
                return literal("false", 5);
            case 'n':
                out = nullptr;
                return literal("null", 4);
            default:
                return number(out);
        }
    }

    bool object(Json& out, int depth) {
        if (depth > maxNesting_) return false;
        ++p_;  // '{'
        out = Json(Json::value_t::object);
        auto& members = out.get_ref<Json::object_t&>();
        skipSpace();
        if (p_ < end_ && *p_ == '}') {
            ++p_;
            return true;
        }
        std::string key;
        for (;;) {
            if (p_ >= end_ || *p_ != '"') return false;
            key.clear();
            if (!string(key)) return false;
            skipSpace();
            if (p_ >= end_ || *p_ != ':') return false;
            ++p_;
            skipSpace();
            // A repeated key takes the later value, as the full parser does.
            if (!value(members.try_emplace(std::move(key)).first->second, depth)) return false;
            skipSpace();
            if (p_ >= end_) return false;
            if (*p_ == '}') {
                ++p_;
                return true;
            }
            if (*p_ != ',') return false;
            ++p_;
            skipSpace();
        }
    }

    bool array(Json& out, int depth) {
        if (depth > maxNesting_) return false;
        ++p_;  // '['
        out = Json(Json::value_t::array);
        auto& items = out.get_ref<Json::array_t&>();
        skipSpace();
        if (p_ < end_ && *p_ == ']') {
            ++p_;
            return true;
        }
        items.reserve(4);  // most arrays are vectors, rotations and colours: one allocation
        for (;;) {
            items.emplace_back();
            if (!value(items.back(), depth)) return false;
            skipSpace();
            if (p_ >= end_) return false;
            if (*p_ == ']') {
                ++p_;
                return true;
            }
            if (*p_ != ',') return false;
            ++p_;
            skipSpace();
        }
    }

    bool string(std::string& out) {
        ++p_;  // '"'
        for (;;) {
            const char* run = p_;
            while (p_ < end_ && *p_ != '"' && *p_ != '\\' && static_cast<unsigned char>(*p_) >= 0x20 &&
                   static_cast<unsigned char>(*p_) < 0x80)
                ++p_;
            out.append(run, static_cast<std::size_t>(p_ - run));
            if (p_ >= end_) return false;
            if (*p_ == '"') {
                ++p_;
                return true;
            }
            if (*p_ != '\\') return false;  // a control character, or UTF-8 for the full parser to check
            if (++p_ >= end_) return false;
            switch (*p_++) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                default:
                    return false;  // \u and anything else
            }
        }
    }

    static bool digit(char c) { return c >= '0' && c <= '9'; }

    bool number(Json& out) {
        const char* start = p_;
        const bool negative = *p_ == '-';
        if (negative) ++p_;
        if (p_ >= end_ || !digit(*p_)) return false;
        // Digits kept while they fit exactly; `digits` counts them without leading zeros.
        std::uint64_t mantissa = 0;
        int digits = 0, exponent = 0;
        auto take = [&](char c) {
            if (digits == 0 && c == '0') return;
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
                if (e < 100000) e = e * 10 + (*p_ - '0');
                ++p_;
            }
            exponent += minus ? -e : e;
        }
        if (integer) {
            if (digits > 18) return false;  // the full parser's range checks decide
            if (negative)
                out = -static_cast<std::int64_t>(mantissa);
            else
                out = mantissa;
            return true;
        }
        // Both operands exact, so the one rounding of the division or product
        // is the correctly rounded value strtod gives.
        static constexpr double kTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                           1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        if (digits <= 15 && exponent >= -22 && exponent <= 22) {
            double d = static_cast<double>(mantissa);
            d = exponent < 0 ? d / kTens[-exponent] : d * kTens[exponent];
            out = negative ? -d : d;
            return true;
        }
        char* stop = nullptr;
        const double d = std::strtod(start, &stop);
        if (stop != p_ || !std::isfinite(d)) return false;
        out = d;
        return true;
    }

    const char* p_;
    const char* end_;
    int maxNesting_;
};

}  // namespace

bool parsePlainJson(const std::string& text, Json& out, int maxNesting) {
    PlainReader reader(text, maxNesting);
    return reader.document(out);
}

}  // namespace sky
