/*
 * Keeps a list of shared animatables and passes scaled time to them in the order they were added.
 * Each held object also keeps a raw pointer back to its jugglers, so add, detach and the
 * destructor must keep both sides in step. Callbacks may add, remove or even destroy the juggler
 * in mid-advance: removal therefore only empties a slot, and compact erases empty slots once no
 * advance is running.
 */
#include "runtime/Juggler.hpp"

#include "runtime/DelayedCall.hpp"
#include "runtime/Log.hpp"
#include "runtime/Tween.hpp"

#include <algorithm>
#include <utility>

namespace rt {

void IAnimatable::removeFromJugglers() {
    // A copy: every removal edits the list.
    const std::vector<Juggler*> jugglers = m_jugglers;
    for (Juggler* juggler : jugglers) juggler->remove(this);
}

std::uint32_t Juggler::s_nextId = 1;

Juggler::Juggler() : m_life(std::make_shared<const int>(0)) {}

Juggler::~Juggler() {
    // Objects may outlive the juggler through other owners, so their back pointers to it must go.
    for (Entry& entry : m_entries)
        if (entry.object) std::erase(entry.object->m_jugglers, this);
}

std::uint32_t Juggler::add(std::shared_ptr<IAnimatable> object) {
    if (!object || contains(object.get())) return 0;
    if (object.get() == this) {
        log("Juggler: a juggler cannot hold itself");
        return 0;
    }
    // The counter is shared by all jugglers and wraps to 0 after 4294967295.
    if (s_nextId == 0) s_nextId = 1;  // 0 means "no object"
    const std::uint32_t id = s_nextId++;
    // Must come before the move below, which leaves object null.
    object->m_jugglers.push_back(this);
    m_entries.push_back(Entry{std::move(object), id});
    return id;
}

void Juggler::detach(Entry& entry) {
    // The back link goes first, because the reset may destroy the object. The entry must not be
    // empty already.
    std::erase(entry.object->m_jugglers, this);
    // The slot stays until the running advance ends, so indices stay valid.
    entry.object.reset();
}

void Juggler::compact() {
    if (m_advanceDepth == 0) std::erase_if(m_entries, [](const Entry& e) { return !e.object; });
}

bool Juggler::remove(const IAnimatable* object) {
    if (object == nullptr) return false;
    for (Entry& entry : m_entries) {
        if (entry.object.get() == object) {
            detach(entry);
            compact();
            return true;
        }
    }
    return false;
}

bool Juggler::removeByID(std::uint32_t id) {
    if (id == 0) return false;
    for (Entry& entry : m_entries) {
        // An emptied slot keeps its id until compact, so the object is tested too.
        if (entry.object && entry.id == id) {
            detach(entry);
            compact();
            return true;
        }
    }
    return false;
}

bool Juggler::contains(const IAnimatable* object) const {
    // Without the null test, a null argument would match an emptied slot.
    return object != nullptr &&
           std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.object.get() == object; });
}

bool Juggler::containsID(std::uint32_t id) const {
    return id != 0 &&
           std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.object && e.id == id; });
}

std::size_t Juggler::objectCount() const {
    return static_cast<std::size_t>(
        std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return e.object != nullptr; }));
}

void Juggler::purge() {
    for (Entry& entry : m_entries)
        if (entry.object) detach(entry);
    compact();
}

namespace {
// Gives null for an emptied slot as well as for objects that are not tweens.
const Tween* asTween(const std::shared_ptr<IAnimatable>& object) { return dynamic_cast<const Tween*>(object.get()); }
}  // namespace

void Juggler::removeTweens(const void* target) {
    if (target == nullptr) return;
    for (Entry& entry : m_entries) {
        const Tween* tween = asTween(entry.object);
        if (tween != nullptr && tween->target() == target) detach(entry);
    }
    compact();
}

bool Juggler::containsTweens(const void* target) const {
    if (target == nullptr) return false;
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) {
        const Tween* tween = asTween(e.object);
        return tween != nullptr && tween->target() == target;
    });
}

std::uint32_t Juggler::tween(const void* target, double seconds, const std::function<void(Tween&)>& setup,
                             LifeToken targetLife) {
    auto tween = std::make_shared<Tween>(target, seconds, Transition::Linear, std::move(targetLife));
    // Runs before add, so the tween is fully configured before its first advance.
    if (setup) setup(*tween);
    return add(std::move(tween));
}

std::uint32_t Juggler::delayCall(std::function<void()> fn, double delaySeconds, LifeToken owner) {
    return add(std::make_shared<DelayedCall>(std::move(fn), delaySeconds, std::move(owner)));
}

std::uint32_t Juggler::repeatCall(std::function<void()> fn, double intervalSeconds, int repeatCount,
                                  LifeToken owner) {
    auto call = std::make_shared<DelayedCall>(std::move(fn), intervalSeconds, std::move(owner));
    call->setRepeatCount(repeatCount);
    return add(std::move(call));
}

void Juggler::advanceTime(double seconds) {
    const double scaled = seconds * m_timeScale;
    // Written as a negation so that NaN is rejected along with zero and negative time.
    if (!(scaled > 0.0)) return;
    m_elapsed += scaled;

    // Counts nested advances; skips the count when a callback destroyed the juggler.
    struct Depth {
        int& depth;
        LifeToken alive;
        Depth(int& d, LifeToken a) : depth(d), alive(std::move(a)) { ++depth; }
        ~Depth() {
            // depth refers to a member of the juggler, so it must not be touched once the juggler
            // is gone.
            if (!alive.expired()) --depth;
        }
        Depth(const Depth&) = delete;
        Depth& operator=(const Depth&) = delete;
    };
    // A local copy, since m_life itself dies with the juggler.
    const LifeToken alive = m_life;
    {
        const Depth depth(m_advanceDepth, alive);
        // Only the objects held now; anything added meanwhile waits for the next advance.
        const std::size_t count = m_entries.size();
        for (std::size_t i = 0; i < count; ++i) {
            // Copying the pointer keeps the object alive if it removes itself while advancing, and
            // indexing stays valid when an add reallocates the vector. With a time scale of 0.5,
            // 0.2 seconds reach the object as 0.1; a nested juggler then applies its own scale to
            // that.
            const std::shared_ptr<IAnimatable> object = m_entries[i].object;
            if (!object) continue;
            object->advanceTime(scaled);
            if (alive.expired()) return;
        }
    }
    // Placed after the inner block so that depth has already been counted down; in a nested
    // advance it is still above 0 and the outermost one erases the slots.
    compact();
}

}  // namespace rt
