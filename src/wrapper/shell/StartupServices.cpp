/*
 * Answers each start-up service call by appending one line of text to a journal and returning a
 * neutral result: nothing, false, or an empty string or pointer. The services and the device
 * shared object they make hold the same journal, so calls on either one land in a single list in
 * the order they happened. Entries are written before a call returns or throws, so a failing step
 * still shows up. Two calls can throw: scheduling a local notification does so every time, and the
 * poll check does so for a refused channel name.
 */
#include "wrapper/shell/StartupServices.hpp"

#include "runtime/Log.hpp"
#include "wrapper/shell/Debug.hpp"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace wr {
namespace {

// Keeps an absent value apart from an empty one in the journal: nullopt gives "null", an empty
// string gives nothing between the commas.
std::string orNull(const std::optional<std::string>& s) { return s ? *s : std::string("null"); }
std::string orNull(const std::optional<int>& v) { return v ? std::to_string(*v) : std::string("null"); }

}  // namespace

// The journal must not be null, because the methods that write to it dereference it unchecked.
RecordingDeviceSharedObject::RecordingDeviceSharedObject(std::shared_ptr<std::vector<std::string>> journal)
    : m_journal(std::move(journal)) {}

std::optional<std::string> RecordingDeviceSharedObject::getValue(const std::string& name) const {
    const auto it = data.find(name);
    if (it == data.end()) return std::nullopt;
    return it->second;
}

// A repeated name overwrites the earlier value, while the journal keeps an entry for both calls.
// No event is dispatched from here.
void RecordingDeviceSharedObject::setValue(const std::string& name, const std::string& value) {
    m_journal->push_back("dso.set(" + name + "," + value + ")");
    data[name] = value;
}

// The journal gets one entry however many values there are; the values themselves go to the debug
// text, sorted by name because the map is ordered.
void RecordingDeviceSharedObject::dump() {
    m_journal->push_back("dso.dump()");
    for (const auto& [name, value] : data) textDebug(name + ":" + value);
}

void RecordingDeviceSharedObject::flush() { m_journal->push_back("dso.flush()"); }

// A null journal is replaced by a fresh one, so record() and calls() can dereference it without a
// check. Passing a journal in lets the caller keep reading it after this object is gone.
RecordingStartupServices::RecordingStartupServices(std::shared_ptr<std::vector<std::string>> journal)
    : m_journal(journal ? std::move(journal) : std::make_shared<std::vector<std::string>>()) {}

void RecordingStartupServices::record(const std::string& call) { m_journal->push_back(call); }

// The tag reaches only the runtime log; the journal entry holds the text alone.
void RecordingStartupServices::deviceLog(const std::string& tag, const std::string& text) {
    record("log:" + text);
    rt::log("[" + tag + "] " + text);
}

void RecordingStartupServices::createTrackingManager() { record("createTrackingManager()"); }
void RecordingStartupServices::createRetentionManager() { record("createRetentionManager()"); }
void RecordingStartupServices::createSharingManager() { record("createSharingManager()"); }

std::string RecordingStartupServices::partnerDeviceId() {
    record("partnerDeviceId()");
    return {};
}

std::string RecordingStartupServices::partnerPackageName() {
    record("partnerPackageName()");
    return {};
}

IDeviceSharedObject* RecordingStartupServices::prefetchDeviceSharedObject(const std::string& paxi,
                                                                          const std::string& packageName,
                                                                          const std::optional<std::string>& ctxRaw) {
    record("prefetchDeviceSharedObject(" + paxi + "," + packageName + "," + orNull(ctxRaw) + ")");
    // The new object shares this journal. A second call destroys the previous object, so pointers
    // handed out earlier end with it.
    m_dso = std::make_unique<RecordingDeviceSharedObject>(m_journal);
    return m_dso.get();
}

// Each size is optional on its own: a width of 800 without a height is recorded as
// "sizeFirstWindow(800,null)".
void RecordingStartupServices::sizeFirstWindow(std::optional<int> width, std::optional<int> height) {
    record("sizeFirstWindow(" + orNull(width) + "," + orNull(height) + ")");
}

AdManagers RecordingStartupServices::createAdManagers(bool partnerMode) {
    record(std::string("createAdManagers(") + (partnerMode ? "partner" : "own") + ")");
    // Both manager pointers are empty, so callers have to check them before use.
    return {};
}

void RecordingStartupServices::createAdNetworkAdapter(const std::string& key) {
    record("createAdNetworkAdapter(" + key + ")");
}

bool RecordingStartupServices::ratingPromptSupported() {
    record("ratingPromptSupported()");
    return false;
}

void RecordingStartupServices::createRatingPrompt(const RatingPromptConfig& prompt) {
    std::string t;
    // The comma goes in front of every number but the first: 0, 5, 0, 1 becomes "0,5,0,1". The
    // prompt's texts and app id are not recorded.
    for (int v : prompt.thresholds) t += (t.empty() ? "" : ",") + std::to_string(v);
    record("createRatingPrompt(" + t + ")");
}

