#pragma once
// The sound player under the sound manager: loads sound files by path, plays
// them on channels with a volume and a repeat count, and plays one music
// stream. Volumes are changed only by us (fades run on the game's clock), and
// the end of a play is reported on the game's loop thread, never on the audio
// thread where the platform notices it.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ho {

// One play on one channel. A channel is reused for later plays; each play
// gets a new generation, so a handle kept from an earlier play is stale and
// every operation on it does nothing.
struct ChannelHandle {
    int slot = -1;
    std::uint32_t generation = 0;

    bool valid() const { return slot >= 0; }
    bool operator==(const ChannelHandle&) const = default;
};

// A loaded sound; 0 is "none".
using SoundId = int;

class ISoundBackend {
public:
    using FinishedListener = std::function<void(ChannelHandle)>;

    virtual ~ISoundBackend() = default;

    // Loads the file once; later calls with the same path answer the same id.
    // 0 when the file cannot be loaded (one log line per path).
    virtual SoundId load(const std::string& path) = 0;
    // Plays the sound `plays` times in a row at `volume` (0 to 1). An invalid
    // handle when it could not start.
    virtual ChannelHandle play(SoundId sound, double volume, int plays) = 0;
    // Both answer false, and do nothing, for a stale or invalid handle and for
    // a play that was already stopped.
    virtual bool stop(ChannelHandle channel) = 0;
    virtual bool setVolume(ChannelHandle channel, double volume) = 0;
    // True from the play until its end has been delivered by pump().
    virtual bool isPlaying(ChannelHandle channel) const = 0;
    virtual double volume(ChannelHandle channel) const = 0;

    // The one music stream, `plays` times in a row; replaces running music.
    virtual bool playMusic(const std::string& path, double volume, int plays) = 0;
    virtual void stopMusic() = 0;
    virtual void setMusicVolume(double volume) = 0;
    virtual double musicVolume() const = 0;
    virtual bool isMusicPlaying() const = 0;

    // Delivers, on the calling thread, the ends of plays noticed since the
    // last call: the channel becomes free and the listener hears of it. The
    // game's loop calls it once a frame.
    virtual void pump() = 0;
    virtual void setFinishedListener(FinishedListener listener) = 0;
};

// Ends of plays as the audio thread reports them, kept until the loop thread
// collects them. Safe to push from any thread.
class FinishedQueue final {
public:
    // The music stream's end is reported under this slot.
    static constexpr int kMusic = -1;

    void push(int slot);
    std::vector<int> drain();

private:
    std::mutex m_mutex;
    std::vector<int> m_slots;
};

// The channel bookkeeping every backend shares: chooses channels, hands out
// generations, refuses stale handles and keeps one stop per play. A channel
// is given to a new play only after the end of its previous play has been
// delivered, so an end reported late can never be mistaken for the end of
// the next play on that channel.
class ChannelSoundBackend : public ISoundBackend {
public:
    SoundId load(const std::string& path) final;
    ChannelHandle play(SoundId sound, double volume, int plays) final;
    bool stop(ChannelHandle channel) final;
    bool setVolume(ChannelHandle channel, double volume) final;
    bool isPlaying(ChannelHandle channel) const final;
    double volume(ChannelHandle channel) const final;

    bool playMusic(const std::string& path, double volume, int plays) final;
    void stopMusic() final;
    void setMusicVolume(double volume) final;
    double musicVolume() const final { return m_musicVolume; }
    bool isMusicPlaying() const final;

    void pump() final;
    void setFinishedListener(FinishedListener listener) final { m_listener = std::move(listener); }

    int channelCount() const { return static_cast<int>(m_slots.size()); }

protected:
    ChannelSoundBackend(int channels, int maxChannels);

    // Where the platform reports ends of plays, from whatever thread.
    FinishedQueue& finishedQueue() { return m_finished; }

