#include "engine/scene/JsonArena.h"

#include <new>

namespace sky {
namespace {

// Ahead of every block: where it came from. Sixteen bytes keep what follows
// aligned for anything a Json holds.
constexpr std::size_t kHeader = 16;
constexpr unsigned char kFromHeap = 1, kFromArena = 2;
// Big enough that a scene needs few, small enough to stay in the heap proper
// (and be reused by it) rather than be mapped on its own.
constexpr std::size_t kBlockBytes = 64 * 1024;

thread_local JsonArena* t_reading = nullptr;

}  // namespace

JsonArena::~JsonArena() = default;

JsonArena::Reading::Reading(JsonArena& arena) : previous_(t_reading) {
    t_reading = &arena;
}

JsonArena::Reading::~Reading() {
    t_reading = previous_;
}

void* JsonArena::take(std::size_t bytes) {
    const std::size_t need = (bytes + kHeader + 15) & ~std::size_t(15);
    if (need > left_) {
        const std::size_t size = need > kBlockBytes / 4 ? need : kBlockBytes;
        blocks_.emplace_back(new unsigned char[size]);
        if (size != kBlockBytes) {  // an outsized value gets a block to itself; the current one stays
            unsigned char* own = blocks_.back().get();
            own[0] = kFromArena;
            return own + kHeader;
        }
        next_ = blocks_.back().get();
        left_ = size;
    }
    unsigned char* p = next_;
    next_ += need;
    left_ -= need;
    p[0] = kFromArena;
    return p + kHeader;
}

void* JsonArena::allocate(std::size_t bytes) {
    if (t_reading) return t_reading->take(bytes);
    auto* p = static_cast<unsigned char*>(::operator new(bytes + kHeader));
    p[0] = kFromHeap;
    return p + kHeader;
}

void JsonArena::deallocate(void* p, std::size_t bytes) noexcept {
    if (!p) return;
    unsigned char* block = static_cast<unsigned char*>(p) - kHeader;
    if (block[0] == kFromHeap) ::operator delete(block, bytes + kHeader);
    // From an arena: freed with the arena.
}

}  // namespace sky
