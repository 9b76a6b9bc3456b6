#pragma once
// Where the values of a Json live. Reading a scene file makes some thirty
// thousand small values, each its own heap block, and letting go of them all
// again cost as much as reading them. While a JsonArena is being read into
// on a thread (JsonArena::Reading), the Json values made there are cut from
// the arena's large blocks instead, and freeing one of them costs nothing:
// the blocks go together with the arena. Values made anywhere else come from
// the heap as usual. Every block carries a word saying which it is, so a
// value can be copied, moved or destroyed anywhere; only the arena must
// outlive the document read into it.
#include <cstddef>
#include <memory>
#include <vector>

namespace sky {

class JsonArena {
public:
    JsonArena() = default;
    JsonArena(const JsonArena&) = delete;
    JsonArena& operator=(const JsonArena&) = delete;
    ~JsonArena();

    // Json values made on this thread come from `arena` while this lives;
    // so does the room of a value grown meanwhile, wherever it was made.
    // Keep it to the reading of one document.
    class Reading {
    public:
        explicit Reading(JsonArena& arena);
        ~Reading();
        Reading(const Reading&) = delete;
        Reading& operator=(const Reading&) = delete;

    private:
        JsonArena* previous_;
    };

    static void* allocate(std::size_t bytes);
    static void deallocate(void* p, std::size_t bytes) noexcept;

private:
    void* take(std::size_t bytes);

    std::vector<std::unique_ptr<unsigned char[]>> blocks_;
    unsigned char* next_ = nullptr;
    std::size_t left_ = 0;
};

// The allocator Json is built with (see JsonInput.h).
template <class T>
struct JsonAllocator {
    using value_type = T;
    JsonAllocator() noexcept = default;
    template <class U>
    JsonAllocator(const JsonAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(JsonArena::allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { JsonArena::deallocate(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const JsonAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace sky
