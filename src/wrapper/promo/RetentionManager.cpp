/*
 * Offers a newsletter sign-up by mail, through a button on the main menu and through a full
 * sign-up screen. The constructor reads the setting, and an accepted list address turns m_useEmail
 * on, which the button, the screen and the mail all depend on. Both routes track an event and then
 * meet in sendEmail(), which builds a mailto link and hands it to the environment's openLink. The
 * screen also takes input away from the game while it is up, and closeScreen() must give it back.
 */
#include "wrapper/promo/RetentionManager.hpp"

#include "runtime/Stage.hpp"
#include "wrapper/ads/TrackingEvents.hpp"
#include "wrapper/ads/TrackingManager.hpp"
#include "wrapper/platform/ServiceAddresses.hpp"
#include "wrapper/platform/UriEncoding.hpp"
#include "wrapper/promo/StageItem.hpp"
#include "wrapper/shell/ALSettings.hpp"
#include "wrapper/shell/AppContext.hpp"
#include "wrapper/shell/Commands.hpp"
#include "wrapper/shell/Debug.hpp"
#include "wrapper/shell/KTGameWrapper.hpp"
#include "wrapper/shell/ScreenDocument.hpp"
#include "wrapper/shell/URLHandlers.hpp"

#include <cmath>
#include <exception>

