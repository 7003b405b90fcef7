#pragma once
// The base of everything on the display tree: position, scale, rotation about
// a pivot, alpha, tint, blend mode, visibility and touchability, plus the
// coordinate-space queries (matrices, bounds, local/global mapping) and the
// hit test. Events dispatched on a display object bubble to its parent.

#include "runtime/EventDispatcher.hpp"
#include "runtime/Geometry.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace rt {

class DisplayObjectContainer;
class Renderer;
class Stage;

// Auto inherits the parent's mode (Normal at the root).
enum class BlendMode { Auto, Normal, Add, Multiply, None };

class DisplayObject : public EventDispatcher {
public:
    DisplayObject();
    ~DisplayObject() override;

    float x() const { return m_x; }
    float y() const { return m_y; }
    float scaleX() const { return m_scaleX; }
    float scaleY() const { return m_scaleY; }
    // Radians, clockwise on screen (y grows downwards).
    float rotation() const { return m_rotation; }
    float pivotX() const { return m_pivotX; }
    float pivotY() const { return m_pivotY; }
    void setX(float v) { set(m_x, v); }
    void setY(float v) { set(m_y, v); }
    void setPosition(float px, float py) { setX(px), setY(py); }
    void setPosition(Point p) { setPosition(p.x, p.y); }
    Point position() const { return {m_x, m_y}; }
    void setScaleX(float v) { set(m_scaleX, v); }
    void setScaleY(float v) { set(m_scaleY, v); }
    void setScale(float v) { setScaleX(v), setScaleY(v); }
    // Normalised into (-pi, pi].
    void setRotation(float radians);
    void setPivotX(float v) { set(m_pivotX, v); }
    void setPivotY(float v) { set(m_pivotY, v); }
    void setPivot(float px, float py) { setPivotX(px), setPivotY(py); }

    float alpha() const { return m_alpha; }
    void setAlpha(float a);  // clamped to [0, 1]
    bool visible() const { return m_visible; }
    void setVisible(bool v) { m_visible = v; }
    // An untouchable object (and, for a container, its whole subtree) is
    // skipped by hit tests.
    bool touchable() const { return m_touchable; }
    void setTouchable(bool t) { m_touchable = t; }
    // The pointer shows a hand over this object and everything inside it
    // (buttons); the input router keeps the system cursor in step.
    bool handCursor() const { return m_handCursor; }
    void setHandCursor(bool on) { m_handCursor = on; }
    const std::string& name() const { return m_name; }
    void setName(std::string n) { m_name = std::move(n); }
    // 0xRRGGBB. Multiplies the colour of what this object draws; on a
    // container it multiplies into every descendant. A quad's fill colour.
    std::uint32_t color() const { return m_color; }
    void setColor(std::uint32_t rgb) { m_color = rgb & 0xFFFFFFu; }
    BlendMode blendMode() const { return m_blendMode; }
    void setBlendMode(BlendMode m) { m_blendMode = m; }

    DisplayObjectContainer* parent() const { return m_parent; }
    // The topmost ancestor (this object when it has no parent).
    DisplayObject* base();
    const DisplayObject* base() const;
    // The stage's child that holds this object (this object itself when it
    // is one); null when not on a stage.
    DisplayObject* root();
    // The stage this object is shown on, or null.
    Stage* stage() const;
    bool isOnStage() const { return stage() != nullptr; }

    // Maps this object's coordinates into its parent's.
    const Matrix& transformationMatrix() const;
    // Maps this object's coordinates into `targetSpace`'s; null means the
    // global space (that of base(), the stage when on one).
    Matrix getTransformationMatrix(const DisplayObject* targetSpace) const;
    // Axis-aligned bounds of this object in `targetSpace` (null: global space).
    virtual Rectangle getBounds(const DisplayObject* targetSpace) const;
    // Bounds in the parent's space.
    Rectangle bounds() const;
    Point localToGlobal(Point local) const;
    Point globalToLocal(Point global) const;

    // Size in the parent's space. Setting it changes the scale, except where
    // a subclass has a box of its own (text fields).
    float width() const { return bounds().width; }
    float height() const { return bounds().height; }
    virtual void setWidth(float w);
    virtual void setHeight(float h);

    // The front-most object under `localPoint` (in this object's space) or
    // null. Invisible and untouchable objects are never hit.
    virtual DisplayObject* hitTest(Point localPoint);

    // Detaches this object from its parent and hands ownership to the caller;
    // dropping the result destroys the object. Null when there was no parent,
    // or when a handler of the removal events destroyed or kept the object.
    std::unique_ptr<DisplayObject> removeFromParent();

    // The name a host may inspect to find out what it is embedded in.
    virtual std::string qualifiedClassName() const { return "rt::DisplayObject"; }

    // Draws this object. The renderer has already applied its transformation
    // and blend mode; `parentAlpha` is the product of the ancestors' alphas.
    virtual void render(Renderer& renderer, float parentAlpha);

protected:
    EventDispatcher* bubbleParent() const override;
    // The object's own rectangle in its local space (leaves); empty by default.
    virtual Rectangle localBounds() const { return {}; }
    virtual Stage* asStage() const { return nullptr; }
    virtual DisplayObjectContainer* asContainer() { return nullptr; }

private:
    friend class DisplayObjectContainer;
    friend class Stage;
    void set(float& field, float v) {
        if (field != v) {
            field = v;
            m_matrixDirty = true;
        }
    }

    DisplayObjectContainer* m_parent = nullptr;
    float m_x = 0, m_y = 0, m_scaleX = 1, m_scaleY = 1, m_rotation = 0, m_pivotX = 0, m_pivotY = 0;
    float m_alpha = 1;
    bool m_visible = true;
    bool m_touchable = true;
    bool m_handCursor = false;
    std::uint32_t m_color = 0xFFFFFF;
    BlendMode m_blendMode = BlendMode::Auto;
    std::string m_name;
    mutable Matrix m_matrix;
    mutable bool m_matrixDirty = false;
    // Set while an "addedToStage" is owed its matching "removedFromStage".
    bool m_stageNotified = false;
    // Set while this object's removal events run, so that re-entrant removal
    // requests do not start a second sequence.
    bool m_removing = false;
};

}  // namespace rt
