#pragma once
// A display object that owns an ordered list of children (back to front).
//
// Adding a child dispatches "added" on it (bubbling) and, when the container
// is on the stage, "addedToStage" on the child and each of its descendants.
// Removing dispatches "removed" (bubbling) and then "removedFromStage" on the
// subtree, while it is still attached, so handlers still see the stage. Every
// "addedToStage" is matched by exactly one "removedFromStage".
//
// Handlers of these events may do anything: remove siblings, remove or
// destroy the container, add children or destroy the child. The operations
// look indices up again after handlers ran and return null when the object
// they were about is gone.

#include "runtime/DisplayObject.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace rt {

class DisplayObjectContainer : public DisplayObject {
public:
    DisplayObjectContainer();
    ~DisplayObjectContainer() override;

    // Returns the child, or null when a handler of the add events destroyed it.
    DisplayObject* addChild(std::unique_ptr<DisplayObject> child);
    // `index` is clamped to [0, numChildren()].
    DisplayObject* addChildAt(std::unique_ptr<DisplayObject> child, int index);
    // Typed conveniences: `auto* img = c.add(std::make_unique<Image>(tex));`
    template <class T>
    T* add(std::unique_ptr<T> child) {
        T* raw = child.get();
        return addChild(std::move(child)) ? raw : nullptr;
    }
    template <class T>
    T* addAt(std::unique_ptr<T> child, int index) {
        T* raw = child.get();
        return addChildAt(std::move(child), index) ? raw : nullptr;
    }

    // Hands the child over to the caller (drop it to destroy). Null when
    // `child` is not a child of this container, when its removal is already
    // running, or when a handler destroyed or kept it meanwhile.
    std::unique_ptr<DisplayObject> removeChild(DisplayObject* child);
    std::unique_ptr<DisplayObject> removeChildAt(int index);
    // Removes the children in [begin, end] (end -1: the last one); the
    // returned list may be dropped to destroy them.
    std::vector<std::unique_ptr<DisplayObject>> removeChildren(int begin = 0, int end = -1);

    int numChildren() const { return static_cast<int>(m_children.size()); }
    // A negative index counts from the end (-1 is the front-most child).
    DisplayObject* getChildAt(int index) const;
    DisplayObject* getChildByName(std::string_view name) const;
    // -1 when `child` is not a direct child.
    int getChildIndex(const DisplayObject* child) const;
    void setChildIndex(DisplayObject* child, int index);
    void swapChildren(DisplayObject* a, DisplayObject* b);
    void swapChildrenAt(int a, int b);
    // Stable sort of the drawing order.
    void sortChildren(const std::function<bool(const DisplayObject&, const DisplayObject&)>& less);
    // True for this container itself and any of its descendants.
    bool contains(const DisplayObject* object) const;
    const std::vector<std::unique_ptr<DisplayObject>>& children() const { return m_children; }

    // Clips drawing and hit tests to a rectangle in this container's space.
    const std::optional<Rectangle>& clipRect() const { return m_clipRect; }
    void setClipRect(std::optional<Rectangle> r) { m_clipRect = r; }
    // A touch group reports itself, not the child under the point, as hit.
    bool touchGroup() const { return m_touchGroup; }
    void setTouchGroup(bool g) { m_touchGroup = g; }

    Rectangle getBounds(const DisplayObject* targetSpace) const override;
    DisplayObject* hitTest(Point localPoint) override;
    void render(Renderer& renderer, float parentAlpha) override;
    std::string qualifiedClassName() const override { return "rt::DisplayObjectContainer"; }

    // Dispatches `event` on this object and every descendant that listens to
    // its type, pre-order. Objects removed from the stage (when this one was
    // on it) or destroyed before their turn are skipped.
    void broadcastEvent(Event& event);

protected:
    DisplayObjectContainer* asContainer() override { return this; }

private:
    static void notifyAddedToStage(DisplayObject* subtreeRoot);
    static void notifyRemovedFromStage(DisplayObject* subtreeRoot);

    std::vector<std::unique_ptr<DisplayObject>> m_children;
    std::optional<Rectangle> m_clipRect;
    bool m_touchGroup = false;
};

// The plain container.
class Sprite : public DisplayObjectContainer {
public:
    std::string qualifiedClassName() const override { return "rt::Sprite"; }
};

}  // namespace rt
