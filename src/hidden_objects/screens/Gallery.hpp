#pragma once
// The art gallery: the pictures of the install folder's "gallery" folder
// (sorted by name), then the background of every level, one at a time at
// full width. Arrows and swipes step through them; each picture is loaded
// from its file when it is shown and released when it leaves, so only one
// is in memory at a time.
//
// The pictures are decoded by the page itself, never through the shared
// asset manager: a gallery file named like a shared asset can then neither
// replace nor release that asset, and a missing or unreadable file only
// leaves its place empty (one log line) instead of holding the loading bar.

#include "hidden_objects/screens/MenuScreen.hpp"
#include "runtime/Geometry.hpp"
#include "runtime/Texture.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rt {
class Image;
}

namespace ho {

class IconButton;
class ProgressBar;
class ShadowTextField;

// Reports a touch that travelled far enough between its start and its end
// as a swipe, with the offset from start to end (stage pixels).
class GallerySwipe final {
public:
    GallerySwipe(rt::DisplayObject& target, double minDistance, std::function<void(rt::Point)> onSwipe);
    ~GallerySwipe();
    GallerySwipe(const GallerySwipe&) = delete;
    GallerySwipe& operator=(const GallerySwipe&) = delete;

private:
    void onTouch(rt::Event& event);

    rt::DisplayObject& m_target;
    double m_minDistance;
    std::function<void(rt::Point)> m_onSwipe;
    rt::ListenerId m_listener = 0;
    int m_touchId = -1;
    rt::Point m_start;
};

class Gallery final : public MenuScreen {
public:
    static constexpr double SLIDE_SECONDS = 0.8;
    static constexpr double SHOW_DELAY = 0.15;
    static constexpr std::uint32_t BAR_TINT = 0x2D2D2D;

    Gallery();
    ~Gallery() override;
    std::string qualifiedClassName() const override { return "hidden_objects.screens.Gallery"; }

    // The pictures in showing order: the gallery folder's pictures sorted by
    // name (other entries skipped), then game/<t>x/bg<i>.jpg per level.
    static std::vector<std::filesystem::path> gallerySources(const std::filesystem::path& appDir, int numLevels,
                                                             int textureScaleFactor);
    // 1 or 2 by the configured resolution ("sd", "hd", else the engine's).
    static int textureScaleFactorFor(const std::string& resolution, int engineFactor);

    // The left arrow (and a swipe to the right): the previous picture.
    void showPrevious();
    // The right arrow (and any other swipe): the next picture.
    void showNext();
    // A recognised swipe with its offset.
    void onSwipe(rt::Point offset);
    // The menu glyph.
    void backToMenu();

    // True while a step goes to the previous picture.
    bool isNext = false;

    int numImages() const { return m_numImages; }
    int currentImageIDX() const { return m_currentImageIDX; }
    int textureScaleFactor() const { return m_textureScaleFactor; }
    int bottomBgY() const { return m_bottomBgY; }
    const std::vector<std::filesystem::path>& galleryImages() const { return m_galleryImages_arr; }
    const std::string& counterText() const;
    rt::Image* picture() const { return m_gameBG_img; }
    ProgressBar* progressBar() const { return m_progressBar; }
    bool loading() const { return m_loading; }
    bool sliding() const { return m_leaving; }
    int middleX() const { return m_middleX; }
    IconButton* leftArrow() const { return m_left; }
    IconButton* rightArrow() const { return m_right; }
    IconButton* menuGlyph() const { return m_menu; }
    rt::Sprite* middleLevel() const { return m_middleLevel; }

protected:
    void cleanUp() override;

private:
    void buildBackground();
    void buildBottomBar();
    void step(bool toPrevious);
    void loadPicture();
    void decodeCurrent();
    void pictureIn();
    void releasePicture();
    void setCounter(int shownIndex);

    rt::Sprite* m_bgLevel = nullptr;
    rt::Sprite* m_middleLevel = nullptr;
    rt::Sprite* m_overlayLevel = nullptr;
    int m_textureScaleFactor = 1;
    int m_bottomBgY = 0;
    std::vector<std::filesystem::path> m_galleryImages_arr;
    int m_numImages = 0;
    int m_currentImageIDX = 0;
    rt::Image* m_gameBG_img = nullptr;
    int m_middleX = 0;
    std::unique_ptr<ShadowTextField> m_counter_txt;
    ProgressBar* m_progressBar = nullptr;
    std::unique_ptr<GallerySwipe> m_swipe;
    IconButton* m_left = nullptr;
    IconButton* m_right = nullptr;
    IconButton* m_menu = nullptr;

    rt::TexturePtr m_pictureTexture;  // the one picture in memory
    std::string m_pictureName;
    bool m_loading = false;
    bool m_leaving = false;
    // Bumped on every load, so a late decode or show step of an earlier
    // picture does nothing.
    std::uint64_t m_loadGeneration = 0;
};

}  // namespace ho
