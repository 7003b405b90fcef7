// The wrapper's local stores under a writer that dies mid-write: a child
// process writes one store in a loop, state n -> n + 1, reporting each write
// it finished; the test kills it (SIGKILL) at a seeded random moment,
// hundreds of times, and after each kill loads the store the way the
// wrapper does. The store must hold the last state the child reported or
// the one it was writing, whole: never a mix, never an older one, never
// nothing. CM_KILL_SEED=<n> repeats a run.

#include "fakes/ServiceServer.hpp"

#include "runtime/AtomicFile.hpp"
#include "runtime/Clock.hpp"
#include "wrapper/platform/HttpClient.hpp"
#include "wrapper/platform/LocalSharedObject.hpp"
#include "wrapper/platform/Md5.hpp"
#include "wrapper/platform/ServiceAddresses.hpp"
#include "wrapper/promo/DailyLevelUpdater.hpp"
#include "wrapper/services/DeviceSharedObject.hpp"
#include "wrapper/services/ReferralExtension.hpp"
#include "wrapper/services/WrapperTools.hpp"
#include "wrapper/shell/FileStorage.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr int kRounds = 200;
constexpr int kWritesPerChild = 16;
constexpr const char* kDevice = "paxi-killed-writer";
constexpr const char* kDailyName = "daily_7.xml";

// State n of a JSON store: a payload whose length and letters depend on n,
// so that a file mixing two states never reads as either.
Json jsonState(int n) {
    return Json{{"gen", n}, {"payload", std::string(200 + (n * 37) % 1800, static_cast<char>('a' + n % 26))},
                {"check", n * 7 + 1}};
}
std::optional<int> genOfJson(const Json& data) {
    if (!data.is_object() || !data.contains("gen") || !data["gen"].is_number_integer()) return std::nullopt;
    const int n = data["gen"].get<int>();
    Json want = jsonState(n);
    for (auto it = want.begin(); it != want.end(); ++it)
        if (!data.contains(it.key()) || data[it.key()] != it.value()) return std::nullopt;
    return n;
}

// The device identifier of state n: at least 128 characters, as the
// wrapper mints them.
std::string uniqueIdState(int n) {
    const std::string tag = "id" + std::to_string(n) + ":";
    std::string id;
    while (id.size() < 130 + static_cast<std::size_t>(n % 50)) id += tag;
    return id;
}

// The daily file's bytes in state n (three rotating contents on the server).
std::string dailyBytes(int n) {
    return "<level day=\"" + std::to_string(n % 3) + "\">" + std::string(3000 + 2000 * (n % 3), 'x') + "</level>";
}

struct StoreCase {
    const char* name;
    // Writes state n (in the child). False when the write failed.
    std::function<bool(int n)> write;
    // The state the store holds, as the wrapper reads it (nullopt: none that
    // any writer wrote).
    // Loading removes the temporary files a killed write left.
    std::function<std::optional<int>(int reported)> load;
};