    // Platform hooks; a failing one says why in `why`. haltChannel and haltMusic must report the end of a
    // running play (at once or later) exactly as a natural end would.
    virtual bool loadFile(const std::string& path, SoundId id, std::string& why) = 0;
    virtual bool startChannel(int slot, SoundId sound, double volume, int plays, std::string& why) = 0;
    virtual void haltChannel(int slot) = 0;
    virtual void applyChannelVolume(int slot, double volume) = 0;
    // Makes `count` channels usable; false when the platform refuses.
    virtual bool growChannels(int count) = 0;
    virtual bool startMusic(const std::string& path, double volume, int plays, std::string& why) = 0;
    virtual void haltMusic() = 0;
    virtual void applyMusicVolume(double volume) = 0;

private:
    enum class SlotState { Free, Playing, Stopping };
    struct Slot {
        SlotState state = SlotState::Free;
        std::uint32_t generation = 0;
        double volume = 1;
    };

    const Slot* current(ChannelHandle channel) const;
    int freeSlot();

    std::vector<Slot> m_slots;
    int m_maxChannels;
    std::map<std::string, SoundId> m_ids;  // 0 recorded for files that failed
    SoundId m_nextId = 1;
    FinishedQueue m_finished;
    FinishedListener m_listener;
    double m_musicVolume = 1;
    // Every stream started yields exactly one reported end (natural or
    // halted), so a late end of an old stream is told apart by counting.
    std::uint64_t m_musicStarted = 0;
    std::uint64_t m_musicEnded = 0;
    std::uint64_t m_musicHalted = 0;  // the stream number that stop() ended
    bool m_reportedFull = false;
    bool m_reportedStartFailure = false;
};

// Plays nothing and records every call. Tests read the record and end plays
// themselves (also from another thread, as the audio thread would); machines
// without a sound device run on it in silent mode, where every play ends at
// the next pump.
class NullSoundBackend final : public ChannelSoundBackend {
public:
    enum class Mode { Recording, Silent };

    struct Call {
        enum class Kind { Load, Play, Stop, SetVolume, PlayMusic, StopMusic, SetMusicVolume };
        Kind kind;
        std::string path;  // Load, Play (the sound's path), PlayMusic
        double volume = 0;
        int plays = 0;
        int slot = -1;
    };

    explicit NullSoundBackend(Mode mode = Mode::Recording, int channels = 8);

    const std::vector<Call>& calls() const { return m_calls; }
    std::vector<Call> callsOf(Call::Kind kind) const;
    void clearCalls() { m_calls.clear(); }

    // Paths whose loading fails, as a broken file would.
    void failLoading(const std::string& path) { m_unloadable.push_back(path); }

    // Ends the running play on `slot` as the platform's audio thread would:
    // the end is queued and delivered by the next pump(). Callable from any
    // thread; does nothing when that channel plays nothing.
    void finishFromAudioThread(int slot);
    void finishMusicFromAudioThread();

protected:
    bool loadFile(const std::string& path, SoundId id, std::string& why) override;
    bool startChannel(int slot, SoundId sound, double volume, int plays, std::string& why) override;
    void haltChannel(int slot) override;
    void applyChannelVolume(int slot, double volume) override;
    bool growChannels(int count) override;
    bool startMusic(const std::string& path, double volume, int plays, std::string& why) override;
    void haltMusic() override;
    void applyMusicVolume(double volume) override;

private:
    Mode m_mode;
    std::vector<Call> m_calls;
    std::map<SoundId, std::string> m_paths;
    std::vector<std::string> m_unloadable;
    // The simulated audio side: which channels are sounding. Guarded like the
    // platform's own mixer state, since the "audio thread" may touch it.
    std::mutex m_audioMutex;
    std::vector<bool> m_sounding;
    bool m_musicSounding = false;
};

// The platform's player (SDL_mixer) when a sound device can be opened,
// otherwise (one log line) a silent NullSoundBackend.
std::unique_ptr<ISoundBackend> createSoundBackend();

}  // namespace ho
