#include "hidden_objects/screens/OverlayScreen.hpp"

#include "hidden_objects/Root.hpp"
#include "hidden_objects/overlays/BonusModeOverlay.hpp"
#include "hidden_objects/overlays/GameOverOverlay.hpp"
#include "hidden_objects/overlays/InGameMenuOverlay.hpp"
#include "hidden_objects/overlays/QuitConfirmationOverlay.hpp"
#include "hidden_objects/overlays/StoryOverlay.hpp"
#include "hidden_objects/overlays/TokensOverlay.hpp"
#include "hidden_objects/overlays/TokensUnlock.hpp"
#include "hidden_objects/ui/SoundManager.hpp"
#include "hidden_objects/ui/slots/LotteryUnavailable.hpp"
#include "hidden_objects/utils/LocalStorage.hpp"
#include "hidden_objects/utils/Log.hpp"

#include <SDL.h>

#include <atomic>

namespace ho {

namespace fs = std::filesystem;

namespace {

constexpr int kPreviewScoreValue = 1250;

fs::path storeFile(const fs::path& folder) { return folder / (std::string(Root::GAME_ID) + ".json"); }

fs::path newSandboxFolder() {
    static std::atomic<unsigned> counter{0};
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) return {};
    const auto stamp = static_cast<unsigned long long>(SDL_GetPerformanceCounter());
    fs::path folder = base / ("copper_moths-preview-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    if (!fs::create_directories(folder, ec) || ec) return {};
    return folder;
}

// Points everything that keeps the save store at the instance open now.
void reattachStore() {
    LocalStorage& store = LocalStorage::getInstance(Root::GAME_ID);
    if (Root::inst) Root::inst->storage = &store;
}

}  // namespace

// ------------------------------------------------------------ sandbox

PreviewSaveSandbox::PreviewSaveSandbox() {
    LocalStorage& real = LocalStorage::getInstance(Root::GAME_ID);
    // A store whose last write failed holds progress that only lives in
    // memory: reopening it would lose that, so no sandbox then.
    if (!real.lastFlushSucceeded()) {
        log("[OverlayScreen] the save store cannot write; previews that save are not shown");
        return;
    }
    m_realFolder = LocalStorage::storageDirectory();
    m_folder = newSandboxFolder();
    if (m_folder.empty()) {
        log("[OverlayScreen] no folder for a throwaway save store; previews that save are not shown");
        return;
    }
    std::error_code ec;
    if (fs::exists(storeFile(m_realFolder), ec)) {
        fs::copy_file(storeFile(m_realFolder), storeFile(m_folder), fs::copy_options::overwrite_existing, ec);
        if (ec) {
            log("[OverlayScreen] cannot copy the save store (" + ec.message() + "); previews that save are not shown");
            fs::remove_all(m_folder, ec);
            m_folder.clear();
            return;
        }
    }
    m_tokens = Root::numTokens();
    m_levelsPlayed = Root::LEVELS_PLAYED;
    m_levelsUnlocked = Root::NUM_LEVELS_UNLOCKED;
    m_adCounter = GameOverOverlay::AD_COUNTER;
    if (SoundManager::hasInstance()) {
        m_soundOn = SoundManager::getInstance().SOUND_ON;
        m_musicOn = SoundManager::getInstance().MUSIC_ON;
    }
    // Every write is on disk already, so the real store can be let go and
    // read again later without losing anything.
    LocalStorage::resetForTests();
    LocalStorage::setStorageDirectory(m_folder);
    reattachStore();
    m_active = true;
}

PreviewSaveSandbox::~PreviewSaveSandbox() { restore(); }

void PreviewSaveSandbox::restore() {
    if (!m_active) return;
    m_active = false;
    // The balance goes back while the copy is still the store, so that
    // putting it back writes nothing to the player's file.
    if (Root::numTokens() != m_tokens) Root::setNumTokens(m_tokens);
    LocalStorage::resetForTests();
    LocalStorage::setStorageDirectory(m_realFolder);
    reattachStore();
    // The game state of the run as it was before the preview.
    Root::LEVELS_PLAYED = m_levelsPlayed;
    Root::NUM_LEVELS_UNLOCKED = m_levelsUnlocked;
    GameOverOverlay::AD_COUNTER = m_adCounter;
    if (SoundManager::hasInstance()) {
        SoundManager& sound = SoundManager::getInstance();
        sound.SOUND_ON = m_soundOn;
        if (sound.MUSIC_ON != m_musicOn) {
            sound.MUSIC_ON = m_musicOn;
            if (m_musicOn)
                sound.playMenuSound();
            else
                sound.stopMenuSound();
        }
    }
    std::error_code ec;
    fs::remove_all(m_folder, ec);
}

// ------------------------------------------------------------ page

bool OverlayScreen::knowsOverlay(const std::string& id) {
    static const char* ids[] = {"gameOverlay", "bonus", "gameOver", "quit", "slotUnavail", "coinsInfo", "unlock", "story"};
    for (const char* known : ids)
        if (id == known) return true;
    return false;
}

bool OverlayScreen::overlayWrites(const std::string& id) {
    return id == "gameOver" || id == "unlock" || id == "coinsInfo" || id == "gameOverlay";
}

OverlayScreen::OverlayScreen(std::unique_ptr<PreviewSaveSandbox> sandbox)
    : MenuScreen(3, 0.58), m_sandbox(std::move(sandbox)), m_id(overlayID) {
    if (m_rootInst) m_rootInst->createBG();
    if (overlayWrites(m_id) && !(m_sandbox && m_sandbox->active())) {
        log("[OverlayScreen] \"" + m_id + "\" is not previewed without a throwaway save store");
        return;
    }
    if (auto made = makeOverlay(m_id)) m_overlay = addChild(std::move(made));
}

OverlayScreen::~OverlayScreen() = default;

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
    m_overlay = nullptr;
    disposeChildren();
    // The windows are gone: the real store can come back.
    if (m_sandbox) m_sandbox->restore();
}

}  // namespace ho
