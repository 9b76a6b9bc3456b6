/*
 * Keeps one PrefsStore for the whole process behind a mutex; open replaces it, close drops it, and
 * store makes one in memory when there is none.
 */
#include "engine/prefs/PlayerPrefs.h"

#include <memory>
#include <mutex>

#include "engine/log/Log.h"

namespace sky {
namespace {
struct OpenStore {
    std::mutex mutex;
    std::unique_ptr<PrefsStore> store;
};
OpenStore& openStore() {
    static OpenStore s;
    return s;
}
}  // namespace

void PlayerPrefs::open(const std::string& path) {
    OpenStore& s = openStore();
    std::lock_guard lock(s.mutex);
    // Close the old file first: reopening the same path must not hold two connections.
    s.store.reset();
    s.store = std::make_unique<PrefsStore>(path);
    if (s.store->persistent()) Log::notice("prefs: using " + s.store->path());
}

void PlayerPrefs::close() {
    OpenStore& s = openStore();
    std::lock_guard lock(s.mutex);
    s.store.reset();
}

PrefsStore* PlayerPrefs::store() {
    OpenStore& s = openStore();
    // The lock covers only finding or creating the store; the returned pointer is good until the
    // next open or close destroys it.
    std::lock_guard lock(s.mutex);
    if (!s.store) {
        Log::warning("prefs: no preference file was opened; keeping preferences in memory");
        s.store = std::make_unique<PrefsStore>(":memory:");
    }
    return s.store.get();
}

}  // namespace sky
