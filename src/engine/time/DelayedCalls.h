#pragma once
// Named delayed calls: "call operation X of this component in N seconds",
// cancellable by name. The operation comes from the component type's table,
// looked up once when the call is scheduled.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace sky {

class Component;

class DelayedCalls {
public:
    // False (and a logged error) when the type declares no such operation.
    static bool schedule(Component* target, std::string_view operation, float delaySeconds);
    static void cancel(Component* target, std::string_view operation);
    static void cancelAll(Component* target);
    static bool isPending(const Component* target, std::string_view operation);
    static void tick();  // runs the calls that are due on the scaled clock
    static void clear();
    static std::size_t count();
    static void reserve(std::size_t n);
};

}  // namespace sky
