/*
 * Keeps a table of channel slots and the state of one music stream, and maps platform events onto
 * them. A play passes from load() to play(), which picks a free slot, starts it through a platform
 * hook and returns a slot and generation pair. Ends travel the other way: any thread pushes a slot
 * number into the queue, and pump() on the loop thread frees the slot and tells the listener. Slot
 * states change only in play(), stop() and pump(), so they need no lock; the queue has its own.
 * The second class implements the hooks with a call record and simulated sounding flags.
 */
#include "hidden_objects/ui/SoundBackend.hpp"

#include "runtime/Log.hpp"

#include <algorithm>

namespace ho {

namespace {

// Volumes are forced into 0 to 1: -0.2 gives 0, 1.5 gives 1. The test is negated because every
// comparison with NaN is false, so NaN takes the 0 branch too.
double clampVolume(double volume) {
    if (!(volume >= 0)) return 0;  // NaN too
    return std::min(volume, 1.0);
}

}  // namespace

// ------------------------------------------------------------ FinishedQueue

void FinishedQueue::push(int slot) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_slots.push_back(slot);
}

std::vector<int> FinishedQueue::drain() {
    std::vector<int> out;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Swapping keeps the lock short and leaves the queue empty. The caller walks its own copy, so
    // an end pushed meanwhile waits for the next drain.
    out.swap(m_slots);
    return out;
}

// ------------------------------------------------------ ChannelSoundBackend

ChannelSoundBackend::ChannelSoundBackend(int channels, int maxChannels)
    : m_slots(static_cast<std::size_t>(std::max(1, channels))),
      m_maxChannels(std::max(std::max(1, channels), maxChannels)) {}

SoundId ChannelSoundBackend::load(const std::string& path) {
    if (path.empty()) return 0;
    if (auto it = m_ids.find(path); it != m_ids.end()) return it->second;
    // The id is used up even when loading fails: if the first file fails, the next good one gets
    // 2.
    const SoundId id = m_nextId++;
    std::string why;
    const bool ok = loadFile(path, id, why);
    if (!ok) rt::log("[Sound] cannot load sound file " + path + (why.empty() ? "" : ": " + why));
    // A failure is remembered as 0, so asking for the same path again neither touches the file nor
    // logs again.
    m_ids[path] = ok ? id : 0;
    return ok ? id : 0;
}

// Takes the lowest free slot, else doubles the table up to m_maxChannels, else answers -1. A slot
// in Stopping is not free yet, because its end is still to come through pump().
int ChannelSoundBackend::freeSlot() {
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        if (m_slots[i].state == SlotState::Free) return static_cast<int>(i);
    }
    const int count = static_cast<int>(m_slots.size());
    if (count < m_maxChannels) {
        // With a limit of 64, 8 channels grow to 16, 32 and 64; with a limit of 10, 8 grow to 10.
        const int grown = std::min(m_maxChannels, count * 2);
        if (growChannels(grown)) {
            m_slots.resize(static_cast<std::size_t>(grown));
            // The old size is the index of the first new slot, which is certainly free.
            return count;
        }
    }
    if (!m_reportedFull) {
        rt::log("[Sound] all " + std::to_string(count) + " channels are busy; a sound is dropped");
        // One line per busy spell: pump() clears the flag when it frees a channel.
        m_reportedFull = true;
    }
    return -1;
}

ChannelHandle ChannelSoundBackend::play(SoundId sound, double volume, int plays) {
    if (sound <= 0) return {};
    const int slot = freeSlot();
    if (slot < 0) return {};
    Slot& s = m_slots[static_cast<std::size_t>(slot)];
    s.volume = clampVolume(volume);
    std::string why;
    // On failure the slot stays Free and its generation is unchanged, so the next play can take
    // it.
    if (!startChannel(slot, sound, s.volume, std::max(1, plays), why)) {
        if (!m_reportedStartFailure) rt::log("[Sound] cannot play a sound: " + why);
        m_reportedStartFailure = true;
        return {};
    }
    // A success rearms the log, so each unbroken run of failed starts writes one line.
    m_reportedStartFailure = false;
    // The hook may already have queued the end of this play. That is harmless to the order, since
    // the queue is read in pump(), after the slot has become Playing.
    s.state = SlotState::Playing;
    // Raised before the handle is made, so a slot's first play has generation 1 and a handle to an
    // earlier play no longer matches.
    ++s.generation;
    return {slot, s.generation};
}

