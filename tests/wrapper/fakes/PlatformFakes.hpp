#pragma once
// Recording stand-ins for the wrapper's platform roles and native
// extensions. Each records what it was asked, in order, and answers what a
// test scripted.

#include "wrapper/platform/DeviceLog.hpp"
#include "wrapper/platform/NativeExtensions.hpp"
#include "wrapper/platform/NookShop.hpp"
#include "wrapper/platform/PlatformOpener.hpp"
#include "wrapper/services/Statistics.hpp"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace wr::fakes {

class RecordingOpener final : public IPlatformOpener {
public:
    bool openURL(const std::string& url) override {
        opened.push_back(url);
        return answer;
    }
    std::vector<std::string> opened;
    bool answer = true;
};

class RecordingStatistics final : public IStatistics {
public:
    void logStat(int stat, const std::string& data) override {
        sent.emplace_back(stat, data);
        if (throwOnSend) throw std::runtime_error("GameData API not initialized");
    }
    std::vector<std::pair<int, std::string>> sent;
    bool throwOnSend = false;
};

class RecordingDeviceLog final : public IDeviceLog {
public:
    void logDebug(const std::string& tag, const std::string& message) override { lines.push_back(tag + "|" + message); }
    void logError(const std::string& tag, const std::string& message) override { lines.push_back("E " + tag + "|" + message); }
    std::vector<std::string> lines;
};

class RecordingNookShop final : public INookShop {
public:
    bool showProductDetails(const std::string& productId) override {
        shown.push_back(productId);
        return true;
    }
    std::vector<std::string> shown;
};

// A native extension: every call is recorded; a call answers what was
// scripted for its name (null otherwise) or throws a scripted error.
class FakeExtension final : public ExtensionContext {
public:
    struct Call {
        std::string name;
        std::vector<ExtValue> args;
    };

    ExtValue call(const std::string& name, const std::vector<ExtValue>& args) override {
        calls.push_back({name, args});
        if (auto e = errors.find(name); e != errors.end()) throw ExtensionError(e->second);
        if (auto a = answers.find(name); a != answers.end()) return a->second;
        return nullptr;
    }

    std::vector<std::string> callNames() const {
        std::vector<std::string> names;
        for (const Call& c : calls) names.push_back(c.name);
        return names;
    }

    std::string contextType;
    std::vector<Call> calls;
    std::map<std::string, ExtValue> answers;
    std::map<std::string, std::string> errors;
};

// Registers one fake under an extension id for the lifetime of the object;
// every create() of that id hands out the same fake.
class ScopedFakeExtension final {
public:
    explicit ScopedFakeExtension(std::string id) : m_id(std::move(id)), m_fake(std::make_shared<FakeExtension>()) {
        ExtensionRegistry::registerFactory(m_id, [fake = m_fake](const std::string& type) {
            fake->contextType = type;
            return fake;
        });
    }
    ~ScopedFakeExtension() { ExtensionRegistry::unregisterFactory(m_id); }
    ScopedFakeExtension(const ScopedFakeExtension&) = delete;
    ScopedFakeExtension& operator=(const ScopedFakeExtension&) = delete;

    FakeExtension& operator*() const { return *m_fake; }
    FakeExtension* operator->() const { return m_fake.get(); }

private:
    std::string m_id;
    std::shared_ptr<FakeExtension> m_fake;
};

}  // namespace wr::fakes
