#pragma once
// A plain page that names its id and offers the ways on, for the roads of
// the screen flow whose real page is not there yet.

#include "runtime/DisplayObjectContainer.hpp"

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

}  // namespace ho
