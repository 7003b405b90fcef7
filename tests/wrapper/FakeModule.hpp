#pragma once
// A game module without a file: an entry point whose root is a plain sprite
// and whose bridge class is a scripted class handle. Each test says which of
// the bridge's members fail, and reads what the host wrote and called.

#include "HostFixture.hpp"
#include "runtime/DisplayObjectContainer.hpp"
#include "wrapper/shell/GameModuleLibrary.hpp"

namespace host_test {

namespace member = dararevir::member;

class FakeBridge final : public dararevir::ClassHandle {
public:
    Journal* journal = nullptr;
    bool failWrapperApi = false;
    bool failConfig = false;
    bool failContainerReady = false;
    bool hasBackFlag = true;
    bool handlesBack = false;
    // Run by __containerReady with the host's command callback (the game's start).
    std::function<void(const dararevir::CommandCallback&)> onReady;
    dararevir::CommandCallback callback;
    Value wrapperApi;

    std::string_view qualifiedName() const override { return dararevir::BRIDGE_CLASS_NAME; }
    bool has(std::string_view m) const override {
        return m != member::GAME_HANDLES_BACK_BUTTON || hasBackFlag;
    }
    Value get(std::string_view m) const override {
        if (m == member::GAME_HANDLES_BACK_BUTTON) return Value(handlesBack);
        throw dararevir::MemberError("no member " + std::string(m));
    }
    void set(std::string_view m, const Value& v) override {
        if (m == member::WRAPPER_API && failWrapperApi) throw dararevir::MemberError("no member wrapperAPI");
        if (std::string_view(m).rfind("config.", 0) == 0 && failConfig) throw dararevir::MemberError("no config yet");
        if (m == member::WRAPPER_API) wrapperApi = v;
        journal->add("bridge.set(" + std::string(m) + "," + (v.isHostObject() ? "<host>" : show(v)) + ")");
    }
    Value call(std::string_view m, const List& args) override {
        if (m == member::CONTAINER_READY) {
            journal->add("bridge.__containerReady");
            if (failContainerReady) throw std::runtime_error("boom");
            callback = dararevir::commandCallbackFromValue(args.at(0));
            if (onReady) onReady(callback);
        } else if (m == member::ON_CONTAINER_MESSAGE) {
            journal->add("game<" + args.at(0).asText());
        } else if (m == member::DISPOSE) {
            journal->add("bridge.__dispose");
        }
        return {};
    }
};

class FakeGpuEngine final : public dararevir::ClassHandle {
public:
    std::string_view qualifiedName() const override { return wr::GameWrapper::GPU_ENGINE_CLASS_NAME; }
    bool has(std::string_view) const override { return false; }
    Value get(std::string_view) const override { return {}; }
    void set(std::string_view, const Value&) override {}
    Value call(std::string_view, const List&) override { return {}; }
};

// The one fake module of a test (the entry's functions are plain pointers).
struct FakeModuleState {
    FakeBridge bridge;
    FakeGpuEngine gpu;
    bool withBridge = true;
    bool withGpu = false;
    bool createThrows = false;
    rt::DisplayObject* root = nullptr;
    int destroyed = 0;
    CmModuleEntry entry{CM_MODULE_ABI_VERSION, "fake_game", 1024, 600, 30.0, nullptr, nullptr, nullptr};
};

inline FakeModuleState*& fakeModule() {
    static FakeModuleState* s = nullptr;
    return s;
}

class FakeRoot final : public rt::Sprite {
public:
    std::string qualifiedClassName() const override { return "fake.GameRoot"; }
};

inline rt::DisplayObject* fakeCreateRoot(rt::DisplayObjectContainer* parent) {
    if (fakeModule()->createThrows) throw std::runtime_error("the game's constructor failed");
    fakeModule()->root = parent->addChild(std::make_unique<FakeRoot>());
    return fakeModule()->root;
}
inline void fakeDestroyRoot(rt::DisplayObject* root) {
    ++fakeModule()->destroyed;
    if (root->parent())
        root->removeFromParent();
    else
        delete root;
}
inline dararevir::ClassHandle* fakeFindClass(const char* name) {
    FakeModuleState* s = fakeModule();
    if (s->withBridge && std::string_view(name) == dararevir::BRIDGE_CLASS_NAME) return &s->bridge;
    if (s->withGpu && std::string_view(name) == wr::GameWrapper::GPU_ENGINE_CLASS_NAME) return &s->gpu;
    return nullptr;
}

class FakeLibrary final : public wr::IModuleLibrary {
public:
    explicit FakeLibrary(Journal& j) : m_journal(j) {}
    std::optional<wr::LoadedModule> open(const std::string& name, bool shared, std::string&) override {
        m_journal.add("library.open(" + name + (shared ? ",shared)" : ")"));
        return wr::LoadedModule{&fakeModule()->entry, nullptr, name, shared};
    }
    void close(const wr::LoadedModule& m) override { m_journal.add("library.close(" + m.path + ")"); }

private:
    Journal& m_journal;
};

class FakeModuleFixture : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        fake.bridge.journal = &journal;
        fake.entry.createRoot = &fakeCreateRoot;
        fake.entry.destroyRoot = &fakeDestroyRoot;
        fake.entry.findClass = &fakeFindClass;
        fakeModule() = &fake;
        env.modules = std::make_shared<FakeLibrary>(journal);
    }
    void TearDown() override {
        HostFixture::TearDown();
        fakeModule() = nullptr;
    }
    // A controller whose game is loaded and bound (the journal cleared).
    wr::SingleAppController& boundGame() {
        auto& c = makeController();
        c.start();
        frames(1);
        journal.lines.clear();
        return c;
    }

    FakeModuleState fake;
};

}  // namespace host_test
