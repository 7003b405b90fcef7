/*
 * Shows pictures in a cycle of delayed steps: a bar goes up, the file is decoded a frame later,
 * the image slides in, and a step slides it out, releases it and loads its neighbour. The file
 * list is built once in the constructor, and the index wraps round at both ends. Delayed load
 * steps carry a generation number and do nothing once m_loadGeneration has moved on, while
 * m_leaving blocks a second step during a slide-out. Three layers keep the background, the picture
 * and the bottom bar in drawing order.
 */
#include "hidden_objects/screens/Gallery.hpp"

#include "hidden_objects/Config.hpp"
#include "hidden_objects/Engine.hpp"
#include "hidden_objects/Root.hpp"
#include "hidden_objects/ui/IconButton.hpp"
#include "hidden_objects/ui/ProgressBar.hpp"
#include "hidden_objects/ui/colors/ColorScheme.hpp"
#include "hidden_objects/utils/Animate.hpp"
#include "hidden_objects/utils/DrawUtils.hpp"
#include "hidden_objects/utils/Drawing.hpp"
#include "hidden_objects/utils/Garbage.hpp"
#include "hidden_objects/utils/Log.hpp"
#include "hidden_objects/utils/NumberUtils.hpp"
#include "hidden_objects/utils/ShadowTextField.hpp"
#include "runtime/Canvas.hpp"
#include "runtime/Image.hpp"
#include "runtime/PictureFile.hpp"
#include "runtime/Log.hpp"
#include "runtime/Quad.hpp"
#include "runtime/TouchEvent.hpp"
#include "runtime/Tween.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace ho {

namespace fs = std::filesystem;

namespace {

// counterText() returns a reference, so it needs a string that outlives the call for the time when
// there is no counter.
const std::string kNoText;

bool isPictureFile(const fs::directory_entry& entry) {
    std::error_code ec;
    // With the error code overload, an entry that cannot be queried counts as no picture instead
    // of throwing.
    if (!entry.is_regular_file(ec)) return false;
    const std::string name = entry.path().filename().string();
    if (name.empty() || name[0] == '.') return false;
    std::string ext = entry.path().extension().string();
    // The extension is lowered first, so "Art.JPG" is accepted too. Taking the character as
    // unsigned matters because std::tolower is undefined for negative values other than EOF.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

// The file's name up to its first ".".
std::string pictureName(const fs::path& file) {
    const std::string name = file.filename().string();
    // "garden.old.png" gives "garden". Without a dot, find returns npos and substr keeps the whole
    // name.
    return name.substr(0, name.find('.'));
}

}  // namespace

// ------------------------------------------------------------ swipes

GallerySwipe::GallerySwipe(rt::DisplayObject& target, double minDistance, std::function<void(rt::Point)> onSwipe)
    : m_target(target), m_minDistance(minDistance), m_onSwipe(std::move(onSwipe)) {
    m_listener = m_target.addEventListener(rt::EventType::TOUCH, [this](rt::Event& e) { onTouch(e); });
}

// The listener captures this object, so it must not outlive it. The target is held by reference
// and has to exist still at this point.
GallerySwipe::~GallerySwipe() { m_target.removeEventListener(rt::EventType::TOUCH, m_listener); }

// Follows one finger at a time. While m_touchId is -1 the next touch that begins is taken with its
// start point; after that, other fingers are ignored until the same id ends.
void GallerySwipe::onTouch(rt::Event& event) {
    auto* touches = dynamic_cast<rt::TouchEvent*>(&event);
    if (!touches) return;
    if (m_touchId < 0) {
        if (const rt::Touch* began = touches->getTouch(&m_target, rt::TouchPhase::Began)) {
            m_touchId = began->id();
            m_start = began->globalPosition();
        }
        return;
    }
    const rt::Touch* ended = touches->getTouch(&m_target, rt::TouchPhase::Ended, m_touchId);
    if (!ended) return;
    // Freed before the distance is checked, so that a touch too short for a swipe also makes room
    // for the next one.
    m_touchId = -1;
    const rt::Point end = ended->globalPosition();
    const rt::Point offset{end.x - m_start.x, end.y - m_start.y};
    // A touch from (300, 200) to (260, 230) has the offset (-40, 30) and the length 50, which
    // passes a minimum of 45. The direction plays no part here; the receiver judges it.
    if (std::hypot(offset.x, offset.y) >= m_minDistance && m_onSwipe) {
        auto call = m_onSwipe;  // the step may end the page
        call(offset);
    }
}

// ------------------------------------------------------------ sources

int Gallery::textureScaleFactorFor(const std::string& resolution, int engineFactor) {
    if (resolution == Config::RESOLUTION_SD) return 1;
    if (resolution == Config::RESOLUTION_HD) return 2;
    // An engine factor other than 2 falls back to 1, so the result is 1 or 2 whatever comes in.
    return engineFactor == 2 ? 2 : 1;
}

std::vector<fs::path> Gallery::gallerySources(const fs::path& appDir, int numLevels, int textureScaleFactor) {
    std::vector<fs::path> sources;
    std::error_code ec;
    const fs::path folder = appDir / "gallery";
    if (fs::is_directory(folder, ec)) {
        std::vector<fs::path> pictures;
        // An error on opening or on a later increment ends the listing without an exception, and
        // the pictures found up to then are kept.
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            if (isPictureFile(*it)) pictures.push_back(it->path());
        }
        // A defined order whatever the file system lists: by name.
        std::sort(pictures.begin(), pictures.end(),
                  [](const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });
        sources = std::move(pictures);
    }
    const std::string scaleDir = std::to_string(textureScaleFactor) + "x";
    // Factor 2 and level 0 give game/2x/bg0.jpg. The files are not checked for existence, so a
    // missing one still counts as a picture and keeps its number.
    for (int i = 0; i < numLevels; ++i) sources.push_back(appDir / "game" / scaleDir / ("bg" + std::to_string(i) + ".jpg"));
    return sources;
}

