/*
 * Plays sounds and music through SDL_mixer, with a silent backend as the fallback when no device
 * can be had. open() brings SDL audio and the mixer up in order, then publishes the backend's
 * finished queue in g_openQueue, the one piece of state shared with the callbacks. The start
 * methods look up or load the data, set the volume and begin the play; the callbacks later push
 * the slot number or the music marker into the queue. The destructor undoes all this.
 */
#include "hidden_objects/ui/SoundMixerBackend.hpp"

#include "hidden_objects/utils/NumberUtils.hpp"
#include "runtime/Log.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <cmath>

namespace ho {

namespace {

constexpr int kChannels = 16;
constexpr int kMaxChannels = 64;

// SDL_mixer's end-of-play callbacks are plain functions; they reach the
// queue of the one open backend through this pointer and do nothing else.
std::atomic<FinishedQueue*> g_openQueue{nullptr};

void SDLCALL onChannelFinished(int channel) {
    if (FinishedQueue* queue = g_openQueue.load()) queue->push(channel);
}

void SDLCALL onMusicFinished() {
    if (FinishedQueue* queue = g_openQueue.load()) queue->push(FinishedQueue::kMusic);
}

int mixVolume(double volume) { return cut(std::lround(volume * MIX_MAX_VOLUME)); }

}  // namespace

void SdlMixerBackend::ChunkDeleter::operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
void SdlMixerBackend::MusicDeleter::operator()(Mix_Music* music) const { Mix_FreeMusic(music); }

SdlMixerBackend::SdlMixerBackend() : ChannelSoundBackend(kChannels, kMaxChannels) {}

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::open() {
    // Tested before any SDL call, so a refused second open leaves the running mixer untouched.
    if (g_openQueue.load() != nullptr) {
        rt::log("[Sound] the sound device is already open; this player stays silent");
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        rt::log(std::string("[Sound] no sound device, playing silently: ") + SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        rt::log(std::string("[Sound] no sound device, playing silently: ") + Mix_GetError());
        // Undoes only the steps that succeeded; the device never opened, so Mix_CloseAudio() has
        // no place here.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    std::unique_ptr<SdlMixerBackend> backend(new SdlMixerBackend());
    // Stored before the hooks are set, so the first callback already finds the queue. The queue
    // lives in the heap object, so returning the unique_ptr does not move it.
    g_openQueue.store(&backend->finishedQueue());
    Mix_ChannelFinished(&onChannelFinished);
    Mix_HookMusicFinished(&onMusicFinished);
    return backend;
}

SdlMixerBackend::~SdlMixerBackend() {
    // Unhooking takes the mixer's lock, so no callback runs past this point.
    Mix_ChannelFinished(nullptr);
    Mix_HookMusicFinished(nullptr);
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    // Chunks and music must be freed while the mixer is still open; left to the members' own
    // destruction, they would go after Mix_CloseAudio().
    m_chunks.clear();
    m_music.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_openQueue.store(nullptr);
}

bool SdlMixerBackend::loadFile(const std::string& path, SoundId id, std::string& why) {
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (chunk == nullptr) {
        why = Mix_GetError();
        return false;
    }
    // Loading an id again frees its earlier chunk, but only once the new file has loaded; a failed
    // load keeps the old sound.
    m_chunks[id].reset(chunk);
    return true;
}

bool SdlMixerBackend::startChannel(int slot, SoundId sound, double volume, int plays, std::string& why) {
    auto it = m_chunks.find(sound);
    if (it == m_chunks.end()) {
        why = "unknown sound";
        return false;
    }
    // Set before the play starts so the first samples already have it.
    Mix_Volume(slot, mixVolume(volume));
    // SDL_mixer counts repeats after the first play, hence the minus one: 1 play passes 0, 3 plays
    // pass 2, and 0 passes -1, which loops without end.
    if (Mix_PlayChannel(slot, it->second.get(), plays - 1) < 0) {
        why = Mix_GetError();
        return false;
    }
    return true;
}

// Halting a playing channel also fires onChannelFinished(), so the slot reaches the queue as it
// does after a natural end.
void SdlMixerBackend::haltChannel(int slot) { Mix_HaltChannel(slot); }

void SdlMixerBackend::applyChannelVolume(int slot, double volume) { Mix_Volume(slot, mixVolume(volume)); }

bool SdlMixerBackend::growChannels(int count) { return Mix_AllocateChannels(count) == count; }

bool SdlMixerBackend::startMusic(const std::string& path, double volume, int plays, std::string& why) {
    // Music is loaded at its first start and kept by path until the backend is destroyed. A failed
    // load stores nothing, so the next start tries the file again.
    auto it = m_music.find(path);
    if (it == m_music.end()) {
        Mix_Music* music = Mix_LoadMUS(path.c_str());
        if (music == nullptr) {
            why = Mix_GetError();
            return false;
        }
        it = m_music.emplace(path, std::unique_ptr<Mix_Music, MusicDeleter>(music)).first;
    }
    Mix_VolumeMusic(mixVolume(volume));
    if (Mix_PlayMusic(it->second.get(), plays - 1) != 0) {
        why = Mix_GetError();
        return false;
    }
    Mix_VolumeMusic(mixVolume(volume));
    return true;
}

void SdlMixerBackend::haltMusic() { Mix_HaltMusic(); }

void SdlMixerBackend::applyMusicVolume(double volume) { Mix_VolumeMusic(mixVolume(volume)); }

// ------------------------------------------------------------------ factory

std::unique_ptr<ISoundBackend> createSoundBackend() {
    // A failed open() is no error for the caller, who gets a valid backend either way.
    if (auto mixer = SdlMixerBackend::open()) return mixer;
    return std::make_unique<NullSoundBackend>(NullSoundBackend::Mode::Silent);
}

}  // namespace ho