namespace wr {

namespace {

// menuSignUp() passes this and subject() compares against it, so both must use the one constant.
constexpr const char* kFromMenu = "fromMenu";

// Accepts a text only if the whole of it is a finite number. "50" gives 50; "50px" stops after two
// of four characters and is refused; "inf" parses but is not finite; "" and "1e99" make stof
// throw, which also ends as nullopt.
std::optional<float> parseNumber(const std::string& text) {
    try {
        std::size_t used = 0;
        const float v = std::stof(text, &used);
        if (used != text.size() || !std::isfinite(v)) return std::nullopt;
        return v;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

RetentionManager* RetentionManager::INSTANCE = nullptr;

RetentionManager::RetentionManager(RetentionEnv env) : m_env(std::move(env)) {
    // Members the caller left empty are filled from the wrapper here, so the methods below can
    // call setGameInput, track and openLink without testing them.
    if (!m_env.stage && KTGameWrapper::instance) m_env.stage = KTGameWrapper::instance->stage();
    if (!m_env.orientation) m_env.orientation = KTGameWrapper::ORIENTATION;
    if (!m_env.setGameInput) {
        m_env.setGameInput = [](bool on) {
            KTGameWrapper* w = KTGameWrapper::instance;
            if (w && w->usesGpuEngine && w->gpuEngineRoot) w->gpuEngineRoot->setTouchable(on);
        };
    }
    if (!m_env.track) m_env.track = [](const std::string& event) { TrackingManager::trackCustomEvent(event); };
    if (!m_env.openLink) {
        // The store context is chosen after this manager is made: looked up
        // when a mail opens.
        m_env.openLink = [](const std::string& link) {
            if (KTGameWrapper::ctx && KTGameWrapper::ctx->urlHandler)
                KTGameWrapper::ctx->urlHandler->handleURL(SimpleURL::parseString(link));
        };
    }

    if (ALSettings::getSetting(SETTING)) {
        const std::string list = ALSettings::getSubSetting(SETTING, "list").value_or("");
        if (list.empty()) {
            textDebug("RetentionManager: the setting eml names no list address; the newsletter sign-up is off");
        } else if (list.find_first_of("?&") != std::string::npos) {
            // The address goes into the mailto link unencoded, where "?" would start the link's
            // fields and "&" would split them, so an address with either is refused.
            textDebug("RetentionManager: the list address of eml holds \"?\" or \"&\"; the newsletter sign-up is off");
        } else {
            m_useEmail = true;
            m_listAddress = list;
        }
    }

    if (m_useEmail) {
        // The button's action holds a weak token beside the raw this, so a press that arrives
        // after the manager has gone does nothing.
        std::weak_ptr<const int> life = m_life;
        m_button = std::make_unique<StageItem>(m_env.stage, makePictureButton(m_env.dataDir / BUTTON_PICTURE, [this, life] {
                                                   if (!life.expired()) menuSignUp();
                                               }));
        m_button->object()->setX(BUTTON_X);
        m_button->object()->setY(DEFAULT_Y_LOCATION);

        if (const auto name = ALSettings::getSubSetting(SETTING, "name")) {
            m_signUpSource = *name;
        } else {
            textDebug("RetentionManager: the setting eml names no sign-up source");
        }
        // The value is kept unscaled; receiveGameState() multiplies it by the stage's vertical
        // factor at each showing. A bad number keeps the default and does not turn the sign-up
        // off.
        if (const auto y = ALSettings::getSubSetting(SETTING, "yLocation")) {
            if (const auto v = parseNumber(*y)) {
                m_yLocation = *v;
            } else {
                textDebug("RetentionManager: yLocation \"" + *y + "\" is no number; the button stands at 50");
            }
        }
        // If the screen cannot be loaded, m_screen stays null and showEmailSignUpAd() answers
        // false, while the menu button goes on working.
        loadScreen();
    }
    INSTANCE = this;
}

// A screen still up goes with the manager (its buttons call back into it).
RetentionManager::~RetentionManager() {
    if (INSTANCE == this) INSTANCE = nullptr;
}

// ---- the sign-up screen -------------------------------------------------

void RetentionManager::loadScreen() {
    std::string name, why;
    std::unique_ptr<ScreenClip> clip =
        ScreenDocument::loadOriented(m_env.dataDir, SCREEN_BASE_NAME, m_env.orientation.value_or(""), &name, &why);
    if (!clip) {
        textDebug("RetentionManager: Error loading overlay");
        textDebug(name + ": " + why);
        return;
    }
    // The raw pointer is taken before the clip moves into the stage item below, which then owns
    // it. Sizing and binding also come first, as they still need the clip here.
    m_screenClip = clip.get();
    sizeScreen();
    bindButtons(*clip);
    m_screen = std::make_unique<StageItem>(m_env.stage, std::move(clip));
}

void RetentionManager::bindButtons(rt::DisplayObjectContainer& container) {
    std::weak_ptr<const int> life = m_life;
    visitFirstChildChain(container, [this, life](rt::DisplayObject& child) {
        auto* button = dynamic_cast<rt::DisplayObjectContainer*>(&child);
        if (!button) return;
        // One helper serves both buttons through a member pointer, so both get the same expiry
        // check. The inner command captures by value because it runs long after this helper is
        // gone.
        auto bind = [&](const char* label, void (RetentionManager::*handler)()) {
            StageButtonAdapter(button, std::make_shared<InlineCommand>(label, [this, life, handler](const auto&) {
                                   if (!life.expired()) (this->*handler)();
                               }));
        };
        if (child.name() == "btn_signUp") bind("userSignUp", &RetentionManager::userSignUp);
        else if (child.name() == "btn_noThanks") bind("userNoThanks", &RetentionManager::userNoThanks);
    });
}

// Gives the stretch from the design size to the stage, separately for each axis. A landscape stage
// twice kDesignLong wide and exactly kDesignShort high gives {2, 1}. An orientation other than
// "landscape", or none, is measured as portrait. Without a stage, or in another stage mode, the
// factors are {1, 1}.
std::pair<float, float> RetentionManager::scaleFactors() const {
    if (ALSettings::getSetting("stg") != std::optional<std::string>("noScaleForced") || !m_env.stage) return {1, 1};
    const bool landscape = m_env.orientation == std::optional<std::string>("landscape");
    const float w = static_cast<float>(m_env.stage->stageWidth());
    const float h = static_cast<float>(m_env.stage->stageHeight());
    return {w / (landscape ? kDesignLong : kDesignShort), h / (landscape ? kDesignShort : kDesignLong)};
}

// Outside "noScaleForced" the screen keeps the scale it has.
void RetentionManager::sizeScreen() {
    if (!m_screenClip || ALSettings::getSetting("stg") != std::optional<std::string>("noScaleForced")) return;
    const auto [sx, sy] = scaleFactors();
    m_screenClip->setScaleX(sx);
    m_screenClip->setScaleY(sy);
}

// True means the screen is up, whether this call put it there or it was up before; false tells the
// caller that nothing was shown.
bool RetentionManager::showEmailSignUpAd() {
    if (!m_useEmail) return false;
    // Just the exact text "false" turns the screen off; a missing sub-setting leaves it on.
    if (ALSettings::getSubSetting(SETTING, "showEmailAd") == std::optional<std::string>("false")) {
        textDebug("RetentiondManager: Email Ad Disabled");
        return false;
    }
    if (!m_screen || !m_screen->object() || !m_env.stage) return false;
    textDebug("RetentiondManager: showEmailSignUpAd");
    if (!m_screen->onStage()) {
        // Sized again at each showing, since the stage may have changed since the screen was
        // loaded.
        sizeScreen();
        // Done only when the screen really goes up, so it pairs with the setGameInput(true) in
        // closeScreen().
        m_env.setGameInput(false);
        m_screen->showOnTop();
    }
    return true;
}

// track() and sendEmail() log standard exceptions and return, so a failure in either still reaches
// closeScreen() and the game gets its input back.
void RetentionManager::userSignUp() {
    track(TrackingEvent::EMAIL_OPENED_FROM_AD);
    sendEmail("fromAd");
    closeScreen();
}

void RetentionManager::userNoThanks() {
    track(TrackingEvent::EMAIL_CANCELLED_FROM_AD);
    closeScreen();
}

void RetentionManager::closeScreen() {
    if (m_screen) m_screen->remove();
    // Runs even without a screen, so the game is never left without input by this path.
    m_env.setGameInput(true);
}

// ---- the main-menu button -------------------------------------------------

void RetentionManager::receiveGameState(const std::string& gameState) {
    if (!m_useEmail || !m_button) return;
    if (gameState != "main_menu") {
        m_button->remove();
        return;
    }
    textDebug("RetentionManager: Showing Email Button");
    rt::DisplayObject* button = m_button->object();
    if (!button) return;
    // Worked out at each showing, so the button follows the current stage: a yLocation of 50 with
    // a vertical factor of 2 puts it at y = 100.
    const auto [sx, sy] = scaleFactors();
    button->setY(m_yLocation * sy);
    button->setScaleX(sx);
    button->setScaleY(sy);
    m_button->showOnTop();
}

// No screen is involved on this route, so game input is left alone and the button stays up.
void RetentionManager::menuSignUp() {
    track(TrackingEvent::EMAIL_OPENED_FROM_MENU);
    sendEmail(kFromMenu);
}

// ---- the mail -------------------------------------------------------------

std::string RetentionManager::subject(const std::string& fromSource) const {
    // The two routes differ in their separator, " - " for the menu and " : " for the screen, so
    // the subject of a mail shows where the sign-up came from.
    return (fromSource == kFromMenu ? "Newsletter Sign Up From - " : "Newsletter Sign Up From : ") + m_signUpSource;
}

// Plain text with real line breaks; mailLink() does the encoding. The privacy address is looked up
// at each call, so it follows the service addresses then in force.
std::string RetentionManager::body() {
    return "With this Android newsletter, you'll be first to learn about our new games and will be able to take "
           "advantage of special promotions available exclusively for subscribers!"
           "\n\n"
           "You can unsubscribe at any time through a link in every email."
           "\n\n"
           "By sending this email, you agree to receive our Hidden Object newsletter."
           "\n\n"
           "We respect your privacy, and will never share your information.  Read our Privacy Policy:\n" +
           ServiceAddresses::current().publisherWeb + "/privacypolicy.php";
}

std::string RetentionManager::mailLink(const std::string& fromSource) const {
    // Subject and body are encoded separately, so a "&" or a line break inside them cannot end a
    // field: a space becomes %20 and "\n" becomes %0A. The "?" and "&" written here must stay
    // bare, as they separate the fields.
    return "mailto:" + m_listAddress + "?subject=" + encodeURIComponent(subject(fromSource)) +
           "&body=" + encodeURIComponent(body());
}

void RetentionManager::sendEmail(const std::string& fromSource) {
    textDebug("RetentionManager: Opening Email");
    // Only a manager with an accepted list address has anything to send.
    if (m_useEmail) {
        // Covers building the link as well as opening it, so neither can throw a standard
        // exception into a button's action.
        try {
            m_env.openLink(mailLink(fromSource));
        } catch (const std::exception& e) {
            textDebug(std::string("RetentionManager: the mail link could not be handed on: ") + e.what());
        }
    }
    textDebug("RetentionManager: Email should have opened");
}

// Tracking is a side matter: a failure is logged and the sign-up goes on.
void RetentionManager::track(const std::string& event) {
    try {
        m_env.track(event);
    } catch (const std::exception& e) {
        textDebug("RetentionManager: tracking " + event + " failed: " + e.what());
    }
}

// ---- state ------------------------------------------------------------------

rt::DisplayObject* RetentionManager::emailButton() const { return m_button ? m_button->object() : nullptr; }

ScreenClip* RetentionManager::signUpScreen() const {
    // m_screenClip does not own the clip, so it is handed out only while the stage item still has
    // its object.
    return m_screen && m_screen->object() ? m_screenClip : nullptr;
}

bool RetentionManager::buttonOnStage() const { return m_button && m_button->onStage(); }

bool RetentionManager::screenOnStage() const { return m_screen && m_screen->onStage(); }

}  // namespace wr
