// Share requests made by a real loaded module (the bridge's scripted test
// module) through the game host's direct calls: the text reaches the share
// sheet, the picture is written as JPEG and shared with the store link.

#include "HostFixture.hpp"
#include "runtime/Canvas.hpp"
#include "wrapper/ads/TrackingManager.hpp"
#include "wrapper/promo/SharingManager.hpp"
#include "wrapper/shell/FileStorage.hpp"

#include "fakes/PartnerFakes.hpp"

#include <SDL_image.h>
#include <dlfcn.h>

#include <cstring>
#include <random>

namespace host_test {
namespace {

#ifdef CM_TEST_MODULE_DIR

// Asks the loaded scripted module to run one of its operations.
Value runScript(const std::string& path, const List& args) {
    // RTLD_NOLOAD returns a handle only when the module is already in the process, so the script
    // runs in the very copy the host loaded and never in a fresh one. A handle obtained this way
    // still counts as a reference, which the dlclose below gives back.
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!h) return Value("error:not loaded");
    void* symbol = dlsym(h, CM_MODULE_ENTRY_SYMBOL);
    CmModuleEntryFunction fn = nullptr;
    // The bits are copied because C++ does not guarantee a cast from an object pointer to a
    // function pointer. A missing symbol leaves fn null, which ends in "error:no script".
    std::memcpy(&fn, &symbol, sizeof symbol);
    dararevir::ClassHandle* script = fn ? fn()->findClass("cm.test.BridgeScript") : nullptr;
    Value answer = script ? script->call("run", args) : Value("error:no script");
    dlclose(h);
    return answer;
}

class ModuleSharing : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        std::random_device rd;
        m_storage = std::filesystem::temp_directory_path() / ("cm_modshare_" + std::to_string(rd()));
        wr::FileStorage::setStorageDirectory(m_storage);
        wr::TrackingManager::resetForTests();
        // The environment is filled after the base set-up and before the test calls
        // makeController().
        env.modules = std::make_shared<wr::ModuleFolder>(CM_TEST_MODULE_DIR);
        env.services.sharing = wr::sharingServiceAdapter();
    }
    void TearDown() override {
        HostFixture::TearDown();
        wr::TrackingManager::resetForTests();
        wr::FileStorage::setStorageDirectory(std::nullopt);
        std::filesystem::remove_all(m_storage);
    }
    std::string path() const { return wr::ModuleFolder(CM_TEST_MODULE_DIR).pathFor("cm_bridge_test").string(); }

    // The cast in shares() holds only while the role keeps the RecordingShareSheet created here.
    wr::ScopedRole<wr::IShareSheet> sheet{std::make_shared<wr::fakes::RecordingShareSheet>()};
    std::vector<std::string>& shares() { return static_cast<wr::fakes::RecordingShareSheet&>(*sheet).shares; }
    std::filesystem::path m_storage;
};

TEST_F(ModuleSharing, TheModulesTextAndPictureAreShared) {
    settings({{"ctx", "amazon"}});
    makeController();
    host().loadGame("cm_bridge_test");
    frames(1);
    ASSERT_TRUE(host().apiProxy());

    // A null answer also rules out the "error:" texts that runScript() returns when it cannot
    // reach the script.
    EXPECT_TRUE(runScript(path(), {Value("shareText"), Value("Score"), Value("I found them all")}).isNull());
    EXPECT_TRUE(runScript(path(), {Value("shareImage"), Value(32), Value(16), Value("Look"), Value("Mine")}).isNull());
    EXPECT_EQ(shares(), (std::vector<std::string>{
                            "text(Score|I found them all)",
                            "file(image_for_share.jpg|Look|Mine Play for free - https://play.google.com/store/apps/"
                            "details?id=air.com.test.moths&referrer=utm_source%3DshareImage)"}));
    EXPECT_TRUE(debugged("GameWrapper: Sharing Image"));
    // JPEG is lossy, so the size is compared and not the pixels. The file must be read here, as
    // TearDown() deletes the directory.
    rt::SurfacePtr decoded(IMG_Load((m_storage / "image_for_share.jpg").string().c_str()));
    ASSERT_TRUE(decoded) << IMG_GetError();
    EXPECT_EQ(decoded->w, 32);
    EXPECT_EQ(decoded->h, 16);

    host().shutdownGame();
    frames(1);
}

#endif

}  // namespace
}  // namespace host_test