// ------------------------------------------------------------ page

Gallery::Gallery() {
    log("Gallery");
    if (m_rootInst) m_rootInst->clearBG();
    m_textureScaleFactor =
        textureScaleFactorFor(m_config->resolution, m_main ? m_main->textureScaleFactor : 1);
    m_bottomBgY = cut(m_hei * 0.9);

    // The order of adding is the order of drawing: the bottom bar's layer comes last, so a sliding
    // picture passes beneath it.
    m_bgLevel = add(std::make_unique<rt::Sprite>());
    m_middleLevel = add(std::make_unique<rt::Sprite>());
    m_overlayLevel = add(std::make_unique<rt::Sprite>());
    buildBackground();
    buildBottomBar();

    m_swipe = std::make_unique<GallerySwipe>(*this, 30 * m_scale, [this](rt::Point offset) { onSwipe(offset); });

    const std::string appDir = m_main ? m_main->appDir : std::string(CM_DEFAULT_CONTENT_DIR);
    m_galleryImages_arr = gallerySources(appDir, Root::NUM_LEVELS, m_textureScaleFactor);
    m_numImages = static_cast<int>(m_galleryImages_arr.size());
    if (m_numImages == 0) {
        // With no pictures the index is ignored and the counter reads "0/0".
        setCounter(-1);
        log("[Gallery] nothing to show");
    } else {
        loadPicture();
    }
    reportLevelSelectScreen();
}

Gallery::~Gallery() = default;

