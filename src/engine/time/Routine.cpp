/*
 * Steps coroutines from one wait to the next. A co_await reaches an await_transform overload,
 * which writes the kind of wait and its limit into the promise and suspends; tick() later asks
 * ready() and resumes the routines whose wait is over. start() takes the coroutine frame out of
 * the Routine, so from then on the list owns it and has to destroy it.
 */
#include "engine/time/Routine.h"

#include "engine/time/Time.h"

namespace sky {

std::suspend_always Routine::promise_type::await_transform(WaitSeconds w) {
    wait = Wait::ScaledUntil;
    until = Time::clock().time + w.seconds;
    return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitRealSeconds w) {
    wait = Wait::RealUntil;
    // Measured on the unscaled clock, so ready() must compare it with that same clock.
    until = Time::clock().unscaledTime + w.seconds;
    return {};
}
std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    wait = Wait::Frame;
    frame = Time::frameCount();
    return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
    wait = Wait::Condition;
    condition = std::move(w.condition);
    return {};
}

bool Routine::promise_type::ready() const {
    switch (wait) {
        case Wait::None: return true;
        case Wait::ScaledUntil: return Time::clock().time + 1e-9 >= until;
        case Wait::RealUntil: return Time::clock().unscaledTime + 1e-9 >= until;
        // Strictly greater: a wait begun in frame 10 is over in frame 11, not on a second check
        // within frame 10.
        case Wait::Frame: return Time::frameCount() > frame;
        // An empty function counts as met, since calling it would throw.
        case Wait::Condition: return !condition || condition();
    }
    return true;
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        // The frame already held is destroyed first, or overwriting the handle would leak it.
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}
Routine::~Routine() {
    if (handle_) handle_.destroy();
}

namespace {
struct Running {
    std::uint64_t id;
    Component* owner;
    Routine::Handle handle;
    bool stopped = false;
};
struct RoutineList {
    std::vector<Running> running;
    std::uint64_t nextId = 1;
    Routine::Handle current;  // the routine whose body is running right now
};
RoutineList& list() {
    static RoutineList l;
    return l;
}
// A routine may stop itself (or its owner may be stopped from inside it):
// its frame is then destroyed after it suspends, never while it runs.
void stopEntry(Running& r) {
    if (!r.handle || r.stopped) return;
    r.stopped = true;
    if (r.handle != list().current) {
        r.handle.destroy();
        r.handle = {};
    }
}
void resumeEntry(std::size_t index) {
    RoutineList& l = list();
    Routine::Handle h = l.running[index].handle;
    // A routine's body may start another, so resumes nest; the outer handle is put back afterwards
    // rather than cleared.
    Routine::Handle outer = l.current;
    l.current = h;
    h.resume();
    l.current = outer;
    // The vector may have grown (and moved) while the body ran.
    Running& r = l.running[index];
    // Carries out a stop that was put off because the body was running.
    if (r.stopped && r.handle) {
        r.handle.destroy();
        r.handle = {};
    }
}
}  // namespace

std::uint64_t Routines::start(Component* owner, Routine routine) {
    Routine::Handle h = routine.release();
    // Ids begin at 1, so 0 can mean that nothing was started.
    if (!h) return 0;
    std::uint64_t id = list().nextId++;
    list().running.push_back({id, owner, h});
    resumeEntry(list().running.size() - 1);  // run to the first wait now
    return id;
}

void Routines::stop(std::uint64_t id) {
    for (auto& r : list().running)
        if (r.id == id) stopEntry(r);
}

void Routines::stopAll(Component* owner) {
    for (auto& r : list().running)
        if (r.owner == owner) stopEntry(r);
}

bool Routines::isRunning(std::uint64_t id) {
    for (auto& r : list().running)
        if (r.id == id) return r.handle && !r.stopped && !r.handle.done();
    return false;
}

void Routines::tick() {
    RoutineList& l = list();
    // Routines started during the walk are appended and wait for the next frame.
    const std::size_t n = l.running.size();
    for (std::size_t i = 0; i < n; ++i) {
        Running& r = l.running[i];
        if (!r.handle || r.stopped || r.handle.done()) continue;
        if (!r.handle.promise().ready()) continue;
        r.handle.promise().wait = Routine::promise_type::Wait::None;
        // The body may start routines and move the vector, so r must not be used after this call.
        resumeEntry(i);
    }
    std::erase_if(l.running, [](Running& r) {
        if (r.handle && r.handle.done()) {
            // final_suspend() leaves a finished coroutine suspended, so its frame lives until it
            // is destroyed here.
            r.handle.destroy();
            r.handle = {};
        }
        return !r.handle;
    });
}

void Routines::clear() {
    // An entry already stopped has an empty handle, so no frame is destroyed twice.
    for (auto& r : list().running)
        if (r.handle) r.handle.destroy();
    list().running.clear();
}

std::size_t Routines::count() { return list().running.size(); }

}  // namespace sky
