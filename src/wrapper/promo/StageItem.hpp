#pragma once
// A display object of the wrapper's own that comes and goes on the stage
// (a menu button, a full-screen screen): held here while it is off the
// stage, the stage's child while it is on it. When the stage goes down with
// its children the object goes with it and the item stays empty; when the
// item goes first it takes its object off the stage, so nothing the object
// calls back into outlives its owner.

#include "runtime/DisplayObjectContainer.hpp"
#include "runtime/EventDispatcher.hpp"

#include <filesystem>
#include <functional>
#include <memory>

namespace rt {
class Stage;
}

namespace wr {

class StageItem final {
public:
    // A null stage never shows the object.
    StageItem(rt::Stage* stage, std::unique_ptr<rt::DisplayObject> object);
    ~StageItem();
    StageItem(const StageItem&) = delete;
    StageItem& operator=(const StageItem&) = delete;

    // The object, on or off the stage; null once the stage took it down.
    rt::DisplayObject* object() const;
    bool onStage() const;
    // Adds the object on top of the stage's display list, or moves it to the
    // top when it is there already.
    void showOnTop();
    // Takes the object off the stage when it is on it; answers whether it was.
    bool remove();

private:
    bool alive() const;

    rt::Stage* m_stage;
    rt::LifeToken m_stageLife;
    std::unique_ptr<rt::DisplayObject> m_offStage;
    rt::DisplayObject* m_object;
    rt::LifeToken m_objectLife;
};

// A packaged picture, drawn smoothed, inside a clickable container named
// after the picture's file. A picture that cannot be read leaves the
// container empty (one debug line); `onClick` may be empty.
std::unique_ptr<rt::Sprite> makePictureButton(const std::filesystem::path& picture, std::function<void()> onClick);

}  // namespace wr
