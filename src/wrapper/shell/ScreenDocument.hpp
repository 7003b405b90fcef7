#pragma once
// Editor-drawn screens as data. A screen document is a small XML file that
// describes a tree of named children (their kinds, positions, texts and
// pictures) in the order they are stacked, and optionally a list of frames:
// per frame which named parts show or hide and which plain buttons move to
// another frame. The wrapper's screens (the reward opt-in, success and
// failure screens, the newsletter sign-up, the launcher's picker) get their
// behaviour from the instance names of those children; nothing in a
// document is code.
//
//   <screen width="1024" height="600">
//     <clip name="content">                       a container (also a button)
//       <picture name="backdrop" src="bg.png" x="0" y="0"/>
//       <text name="achievementText" x y width height size color font align bold>initial</text>
//       <text name="txt_playerName" input="true" maxChars="24" ...>  a field the player types into
//       <button name="sureButton" x y>...</button> a plain button (a container)
//     </clip>
//     <frames>
//       <frame>                                   frame 1, 2, ... in order
//         <show part="..."/> <hide part="..."/>
//         <goto button="sureButton" frame="2"/>
//       </frame>
//     </frames>
//   </screen>
//
// Picture sources are names inside the document's own folder; a name that
// climbs out of it, is absolute or holds a control character is refused.
// Hostile or broken documents fail with one error text; a missing picture
// is logged and leaves an empty picture in its place.

#include "runtime/DisplayObjectContainer.hpp"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace wr {

// One frame's lines.
struct ScreenFrame {
    std::vector<std::string> show;
    std::vector<std::string> hide;
    // (plain button name, target frame)
    std::vector<std::pair<std::string, int>> gotos;
};

// The root of a loaded screen: a container with the document's frames.
class ScreenClip final : public rt::Sprite {
public:
    std::string qualifiedClassName() const override { return "wr::ScreenClip"; }

    int totalFrames() const { return static_cast<int>(m_frames.size()); }
    // 0 while the screen has no frames.
    int currentFrame() const { return m_current; }
    // Moves to frame n (1-based) and runs its lines; the screen always stops
    // there. Out-of-range frames are ignored. Each frame attaches the click
    // listener of its own plain buttons once; entering a frame again does
    // not attach it a second time.
    void gotoAndStop(int frame);

    // The authored design size of the document.
    float designWidth() const { return m_designWidth; }
    float designHeight() const { return m_designHeight; }

    // The first object of that name at any depth (children in index order,
    // depth first), or null.
    rt::DisplayObject* findPart(const std::string& name) const;

    // How many frame-move listeners have been attached so far (tests see
    // that none is attached twice).
    int frameListenerCount() const { return static_cast<int>(m_attached.size()); }

private:
    friend class ScreenDocument;
    std::vector<ScreenFrame> m_frames;
    int m_current = 0;
    float m_designWidth = 0;
    float m_designHeight = 0;
    // (frame, button) pairs already given their listener.
    std::map<std::pair<int, std::string>, bool> m_attached;
};

// Visits the children of an editor-drawn screen the way its behaviour is
// bound by name: in index order, except that a container at index 0 has its
// own children visited (the same way, at every level) before its own name.
// Later containers are not descended into.
void visitFirstChildChain(rt::DisplayObjectContainer& container,
                          const std::function<void(rt::DisplayObject& child)>& visit);

class ScreenDocument final {
public:
    ScreenDocument() = delete;

    // Bounds that keep a hostile document small.
    static constexpr std::size_t kMaxFileBytes = 256 * 1024;
    static constexpr int kMaxNodes = 2000;
    static constexpr int kMaxDepth = 24;
    static constexpr int kMaxFrames = 32;

    // Reads and builds the screen at `file`; null with `error` set to one
    // line otherwise. Pictures are read from the file's folder.
    static std::unique_ptr<ScreenClip> load(const std::filesystem::path& file, std::string* error);
    // A wrapper screen by its base name: baseName + "-l.xml" when
    // `orientation` is "landscape", else baseName + "-p.xml", in `dataDir`
    // unless a downloaded copy takes its place (FileStorage). `fileName`
    // gets the name looked for; null with `error` set otherwise.
    static std::unique_ptr<ScreenClip> loadOriented(const std::filesystem::path& dataDir, const std::string& baseName,
                                                    const std::string& orientation, std::string* fileName,
                                                    std::string* error);
    // Builds from document text; pictures are read from `pictureDir`.
    static std::unique_ptr<ScreenClip> parse(const std::string& text, const std::filesystem::path& pictureDir,
                                             std::string* error);
};

}  // namespace wr
