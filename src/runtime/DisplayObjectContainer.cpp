/*
 * Owns the children of a display object and keeps their parent links, stage notifications, order,
 * bounds, hit testing and drawing in step. Adding links the child first and then sends its events;
 * removing sends the events while the child is still linked, and detaches it last. Event handlers
 * may change the tree or destroy objects at any point, so code that dispatches works on a snapshot
 * of nodes paired with life tokens and checks each token before touching its node. Child order is
 * drawing order, with the last child in front.
 */
#include "runtime/DisplayObjectContainer.hpp"

#include "runtime/Log.hpp"
#include "runtime/Renderer.hpp"

#include <algorithm>

namespace rt {

namespace {

using Tracked = std::vector<std::pair<DisplayObject*, LifeToken>>;

// Pre-order list of `root` and its descendants that satisfy `keep`.
template <class Keep>
void collect(DisplayObject* root, Tracked& out, const Keep& keep, auto&& self) {
    // The life token is stored beside the raw pointer because a handler run for an earlier node
    // may destroy this one.
    if (keep(root)) out.emplace_back(root, root->lifeToken());
    if (auto* c = self(root))
        for (const auto& child : c->children()) collect(child.get(), out, keep, self);
}

}  // namespace

DisplayObjectContainer::DisplayObjectContainer() = default;

DisplayObjectContainer::~DisplayObjectContainer() {
    // Children die with their parent, silently and front to back; none of
    // them may reach back into this half-destroyed container.
    for (auto& c : m_children) c->m_parent = nullptr;
    while (!m_children.empty()) {
        // The child leaves the vector before it is destroyed at the end of the pass, so the list
        // never holds a half-destroyed entry.
        std::unique_ptr<DisplayObject> last = std::move(m_children.back());
        m_children.pop_back();
    }
}

DisplayObject* DisplayObjectContainer::addChild(std::unique_ptr<DisplayObject> child) {
    return addChildAt(std::move(child), numChildren());
}

DisplayObject* DisplayObjectContainer::addChildAt(std::unique_ptr<DisplayObject> child, int index) {
    if (!child) return nullptr;
    DisplayObject* raw = child.get();
    if (raw->m_parent) {
        // Someone else owns it already; taking it would free it twice.
        log("addChild: '" + raw->name() + "' already has a parent; ignored");
        (void)child.release();
        return nullptr;
    }
    if (auto* asC = raw->asContainer(); asC && asC->contains(this)) {
        // Adding an ancestor would make a cycle, and dropping it would destroy
        // this container under its caller: keep it, reachable and untouched.
        log("addChild: '" + raw->name() + "' contains the new parent; ignored");
        // The list is allocated once and never freed, so objects parked here are not destroyed at
        // program exit either.
        static auto* refused = new std::vector<std::unique_ptr<DisplayObject>>();
        refused->push_back(std::move(child));
        return nullptr;
    }
    // Out-of-range indices are moved to the nearest end: with 3 children, -1 inserts at 0 and 9
    // appends.
    index = std::clamp(index, 0, numChildren());
    m_children.insert(m_children.begin() + index, std::move(child));
    raw->m_parent = this;

    const LifeToken childLife = raw->lifeToken();
    // The parent link is already set, so the event can bubble from the child up through this
    // container.
    raw->dispatchEventWith(EventType::ADDED, true);
    if (childLife.expired()) return nullptr;  // also covers this container dying
    // A handler may have moved the child to another parent, in which case that parent's own call
    // does the stage notification.
    if (raw->m_parent == this && isOnStage()) notifyAddedToStage(raw);
    return childLife.expired() ? nullptr : raw;
}

void DisplayObjectContainer::notifyAddedToStage(DisplayObject* subtreeRoot) {
    Tracked nodes;
    collect(subtreeRoot, nodes, [](DisplayObject* o) { return !o->m_stageNotified; },
            [](DisplayObject* o) { return o->asContainer(); });
    for (auto& [node, life] : nodes) {
        // A node taken off the stage (or told already) by an earlier handler
        // is not told now; its own next addition tells it.
        if (life.expired() || node->m_stageNotified || !node->isOnStage()) continue;
        // Set before dispatching, so a nested notification started by the handler does not tell
        // this node twice. It is set without a listener too, so that one added later still gets
        // its removal event.
        node->m_stageNotified = true;
        if (node->hasEventListener(EventType::ADDED_TO_STAGE)) node->dispatchEventWith(EventType::ADDED_TO_STAGE);
    }
}

void DisplayObjectContainer::notifyRemovedFromStage(DisplayObject* subtreeRoot) {
    const LifeToken rootLife = subtreeRoot->lifeToken();
    // Handlers may add to the leaving subtree; repeat until every node that
    // was told it is on the stage has been told it leaves (bounded, in case a
    // handler keeps adding).
    for (int round = 0; round < 16 && !rootLife.expired(); ++round) {
        // Collected afresh in each round, so nodes added by handlers of the previous round are
        // found. The usual case ends in the second round with an empty list.
        Tracked nodes;
        collect(subtreeRoot, nodes, [](DisplayObject* o) { return o->m_stageNotified; },
                [](DisplayObject* o) { return o->asContainer(); });
        if (nodes.empty()) return;
        for (auto& [node, life] : nodes) {
            if (life.expired() || !node->m_stageNotified) continue;
            // Cleared before dispatching, so a handler that starts another pass over this subtree
            // cannot cause a second event for the same node.
            node->m_stageNotified = false;
            if (node->hasEventListener(EventType::REMOVED_FROM_STAGE))
                node->dispatchEventWith(EventType::REMOVED_FROM_STAGE);
        }
    }
}

std::unique_ptr<DisplayObject> DisplayObjectContainer::removeChild(DisplayObject* child) {
    // A child that is already being removed is refused here, which leaves the outer call as the
    // only one that detaches it.
    if (!child || child->m_parent != this || child->m_removing) return nullptr;
    const LifeToken childLife = child->lifeToken();
    child->m_removing = true;
    // Sent while the child is still attached, so the event bubbles through the old parent and
    // handlers can still reach the stage from the child.
    child->dispatchEventWith(EventType::REMOVED, true);
    if (childLife.expired()) return nullptr;
    notifyRemovedFromStage(child);
    // If a handler destroyed this container, its children died with it, so the child's token also
    // guards the member accesses below.
    if (childLife.expired()) return nullptr;
    child->m_removing = false;
    // The child is still ours (re-entrant removals were refused), but its
    // index may have moved.
    const int index = getChildIndex(child);
    if (index < 0) return nullptr;
    std::unique_ptr<DisplayObject> out = std::move(m_children[static_cast<size_t>(index)]);
    m_children.erase(m_children.begin() + index);
    out->m_parent = nullptr;
    return out;
}

std::unique_ptr<DisplayObject> DisplayObjectContainer::removeChildAt(int index) {
    return removeChild(getChildAt(index));
}

std::vector<std::unique_ptr<DisplayObject>> DisplayObjectContainer::removeChildren(int begin, int end) {
    std::vector<std::unique_ptr<DisplayObject>> out;
    const int n = numChildren();
    // The end is inclusive and a negative one means the last child: with 5 children, begin 1 and
    // end -1 remove indices 1 to 4. An empty container or a begin past the end removes nothing.
    if (end < 0 || end >= n) end = n - 1;
    begin = std::max(begin, 0);
    // The victims are fixed up front, since removals and handlers shift the indices.
    Tracked victims;
    for (int i = begin; i <= end; ++i) victims.emplace_back(m_children[static_cast<size_t>(i)].get(),
                                                            m_children[static_cast<size_t>(i)]->lifeToken());
    const LifeToken self = lifeToken();
    for (auto& [obj, life] : victims) {
        // Children already taken out belong to the result list, so they survive this container and
        // are still returned.
        if (self.expired()) break;
        if (life.expired()) continue;
        // A victim that a handler has moved to another parent is refused by removeChild() and
        // stays where it is.
        if (auto removed = removeChild(obj)) out.push_back(std::move(removed));
    }
    return out;
}

DisplayObject* DisplayObjectContainer::getChildAt(int index) const {
    const int n = numChildren();
    // Negative indices count from the end: with 3 children, -1 gives index 2, while -4 becomes -1
    // and yields null.
    if (index < 0) index += n;
    if (index < 0 || index >= n) return nullptr;
    return m_children[static_cast<size_t>(index)].get();
}

DisplayObject* DisplayObjectContainer::getChildByName(std::string_view name) const {
    for (const auto& c : m_children)
        if (c->name() == name) return c.get();
    return nullptr;
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
    for (size_t i = 0; i < m_children.size(); ++i)
        if (m_children[i].get() == child) return static_cast<int>(i);
    return -1;
}

void DisplayObjectContainer::setChildIndex(DisplayObject* child, int index) {
    const int from = getChildIndex(child);
    if (from < 0) return;
    auto moving = std::move(m_children[static_cast<size_t>(from)]);
    m_children.erase(m_children.begin() + from);
    // The limit is taken after the child is out of the list, so the index is its final position:
    // with 4 children, index 3 puts it last. The parent link is untouched and no events are sent.
    index = std::clamp(index, 0, numChildren());
    m_children.insert(m_children.begin() + index, std::move(moving));
}

void DisplayObjectContainer::swapChildren(DisplayObject* a, DisplayObject* b) {
    // An object that is not a child has index -1, which makes the swap do nothing.
    swapChildrenAt(getChildIndex(a), getChildIndex(b));
}

void DisplayObjectContainer::swapChildrenAt(int a, int b) {
    const int n = numChildren();
    if (a < 0 || b < 0 || a >= n || b >= n) return;
    std::swap(m_children[static_cast<size_t>(a)], m_children[static_cast<size_t>(b)]);
}

void DisplayObjectContainer::sortChildren(
    const std::function<bool(const DisplayObject&, const DisplayObject&)>& less) {
    // A stable sort keeps children that compare equal in their present order, so they do not
    // change places in front of one another.
    std::stable_sort(m_children.begin(), m_children.end(),
                     [&](const auto& l, const auto& r) { return less(*l, *r); });
}

bool DisplayObjectContainer::contains(const DisplayObject* object) const {
    for (const DisplayObject* o = object; o; o = o->parent())
        if (o == this) return true;
    return false;
}

Rectangle DisplayObjectContainer::getBounds(const DisplayObject* targetSpace) const {
    const Matrix toTarget = getTransformationMatrix(targetSpace);
    Rectangle out;
    bool any = false;
    for (const auto& c : m_children) {
        const Rectangle r = c->getBounds(targetSpace);
        // The first rectangle is taken as it is. Merging it with the default one would stretch the
        // result to the target's origin.
        if (!any) {
            out = r;
            any = true;
        } else {
            const float l = std::min(out.x, r.x), t = std::min(out.y, r.y);
            // Spans of 10 to 30 and 25 to 40 merge into x 10 and width 30.
            out = {l, t, std::max(out.right(), r.right()) - l, std::max(out.bottom(), r.bottom()) - t};
        }
    }
    if (!any) {
        // An empty container is a point at its origin.
        const Point p = toTarget.transformPoint(0, 0);
        return {p.x, p.y, 0, 0};
    }
    // The clip rectangle is in this container's own space, so it must be mapped to the target
    // before it can be intersected.
    if (m_clipRect) out = out.intersection(toTarget.transformRect(*m_clipRect));
    return out;
}

DisplayObject* DisplayObjectContainer::hitTest(Point localPoint) {
    if (!visible() || !touchable()) return nullptr;
    if (m_clipRect && !m_clipRect->contains(localPoint)) return nullptr;
    // Runs backwards because the last child is drawn on top and must be hit first.
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        DisplayObject* c = it->get();
        if (!c->visible() || !c->touchable()) continue;
        const Matrix& m = c->transformationMatrix();
        // A child scaled to zero has no inverse matrix, so the point cannot be mapped into its
        // space.
        if (m.determinant() == 0) continue;
        // The point is mapped from this container's space into the child's. A touch group reports
        // itself in place of whichever descendant was hit.
        if (DisplayObject* hit = c->hitTest(m.inverted().transformPoint(localPoint)))
            return m_touchGroup ? this : hit;
    }
    return nullptr;
}

