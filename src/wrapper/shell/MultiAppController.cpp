/*
 * Shows a picker screen from which the user starts one of several game modules, and brings that
 * screen back when a game ends. After a delay, and after the daily level updater if that is
 * configured, the picker is loaded from a packaged XML file, placed on the stage and then searched
 * child by child; the children's names decide which buttons, pages, ad slots, newsfeeds and text
 * fields are wired up. Starting a game takes the picker off the stage but keeps it alive, and
 * quitting restores it along with its scale mode. Two flags remember that an ad or a newsfeed was
 * open, so hiding and showing can pause and resume them.
 */
#include "wrapper/shell/MultiAppController.hpp"

#include "runtime/Input.hpp"
#include "runtime/Stage.hpp"
#include "runtime/TextField.hpp"
#include "wrapper/platform/LocalSharedObject.hpp"
#include "wrapper/platform/ServiceAddresses.hpp"
#include "wrapper/platform/UriEncoding.hpp"
#include "wrapper/promo/PromoFiles.hpp"
#include "wrapper/promo/WebViewReviews.hpp"
#include "wrapper/shell/ALSettings.hpp"
#include "wrapper/shell/AppContext.hpp"
#include "wrapper/shell/Debug.hpp"
#include "wrapper/shell/FileStorage.hpp"
#include "wrapper/shell/GameModuleLibrary.hpp"
#include "wrapper/shell/KTGameWrapper.hpp"
#include "wrapper/shell/ScreenDocument.hpp"
#include "wrapper/shell/URLHandlers.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>