class KilledWriter : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("cm_killed_" + std::to_string(::getpid()) + "_" + GetParam());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        wr::FileStorage::setStorageDirectory(m_dir);
        m_addresses = std::make_unique<wr::ScopedServiceAddresses>(addresses());
        wr::DeviceSharedObject::resetForTests();
    }
    void TearDown() override {
        wr::DeviceSharedObject::resetForTests();
        m_addresses.reset();
        wr::FileStorage::setStorageDirectory(std::nullopt);
        fs::remove_all(m_dir);
    }
    wr::ServiceAddresses addresses() {
        wr::ServiceAddresses a = server.addresses();
        a.deviceSharedObject = wr::fakes::refusedUrl("/dso/");  // nothing is pushed while the child writes
        return a;
    }

    StoreCase store(const std::string& name) {
        const fs::path stores = m_dir / wr::LocalSharedObject::kFolder;
        if (name == "DeviceSharedObject") {
            return {"DeviceSharedObject",
                    [this](int n) {
                        if (!m_dso) m_dso = wr::DeviceSharedObject::prefetch(m_clock, kDevice, "air.com.example.moths", "", m_writerHttp);
                        Json& data = m_dso->data();
                        data = jsonState(n);
                        return m_dso->flush(0) == "flushed";
                    },
                    [stores](int) { return genOfJson(wr::LocalSharedObject::open(stores, kDevice)->data()); }};
        }
        if (name == "ReferralMarks") {
            // ".znqtrans": one "already sent" mark per destination; state n
            // marks d0..dn.
            return {"ReferralMarks",
                    [](int n) {
                        auto s = wr::LocalSharedObject::open(wr::ReferralTransmitter::storePath().parent_path(),
                                                             wr::ReferralTransmitter::STORE_NAME);
                        s->data()["d" + std::to_string(n)] = true;
                        return s->flush();
                    },
                    [](int) -> std::optional<int> {
                        const Json data = wr::LocalSharedObject::open(wr::ReferralTransmitter::storePath().parent_path(),
                                                                      wr::ReferralTransmitter::STORE_NAME)
                                              ->data();
                        const int n = static_cast<int>(data.size()) - 1;
                        for (int i = 0; i <= n; ++i)
                            if (data.value("d" + std::to_string(i), false) != true) return std::nullopt;
                        // And as the transmitter asks.
                        if (!wr::ReferralTransmitter::transmitted("d" + std::to_string(n))) return std::nullopt;
                        return n;
                    }};
        }
        if (name == "PlayerName") {
            // "sel_name": the launcher's player-name store.
            return {"PlayerName",
                    [stores](int n) {
                        auto s = wr::LocalSharedObject::open(stores, "sel_name");
                        s->data() = jsonState(n);
                        return s->flush();
                    },
                    [stores](int) { return genOfJson(wr::LocalSharedObject::open(stores, "sel_name")->data()); }};
        }
        if (name == "UniqueId") {
            // ".uniqid", written as WrapperTools writes it; read back through
            // WrapperTools, which would mint a new id for a lost one.
            return {"UniqueId",
                    [this](int n) { return rt::writeFileAtomically(m_dir / ".uniqid", uniqueIdState(n)); },
                    [](int reported) -> std::optional<int> {
                        const std::string id = wr::WrapperTools::getUniqueID();
                        for (int n : {reported, reported + 1})
                            if (id == uniqueIdState(n)) return n;
                        return std::nullopt;
                    }};
        }
        // The daily updater's downloaded file and its ".md5" sidecar: the
        // file is one whole download, and the sidecar, when there is one,
        // names that download (else the next run fetches the file again).
        return {"DailyFiles",
                [this](int n) {
                    const std::string bytes = dailyBytes(n);
                    wr::DailyLevelFileLoader loader(kDailyName, *wr::md5Hex(bytes), static_cast<std::int32_t>(bytes.size()),
                                                    *m_writerHttp, 5000);
                    loader.startDownload(server.url("/daily_level/lnf/v" + std::to_string(n % 3)), m_dir / kDailyName);
                    while (loader.downloading()) {
                        m_writerHttp->pump();
                        m_writerHttp->waitForActivity(2);
                    }
                    return loader.complete();
                },
                [this](int reported) -> std::optional<int> {
                    // What the next run does first for every file it is told of.
                    wr::DailyLevelFileLoader::removeLeftovers(m_dir / kDailyName);
                    const rt::FileRead file = rt::readRegularFile(m_dir / kDailyName, 1u << 20);
                    const rt::FileRead sidecar = rt::readRegularFile(m_dir / (std::string(kDailyName) + ".md5"), 1024);
                    if (!file.ok()) return std::nullopt;
                    for (int n : {reported, reported + 1}) {
                        if (file.bytes != dailyBytes(n)) continue;
                        if (sidecar.ok() && sidecar.bytes != *wr::md5Hex(file.bytes)) return std::nullopt;
                        if (!sidecar.ok() && sidecar.status != rt::FileRead::Status::Missing) return std::nullopt;
                        return n;
                    }
                    return std::nullopt;
                }};
    }

    int leftoverTemporaries() const {
        int n = 0;
        for (const auto& entry : fs::recursive_directory_iterator(m_dir))
            n += entry.path().filename().string().find(".tmp-") != std::string::npos;
        return n;
    }

    // Forks a child that writes states from+1, from+2, ... and reports each
    // finished one; kills it `delay` after its first report and returns the
    // last reported state.
    int writeAndKill(const StoreCase& c, int from, std::chrono::microseconds delay) {
        int fds[2];
        if (::pipe(fds) != 0) ADD_FAILURE() << "pipe";
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            // Nothing of the parent's transfers is touched here.
            m_childHttp = std::make_unique<wr::HttpClient>();
            m_writerHttp = m_childHttp.get();
            // A bounded run of writes (the stores grow with the state), then
            // the wait for the kill.
            for (int n = from + 1; n <= from + kWritesPerChild; ++n) {
                if (!c.write(n)) ::_exit(3);
                (void)!::write(fds[1], &n, sizeof n);
            }
            for (;;) ::pause();
        }
        ::close(fds[1]);
        pollfd p{fds[0], POLLIN, 0};
        int last = from;
        const bool started = ::poll(&p, 1, 20000) == 1 && ::read(fds[0], &last, sizeof last) == sizeof last;
        EXPECT_TRUE(started) << "the writer finished no write";
        std::this_thread::sleep_for(delay);
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status)) << "the writer failed (status " << status << ")";
        int n = 0;
        while (::read(fds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n)) last = n;
        ::close(fds[0]);
        return last;
    }

    wr::fakes::ServiceServer server;
    fs::path m_dir;
    rt::Clock m_clock;
    wr::HttpClient m_http;
    std::shared_ptr<wr::DeviceSharedObject> m_dso;  // the writer's
    wr::HttpClient* m_writerHttp = &m_http;
    std::unique_ptr<wr::HttpClient> m_childHttp;

