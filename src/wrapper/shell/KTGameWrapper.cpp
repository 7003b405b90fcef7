/*
 * Root display object that brings the application up in stages. The constructor clears the shared
 * static state and waits for the stage; being added to it loads the settings, measures the screen,
 * requests the device's shared object and creates the context and the ad managers. About a second
 * later the delayed stage sets up the remaining services, makes the controller and, as its last
 * act, starts it. Settings decide most of the optional parts, and a failing optional part is
 * logged while the rest goes on. The shared object's events arrive independently and reach the
 * controller only after it has been made.
 */
#include "wrapper/shell/KTGameWrapper.hpp"

#include "runtime/Fonts.hpp"
#include "runtime/Log.hpp"
#include "runtime/Quad.hpp"
#include "runtime/Services.hpp"
#include "runtime/Stage.hpp"
#include "runtime/TextField.hpp"
#include "runtime/TouchEvent.hpp"
#include "wrapper/shell/ALSettings.hpp"
#include "wrapper/shell/AppContext.hpp"
#include "wrapper/shell/Commands.hpp"
#include "wrapper/shell/StartupServices.hpp"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <exception>
#include <fstream>
#include <sstream>
#include <vector>

namespace wr {

// The root constructed last. The statics below belong to that root, which is why the destructor
// clears them only while this still points to itself.
KTGameWrapper* KTGameWrapper::instance = nullptr;
std::unique_ptr<AppContext> KTGameWrapper::ctx;
std::shared_ptr<AppController> KTGameWrapper::appController;
std::shared_ptr<IInterstitialAdManager> KTGameWrapper::interstitialAdManager;
std::shared_ptr<IRewardAdManager> KTGameWrapper::rewardAdManager;
std::string KTGameWrapper::ORIENTATION = "unknown";
rt::Rectangle KTGameWrapper::originalScreenRect;
std::string KTGameWrapper::renderMode = "cpu";

namespace {

constexpr const char* kTag = "KTGameWrapper";
constexpr double kDelayedStartupMs = 1000;
// Side of the square console in stage units; the two limits below count bytes, not characters.
constexpr float kConsoleSize = 600;
constexpr std::size_t kConsoleTrimChars = 500;
constexpr std::size_t kConsoleMaxChars = 32 * 1024;
// Delivered on the next run when the setting "clr" asks for it: the location
// of the test promotion overlay.
constexpr const char* kTestMessage = "testPromo.xml";

// A missing setting equals nothing, and the comparison is exact: "True" is not "true".
bool settingIs(const char* key, const char* value) {
    const auto s = ALSettings::getSetting(key);
    return s && *s == value;
}

// Asks only whether the key is present. An adapter or provider key therefore switches its part on
// whatever its value is, even "false".
bool hasSetting(const char* key) { return ALSettings::getSetting(key).has_value(); }

// Keeps empty pieces and returns at least one: "a;;b" gives "a", "", "b", and an empty text gives
// one empty piece. Callers rely on that when they read the first piece without a check.
std::vector<std::string> splitAt(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = s.find(sep, start);
        parts.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        // After a trailing separator start equals the length; find then reports nothing and substr
        // yields the final empty piece.
        start = at + 1;
    }
}

// The leading integer of a setting (as a script's parseInt reads it);
// nullopt when it does not start with one. Values beyond an int's range
// come back at its limits.
std::optional<int> leadingInteger(const std::string& s) {
    // "12px" gives 12 and "99999999999" gives 2147483647. The end pointer is what tells "0", a
    // valid zero, from "px", where nothing was read.
    const char* begin = s.c_str();
    char* end = nullptr;
    const long long v = std::strtoll(begin, &end, 10);
    if (end == begin) return std::nullopt;
    return static_cast<int>(std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The key is both the setting that enables the adapter and the name passed to the services to
// create it.
struct AdapterRow {
    const char* key;
    const char* failure;
};

// The order in which adapters are made, and what each failure writes.
constexpr AdapterRow kAdapters[] = {
    {"pmp", "Error setting up MoPub Poststitial"},
    {"adm", "Error setting up admob newtork"},
    {"mbr", "Error setting up mediaBrix newtork"},
    {"adc", "Error setting up AdColony Network"},
    {"hyp", "Error setting up HyprMX Network"},
    {"ssa", "Error setting up Supersonic Network"},
    {"aps", "Error setting up AppSponsor Network"},
    {"apn", "Error setting up appnext ad"},
    {"loo", "Error setting up LoopMe newtork"},
    {"trv", "Error setting up testRewardVideoManager"},
    {"hua", "Error setting up HualeAd newtork"},
    {"xpl", "Error setting up Xplode newtork"},
    {"adb", "Error setting up adbuddiz newtork"},
    {"fus", "Error setting up fuseboxAd"},
    {"gho", "Error setting up gamehouse newtork"},
    {"vun", "Error setting up vungle newtork"},
    {"lov", "Error setting up applovin newtork"},
    {"cbi", "Error setting up chartboost ad newtork"},
    {"zap", "Error setting up heyzapad newtork"},
    {"mco", "Error setting up mobilecore newtork"},
};

// Keys of the game service providers, tried in this order; as with the adapters, presence alone
// enables one.
constexpr const char* kGameServiceProviders[] = {"lts", "sem", "goo", "agc"};

// Turns a caught exception into text by throwing it again. The pointer must not be null, so call
// it from inside a catch block with std::current_exception().
std::string errorText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

// A descriptor text given in the environment wins and the path is then not opened. An empty result
// means that no descriptor could be had, which differs from an empty descriptor.
std::optional<std::string> readDescriptor(const WrapperEnvironment& env) {
    if (env.descriptorText) return env.descriptorText;
    std::ifstream in(env.descriptorPath, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text.str();
}

}  // namespace

KTGameWrapper::KTGameWrapper() : KTGameWrapper(WrapperEnvironment{}) {}

// m_services is read from m_env, not from the parameter, which has been moved from by then; m_env
// must therefore stay declared before it.
KTGameWrapper::KTGameWrapper(WrapperEnvironment env)
    : m_env(std::move(env)), m_services(m_env.services) {
    instance = this;
    // From here on m_services is never null, and the rest of the class uses it without checking.
    if (!m_services) m_services = std::make_shared<RecordingStartupServices>();
    // A fresh run: nothing of an earlier root stays visible.
    ctx.reset();
    appController.reset();
    interstitialAdManager.reset();
    rewardAdManager.reset();
    ORIENTATION = "unknown";
    originalScreenRect = {};
    renderMode = "cpu";
    // Lines written through the free textDebug now come to this root; the sink replaced is kept so
    // that the destructor can put it back.
    m_previousSink = setDebugSink([this](const std::string& line) { textDebug(line); });
    // The listener removes itself at the first call, so taking the root off the stage and adding
    // it again does not start the application twice.
    m_addedListener = addEventListener(rt::EventType::ADDED_TO_STAGE, [this](rt::Event&) {
        removeEventListener(m_addedListener);
        initialise();
    });
}

// Everything that could still call back into this object is detached first: the timer, the shared
// object's listeners, the stage's resize listener and the debug sink. Each of them captured this.
KTGameWrapper::~KTGameWrapper() {
    m_delayedTimer.cancel();
    if (m_dso) m_dso->removeEventListenersOwnedBy(this);
    // The stage is held as a plain pointer and may have been destroyed earlier; the life token
    // shows whether it may still be touched.
    if (m_resizeStage && !m_resizeStageLife.expired()) m_resizeStage->removeEventListener(m_resizeListener);
    setDebugSink(std::move(m_previousSink));
    // A newer root may already have taken over the statics, and they must then be left alone.
    if (instance == this) {
        instance = nullptr;
        // The controller was given a plain pointer to the context, so it is released before ctx.
        appController.reset();
        interstitialAdManager.reset();
        rewardAdManager.reset();
        ctx.reset();
    }
}

// Runs one step and turns whatever it throws into a log line with the step's name. What follows
// the throw inside the same function is skipped, so calls that should fail separately need
// separate steps.
void KTGameWrapper::guarded(const char* step, const std::function<void()>& fn) {
    // The services absorb their own failures; one that does not must still
    // leave the rest of the start-up (and the controller's start) running.
    try {
        fn();
    } catch (...) {
        rt::log(std::string("[wrapper] start-up step ") + step + " failed: " + errorText(std::current_exception()));
    }
}

// A trace hook in the environment replaces the log; a line does not go to both.
void KTGameWrapper::trace(const std::string& t) {
    if (m_env.trace) {
        m_env.trace(t);
    } else {
        rt::log(t);
    }
}

void KTGameWrapper::deviceLog(const std::string& t) { m_services->deviceLog(kTag, t); }

// The two targets are switched separately: "logcat" in the setting "dbg" enables only the device
// log, "true" enables both.
void KTGameWrapper::textDebug(const std::string& t) {
    if (m_showDebugLogcat) deviceLog(t);
    consoleLine(t);
}

// The console is built when the first line arrives, so a run without "dbg" set to "true" creates
// no display objects for it.
void KTGameWrapper::consoleLine(const std::string& t) {
    if (!m_showDebug) return;
    if (!m_console) {
        auto console = std::make_unique<rt::Sprite>();
        console->setName("debugConsole");
        console->add(std::make_unique<rt::Quad>(kConsoleSize, kConsoleSize, 0xFFFFFF));
        auto field = std::make_unique<rt::TextField>(kConsoleSize, kConsoleSize, "", rt::Fonts::path("Arial"), 12,
                                                     0xFF0000);
        field->setHAlign(rt::HAlign::Left);
        field->setVAlign(rt::VAlign::Top);
        field->setWordWrap(true);
        // The sprite owns the field; m_consoleField is only a plain pointer to it and is valid as
        // long as the console is.
        m_consoleField = console->add(std::move(field));
        // Only the end of a touch counts, so one tap trims once and not again for its other
        // phases.
        console->addEventListener(rt::EventType::TOUCH, [this](rt::Event& e) {
            auto* touch = dynamic_cast<rt::TouchEvent*>(&e);
            if (touch && touch->getTouch(m_console, rt::TouchPhase::Ended)) trimDebugConsole();
        });
        m_console = add(std::move(console));
    }
    trace("[DEBUG]" + t);
    m_consoleText += t;
    m_consoleText += '\n';
    if (m_consoleText.size() > kConsoleMaxChars) {
        // A run that nobody trims keeps its newest lines, not everything.
        std::size_t cut = m_consoleText.find('\n', m_consoleText.size() - kConsoleMaxChars);
        // Cutting just behind a newline keeps the first remaining line whole. With 33000 bytes the
        // search starts at 232; a newline at 250 makes the cut 251 and leaves 32749 bytes.
        cut = cut == std::string::npos ? m_consoleText.size() - kConsoleMaxChars : cut + 1;
        m_consoleText.erase(0, cut);
    }
    m_consoleField->setText(m_consoleText);
    // Brings back a console that trimming had emptied and hidden.
    m_console->setVisible(true);
}

bool KTGameWrapper::debugConsoleVisible() const { return m_console && m_console->visible(); }

// Each tap drops the oldest 500 bytes, and one that finds 500 or fewer clears the text and hides
// the console. With 1200 bytes of plain ASCII the first tap leaves 700, the second 200, and the
// third hides it.
void KTGameWrapper::trimDebugConsole() {
    if (!m_console) return;
    if (m_consoleText.size() > kConsoleTrimChars) {
        std::size_t cut = kConsoleTrimChars;
        // Never cut into the middle of a UTF-8 sequence.
        while (cut < m_consoleText.size() && (static_cast<unsigned char>(m_consoleText[cut]) & 0xC0) == 0x80) ++cut;
        m_consoleText.erase(0, cut);
    } else {
        m_consoleText.clear();
        m_console->setVisible(false);
    }
    m_consoleField->setText(m_consoleText);
}

// Only reports the new size; originalScreenRect and ORIENTATION keep what was measured at
// start-up.
void KTGameWrapper::stageResize(rt::Event&) {
    if (const rt::Stage* s = stage()) {
        textDebug(std::to_string(s->stageWidth()) + " x " + std::to_string(s->stageHeight()));
    }
}

void KTGameWrapper::initialise() {
    // A second guard besides the removed listener: the start-up runs at most once for each root.
    if (m_initialised) return;
    m_initialised = true;

    const std::optional<std::string> xml = readDescriptor(m_env);
    if (xml) {
        ALSettings::loadXML(*xml);
    } else {
        rt::log("[wrapper] application descriptor '" + m_env.descriptorPath.string() +
                "' cannot be read; running without settings");
        // Settings are static, so without the reset those loaded by an earlier root would still
        // apply.
        ALSettings::reset();
    }

    // Both flags must be set before the first textDebug below, or the screen size and orientation
    // lines would be lost.
    const auto dbg = ALSettings::getSetting("dbg");
    m_showDebug = dbg && *dbg == "true";
    m_showDebugLogcat = dbg && (*dbg == "true" || *dbg == "logcat");

    // Touches on the stage become the clicks the wrapper's buttons listen to.
    if (stage()) m_clicks = std::make_unique<ClickRouter>(*stage());

    const rt::Stage* s = stage();
    const float w = s ? static_cast<float>(s->stageWidth()) : 0;
    const float h = s ? static_cast<float>(s->stageHeight()) : 0;
    // Measured before applyStageMode can change the scaling; the controller later receives this
    // rectangle.
    originalScreenRect = {0, 0, w, h};
    textDebug(std::to_string(static_cast<int>(w)) + " x " + std::to_string(static_cast<int>(h)));
    // A square stage counts as portrait, and so does a missing one, which measures 0 x 0.
    ORIENTATION = w > h ? "landscape" : "portrait";
    textDebug("Orientation:" + ORIENTATION);

    guarded("createTrackingManager", [&] { m_services->createTrackingManager(); });
    guarded("createRetentionManager", [&] { m_services->createRetentionManager(); });
    guarded("createSharingManager", [&] { m_services->createSharingManager(); });

    auto loading = std::make_unique<rt::TextField>(0, 0, "Loading...", rt::Fonts::path(rt::Fonts::COOPER_BLACK), 16,
                                                   0xFFFFFF);
    // The field is made 0 x 0 and takes its size from the text.
    loading->setAutoSize(rt::AutoSize::Both);
    loading->setHAlign(rt::HAlign::Left);
    loading->setVAlign(rt::VAlign::Top);
    loading->setTouchable(false);
    loading->setName("loadingText");
    m_loadingText = add(std::move(loading));

    immediateStartup();
}

// The order matters: the context must exist before the delayed stage, which uses ctx without a
// null check, so the timer is set last.
void KTGameWrapper::immediateStartup() {
    deviceLog("immediateStartup()");

    // Kept as written, beside the parsed context, because later steps compare the raw text with
    // "desktop" and "googleplay" and pass it on to services.
    m_ctxRaw = ALSettings::getSetting("ctx");
    textDebug("Starting DSO with context:" + (m_ctxRaw ? *m_ctxRaw : std::string("null")));
    // "skip" leaves the shared object out altogether; any other value of this setting is the list
    // of default variables that onDSOSynced reads.
    if (!settingIs("dso", "skip")) {
        const std::string paxi = m_services->partnerDeviceId();
        // Written to the two targets separately because the device log gets this line whatever
        // "dbg" says; textDebug would add a second copy there.
        consoleLine("paxi:" + paxi);
        deviceLog("paxi:" + paxi);
        guarded("prefetchDeviceSharedObject", [&] {
            m_dso = m_services->prefetchDeviceSharedObject(paxi, m_services->partnerPackageName(), m_ctxRaw);
        });
        if (m_dso) {
            // Passing this as the owner lets the destructor remove both listeners in one call.
            m_syncedListener = m_dso->addEventListener(DSOEvent::SYNCED, [this](rt::Event&) { onDSOSynced(); }, 0, this);
            m_offlineListener =
                m_dso->addEventListener(DSOEvent::OFFLINE, [this](rt::Event&) { onDSOOffline(); }, 0, this);
        }
    }

    ContextEnv contextEnv;
    contextEnv.clock = m_env.clock;
    // The wrapper's own install data lies in its folder of the install.
    contextEnv.installDir = m_env.installDir / "wrapper";
    contextEnv.applicationId = ALSettings::applicationId();
    // A clock from the environment has priority; otherwise the stage's timers serve both the
    // context and the delay below. With neither, the clock stays null.
    rt::Clock* clock = m_env.clock;
    if (!clock) {
        if (const rt::Services* found = rt::servicesOf(stage())) clock = found->timers;
        contextEnv.clock = clock;
    }
    ctx = AppContext::fromSetting(m_ctxRaw, contextEnv);
    // An unusable context setting gives a default context, so ctx is never null from here on.
    if (!ctx) ctx = std::make_unique<AppContext>();
    if (m_ctxRaw && *m_ctxRaw == "desktop") sizeDesktopWindow();

    createAdManagersAndAdapters();

    if (clock) {
        // The life token and the scoped timer both tie the callback to this object, so it does not
        // run on a destroyed root.
        m_delayedTimer = rt::ScopedTimer(*clock, clock->setTimeout(kDelayedStartupMs, [this] { delayedStartup(); },
                                                                   lifeToken()));
    } else {
        rt::log("[wrapper] no timers for the delayed start-up; it runs at once");
        delayedStartup();
    }
}

void KTGameWrapper::sizeDesktopWindow() {
    // Reads one dimension. A missing or non-numeric setting leaves it unset, "800px" counts as
    // 800, and a number outside the permitted range is moved to the nearer limit.
    const auto size = [](const char* key) -> std::optional<int> {
        const auto setting = ALSettings::getSetting(key);
        if (!setting) return std::nullopt;
        const std::optional<int> v = leadingInteger(*setting);
        if (!v) {
            rt::log(std::string("[wrapper] setting ") + key + " \"" + *setting + "\" is not a number; ignored");
            return std::nullopt;
        }
        if (*v < kMinWindowSize || *v > kMaxWindowSize) {
            const int limited = *v < kMinWindowSize ? kMinWindowSize : kMaxWindowSize;
            rt::log(std::string("[wrapper] setting ") + key + " " + std::to_string(*v) + " is no window size; using " +
                    std::to_string(limited));
            return limited;
        }
        return *v;
    };
    const std::optional<int> w = size("wid");
    const std::optional<int> h = size("hei");
    // One dimension is enough; the other is passed on as unset.
    if (w || h) guarded("sizeFirstWindow", [&] { m_services->sizeFirstWindow(w, h); });
}

void KTGameWrapper::createAdManagersAndAdapters() {
    // If creation throws, neither manager is assigned and both stay null as the constructor left
    // them; the adapters are still tried.
    try {
        AdManagers managers = m_services->createAdManagers(hasSetting("znq"));
        interstitialAdManager = std::move(managers.interstitial);
        rewardAdManager = std::move(managers.reward);
    } catch (...) {
        textDebug("Error initializing ad managers!!");
        textDebug(errorText(std::current_exception()));
    }
    for (const AdapterRow& row : kAdapters) {
        if (!hasSetting(row.key)) continue;
        // Each adapter has its own try, so one failing network does not keep the later ones from
        // being made. Only the row's fixed text is written, not the exception's.
        try {
            m_services->createAdNetworkAdapter(row.key);
        } catch (...) {
            textDebug(row.failure);
        }
    }
}

// Runs from the timer, or directly from immediateStartup when there is none. Services the
// controller may need are set up before it, those that take the controller come after it, and its
// start comes last.
void KTGameWrapper::delayedStartup() {
    StartupServices& svc = *m_services;
    if (m_loadingText) {
        m_loadingText->removeFromParent();
        // The pointer does not own the text, so it is cleared once the text has left the tree.
        m_loadingText = nullptr;
    }
    deviceLog("delayedStartup");

    renderMode = ALSettings::renderMode();

    if (const auto rat = ALSettings::getSetting("rat"); rat && svc.ratingPromptSupported()) {
        textDebug("creating rate box");
        RatingPromptConfig prompt;
        prompt.title = "Rate This Game";
        prompt.message = "If you like this app, please take a moment to rate it.  Thanks!";
        prompt.rateLabel = "Rate Now";
        prompt.laterLabel = "Not Now";
        prompt.neverLabel = "Don't ask again";
        // Only the second threshold comes from the setting: "5" gives 0, 5, 0, 1, and a value
        // without a leading number gives 0 there.
        prompt.thresholds = {0, leadingInteger(*rat).value_or(0), 0, 1};
        svc.createRatingPrompt(prompt);
        useRateBox = true;
    }

    if (const auto var = ALSettings::getSetting("var")) {
        textDebug("Found var values");
        GameConfig::addFromSetting(*var);
    }

    showGameStartAd = settingIs("gsa", "true");
    show3rdPartyWithInternal = settingIs("gas", "true");

    if (svc.supportsOrientationChanges()) initialOrientation = svc.stageOrientation();

    if (svc.localNotificationsSupported()) {
        // The callback captures nothing and calls the free textDebug through wr::, so it does not
        // depend on this root still existing when a notification arrives.
        svc.createLocalNotifications([](const LocalNotification& n) {
            wr::textDebug("OnNotification");
            wr::textDebug("type:" + n.type + " title:" + n.title + " message:" + n.message + " data:" + n.extraJson);
        });
    }
    if (settingIs("loc", "true")) {
        try {
            // Thrown only to reach the catch below, so that missing support and a failed
            // scheduling write the same line.
            if (!svc.localNotificationsSupported()) throw std::runtime_error("unsupported");
            LocalNotification test;
            test.id = 100;
            test.delaySeconds = 30;
            test.type = "ONE_DAY";
            test.title = "Come back!";
            test.message = "Hey, you should come play some more.";
            test.actionLabel = "Play now";
            test.extraJson = R"({"coins":50,"firstName":"Robin","type":"ONE_DAY"})";
            svc.scheduleLocalNotification(test);
        } catch (...) {
            textDebug("Error testing local notification");
        }
    }

    guarded("runReferral", [&] { svc.runReferral(ctx->getPlatformName()); });

    ctx->developer = ALSettings::getSetting("dev").value_or("");
    // The setting can only switch this on; any other value leaves what the context chose. The
    // splash setting further down works the same way, with "false" as its trigger.
    if (settingIs("tap", "true")) ctx->wrapperTapToResume = true;
    textDebug(std::string("Tap to resume: ") + (ctx->wrapperTapToResume ? "true" : "false"));

    guarded("stage mode", [&] { applyStageMode(); });
    guarded("keepAwake", [&] { svc.keepAwake(); });

    const auto qua = ALSettings::getSetting("qua");
    // Low is the default, also for a value that matches none of the three names.
    StageQuality quality = StageQuality::Low;
    if (qua && *qua == "best") quality = StageQuality::Best;
    if (qua && *qua == "high") quality = StageQuality::High;
    if (qua && *qua == "medium") quality = StageQuality::Medium;
    guarded("setStageQuality", [&] { svc.setStageQuality(quality); });

    if (settingIs("spl", "false")) ctx->skipSplash = true;

    const bool launcher = settingIs("mod", "multi");
    const std::string platformName = ctx->getPlatformName();
    // Both calls share one step on purpose of order: the statistic needs the interface set up, and
    // is skipped if that fails.
    guarded("initGameDataAPI", [&] {
        svc.initGameDataAPI(ALSettings::applicationId(), svc.referralDeviceId(), platformName, launcher);
        svc.logStatistic(36, svc.partnerDeviceId());
    });

    // The partner's own notices replace overlays and poll services on Google Play.
    const bool partnerOnGooglePlay = hasSetting("znq") && m_ctxRaw && *m_ctxRaw == "googleplay";
    if (partnerOnGooglePlay) {
        textDebug("Skipping overlays, using mopsel");
    } else if (const auto ovr = ALSettings::getSetting("ovr")) {
        // Entries are guarded one by one, so a bad one does not stop the others. An empty piece,
        // as after a trailing ';', is passed on too.
        for (const std::string& entry : splitAt(*ovr, ';')) {
            guarded("registerOverlay", [&] { svc.registerOverlay(entry); });
        }
    }

    textDebug("Creating QuickLaunchManager");
    guarded("createQuickLaunchManager", [&] { svc.createQuickLaunchManager(); });

    if (!launcher) textDebug("Single.");
    guarded("createAppController", [&] {
        appController = svc.createAppController(launcher, stage(), originalScreenRect, ctx.get());
    });
    // Until this is set, the shared object's events are handled by the wrapper alone.
    m_controllerMade = true;

    try {
        if (svc.audioExtensionSupported()) svc.createAudioExtension();
    } catch (...) {
        textDebug(errorText(std::current_exception()));
    }

    // Comes after the controller because it is handed over here.
    guarded("createGameServicesManager", [&] { svc.createGameServicesManager(appController); });
    for (const char* key : kGameServiceProviders) {
        if (!hasSetting(key)) continue;
        try {
            svc.createGameServiceProvider(key);
        } catch (...) {
            if (std::string(key) == "sem") {
                textDebug("Error creating SessionMService");
            } else {
                textDebug(std::string("Error creating game service ") + key + ":" + errorText(std::current_exception()));
            }
        }
    }

    guarded("createPushNotificationManager", [&] { svc.createPushNotificationManager(); });
    guarded("logStatistic", [&] { svc.logStatistic(1, ""); });

    if (const auto channels = ALSettings::getSetting("not")) {
        textDebug("Notifications enabled:");
        for (const std::string& channel : splitAt(*channels, ';')) {
            textDebug("Creating poll service for:" + channel);
            // The same condition that skipped the overlays; the channels are then only listed in
            // the debug output.
            if (partnerOnGooglePlay) {
                textDebug("Using Mopsel to notify channel:" + channel);
                continue;
            }
            try {
                svc.checkPollService(channel, m_ctxRaw);
            } catch (...) {
                textDebug("Error creating poll service:" + errorText(std::current_exception()));
            }
        }
    }

    consoleLine("Fully Initialized.");
    deviceLog("Fully Initialized.");
    m_delayedDone = true;
    // Last, so that the controller starts with every service above already attempted.
    guarded("startAppController", [&] { svc.startAppController(appController); });
}

// Without the setting, or with an unknown value, the stage stays as it is. Only the first two
// groups listen for resizing; the exact ones set useExactScale instead.
void KTGameWrapper::applyStageMode() {
    const auto stg = ALSettings::getSetting("stg");
    if (!stg) return;
    bool listenForResize = false;
    if (*stg == "noScale" || *stg == "noScaleForced") {
        m_services->setStageScaleMode(StageScaleMode::NoScale);
        m_services->setStageAlign(StageAlign::TopLeft);
        listenForResize = true;
    } else if (*stg == "noScaleBottomAlign") {
        m_services->setStageScaleMode(StageScaleMode::NoBorder);
        m_services->setStageAlign(StageAlign::Bottom);
        listenForResize = true;
    } else if (*stg == "exact" || *stg == "exactFit") {
        m_services->setStageScaleMode(StageScaleMode::ExactFit);
        useExactScale = true;
    }
    // Registers once at most. The stage and its life token are remembered for the destructor,
    // since this root may be off the stage by then.
    if (listenForResize && stage() && !m_resizeStage) {
        m_resizeStage = stage();
        m_resizeStageLife = m_resizeStage->lifeToken();
        m_resizeListener = m_resizeStage->addEventListener(rt::EventType::RESIZE, [this](rt::Event& e) { stageResize(e); },
                                                           0, this);
    }
}

void KTGameWrapper::onDSOSynced() {
    // Only the first sync is handled; later ones would repeat the defaults and the message.
    if (m_dso) m_dso->removeEventListener(m_syncedListener);
    textDebug("DSO is ready.  Check for any default variables.");
    // The message handling sits inside this condition too, so without the setting "dso" neither
    // defaults nor a message are processed.
    if (const auto defaults = ALSettings::getSetting("dso"); defaults && m_dso) {
        for (const std::string& item : splitAt(*defaults, ';')) {
            const std::vector<std::string> pieces = splitAt(item, ',');
            const std::string& name = pieces[0];
            // For "coins,5;level" this gives "coins" the value 5 and "level" none. Pieces after
            // the second are ignored, so a default cannot contain a comma.
            const std::optional<std::string> value = pieces.size() > 1 ? std::optional(pieces[1]) : std::nullopt;
            const std::optional<std::string> stored = m_dso->getValue(name);
            // Defaults only fill gaps: a stored value is never overwritten, and a name without a
            // default is merely logged.
            if (!stored) {
                textDebug("Variable:" + name + " does not exist yet.  Setting default value of :" +
                          value.value_or("null"));
                if (value) m_dso->setValue(name, *value);
            } else {
                textDebug("Variable:" + name + " already exists. With a value of:" + *stored);
            }
        }
        m_dso->dump();
        const std::string messageKey = "air." + ALSettings::applicationId() + "_message";
        if (const auto message = m_dso->getValue(messageKey)) {
            textDebug("Message of:" + *message);
            m_services->checkOverlaysWithGameLocation(*message);
            // Overwritten after delivery, so the same location is not handed over again on the
            // next run.
            m_dso->setValue(messageKey, "complete");
        }
        // Must follow the delivery above; written earlier, the test message would be consumed in
        // this run instead of the next.
        if (settingIs("clr", "true")) m_dso->setValue(messageKey, kTestMessage);
        m_dso->flush();
    }
    if (m_controllerMade) guarded("onDSOReady", [&] { m_services->notifyHostDSOReady(appController); });
}

// No defaults are written and no message is delivered here. The listener stays registered, so each
// further offline event is reported again.
void KTGameWrapper::onDSOOffline() {
    textDebug("DSO is offline.  Dumping values.");
    if (m_dso) guarded("dump", [&] { m_dso->dump(); });
    if (m_controllerMade) guarded("onDSOFailed", [&] { m_services->notifyHostDSOFailed(appController); });
}

}  // namespace wr