namespace wr {

using dararevir::Value;

namespace {

// Keeps empty parts and returns at least one part, so callers may use front() even on an empty
// name. "btn_showpage_2" gives "btn", "showpage", "2"; "btn__2" gives "btn", "", "2".
std::vector<std::string> splitAtUnderscores(const std::string& name) {
    std::vector<std::string> parts;
    std::string::size_type from = 0;
    while (true) {
        const auto at = name.find('_', from);
        parts.push_back(name.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) return parts;
        from = at + 1;
    }
}

// Works byte by byte. The lambda takes unsigned char because std::tolower is undefined for
// negative values, which a plain char above 127 can have.
std::string lowerCase(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string number(double v) { return Value::formatNumber(v); }

// The fallback design size, used when the picker's document gives none and for the "csc" stretch.
// Long and short swap between width and height with the orientation.
constexpr float kDesignLong = 1024.0F;
constexpr float kDesignShort = 600.0F;

}  // namespace

// ---------------------------------------------------------------- StartGameCommand

StartGameCommand::StartGameCommand(std::string url, MultiAppController& controller)
    : gameURL(std::move(url)), m_controller(&controller), m_life(controller.lifeToken()) {}

void StartGameCommand::execute() {
    // The command is held by a button and may be run after the controller is gone; the life token
    // is checked before the raw pointer is touched.
    if (!m_life.expired()) m_controller->startGame(gameURL);
}

// ---------------------------------------------------------------- construction

MultiAppController::MultiAppController(rt::Stage& stage, rt::Rectangle screenRect, AppContext& context, HostEnv env,
                                       LauncherEnv launcher)
    : AppController(stage, screenRect, context, std::move(env)),
      m_env(std::move(launcher)),
      m_urlHandler(context.urlHandler) {
    m_showingAd = false;
    m_showingReview = false;
}

// Timers go first so that no callback fires into a half-destroyed launcher, then the updater, the
// ad and the newsfeed, and the picker last. A picker on the stage is destroyed when the pointer
// returned by removeFromParent is dropped; a hidden one is destroyed through m_loaderOwned.
MultiAppController::~MultiAppController() {
    m_startTimer.cancel();
    m_updaterDropTimer.cancel();
    m_updater.reset();
    if (m_inGameAd) m_inGameAd->shutdownAd();
    m_inGameAd.reset();
    m_webViewReview.reset();
    // The picker goes before the controller its buttons call.
    if (m_loader && m_loader->parent()) m_loader->removeFromParent();
    m_loaderOwned.reset();
    // Both are plain pointers into the tree that has just been destroyed, so they are cleared with
    // it.
    m_loader = nullptr;
    m_picker = nullptr;
}

// The two strings are joined without a separator, so the text has to begin with its own space.
void MultiAppController::error(const std::string& childName, const std::string& text) {
    log("Error: " + childName + text, 2);
}

// Asks the stage when the launcher was given a way to do so; otherwise it answers with the last
// mode passed to setScaleMode, which is why that method remembers the mode even when it has no
// stage hook to call.
std::string MultiAppController::scaleMode() const {
    return m_env.stageScaleMode ? m_env.stageScaleMode() : m_rememberedScaleMode;
}

void MultiAppController::setScaleMode(const std::string& mode) {
    m_rememberedScaleMode = mode;
    if (m_env.setStageScaleMode) m_env.setStageScaleMode(mode);
}

// ---------------------------------------------------------------- start

void MultiAppController::start() {
    textDebug("starting wait timer");
    std::weak_ptr<const int> life = m_launcherLife;
    // Guarded twice: the destructor cancels the scoped timer, and the callback is tied to the
    // launcher's life token.
    m_startTimer = rt::ScopedTimer(clock(), clock().setTimeout(START_DELAY, [this] { afterWait(); }, life));
}

void MultiAppController::afterWait() {
    // Only the presence of the setting counts, not its text. Without it the picker is loaded at
    // once and no updater is made.
    if (!ALSettings::getSetting("dup")) {
        loadPicker();
        return;
    }
    // The updater calls back exactly once, from a later turn; it is dropped
    // on the turn after, once its own call has returned.
    std::weak_ptr<const int> life = m_launcherLife;
    m_updater = std::make_unique<DailyLevelUpdater>(
        stage, "lnf",
        [this, life] {
            if (life.expired()) return;
            m_updaterDropTimer = rt::ScopedTimer(clock(), clock().setTimeout(0, [this] { m_updater.reset(); },
                                                                                       life));
            // The callback receives no result, so the picker is loaded in the same way whatever
            // the update achieved.
            loadPicker();
        },
        m_env.dailyUpdater);
}

// ---------------------------------------------------------------- the picker

void MultiAppController::loadPicker() {
    // A second call does nothing once a picker is in place. m_loader is set only after a
    // successful load, so a failed attempt leaves the way open for another.
    if (m_loader) return;
    auto loader = std::make_unique<rt::Sprite>();
    loader->setName("comboPickerLoader");
    loader->setScaleX(static_cast<float>(ALSettings::getSetting("cox") ? std::atof(ALSettings::getSetting("cox")->c_str()) : 1.0));
    loader->setScaleY(static_cast<float>(ALSettings::getSetting("coy") ? std::atof(ALSettings::getSetting("coy")->c_str()) : 1.0));
    // atof returns 0 for text that is not a number, and a scale of 0 would make the picker
    // invisible. "1.5" is kept, while "abc", "0" and "inf" all become 1.
    if (!std::isfinite(loader->scaleX()) || loader->scaleX() == 0) loader->setScaleX(1);
    if (!std::isfinite(loader->scaleY()) || loader->scaleY() == 0) loader->setScaleY(1);
    textDebug("Stage scaling mode is:" + scaleMode());

    // The launcher's own value wins over the process-wide one. Only "landscape" selects the "-l"
    // file; "portrait" and "unknown" both get "-p".
    const std::string orientation = m_env.orientation.empty() ? KTGameWrapper::ORIENTATION : m_env.orientation;
    const std::string file = std::string(PICKER_NAME) + (orientation == "landscape" ? "-l" : "-p") + ".xml";
    // This text is what gets logged when packagedDataFile yields no path, since load is then not
    // called and cannot supply a reason.
    std::string why = "name refused";
    std::unique_ptr<ScreenClip> picker;
    if (const auto path = packagedDataFile(m_env.pickerDir, file)) picker = ScreenDocument::load(*path, &why);
    if (!picker) {
        // Nothing to show: the stage stays without a picker.
        textDebug("The game picker " + file + " could not be loaded: " + why);
        return;
    }
    m_picker = static_cast<ScreenClip*>(loader->addChild(std::move(picker)));
    // Ownership passes from the picker to the loader and from the loader to the stage; the members
    // keep plain pointers. Index 0 puts the picker beneath whatever else is on the stage. Both
    // pointers must be set before placePicker, which uses them without a check.
    m_loader = static_cast<rt::DisplayObjectContainer*>(stage.addChildAt(std::move(loader), 0));
    placePicker();
}

// Chooses one of three placements: left alone or stretched by setting, centred for a stage close
// to the design size, or stretched to fill. It then records the scale mode and wires up the
// children.
void MultiAppController::placePicker() {
    const int w = stage.stageWidth();
    const int h = stage.stageHeight();
    if (ALSettings::getSetting("stg").value_or("") == "noScaleForced") {
        textDebug("Combo Picker has loaded. Stage scaling mode is:" + scaleMode());
        if (ALSettings::getSetting("csc").value_or("") == "true") {
            // Replaces the "cox" and "coy" scale instead of multiplying it. A 1280 by 800 stage
            // gives 1.25 across and about 1.33 down.
            m_loader->setScaleX(static_cast<float>(w) / kDesignLong);
            m_loader->setScaleY(static_cast<float>(h) / kDesignShort);
        }
    } else if ((w == 1024 && h >= 580 && h <= 600) || (w == 600 && h >= 1004 && h <= 1024)) {
        // Drawn for the size the stage had at the start: centred.
        const double x = (w - static_cast<double>(screenRect.width)) / 2.0;
        const double y = (h - static_cast<double>(screenRect.height)) / 2.0;
        m_loader->setPosition(static_cast<float>(x), static_cast<float>(y));
        // The cast drops the fraction towards zero. With a stage height of 585 and a starting
        // height of 600, y is -7.5: the loader sits at -7.5 while the context gets -7.
        context.yOffset = static_cast<int>(y);
        textDebug("Y offset to center content:" + number(y));
    } else {
        setScaleMode("exactFit");
        // The stage's exact fit only maps it onto the window here; the
        // picker's design is stretched over the stage the same way the game
        // host stretches a module.
        const bool landscape = m_picker->designWidth() > 0 ? m_picker->designWidth() >= m_picker->designHeight()
                                                           : w >= h;
        // Each missing dimension falls back on its own. With no design size at all, a 600 by 1000
        // stage counts as portrait and is measured against 600 by 1024.
        const float dw = m_picker->designWidth() > 0 ? m_picker->designWidth() : (landscape ? kDesignLong : kDesignShort);
        const float dh =
            m_picker->designHeight() > 0 ? m_picker->designHeight() : (landscape ? kDesignShort : kDesignLong);
        // Multiplies, so the scale from "cox" and "coy" survives: 0.5 on a 1280 wide stage with a
        // 1024 wide design gives 0.625.
        m_loader->setScaleX(m_loader->scaleX() * static_cast<float>(w) / dw);
        m_loader->setScaleY(m_loader->scaleY() * static_cast<float>(h) / dh);
    }
    // Read after the branches above because one of them changes the mode; onGameQuit sets this
    // value again.
    m_pickerStageState = scaleMode();
    // Comes last because a newsfeed takes its rectangle from the child's bounds on the stage,
    // which are right only once the loader has its position and scale.
    searchContainer(*m_picker);
}

bool MultiAppController::pickerOnStage() const { return m_loader && m_loader->parent() == &stage; }

void MultiAppController::hidePicker() {
    log("hiding picker", 0);
    // The parent check also protects a repeated call: with the picker already off the stage,
    // m_loaderOwned is not overwritten. m_loader stays valid because the object itself lives on.
    if (m_loader && m_loader->parent()) m_loaderOwned = m_loader->removeFromParent();
    if (m_showingAd && m_inGameAd) m_inGameAd->hideAd();
    if (m_showingReview && m_webViewReview) m_webViewReview->hide();
}

// The counterpart of hidePicker. With nothing held in m_loaderOwned the stage is left as it is, so
// calling it while the picker is showing adds no second copy.
void MultiAppController::showPicker() {
    log("showing picker", 0);
    if (m_loaderOwned) stage.addChildAt(std::move(m_loaderOwned), 0);
    if (m_showingAd && m_inGameAd) {
        // Moves on before showing, so the user returns to the next ad and not to the one seen
        // before the game.
        m_inGameAd->showNextAd();
        m_inGameAd->showAd();
    }
    if (m_showingReview && m_webViewReview) m_webViewReview->show();
}

// Leaves m_showingAd as it is; hidePicker and showPicker test the pointer as well, so a flag
// without an ad has no effect.
void MultiAppController::shutDownAd() {
    if (!m_inGameAd) return;
    m_inGameAd->shutdownAd();
    m_inGameAd.reset();
}

// Walks up from the container and fails at the first invisible ancestor. The walk ends at the
// picker, so it gives the same answer whether or not the loader is on the stage. A container
// outside the picker counts as shown if nothing above it is hidden.
bool MultiAppController::shownInPicker(const rt::DisplayObjectContainer& container) const {
    for (const rt::DisplayObject* o = &container; o; o = o->parent()) {
        if (!o->visible()) return false;
        if (o == m_picker) return true;
    }
    return true;
}

// ---------------------------------------------------------------- the grammar

void MultiAppController::searchContainer(rt::DisplayObjectContainer& container) {
    textDebug("children in combo picker: " + std::to_string(container.numChildren()));
    const rt::LifeToken life = container.lifeToken();
    for (int i = 0; i < container.numChildren() && !life.expired(); ++i) {
        rt::DisplayObject* child = container.getChildAt(i);
        if (!child) break;
        textDebug("child name: " + child->name());
        // Only the first child is searched deeper whatever its name. A btn_quit inside a first
        // child called "art" is found; inside a second child of that name it is not, because there
        // only the page rule descends.
        if (i == 0) {
            // A visible page at index 0 is searched by the page rule below,
            // so that its slot and newsfeed act only once.
            auto* sub = dynamic_cast<rt::DisplayObjectContainer*>(child);
            const bool visiblePage = splitAtUnderscores(child->name()).front() == "page" && child->visible();
            // A hidden page at index 0 does take this path: its buttons are bound, but its ad
            // slots and newsfeeds stay closed because shownInPicker refuses them.
            if (sub && !visiblePage) {
                textDebug("We look deeper into initial levels, in case something is buried. " + child->name());
                searchContainer(*sub);
            }
        }
        handleChild(container, *child);
    }
}

// Reads a name as rule, kind and parameter. The two txt_ names are matched whole before the split,
// and a name with an unknown rule is ignored without a log line, since plain artwork has names
// too.
void MultiAppController::handleChild(rt::DisplayObjectContainer& container, rt::DisplayObject& child) {
    const std::string& name = child.name();
    if (name == "txt_playerName") {
        if (auto* field = dynamic_cast<rt::TextField*>(&child)) bindPlayerName(*field);
        return;
    }
    if (name == "txt_deviceId") {
        if (auto* field = dynamic_cast<rt::TextField*>(&child)) bindDeviceId(*field);
        return;
    }
    const std::vector<std::string> parts = splitAtUnderscores(name);
    // Only the second and third parts are read; an empty part counts as none.
    auto part = [&parts](std::size_t i) -> std::optional<std::string> {
        // Further parts are dropped: "btn_moregamescategory_word_puzzle" asks for the category
        // "word".
        if (i >= parts.size() || parts[i].empty()) return std::nullopt;
        return parts[i];
    };
    const std::string& rule = parts.front();
    if (rule == "page") {
        auto* page = dynamic_cast<rt::DisplayObjectContainer*>(&child);
        // Hidden pages wait until showPageNumber makes them visible and searches them. The last
        // visible page met becomes the current one, which is the page hidden at the next change.
        if (!page || !child.visible()) return;
        m_currentPage = page;
        searchContainer(*page);
    } else if (rule == "event") {
        // "event_reportGameState_mainMenu" reports "main_menu"; other states are passed on as
        // written. The report is made during the search, so showing a page again repeats it.
        if (part(1) != std::optional<std::string>("reportGameState") || !part(2)) return;
        const std::string state = *part(2) == "mainMenu" ? "main_menu" : *part(2);
        if (services().overlays) services().overlays->checkOverlaysWithGameLocation(state);
    } else if (rule == "content") {
        handleContent(container, child, part(1), part(2));
    } else if (rule == "btn") {
        if (!part(1)) {
            error(name, " is a btn type but does not have additional parameters");
            return;
        }
        handleButton(child, part(1), part(2));
    }
}

void MultiAppController::handleContent(rt::DisplayObjectContainer& container, rt::DisplayObject& child,
                                       const std::optional<std::string>& kind,
                                       const std::optional<std::string>& param) {
    const std::string& name = child.name();
    if (!kind) {
        error(name, " is a content type but does not have additional parameters");
    } else if (*kind == "ad300x250") {
        if (!param) {
            error(name,
                  " is an game ad but does not have all the needed information.  Format should be "
                  "content_ad300x250_{type}");
            return;
        }
        // A slot on a hidden page is passed over here and gets its turn when that page is shown
        // and searched.
        if (shownInPicker(container)) openAdSlot(child, *param);
    } else if (*kind == "webview") {
        if (!param) {
            error(name, " is a newsfeed but does not have the newsfeed name.  Format should be content_webview_[name]");
            return;
        }
        openNewsfeed(container, child, *param);
    }
}

void MultiAppController::handleButton(rt::DisplayObject& child, const std::optional<std::string>& kind,
                                      const std::optional<std::string>& param) {
    const std::string& name = child.name();
    // handleChild has already refused a button without a kind, so the dereference is valid;
    // another caller would have to make the same check.
    const std::string& k = *kind;
    if (k == "showpage") {
        if (!param) {
            error(name, " is btn of type showpage but does not have a page number.  Format should be btn_showpage_[pageNum]");
            return;
        }
        const std::string n = *param;
        bindButton(child, command("showPageNumber", [this, n] { showPageNumber(n); }));
    } else if (k == "showNextAd") {
        bindButton(child, command("showNextAd", [this] {
                       if (m_inGameAd) m_inGameAd->showNextAd();
                   }));
    } else if (k == "moregamescategory") {
        if (!param) {
            error(name,
                  " is btn of type moregamescategory but does not have the category name.  Format should be "
                  "btn_moregamescategory_[categoryname]");
            return;
        }
        const std::string cat = *param;
        bindButton(child, command("showMoreGamesCategory", [this, cat] { showMoreGamesCategory(cat); }));
    } else if (k == "moregames") {
        bindButton(child, command("showMoreGames", [this] { showMoreGames(); }));
    } else if (k == "quit") {
        bindButton(child, command("onGameQuit", [this] { quitApp(); }));
    } else if (k == "openapppurchasepage") {
        if (!param) {
            error(name,
                  " is btn of type openAppPurchasePage but does not have the app name.  Format should be "
                  "btn_openapppurchasepage_[appname]");
            return;
        }
        const std::string package = *param;
        bindButton(child, command("openAppPurchasePage", [this, package] { openAppPurchasePage(package); }));
    } else if (k == "loadgame") {
        if (!param) {
            error(name,
                  " is btn of type loadgame but does not have the game name.  Format should be "
                  "btn_loadgame_[modulename] (the module's base name without its file extension)");
            return;
        }
        // Only a module of the install's own folder, by a plain name.
        std::string module = *param;
        if (!ModuleFolder::isValidName(module)) {
            error(name, " names a game module that is refused (letters, digits and '-' only)");
            return;
        }
        // An underscore would end the parameter, so names write '-' in its place:
        // "btn_loadgame_my-game" starts "my_game". The name check has to run first, because it
        // does not accept underscores.
        std::replace(module.begin(), module.end(), '-', '_');
        bindButton(child, std::make_shared<StartGameCommand>(module, *this));
    }
}

// Wraps an action so that it does nothing once the launcher is gone, since the button holding the
// command may live longer. Arguments from the button are ignored.
std::shared_ptr<ICommand> MultiAppController::command(std::string label, std::function<void()> fn) {
    std::weak_ptr<const int> life = m_launcherLife;
    return std::make_shared<InlineCommand>(std::move(label), [life, fn = std::move(fn)](const InlineCommand::Args&) {
        if (!life.expired()) fn();
    });
}

void MultiAppController::bindButton(rt::DisplayObject& child, std::shared_ptr<ICommand> cmd) {
    auto* clip = dynamic_cast<rt::DisplayObjectContainer*>(&child);
    if (!clip) return;
    // Read before the command is moved into the adapter. The binding is recorded only if the
    // adapter really has a button.
    const std::string label = cmd->getLabel();
    StageButtonAdapter adapter(clip, std::move(cmd));
    if (adapter.button()) m_bindings.emplace_back(child.name(), label);
}

// ---------------------------------------------------------------- pages, slots, newsfeed

void MultiAppController::showPageNumber(const std::string& n) {
    // Looks for the page by name in the picker itself. An unknown page leaves the current page,
    // its ad and its newsfeed untouched.
    auto* page = m_picker ? dynamic_cast<rt::DisplayObjectContainer*>(m_picker->getChildByName("page_" + n)) : nullptr;
    if (!page) {
        log("Error: the game picker has no page page_" + n, 2);
        return;
    }
    shutDownAd();
    if (m_webViewReview) m_webViewReview->hide();
    // Cleared so that showPicker and closeMoreGames do not bring back the old page's newsfeed. If
    // the new page has one, the search below sets the flag again.
    m_showingReview = false;
    // Hiding comes before showing, so asking for the page that is already current still ends with
    // it visible.
    if (m_currentPage) m_currentPage->setVisible(false);
    m_currentPage = page;
    page->setVisible(true);
    // Must follow setVisible(true): slots and newsfeeds open only in a visible container.
    searchContainer(*page);
}

void MultiAppController::openAdSlot(rt::DisplayObject& child, const std::string& id) {
    m_showingAd = true;
    // One slot at a time: an earlier one would stay on the screen unowned.
    shutDownAd();
    // Without a factory there is no ad, and the earlier one has already been shut down.
    if (!services().makeHouseAdvert) return;
    m_inGameAd = services().makeHouseAdvert(stage, context, id, log);
    if (m_inGameAd)
        m_inGameAd->loadAndShowAd(static_cast<int>(std::lround(child.x())), static_cast<int>(std::lround(child.y())));
}

void MultiAppController::openNewsfeed(rt::DisplayObjectContainer& container, rt::DisplayObject& child,
                                      const std::string& name) {
    // The child's bounds on the stage: its place in the picker moved by the
    // picker's own offset (the context's yOffset) and scale.
    const rt::Rectangle b = child.getBounds(&stage);
    const rt::Rectangle rect{std::round(b.x), std::round(b.y), std::round(b.width), std::round(b.height)};
    const std::string host = m_env.newsfeedHost.empty() ? ServiceAddresses::current().gameData : m_env.newsfeedHost;
    // The name is escaped to stay a single path segment: "top games" becomes "top%20games".
    const std::string url = host + "/newsfeed/" + context.getPlatformName() + "/" + encodeURIComponent(name);
    log("Opening newsfeed to " + url, 0);
    if (!shownInPicker(container)) return;
    // Set only past the visibility check, so a newsfeed on a hidden page is logged but is not
    // brought up by showPicker.
    m_showingReview = true;
    if (!m_webViewReview) {
        m_webViewReview = std::make_unique<WebViewReviews>(stage, rect, m_urlHandler, url);
        m_webViewReview->log = [this](const std::string& line) { log(line, 0); };
    } else {
        m_webViewReview->show();
    }
}

// ---------------------------------------------------------------- name and device id

rt::TextField* MultiAppController::playerNameField() const {
    // The field belongs to the picker's tree, so the plain pointer is handed out only while the
    // field's life token holds.
    return m_playerNameLife.expired() ? nullptr : m_playerNameField;
}
rt::TextField* MultiAppController::deviceIdField() const {
    return m_deviceIdLife.expired() ? nullptr : m_deviceIdField;
}

void MultiAppController::bindPlayerName(rt::TextField& field) {
    // A page is searched each time it is shown, so the same field turns up again; binding it twice
    // would stack a second set of listeners.
    if (playerNameField() == &field) return;
    if (!m_nameStore) {
        const std::filesystem::path folder = m_env.storeFolder.empty()
                                                 ? FileStorage::getStorageDirectory() / LocalSharedObject::kFolder
                                                 : m_env.storeFolder;
        m_nameStore = LocalSharedObject::open(folder, NAME_STORE);
    }
    nlohmann::json& data = m_nameStore->data();
    const auto it = data.find("name");
    // A missing name or one that is not a string is replaced and saved, which guarantees that the
    // get below finds a string.
    if (it == data.end() || !it->is_string()) {
        data["name"] = DEFAULT_PLAYER_NAME;
        m_nameStore->flush();
    }
    m_playerName = data["name"].get<std::string>();
    m_playerNameField = &field;
    m_playerNameLife = field.lifeToken();
    field.setEditable(true);
    field.setText("Welcome " + m_playerName);

    rt::TextField* f = &field;
    // Swaps the greeting for the bare name, so that "Welcome " is not edited and saved as part of
    // it.
    field.addEventListener(rt::EventType::FOCUS_IN, [this, f](rt::Event&) { f->setText(m_playerName); }, 0, this);
    field.addEventListener(rt::EventType::CHANGE, [this, f](rt::Event&) { showDeviceIdFor(f->text()); }, 0, this);
    field.addEventListener(
        rt::EventType::FOCUS_OUT,
        [this, f](rt::Event&) {
            // An emptied field goes back to the default name. Typing "Player7" stores "Player7"
            // and shows "Welcome Player7".
            m_playerName = f->text().empty() ? DEFAULT_PLAYER_NAME : f->text();
            if (m_nameStore) {
                m_nameStore->data()["name"] = m_playerName;
                m_nameStore->flush();
            }
            f->setText("Welcome " + m_playerName);
            // Passes the stored name, because the field's text now begins with the greeting and
            // would not match the code.
            showDeviceIdFor(m_playerName);
        },
        0, this);
}

void MultiAppController::bindDeviceId(rt::TextField& field) {
    m_deviceIdField = &field;
    m_deviceIdLife = field.lifeToken();
    // Hidden until showDeviceIdFor finds the right name in the other field.
    field.setVisible(false);
    std::string id = "Unknown";
    try {
        // The id is assigned only if the call returns; with no identity service or a standard
        // exception the field reads "Unknown".
        if (services().deviceIdentity) id = services().deviceIdentity->getPAXI();
    } catch (const std::exception&) {
    }
    field.setText(id);
}

void MultiAppController::showDeviceIdFor(const std::string& name) {
    rt::TextField* field = deviceIdField();
    if (!field) return;
    // An empty code never matches: a build can switch the field off.
    const std::string code = lowerCase(ALSettings::getSetting(DEVELOPER_CODE_SETTING).value_or(DEFAULT_DEVELOPER_CODE));
    // Both sides are lowered, so case does not matter. The default code stands in only when the
    // setting is absent; a setting that is present but empty keeps the field hidden.
    field->setVisible(!code.empty() && lowerCase(name) == code);
}

// ---------------------------------------------------------------- more games, store pages

void MultiAppController::showMoreGames(const std::string& catName, const std::string& newBaseUrl) {
    // The flag stays: the newsfeed comes back when the page closes.
    if (m_showingReview && m_webViewReview) m_webViewReview->hide();
    AppController::showMoreGames(catName, newBaseUrl);
}

void MultiAppController::showMoreGamesCategory(const std::string& catName) { showMoreGames(catName); }

void MultiAppController::showMorePocketChangeGames() {
    // The rewards network's page on the maker's site, as the game host has it.
    showMoreGames("", ALSettings::getSetting("pcm").value_or(""));
}

void MultiAppController::closeMoreGames() {
    // With a game running the picker is off the stage and the newsfeed stays hidden; showPicker
    // brings it back later.
    if (pickerOnStage() && m_showingReview && m_webViewReview) m_webViewReview->show();
    AppController::closeMoreGames();
}

void MultiAppController::openAppPurchasePage(const std::string& packageName) {
    textDebug("open app purchase:" + packageName);
    // Only packages listed among the context's direct links can be opened; for others the request
    // is logged and no statistic is written.
    const AppPurchasePageLinks* link = context.findDirectLink(packageName);
    if (!link) {
        log("Unable to determine link URL when trying to open app purchase page for: " + packageName, 0);
        return;
    }
    if (services().gameData) services().gameData->logStat(STAT_APP_PURCHASE_PAGE, packageName, Value(), Value());
    if (m_urlHandler) m_urlHandler->handleURL(SimpleURL::parseString(link->url));
}

// ---------------------------------------------------------------- games

void MultiAppController::startGame(const std::string& gameURL) {
    // Nothing of a module runs now (this is the picker's click): one that
    // quit and still waits for its unload goes before the next one opens.
    if (gameWrapper->unloadPending()) gameWrapper->finishPendingUnload();
    loadGame(gameURL);
    // Runs whatever loadGame came to. If the game fails to open, the back key leads to onGameQuit,
    // which shows the picker again.
    hidePicker();
}

void MultiAppController::onGameQuit() {
    textDebug("MultiAppController.onGameQuit stage scaling mode is:" + scaleMode());
    textDebug("Stage scaleX:" + number(stage.scaleX()) + "  Stage scaleY:" + number(stage.scaleY()));
    AppController::onGameQuit();
    // Runs after the base class has finished with the game and before the picker reappears, so the
    // picker is shown in the mode it was placed for. The value is empty if no picker was ever
    // placed.
    if (!m_pickerStageState.empty()) setScaleMode(m_pickerStageState);
    textDebug("MultiAppController.onGameQuit after restoring stage it is:" + scaleMode());
    showPicker();
}

// Handles the back key in order of what is in front: the more games page, then a game with an API,
// then a game without one. Where nothing applies, the event is left unconsumed for the platform.
void MultiAppController::onMainKeyDown(AppKeyEvent& e) {
    if (e.keyCode != BACK_KEY_CODE) return;
    textDebug("Back Button Pressed:" + std::to_string(e.keyCode));
    auto consume = [&e] {
        e.preventDefault();
        e.stopImmediatePropagation();
    };
    if (showingMoreGames) {
        closeMoreGames();
        consume();
        return;
    }
    if (gameWrapper->apiProxy()) {
        bool has = false;
        bool handles = false;
        if (!readBackButtonFlag(has, handles) || !has) return;  // the platform's own back follows
        log("API has game handles back button variable", 0);
        if (handles) {
            log("its set to true.  We tell the game back was pressed and stop propigation.", 0);
            // The game does its own navigation, so the launcher only passes the key on and keeps
            // the platform from acting as well.
            notifyGame(GameWrapper::CONTAINER_BACK_BUTTON_PRESSED);
            consume();
            return;
        }
        log("Game is not handling handling back button so we default to normal behaviour.", 0);
        if (!pickerOnStage()) {
            // Left like a game that quits: its playing time is accounted.
            if (services().gameData) services().gameData->unloadComboGame();
            onGameQuit();
            consume();
        }
        return;
    }
    // With no picker loaded there is nothing to return to, so the key is left to the platform.
    if (!pickerOnStage() && m_loader) {
        // A splash, a game still loading or one that failed: back to the picker.
        onGameQuit();
        consume();
    }
}

}  // namespace wr
