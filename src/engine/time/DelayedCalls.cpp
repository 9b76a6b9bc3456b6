/*
 * Holds a process-wide list of one-shot calls, each a component, an index into its type's
 * operation table and a due time. schedule() appends to the list and tick() runs what is due.
 * Cancelling or running an entry only nulls its target, and the erase at the end of tick() removes
 * it.
 */
#include "engine/time/DelayedCalls.h"

#include <algorithm>
#include <string>

#include "engine/log/Log.h"
#include "engine/scene/TypeInfo.h"
#include "engine/time/Time.h"

namespace sky {
namespace {
struct Pending {
    Component* target;
    int operation;
    double due;
    std::uint64_t order;
};
struct CallList {
    std::vector<Pending> pending;
    std::uint64_t nextOrder = 0;
};
CallList& calls() {
    static CallList c;
    return c;
}
int operationOf(const Component* target, std::string_view name) {
    const TypeInfoBase* type = target ? target->typeInfo() : nullptr;
    // A null target, a missing type and an unknown name all end as -1, which no stored entry
    // carries, so cancel() and isPending() then match nothing.
    return type ? type->operationIndex(name) : -1;
}
}  // namespace

bool DelayedCalls::schedule(Component* target, std::string_view operation, float delaySeconds) {
    int op = operationOf(target, operation);
    if (op < 0) {
        Log::error("Invoke: " + std::string(target ? target->typeName() : "null") + " has no operation '" +
                   std::string(operation) + "'");
        return false;
    }
    // A negative delay counts as zero: at time 10, a delay of -3 is due at 10.
    calls().pending.push_back({target, op, Time::clock().time + std::max(0.0f, delaySeconds), calls().nextOrder++});
    return true;
}

void DelayedCalls::cancel(Component* target, std::string_view operation) {
    int op = operationOf(target, operation);
    // Entries are marked rather than erased because an operation run by tick() may cancel calls
    // while the list is being walked by index.
    for (auto& p : calls().pending)
        if (p.target == target && p.operation == op) p.target = nullptr;
}

void DelayedCalls::cancelAll(Component* target) {
    for (auto& p : calls().pending)
        if (p.target == target) p.target = nullptr;
}

bool DelayedCalls::isPending(const Component* target, std::string_view operation) {
    int op = operationOf(target, operation);
    for (auto& p : calls().pending)
        if (p.target == target && p.operation == op) return true;
    return false;
}

void DelayedCalls::tick() {
    auto& list = calls().pending;
    const double now = Time::clock().time + 1e-9;
    // Calls scheduled while running these are appended and wait at least a frame.
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (!list[i].target || list[i].due > now) continue;
        // Copied out because the call may schedule more, and a growing vector would invalidate a
        // reference into it.
        Component* target = list[i].target;
        int op = list[i].operation;
        list[i].target = nullptr;  // one-shot; cleared before the call so it may reschedule itself
        if (target->isDestroyed()) continue;
        target->typeInfo()->operations()[static_cast<std::size_t>(op)].call(*target, OperationArg{});
    }
    std::erase_if(list, [](const Pending& p) { return p.target == nullptr; });
}

void DelayedCalls::clear() { calls().pending.clear(); }
// Cancelled entries are still counted until the next tick() erases them.
std::size_t DelayedCalls::count() { return calls().pending.size(); }
void DelayedCalls::reserve(std::size_t n) { calls().pending.reserve(n); }

}  // namespace sky
