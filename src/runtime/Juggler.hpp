#pragma once
// The animation clock in seconds: a juggler advances every animatable object
// it holds (tweens, delayed calls, other jugglers) by the time that passed.
//
// Rules during advanceTime:
// - Objects added while the juggler advances start on its next advance.
// - Objects removed while it advances are not advanced any further.
// - Finished tweens and delayed calls take themselves out before their
//   completion callback runs, so the callback may re-add or restart them.

#include "runtime/Clock.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace rt {

class Juggler;
class Tween;

class IAnimatable : public std::enable_shared_from_this<IAnimatable> {
public:
    virtual ~IAnimatable() = default;
    virtual void advanceTime(double seconds) = 0;

protected:
    IAnimatable() = default;
    IAnimatable(const IAnimatable&) = delete;
    IAnimatable& operator=(const IAnimatable&) = delete;

    // Takes this object out of every juggler that holds it.
    void removeFromJugglers();
    // Whether any juggler holds this object now.
    bool isInJuggler() const { return !m_jugglers.empty(); }

private:
    friend class Juggler;
    std::vector<Juggler*> m_jugglers;
};

class Juggler final : public IAnimatable {
public:
    Juggler();
    ~Juggler() override;

    // Returns the object's id, or 0 when it is null or already held here.
    std::uint32_t add(std::shared_ptr<IAnimatable> object);
    // Return true when the object was held and is now removed.
    bool remove(const IAnimatable* object);
    bool remove(const std::shared_ptr<IAnimatable>& object) { return remove(object.get()); }
    bool removeByID(std::uint32_t id);
    bool contains(const IAnimatable* object) const;
    bool contains(const std::shared_ptr<IAnimatable>& object) const { return contains(object.get()); }
    bool containsID(std::uint32_t id) const;
    // Removes every object at once.
    void purge();

    // Tweens by target: the target is the key given to the tween.
    void removeTweens(const void* target);
    bool containsTweens(const void* target) const;

    // Builds a tween of `target` over `seconds`, lets `setup` add its properties
    // and options, and starts it. Returns its id.
    std::uint32_t tween(const void* target, double seconds, const std::function<void(Tween&)>& setup,
                        LifeToken targetLife = {});
    // Calls `fn` once after `delaySeconds`. A call whose owner died is dropped.
    std::uint32_t delayCall(std::function<void()> fn, double delaySeconds, LifeToken owner = {});
    // Calls `fn` every `intervalSeconds`, `repeatCount` times (0 = until removed).
    std::uint32_t repeatCall(std::function<void()> fn, double intervalSeconds, int repeatCount = 0,
                             LifeToken owner = {});

    void advanceTime(double seconds) override;

    // Seconds this juggler has advanced in all (after scaling).
    double elapsedTime() const { return m_elapsed; }
    // Multiplies every advance; 0 pauses the juggler.
    double timeScale() const { return m_timeScale; }
    void setTimeScale(double scale) { m_timeScale = scale > 0.0 ? scale : 0.0; }
    std::size_t objectCount() const;

private:
    struct Entry {
        std::shared_ptr<IAnimatable> object;  // null once removed
        std::uint32_t id = 0;
    };

    void detach(Entry& entry);
    void compact();

    std::vector<Entry> m_entries;
    double m_elapsed = 0.0;
    double m_timeScale = 1.0;
    int m_advanceDepth = 0;
    std::shared_ptr<const int> m_life;
    static std::uint32_t s_nextId;
};

}  // namespace rt