void DisplayObjectContainer::render(Renderer& renderer, float parentAlpha) {
    const float a = parentAlpha * alpha();
    // The tint and clip guards are named locals so that they stay alive until the children have
    // been drawn.
    const Renderer::TintScope tint(renderer, color());
    if (m_clipRect) {
        const Renderer::ClipScope clip(renderer, *m_clipRect);
        if (clip.empty()) return;
        for (const auto& c : m_children) renderer.renderObject(*c, a);
    } else {
        for (const auto& c : m_children) renderer.renderObject(*c, a);
    }
}

void DisplayObjectContainer::broadcastEvent(Event& event) {
    Tracked nodes;
    const std::string& type = event.type();
    // Listeners are checked when the list is built, so a node that gains its first one during the
    // broadcast is not reached.
    collect(this, nodes, [&](DisplayObject* o) { return o->hasEventListener(type); },
            [](DisplayObject* o) { return o->asContainer(); });
    // Read once before any handler runs; the loop does not use this container again, so a handler
    // may destroy it.
    const bool onStage = isOnStage();
    for (auto& [node, life] : nodes) {
        if (life.expired()) continue;
        // A broadcast begun on the stage skips nodes that have since left it, while one in a
        // detached tree reaches every collected node still alive.
        if (onStage && !node->isOnStage()) continue;
        node->dispatchEvent(event);
    }
}

}  // namespace rt
