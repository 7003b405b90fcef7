#pragma once
// The newsletter sign-up. With the descriptor setting "eml" the main menu
// carries a small e-mail button, and the interstitial mediation's eighth
// counted request may show a full-screen sign-up screen in place of an ad,
// so at most once a run. Both open the device's mail application on a
// prepared message to the newsletter list; the application sends nothing
// itself.
//
// "eml" holds sub-settings: list (the list's address, the recipient), name
// (the sign-up source named in the subject), showEmailAd ("false" switches
// the full-screen sign-up off) and yLocation (the button's y in design
// pixels, 50). The list address is put into the mail link as written, so
// one holding "?" or "&" (which would add fields of its own to the link)
// is refused, and so is a setting without one: the sign-up then stays off
// for the run. A missing source leaves the subject's name empty.
//
// The sign-up screen is the data document "newsletterSignUp-l.xml" or
// "newsletterSignUp-p.xml" by orientation (a downloaded copy wins), laid
// out for 1024 x 600 or 600 x 1024. Its buttons are found by name along the
// chain of first children: "btn_signUp" and "btn_noThanks".

#include "wrapper/shell/HostSeams.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace rt {
class DisplayObject;
class Stage;
}  // namespace rt

namespace wr {

class ScreenClip;
class StageItem;

// What the manager reaches beyond itself; an empty member takes the
// wrapper's own part noted beside it.
struct RetentionEnv {
    // The wrapper root's stage.
    rt::Stage* stage = nullptr;
    // KTGameWrapper::ORIENTATION at creation.
    std::optional<std::string> orientation;
    // Where the packaged button picture and sign-up screens are.
    std::filesystem::path dataDir;
    // Switches the game's touches on and off (the GPU engine root's, when
    // the game runs on that engine; else nothing).
    std::function<void(bool on)> setGameInput;
    // The analytics facade's custom event.
    std::function<void(const std::string&)> track;
    // A link for the user, through the store context's URL handler.
    std::function<void(const std::string& link)> openLink;
};

class RetentionManager final : public IRetentionManager {
public:
    static constexpr const char* SETTING = "eml";
    static constexpr const char* BUTTON_PICTURE = "emailOverlay.png";
    static constexpr const char* SCREEN_BASE_NAME = "newsletterSignUp";
    static constexpr float BUTTON_X = 0;
    static constexpr float DEFAULT_Y_LOCATION = 50;
    static constexpr float kDesignLong = 1024, kDesignShort = 600;

    explicit RetentionManager(RetentionEnv env = {});
    ~RetentionManager() override;
    RetentionManager(const RetentionManager&) = delete;
    RetentionManager& operator=(const RetentionManager&) = delete;

    // The one manager: set at the end of the constructor, cleared by its
    // destructor.
    static RetentionManager* INSTANCE;

    // "main_menu" puts the e-mail button on top of the stage; every other
    // state takes it off.
    void receiveGameState(const std::string& gameState) override;
    // Shows the full-screen sign-up when it is due; true when it has.
    bool showEmailSignUpAd();
    // Opens the mail application; fromSource is "fromMenu" or "fromAd".
    void sendEmail(const std::string& fromSource);

    // The mail's parts for a source, as sendEmail builds them.
    std::string subject(const std::string& fromSource) const;
    static std::string body();
    std::string mailLink(const std::string& fromSource) const;

    bool useEmail() const { return m_useEmail; }
    const std::string& signUpSource() const { return m_signUpSource; }
    const std::string& listAddress() const { return m_listAddress; }
    // The button and the screen, on or off the stage; null when there is none.
    rt::DisplayObject* emailButton() const;
    ScreenClip* signUpScreen() const;
    bool buttonOnStage() const;
    bool screenOnStage() const;
    // Horizontal and vertical scale of the wrapper's screens on this stage.
    std::pair<float, float> scaleFactors() const;

private:
    void loadScreen();
    void bindButtons(rt::DisplayObjectContainer& container);
    void sizeScreen();
    void menuSignUp();
    void userSignUp();
    void userNoThanks();
    void closeScreen();
    void track(const std::string& event);

    RetentionEnv m_env;
    bool m_useEmail = false;
    std::string m_signUpSource;
    std::string m_listAddress;
    float m_yLocation = DEFAULT_Y_LOCATION;
    std::unique_ptr<StageItem> m_button;
    std::unique_ptr<StageItem> m_screen;
    ScreenClip* m_screenClip = nullptr;
    std::shared_ptr<const int> m_life = std::make_shared<const int>(0);
};

}  // namespace wr
