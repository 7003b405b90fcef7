/*
 * Builds one overlay window from the id left in the static overlayID and adds it to the page as a
 * child. The constructor copies the id, asks Root for a background and then makes the window; an
 * id that names none leaves the page without one.
 */
#include "hidden_objects/screens/OverlayScreen.hpp"

#include "hidden_objects/Root.hpp"
#include "hidden_objects/overlays/BonusModeOverlay.hpp"
#include "hidden_objects/overlays/GameOverOverlay.hpp"
#include "hidden_objects/overlays/InGameMenuOverlay.hpp"
#include "hidden_objects/overlays/QuitConfirmationOverlay.hpp"
#include "hidden_objects/overlays/StoryOverlay.hpp"
#include "hidden_objects/overlays/TokensOverlay.hpp"
#include "hidden_objects/overlays/TokensUnlock.hpp"
#include "hidden_objects/ui/slots/LotteryUnavailable.hpp"

namespace ho {

namespace {

constexpr int kPreviewScoreValue = 1250;

}  // namespace

// ------------------------------------------------------------ page

bool OverlayScreen::knowsOverlay(const std::string& id) {
    // Keep in step with makeOverlay(): an id added there but not here would be built, yet reported
    // as unknown.
    static const char* ids[] = {"gameOverlay", "bonus", "gameOver", "quit", "slotUnavail", "coinsInfo", "unlock", "story"};
    for (const char* known : ids)
        if (id == known) return true;
    return false;
}

// The id is copied because overlayID is shared and gets overwritten for the next page.
OverlayScreen::OverlayScreen() : MenuScreen(3, 0.58), m_id(overlayID) {
    if (m_rootInst) m_rootInst->createBG();
    if (auto made = makeOverlay(m_id)) m_overlay = addChild(std::move(made));
}

OverlayScreen::~OverlayScreen() = default;

// The callbacks hold a bare `this`, which works because the window is a child of this page.
std::unique_ptr<rt::DisplayObject> OverlayScreen::makeOverlay(const std::string& id) {
    if (id == "gameOverlay")
        return std::make_unique<InGameMenuOverlay>([this] { loadMainMenu(); }, [this] { resumeGame(); });
    if (id == "bonus") return std::make_unique<BonusModeOverlay>([this] { loadMainMenu(); });
    if (id == "gameOver")
        return std::make_unique<GameOverOverlay>([this](bool) { loadMainMenu(); }, [this] { resumeGame(); },
                                                 kPreviewScoreValue, false, 0);
    if (id == "quit") return std::make_unique<QuitConfirmationOverlay>([this] { resumeGame(); });
    if (id == "slotUnavail") return std::make_unique<LotteryUnavailable>();
    if (id == "coinsInfo") return std::make_unique<TokensOverlay>(false);
    if (id == "unlock") return std::make_unique<TokensUnlock>();
    if (id == "story") return std::make_unique<StoryOverlay>();
    return nullptr;
}

void OverlayScreen::cleanUp() {
    MenuScreen::cleanUp();
    // m_overlay does not own the window. It is cleared before the children are destroyed, so
    // overlay() returns null instead of a dangling pointer.
    m_overlay = nullptr;
    disposeChildren();
}

}  // namespace ho