// Finds the slot a handle still refers to, or null when the handle is invalid, out of range, ended
// or from an earlier play. A stopped play whose end is pending is still found, so callers that
// need a running one check for Playing themselves.
const ChannelSoundBackend::Slot* ChannelSoundBackend::current(ChannelHandle channel) const {
    if (!channel.valid() || channel.slot >= static_cast<int>(m_slots.size())) return nullptr;
    const Slot& s = m_slots[static_cast<std::size_t>(channel.slot)];
    if (s.state == SlotState::Free || s.generation != channel.generation) return nullptr;
    return &s;
}

bool ChannelSoundBackend::stop(ChannelHandle channel) {
    const Slot* s = current(channel);
    if (s == nullptr || s->state != SlotState::Playing) return false;
    // Marked before the halt and not set to Free: the slot must stay reserved until pump()
    // delivers this end, or a new play there would be ended by it.
    m_slots[static_cast<std::size_t>(channel.slot)].state = SlotState::Stopping;
    haltChannel(channel.slot);
    return true;
}

bool ChannelSoundBackend::setVolume(ChannelHandle channel, double volume) {
    const Slot* s = current(channel);
    if (s == nullptr || s->state != SlotState::Playing) return false;
    Slot& slot = m_slots[static_cast<std::size_t>(channel.slot)];
    slot.volume = clampVolume(volume);
    applyChannelVolume(channel.slot, slot.volume);
    return true;
}

bool ChannelSoundBackend::isPlaying(ChannelHandle channel) const {
    const Slot* s = current(channel);
    return s != nullptr && s->state == SlotState::Playing;
}

double ChannelSoundBackend::volume(ChannelHandle channel) const {
    const Slot* s = current(channel);
    return s != nullptr ? s->volume : 0;
}

bool ChannelSoundBackend::playMusic(const std::string& path, double volume, int plays) {
    if (path.empty()) return false;
    // Running music is stopped before the new start is tried, so a failed start leaves no music.
    // An empty path returned earlier and leaves the running music alone.
    stopMusic();
    m_musicVolume = clampVolume(volume);
    std::string why;
    if (!startMusic(path, m_musicVolume, std::max(1, plays), why)) {
        rt::log("[Sound] cannot play music file " + path + (why.empty() ? "" : ": " + why));
        return false;
    }
    // Counted only on success, because a failed start will report no end to match it.
    ++m_musicStarted;
    return true;
}

bool ChannelSoundBackend::isMusicPlaying() const {
    // Example: stream 1 is halted and stream 2 starts before the end of 1 arrives, giving started
    // 2, ended 0, halted 1, so music plays. The late end makes ended 1, and 2 > 1 still holds. The
    // end of stream 2 makes it false.
    return m_musicStarted > m_musicEnded && m_musicHalted != m_musicStarted;
}

void ChannelSoundBackend::stopMusic() {
    if (!isMusicPlaying()) return;
    // Records the stream's number at once, so the music counts as stopped before its end is
    // delivered, and a second stop does nothing.
    m_musicHalted = m_musicStarted;
    haltMusic();
}

void ChannelSoundBackend::setMusicVolume(double volume) {
    m_musicVolume = clampVolume(volume);
    if (isMusicPlaying()) applyMusicVolume(m_musicVolume);
}

void ChannelSoundBackend::pump() {
    for (int slot : m_finished.drain()) {
        // Must come before the range check, which would throw away the music's -1 as a bad slot.
        if (slot == FinishedQueue::kMusic) {
            if (m_musicEnded < m_musicStarted) ++m_musicEnded;
            continue;
        }
        if (slot < 0 || slot >= static_cast<int>(m_slots.size())) continue;
        Slot& s = m_slots[static_cast<std::size_t>(slot)];
        if (s.state == SlotState::Free) continue;  // not a play of ours
        // Freed before the listener runs, so the listener already sees this play as over.
        s.state = SlotState::Free;
        m_reportedFull = false;
        const ChannelHandle ended{slot, s.generation};
        // The listener may start new plays, which may take this very slot
        // or grow the table, so `s` is not used past this point.
        if (m_listener) m_listener(ended);
    }
}