private:
    std::unique_ptr<wr::ScopedServiceAddresses> m_addresses;
};

TEST_P(KilledWriter, EveryKillLeavesTheOldOrTheNewState) {
    for (int v = 0; v < 3; ++v) server.reply("/daily_level/lnf/v" + std::to_string(v), {200, dailyBytes(v)});
    const StoreCase c = store(GetParam());
    const char* seedText = std::getenv("CM_KILL_SEED");
    const unsigned seed = seedText ? static_cast<unsigned>(std::strtoul(seedText, nullptr, 10)) : 20250611u;
    SCOPED_TRACE("CM_KILL_SEED=" + std::to_string(seed));
    std::mt19937 rng(seed);

    // The first state, written whole before any kill.
    ASSERT_TRUE(c.write(0));
    m_dso.reset();
    wr::DeviceSharedObject::resetForTests();
    ASSERT_EQ(c.load(0), 0);

    // Kill points spread over the next few writes of each child.
    std::uniform_int_distribution<int> delayUs(0, 8000);
    int state = 0;
    int insideWrites = 0;
    for (int round = 0; round < kRounds; ++round) {
        const int before = leftoverTemporaries();
        const int reported = writeAndKill(c, state, std::chrono::microseconds(delayUs(rng)));
        insideWrites += leftoverTemporaries() > before;
        const std::optional<int> loaded = c.load(reported);
        ASSERT_TRUE(loaded && (*loaded == reported || *loaded == reported + 1))
            << "round " << round << ": the child finished state " << reported << ", the store holds "
            << (loaded ? std::to_string(*loaded) : std::string("no whole state"));
        state = *loaded;
        ASSERT_EQ(leftoverTemporaries(), 0) << "round " << round;
    }
    // Kills did land inside writes: each left its temporary file behind.
    EXPECT_GT(insideWrites, 0);
    RecordProperty("kills_inside_a_write", insideWrites);
}

INSTANTIATE_TEST_SUITE_P(Stores, KilledWriter,
                         ::testing::Values("DeviceSharedObject", "ReferralMarks", "PlayerName", "UniqueId", "DailyFiles"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