void Gallery::buildBackground() {
    // The game's paper tiled over the stage, covered by its colour at half
    // strength, drawn once into one opaque picture.
    rt::Canvas canvas(m_wid, m_hei);
    canvas.fillRect(0, 0, m_wid, m_hei, rt::Paint(ColorScheme::game_bg_texture_color));
    // The size check also protects the loops below, which would never advance with a paper of
    // width or height 0. Without a usable paper the plain colour fill remains.
    if (PicturePtr paper = drawing::embeddedPicture(m_config->gameBGTex_bmp); paper && paper->w > 0 && paper->h > 0) {
        for (int y = 0; y < m_hei; y += paper->h)
            for (int x = 0; x < m_wid; x += paper->w) canvas.drawSurface(paper.get(), x, y);
    }
    canvas.fillRect(0, 0, m_wid, m_hei, rt::Paint(ColorScheme::game_bg_texture_color, 0.5));
    PicturePtr picture = makePicture(canvas.release().release());
    rt::TexturePtr texture = drawing::textureFromPicture(picture);
    Garbage::add(picture, texture);
    auto image = std::make_unique<rt::Image>(texture);
    image->readjustSize(static_cast<float>(m_wid), static_cast<float>(m_hei));
    // The picture is opaque and fills the page, so there is nothing beneath it to blend with.
    image->setBlendMode(rt::BlendMode::None);
    image->setName("galleryBackground");
    // Touchable, so that a swipe anywhere on the page is seen.
    m_bgLevel->add(std::move(image));
}

void Gallery::buildBottomBar() {
    const int h = m_hei - m_bottomBgY;
    DrawUtils::drawTintedTexturedBackground(*m_overlayLevel, Root::PAPER_TEX, BAR_TINT, 0, m_bottomBgY, m_wid, h);
    auto cover = std::make_unique<rt::Quad>(static_cast<float>(m_wid), static_cast<float>(h),
                                            ColorScheme::game_panel_color_overlay);
    cover->setY(static_cast<float>(m_bottomBgY));
    // Multiplying can darken the tinted paper or leave it as it is, but never lighten it, so the
    // texture stays visible through the cover.
    cover->setBlendMode(rt::BlendMode::Multiply);
    m_overlayLevel->add(std::move(cover));

    const int size = cut(h * 0.7);
    // Centres a button in the bar by the button's own height: 56 pixels in a bar of 80 leave 12
    // above. The layer takes ownership, and the returned pointer is valid only as long as the
    // layer keeps the button.
    auto place = [&](std::unique_ptr<IconButton> button, int x) {
        const int top = m_bottomBgY + cut((h - button->height()) / 2.0);
        button->setPosition(static_cast<float>(x), static_cast<float>(top));
        return m_overlayLevel->add(std::move(button));
    };
    m_left = place(std::make_unique<IconButton>(size, IconButton::ANGLE_LEFT, [this] { showPrevious(); }), m_margin);
    m_right = place(std::make_unique<IconButton>(size, IconButton::ANGLE_RIGHT, [this] { showNext(); }), m_wid / 2);
    auto menu = std::make_unique<IconButton>(size, IconButton::BARS, [this] { backToMenu(); });
    // Read from the finished button before it is moved into place(), because the right alignment
    // depends on its real width.
    const int menuX = m_wid - m_margin - cut(menu->width());
    m_menu = place(std::move(menu), menuX);

    const int counterSize = cut(25 * Engine::SCALE);
    // The text given here is a placeholder that stays until the first setCounter call replaces it
    // with the real number of pictures.
    m_counter_txt = std::make_unique<ShadowTextField>(*m_overlayLevel, cut(2.5 * counterSize),
                                                      cut(m_wid * 0.25 - m_margin / 3.0), m_bottomBgY + m_margin,
                                                      "1/" + std::to_string(Root::NUM_LEVELS), counterSize);
}

const std::string& Gallery::counterText() const { return m_counter_txt ? m_counter_txt->text() : kNoText; }

void Gallery::setCounter(int shownIndex) {
    if (!m_counter_txt) return;
    if (m_numImages == 0) {
        m_counter_txt->setText("0/0");
        return;
    }
    // The index counts from 0 and the display from 1, so index 4 of 20 pictures reads "5/20".
    m_counter_txt->setText(std::to_string(shownIndex + 1) + "/" + std::to_string(m_numImages));
}