bool RecordingStartupServices::supportsOrientationChanges() {
    record("supportsOrientationChanges()");
    return false;
}

std::string RecordingStartupServices::stageOrientation() {
    record("stageOrientation()");
    return {};
}

bool RecordingStartupServices::localNotificationsSupported() {
    record("localNotificationsSupported()");
    return false;
}

// The callback is dropped, so no notification ever reaches it through this class.
void RecordingStartupServices::createLocalNotifications(std::function<void(const LocalNotification&)>) {
    record("createLocalNotifications()");
}

void RecordingStartupServices::scheduleLocalNotification(const LocalNotification& n) {
    record("scheduleLocalNotification(" + std::to_string(n.id) + ")");
    // Thrown after the entry is written, so the journal shows the attempt and the caller's error
    // path runs as well.
    throw std::runtime_error("local notifications are not supported here");
}

void RecordingStartupServices::runReferral(const std::string& platformName) {
    record("runReferral(" + platformName + ")");
}

std::string RecordingStartupServices::referralDeviceId() {
    record("referralDeviceId()");
    return {};
}

void RecordingStartupServices::setStageScaleMode(StageScaleMode mode) {
    // Indexed by the enum's value, so the names must stay in the order of StageScaleMode; a new
    // enumerator needs its name here or the lookup runs past the array.
    static const char* const kNames[] = {"noScale", "noBorder", "exactFit"};
    record(std::string("setStageScaleMode(") + kNames[static_cast<int>(mode)] + ")");
}

void RecordingStartupServices::setStageAlign(StageAlign align) {
    record(std::string("setStageAlign(") + (align == StageAlign::TopLeft ? "TL" : "B") + ")");
}

void RecordingStartupServices::setStageQuality(StageQuality quality) {
    // Follows the order of StageQuality under the same rule: High has value 2 and gives "high".
    static const char* const kNames[] = {"low", "medium", "high", "best"};
    record(std::string("setStageQuality(") + kNames[static_cast<int>(quality)] + ")");
}

void RecordingStartupServices::keepAwake() { record("keepAwake()"); }

void RecordingStartupServices::initGameDataAPI(const std::string& appId, const std::string& deviceId,
                                               const std::string& platformName, bool launcher) {
    record("initGameDataAPI(" + appId + "," + deviceId + "," + platformName + "," + (launcher ? "true" : "false") +
           ")");
}

void RecordingStartupServices::logStatistic(int code, const std::string& data) {
    // Arguments are joined without escaping, so a comma inside the data looks like another
    // argument in the entry.
    record("logStatistic(" + std::to_string(code) + "," + data + ")");
}

void RecordingStartupServices::registerOverlay(const std::string& entry) { record("registerOverlay(" + entry + ")"); }

void RecordingStartupServices::checkOverlaysWithGameLocation(const std::string& location) {
    record("checkOverlaysWithGameLocation(" + location + ")");
}

void RecordingStartupServices::createQuickLaunchManager() { record("createQuickLaunchManager()"); }

std::shared_ptr<AppController> RecordingStartupServices::createAppController(bool launcher, rt::Stage*,
                                                                             const rt::Rectangle&, AppContext*) {
    record(std::string("createAppController(") + (launcher ? "multi" : "single") + ")");
    // The controller is empty, so the later calls that take one must accept null; here they leave
    // it untouched.
    return nullptr;
}

bool RecordingStartupServices::audioExtensionSupported() {
    record("audioExtensionSupported()");
    return false;
}

void RecordingStartupServices::createAudioExtension() { record("createAudioExtension()"); }

void RecordingStartupServices::createGameServicesManager(const std::shared_ptr<AppController>&) {
    record("createGameServicesManager()");
}

void RecordingStartupServices::createGameServiceProvider(const std::string& key) {
    record("createGameServiceProvider(" + key + ")");
}

void RecordingStartupServices::createPushNotificationManager() { record("createPushNotificationManager()"); }

// "news_1" passes, while "my news" is refused for its space. The empty name needs its own test
// because all_of is true for an empty range.
void RecordingStartupServices::checkPollService(const std::string& channel, const std::optional<std::string>& ctxRaw) {
    record("checkPollService(" + channel + "," + orNull(ctxRaw) + ")");
    // The poll service's own rule for channel names, kept here so that a
    // refused channel takes the start-up's error path already.
    const bool valid = !channel.empty() && std::all_of(channel.begin(), channel.end(), [](char c) {
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold for non-ASCII bytes.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
    if (!valid) throw std::invalid_argument("Channel must be alphanumeric, no spaces, periods, symbols, etc.");
}

void RecordingStartupServices::startAppController(const std::shared_ptr<AppController>&) {
    record("startAppController()");
}

void RecordingStartupServices::notifyHostDSOReady(const std::shared_ptr<AppController>&) {
    record("notifyHostDSOReady()");
}

void RecordingStartupServices::notifyHostDSOFailed(const std::shared_ptr<AppController>&) {
    record("notifyHostDSOFailed()");
}

}  // namespace wr
