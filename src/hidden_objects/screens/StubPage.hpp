#pragma once
// A plain page that names its id and offers the ways on, for the roads of
// the screen flow whose real page is not there yet.

#include "runtime/DisplayObjectContainer.hpp"

#include <functional>
#include <memory>
#include <string>

namespace ho {

class StubPage final : public rt::Sprite {
public:
    explicit StubPage(std::string id);
    const std::string& pageId() const { return m_id; }
    std::string qualifiedClassName() const override { return "hidden_objects.screens.StubPage"; }

private:
    void addButton(const std::string& label, float y, std::function<void()> onTap);
    std::string m_id;
};

// A plain quit confirmation: "Quit?" with Yes and No. While it is open it
// holds the Back hook with an empty close, so Back neither quits nor opens a
// second one.
std::unique_ptr<rt::DisplayObject> makeStubQuitConfirmation(std::function<void()> onConfirm);

}  // namespace ho