// ------------------------------------------------------------ loading

void Gallery::loadPicture() {
    if (cleanedUp() || m_numImages == 0) return;
    // The new number is captured by the delayed call below. If a step or the clean-up raises
    // m_loadGeneration before the next frame, that call finds a different number and leaves the
    // newer load alone.
    const std::uint64_t generation = ++m_loadGeneration;
    m_loading = true;
    auto bar = std::make_unique<ProgressBar>(cut(m_wid * 0.8), cut(m_hei * 0.02));
    bar->setPosition(static_cast<float>((m_wid - cut(m_wid * 0.8)) / 2), static_cast<float>(m_hei / 2));
    bar->setRatio(0);
    m_progressBar = add(std::move(bar));
    // Decoded on the next frame, so the empty bar shows first.
    anim::delayCall(*this, 0, [this, generation] {
        if (generation == m_loadGeneration && !cleanedUp()) decodeCurrent();
    });
}

void Gallery::decodeCurrent() {
    // The index is valid here because loadPicture turns back on an empty list and step keeps the
    // index within it.
    const fs::path& file = m_galleryImages_arr[static_cast<std::size_t>(m_currentImageIDX)];
    m_pictureName = pictureName(file);
    m_pictureTexture.reset();
    std::string why;
    if (SDL_Surface* surface = rt::loadPictureFile(file.string(), why)) {
        // Without a renderer no texture is made, but the surface is still freed below.
        if (SDL_Renderer* renderer = Engine::renderer()) m_pictureTexture = rt::Texture::fromSurface(renderer, surface);
        SDL_FreeSurface(surface);
    } else {
        log("[Gallery] cannot show " + file.string() + " (" + why + "); its place stays empty");
    }
    if (m_progressBar) m_progressBar->setRatio(1);
    const std::uint64_t generation = m_loadGeneration;
    // Scheduled after a failed decode as well, so that the bar goes away, loading ends and the
    // counter moves on even when there is no picture to show.
    anim::delayCall(*this, SHOW_DELAY, [this, generation] {
        if (generation != m_loadGeneration || cleanedUp()) return;
        if (m_progressBar) {
            removeChild(m_progressBar);
            m_progressBar = nullptr;
        }
        m_loading = false;
        pictureIn();
    });
}

void Gallery::pictureIn() {
    // Set before the texture is checked, so an unreadable file still shows its number.
    setCounter(m_currentImageIDX);
    if (!m_pictureTexture || m_pictureTexture->width() <= 0 || m_pictureTexture->height() <= 0) return;
    const double pw = m_pictureTexture->width();
    const double ph = m_pictureTexture->height();
    const int maxHeight = m_hei - cut(0.175 * m_hei);
    // Fits the width first, then the height if needed. On a 480 x 800 page maxHeight is 660: a 640
    // x 880 picture gets 0.75 and fills 480 x 660, while one of 640 x 1100 would be 825 high, so
    // it gets 0.6 and stands 384 wide at x = 48.
    double scale = m_wid / pw;
    if (ph * scale > maxHeight) scale = maxHeight / ph;
    const double sw = pw * scale;
    const double sh = ph * scale;
    m_middleX = cut(m_wid / 2.0 - sw / 2);

    auto image = std::make_unique<rt::Image>(m_pictureTexture);
    image->setScale(static_cast<float>(scale));
    // Centred in the space above the bar, not on the whole page: with the bar at 720, a picture
    // 660 high starts at y = 30.
    image->setY(static_cast<float>(cut(m_bottomBgY / 2.0 - sh / 2)));
    // isNext is true for a step to the previous picture, which therefore enters from the left. Its
    // initial false brings the first picture in from the right.
    image->setX(static_cast<float>(isNext ? -m_wid : m_wid));
    image->setName(m_pictureName);
    m_gameBG_img = m_middleLevel->add(std::move(image));
    if (!m_gameBG_img) return;
    rt::Image* shown = m_gameBG_img;
    const float target = static_cast<float>(m_middleX);
    anim::tween(*shown, SLIDE_SECONDS, [shown, target](rt::Tween& t) {
        t.setTransition(rt::Transition::EaseOutQuint);
        t.animate([shown] { return shown->x(); }, [shown](float v) { shown->setX(v); }, target);
    });
}

