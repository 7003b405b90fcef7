// The save store file. The input is written as the store file, the store is
// opened as at start-up and used the way the game uses it (a change, a best
// score), then opened once more as at the next start-up.
//
// Beyond not crashing, the store must never lose progress: a file it cannot
// use is kept aside byte for byte, and what it saved after such a start is
// there at the next start.

#include "FuzzSupport.hpp"

#include "hidden_objects/Root.hpp"
#include "hidden_objects/utils/LocalStorage.hpp"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

ho::LocalStorage& startUp(const fs::path& dir) {
    ho::LocalStorage::resetForTests();
    ho::LocalStorage::setStorageDirectory(dir);
    return ho::LocalStorage::getInstance(ho::Root::GAME_ID);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    cm_fuzz::quietLogs();
    ho::WallClock::set([] { return 1700000000000.0; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& dir = cm_fuzz::scratchFolder("save_store");
    cm_fuzz::emptyFolder(dir);
    const fs::path file = dir / (std::string(ho::Root::GAME_ID) + ".json");
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    ho::LocalStorage& store = startUp(dir);
    // Reading fields and a best score the way the menus do.
    (void)store.soundOn;
    (void)store.levelsUnlocked;
    const bool better = store.isHighscore(3, 1000);
    const int oldBest = store.oldBestScore;
    store.cacheNumTokens(42);
    store.cacheSoundSwitch(!store.soundOn);
    const bool sound = store.soundOn;
    const bool saved = store.lastFlushSucceeded();

    // A file the store could not use is kept aside unchanged.
    bool setAside = false;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".corrupt-") == std::string::npos) continue;
        setAside = true;
        cm_fuzz::check(readFile(entry.path()) == bytes, "the set-aside store file differs from the original");
    }
    if (!setAside) {
        // The file was used: its own best score for level 3 decided.
        cm_fuzz::check(better == (oldBest < 1000), "best-score answer disagrees with the stored best");
    }
    cm_fuzz::check(saved, "the store could not save after starting from this file");
    // Saving rewrites what was loaded, pretty-printed: a few times larger at
    // most. Far more means the file's shape multiplies on every save (deep
    // nesting, indented at every level, grows with the square of its depth)
    // until a save runs out of memory or stack.
    const auto savedSize = fs::file_size(file);
    cm_fuzz::check(savedSize <= 8 * size + 4096, "a " + std::to_string(size) + "-byte store file was saved as " +
                                                     std::to_string(savedSize) + " bytes");

    // The next start-up sees what was saved.
    ho::LocalStorage& again = startUp(dir);
    cm_fuzz::check(again.numTokens == 42, "saved coins lost at the next start");
    cm_fuzz::check(again.soundOn == sound, "saved sound switch lost at the next start");
    (void)again.isHighscore(3, 1);
    cm_fuzz::check(again.oldBestScore == (better ? 1000 : oldBest), "saved best score lost at the next start");
    ho::LocalStorage::resetForTests();
    return 0;
}
