#pragma once
// A process-wide slot for one platform role (the device log, the link
// opener, a store SDK, ...). Code asks Role<I>::get() and never knows which
// implementation answers: the platform's own (I::platformDefault()) unless
// something was installed, which is how tests put a recording fake in place
// and how a later service takes over a seam.
//
// A role interface I provides:
//     static std::shared_ptr<I> platformDefault();
// which on this platform either works (the device log writes to stderr) or
// reports the role as unsupported, so callers take their own failure path.

#include <memory>
#include <utility>

namespace wr {

template <class I>
class Role final {
public:
    Role() = delete;

    static I& get() {
        if (!slot()) slot() = I::platformDefault();
        return *slot();
    }
    // The same object, shared: for a caller that keeps it for its lifetime.
    static std::shared_ptr<I> shared() {
        get();
        return slot();
    }
    // Puts impl in place and answers what was there; an empty pointer
    // restores the platform default on the next get().
    static std::shared_ptr<I> install(std::shared_ptr<I> impl) { return std::exchange(slot(), std::move(impl)); }

private:
    static std::shared_ptr<I>& slot() {
        static std::shared_ptr<I> s;
        return s;
    }
};

// Installs an implementation for the lifetime of the object (tests).
template <class I>
class ScopedRole final {
public:
    explicit ScopedRole(std::shared_ptr<I> impl) : m_impl(impl), m_previous(Role<I>::install(std::move(impl))) {}
    ~ScopedRole() { Role<I>::install(std::move(m_previous)); }
    ScopedRole(const ScopedRole&) = delete;
    ScopedRole& operator=(const ScopedRole&) = delete;

    I& operator*() const { return *m_impl; }
    I* operator->() const { return m_impl.get(); }

private:
    std::shared_ptr<I> m_impl;
    std::shared_ptr<I> m_previous;
};

}  // namespace wr