void Gallery::releasePicture() {
    ++m_loadGeneration;  // a decode or show step still due is dropped
    if (!m_pictureName.empty()) rt::log("cleanBG texName " + m_pictureName);
    // The tween's functions hold a plain pointer to the image, so they have to go before the image
    // does.
    if (m_gameBG_img) Engine::juggler().removeTweens(m_gameBG_img);
    m_gameBG_img = nullptr;
    if (m_middleLevel) {
        auto gone = m_middleLevel->removeChildren();
        gone.clear();
    }
    m_pictureTexture.reset();
    m_pictureName.clear();
    if (m_progressBar) {
        removeChild(m_progressBar);
        m_progressBar = nullptr;
    }
    m_loading = false;
}

// ------------------------------------------------------------ stepping

void Gallery::showPrevious() { step(true); }
void Gallery::showNext() { step(false); }

void Gallery::onSwipe(rt::Point offset) { step(offset.x > 0); }

void Gallery::step(bool toPrevious) {
    // A step while the shown picture is still leaving is ignored; one while
    // the next is loading drops that load and goes on from it.
    if (cleanedUp() || m_leaving || m_numImages == 0) return;
    // Set before any load starts, because pictureIn reads it later to choose the side the new
    // picture enters from.
    isNext = toPrevious;
    auto advance = [this, toPrevious] {
        m_leaving = false;
        releasePicture();
        // Adding m_numImages - 1 instead of subtracting 1 keeps the left operand from going
        // negative: with 20 pictures, index 0 becomes 19 % 20 = 19. Forward, 19 becomes 20 % 20 =
        // 0.
        m_currentImageIDX = toPrevious ? (m_currentImageIDX + m_numImages - 1) % m_numImages
                                       : (m_currentImageIDX + 1) % m_numImages;
        loadPicture();
    };
    // No image is on the page while one is loading or after a failed decode, so there is nothing
    // to slide out and the change happens at once.
    if (!m_gameBG_img) {
        advance();
        return;
    }
    m_leaving = true;
    rt::Image* shown = m_gameBG_img;
    const float target = static_cast<float>(toPrevious ? m_wid : -m_wid);
    rt::LifeToken life = lifeToken();
    // A slide-in may still be running, and two tweens would both set x.
    Engine::juggler().removeTweens(shown);
    anim::tween(*shown, SLIDE_SECONDS, [shown, target, life, advance](rt::Tween& t) {
        t.setTransition(rt::Transition::EaseOutQuint);
        t.animate([shown] { return shown->x(); }, [shown](float v) { shown->setX(v); }, target);
        // The token is tested before advance, which uses the page through its captured pointer and
        // must not run once the page is gone.
        t.setOnComplete([life, advance] {
            if (!life.expired()) advance();
        });
    });
}

void Gallery::backToMenu() {
    if (m_rootInst) m_rootInst->dontShowAd = true;
    loadPageByID(PageId::MAIN_MENU);
}

void Gallery::cleanUp() {
    MenuScreen::cleanUp();
    // Needs m_middleLevel to remove the image, so it runs before the layer pointers are cleared.
    releasePicture();
    m_swipe.reset();
    // The counter was built on the overlay layer, so it goes while that layer still exists.
    m_counter_txt.reset();
    m_left = m_right = m_menu = nullptr;
    m_bgLevel = m_middleLevel = m_overlayLevel = nullptr;
    disposeChildren();
}

}  // namespace ho
