#pragma once
// The SDL_mixer player. SDL_mixer reports the end of a play on its audio
// thread; the report only goes into the finished queue, and the game hears of
// it at the next pump() on its own thread.

#include "hidden_objects/ui/SoundBackend.hpp"

#include <map>
#include <memory>
#include <string>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace ho {

class SdlMixerBackend final : public ChannelSoundBackend {
public:
    // Opens the audio device; nullptr (and one log line) when it cannot, or
    // when another SdlMixerBackend holds the mixer already.
    static std::unique_ptr<SdlMixerBackend> open();
    ~SdlMixerBackend() override;
    SdlMixerBackend(const SdlMixerBackend&) = delete;
    SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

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
    SdlMixerBackend();

    struct ChunkDeleter {
        void operator()(Mix_Chunk* chunk) const;
    };
    struct MusicDeleter {
        void operator()(Mix_Music* music) const;
    };

    std::map<SoundId, std::unique_ptr<Mix_Chunk, ChunkDeleter>> m_chunks;
    std::map<std::string, std::unique_ptr<Mix_Music, MusicDeleter>> m_music;
};

}  // namespace ho
