/*
 * Computes where a display object sits relative to others in its tree, and derives bounds, size
 * and point mapping from that. Setters only mark the local matrix dirty; the next query rebuilds
 * it, and longer mappings are chained from these cached matrices along the parent links. Parents
 * are plain non-owning pointers, so walks up the tree end at the object that has none.
 */
#include "runtime/DisplayObject.hpp"

#include "runtime/DisplayObjectContainer.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace rt {

DisplayObject::DisplayObject() = default;
DisplayObject::~DisplayObject() = default;

void DisplayObject::setRotation(float radians) {
    constexpr float pi = std::numbers::pi_v<float>;
    if (std::isfinite(radians)) {
        // The remainder lies strictly between -2 pi and 2 pi, so one correction is enough: 1.5 pi
        // becomes -0.5 pi. The lower test includes -pi, which therefore turns into +pi.
        radians = std::fmod(radians, 2 * pi);
        if (radians <= -pi) radians += 2 * pi;
        if (radians > pi) radians -= 2 * pi;
    } else {
        radians = 0;
    }
    set(m_rotation, radians);
}

void DisplayObject::setAlpha(float a) { m_alpha = std::isnan(a) ? 0.f : std::clamp(a, 0.f, 1.f); }

DisplayObject* DisplayObject::base() {
    DisplayObject* o = this;
    while (o->m_parent) o = o->m_parent;
    return o;
}

const DisplayObject* DisplayObject::base() const {
    const DisplayObject* o = this;
    while (o->m_parent) o = o->m_parent;
    return o;
}

DisplayObject* DisplayObject::root() {
    // The loop stops at an object without a parent before testing it, so the stage itself, like a
    // detached tree, gives null.
    for (DisplayObject* o = this; o->m_parent; o = o->m_parent)
        if (o->m_parent->asStage()) return o;
    return nullptr;
}

Stage* DisplayObject::stage() const { return base()->asStage(); }

EventDispatcher* DisplayObject::bubbleParent() const { return m_parent; }

const Matrix& DisplayObject::transformationMatrix() const {
    if (m_matrixDirty) {
        m_matrixDirty = false;
        Matrix& m = m_matrix;
        if (m_rotation == 0) {
            // Without rotation the sine and cosine terms drop out, which saves the trigonometry.
            m = Matrix{m_scaleX, 0, 0, m_scaleY, m_x - m_pivotX * m_scaleX, m_y - m_pivotY * m_scaleY};
        } else {
            const float cs = std::cos(m_rotation);
            const float sn = std::sin(m_rotation);
            m.a = m_scaleX * cs;
            m.b = m_scaleX * sn;
            m.c = -m_scaleY * sn;
            m.d = m_scaleY * cs;
            // The translation is chosen so that the pivot point lands exactly on (x, y) after
            // scaling and rotating.
            m.tx = m_x - m_pivotX * m.a - m_pivotY * m.c;
            m.ty = m_y - m_pivotX * m.b - m_pivotY * m.d;
        }
    }
    return m_matrix;
}

Matrix DisplayObject::getTransformationMatrix(const DisplayObject* targetSpace) const {
    if (targetSpace == this) return Matrix{};
    if (targetSpace && targetSpace == m_parent) return transformationMatrix();

    // Up to the nearest common ancestor, then back down into the target by
    // the inverse of the target's path. Objects in different trees are
    // treated as if their roots coincided.
    std::vector<const DisplayObject*> targetChain;
    // The chain includes the target itself. If the target is an ancestor of this object, it
    // becomes the common node and targetUp stays the identity; if this object is an ancestor of
    // the target, up stays the identity instead.
    for (const DisplayObject* o = targetSpace; o; o = o->m_parent) targetChain.push_back(o);
    const DisplayObject* common = nullptr;
    Matrix up;
    for (const DisplayObject* o = this; o; o = o->m_parent) {
        if (std::find(targetChain.begin(), targetChain.end(), o) != targetChain.end()) {
            common = o;
            break;
        }
        up.concat(o->transformationMatrix());
    }
    if (!targetSpace) return up;
    Matrix targetUp;
    for (const DisplayObject* o = targetSpace; o && o != common; o = o->m_parent)
        targetUp.concat(o->transformationMatrix());
    // Both paths end in the common ancestor's space, so undoing the target's path leads from there
    // into the target.
    return up.concat(targetUp.invert());
}

Rectangle DisplayObject::getBounds(const DisplayObject* targetSpace) const {
    return getTransformationMatrix(targetSpace).transformRect(localBounds());
}

Rectangle DisplayObject::bounds() const { return getBounds(m_parent); }

Point DisplayObject::localToGlobal(Point local) const {
    return getTransformationMatrix(nullptr).transformPoint(local);
}

Point DisplayObject::globalToLocal(Point global) const {
    return getTransformationMatrix(nullptr).invert().transformPoint(global);
}

void DisplayObject::setWidth(float w) {
    // Measure at scale 1 when the current scale cannot be divided out.
    float actual = 0;
    // A zero scale would give 0 / 0. Scale 1 is kept if the object then proves to have no width.
    if (m_scaleX == 0 || !std::isfinite(m_scaleX)) {
        setScaleX(1);
        actual = width();
    } else {
        // A width of 50 at scale 0.5 means 100 unscaled, so asking for 200 sets the scale to 2.
        // The absolute value drops a mirrored object's sign, so the new scale takes its sign from
        // w.
        actual = std::fabs(width() / m_scaleX);
    }
    if (actual > 0) setScaleX(w / actual);
}

void DisplayObject::setHeight(float h) {
    float actual = 0;
    if (m_scaleY == 0 || !std::isfinite(m_scaleY)) {
        setScaleY(1);
        actual = height();
    } else {
        actual = std::fabs(height() / m_scaleY);
    }
    if (actual > 0) setScaleY(h / actual);
}

DisplayObject* DisplayObject::hitTest(Point localPoint) {
    if (!m_visible || !m_touchable) return nullptr;
    return localBounds().contains(localPoint) ? this : nullptr;
}

std::unique_ptr<DisplayObject> DisplayObject::removeFromParent() {
    if (!m_parent) return nullptr;
    return m_parent->removeChild(this);
}

void DisplayObject::render(Renderer&, float) {}

}  // namespace rt