// --------------------------------------------------------- NullSoundBackend

NullSoundBackend::NullSoundBackend(Mode mode, int channels)
    : ChannelSoundBackend(channels, 64), m_mode(mode), m_sounding(static_cast<std::size_t>(std::max(1, channels))) {}

std::vector<NullSoundBackend::Call> NullSoundBackend::callsOf(Call::Kind kind) const {
    std::vector<Call> out;
    std::copy_if(m_calls.begin(), m_calls.end(), std::back_inserter(out),
                 [kind](const Call& c) { return c.kind == kind; });
    return out;
}

bool NullSoundBackend::loadFile(const std::string& path, SoundId id, std::string& why) {
    // Recorded before the outcome is known, so failed loads appear in the record too.
    m_calls.push_back({Call::Kind::Load, path, 0, 0, -1});
    if (std::find(m_unloadable.begin(), m_unloadable.end(), path) != m_unloadable.end()) {
        why = "not a sound file";
        return false;
    }
    m_paths[id] = path;
    return true;
}

bool NullSoundBackend::startChannel(int slot, SoundId sound, double volume, int plays, std::string&) {
    m_calls.push_back({Call::Kind::Play, m_paths[sound], volume, plays, slot});
    std::lock_guard<std::mutex> lock(m_audioMutex);
    if (m_mode == Mode::Silent) {
        // The queue's lock is taken inside the audio lock here and in the other reporting methods.
        // drain() holds the queue's lock alone, so the two cannot deadlock.
        finishedQueue().push(slot);  // nothing to hear: over at once
        return true;
    }
    m_sounding[static_cast<std::size_t>(slot)] = true;
    return true;
}

void NullSoundBackend::haltChannel(int slot) {
    m_calls.push_back({Call::Kind::Stop, {}, 0, 0, slot});
    std::lock_guard<std::mutex> lock(m_audioMutex);
    // The flag makes sure each play reports one end. If the audio thread finished the play first,
    // the flag is already false and the halt adds nothing.
    if (m_sounding[static_cast<std::size_t>(slot)]) {
        m_sounding[static_cast<std::size_t>(slot)] = false;
        finishedQueue().push(slot);
    }
}

void NullSoundBackend::finishFromAudioThread(int slot) {
    std::lock_guard<std::mutex> lock(m_audioMutex);
    // Checked under the lock, because growChannels may be resizing the vector on the loop thread.
    if (slot < 0 || slot >= static_cast<int>(m_sounding.size())) return;
    if (!m_sounding[static_cast<std::size_t>(slot)]) return;
    m_sounding[static_cast<std::size_t>(slot)] = false;
    finishedQueue().push(slot);
}

void NullSoundBackend::finishMusicFromAudioThread() {
    std::lock_guard<std::mutex> lock(m_audioMutex);
    if (!m_musicSounding) return;
    m_musicSounding = false;
    finishedQueue().push(FinishedQueue::kMusic);
}

void NullSoundBackend::applyChannelVolume(int slot, double volume) {
    m_calls.push_back({Call::Kind::SetVolume, {}, volume, 0, slot});
}

bool NullSoundBackend::growChannels(int count) {
    std::lock_guard<std::mutex> lock(m_audioMutex);
    m_sounding.resize(static_cast<std::size_t>(count), false);
    return true;
}

bool NullSoundBackend::startMusic(const std::string& path, double volume, int plays, std::string&) {
    m_calls.push_back({Call::Kind::PlayMusic, path, volume, plays, -1});
    std::lock_guard<std::mutex> lock(m_audioMutex);
    // Set in both modes: music goes on sounding until it is halted or finishMusicFromAudioThread
    // ends it.
    m_musicSounding = true;
    return true;
}

void NullSoundBackend::haltMusic() {
    m_calls.push_back({Call::Kind::StopMusic, {}, 0, 0, -1});
    std::lock_guard<std::mutex> lock(m_audioMutex);
    // Same rule as for channels: one end per stream, which the counting in pump() relies on.
    if (m_musicSounding) {
        m_musicSounding = false;
        finishedQueue().push(FinishedQueue::kMusic);
    }
}

void NullSoundBackend::applyMusicVolume(double volume) {
    m_calls.push_back({Call::Kind::SetMusicVolume, {}, volume, 0, -1});
}

}  // namespace ho
