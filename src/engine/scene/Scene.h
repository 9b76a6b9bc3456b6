#pragma once
// A loaded scene: owns its objects and keeps the lists of components that
// the frame walks (only those whose type has the hook).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"

namespace sky {

class Scene {
public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    void setBuildIndex(int i) { buildIndex_ = i; }

    // A new active object at the scene's top, or under `parent` (local placement zero).
    GameObject* createObject(std::string name, Transform* parent = nullptr);
    std::vector<GameObject*> rootObjects() const;
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    // "Root/Child" from the top; the first match in creation order.
    GameObject* findByPath(std::string_view path) const;

    // While a scene is being built from a file, components get their fields
    // first and Awake later, all together (see awakeAll).
    bool building() const { return building_; }
    void setBuilding(bool b) { building_ = b; }
    // Awake then OnEnable for every active component not yet woken.
    void awakeAll();

    // The frame's walks (Engine.h has the order).
    void runStarts();
    void runFixedUpdate();
    void runUpdate();
    void runLateUpdate();
    // Removes what was destroyed this frame. Returns true if anything went.
    bool collectDestroyed();
    // Tears everything down: OnDisable and OnDestroy for all, in creation order.
    void unloadAll();

    // Moves a root object and its descendants to another scene.
    void moveRootTo(GameObject* root, Scene& other);

    std::size_t componentCount() const { return componentCount_; }

    // The walks step only over the entries that were live when last listed
    // (most hooked components sit on objects that are not active: the
    // aircraft not flown, closed pages). Off, every entry is looked at; tests
    // compare the two.
    static void setWalksLiveOnly(bool on) { walksLiveOnly_ = on; }
    // Engine use: a component with frame hooks turned live, or a walk list
    // changed; every scene lists its live entries again before its next walk.
    static void walksChanged() { ++walkChanges_; }

    // Used by GameObject/Component.
    void componentAttached(Component* c);
    void componentEnabled(Component* c);
    void markDirty() { dirty_ = true; }
    // Nulls every reference field of this scene's live components that points
    // into `dead` (objects and components about to be freed).
    void forgetReferences(const DeadSet& dead);
    // All objects and components of this scene, as a set of addresses.
    DeadSet everything() const;

private:
    friend class GameObject;
    // The components whose type has one hook, in creation order, and the
    // positions of those live when listed at stamp `listedAt`.
    struct WalkList {
        std::vector<Component*> all;
        std::vector<std::uint32_t> live;
        std::uint64_t listedAt = ~std::uint64_t{0};
    };
    // The hook is a template argument so each walk calls it as a plain virtual call.
    template <void (Component::*Hook)()>
    void walk(WalkList& list);
    void finishComponent(Component* c);
    void dropFromTypeLists();

    std::string name_;
    int buildIndex_ = -1;
    bool building_ = false;
    bool dirty_ = false;
    std::size_t componentCount_ = 0;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> all_;  // creation order
    std::vector<Component*> startQueue_;
    WalkList updaters_, fixedUpdaters_, lateUpdaters_;
    static bool walksLiveOnly_;
    static std::uint64_t walkChanges_;
    std::vector<Component*> scratch_;  // reused copy of a list being walked
};

}  // namespace sky
