/*
 * Turns one reel by moving two equal strips and snaps it to a cell at the end. A spin runs from
 * start, which draws the random extra travel, through one update per tick, to stop, which pays out
 * what is left of that travel, centres a cell and stores its name in midSlotID. Between calls the
 * strips stay exactly one strip height apart; every move shifts both by the same amount or wraps
 * one by two heights, and the midline lookup relies on that.
 */
#include "hidden_objects/ui/slots/Wheel.hpp"

#include "hidden_objects/ui/slots/SlotSymbols.hpp"
#include "runtime/Image.hpp"
#include "runtime/Random.hpp"

#include <algorithm>

namespace ho {

Wheel::Wheel(std::vector<std::string> slotsNames, int cellWid)
    : m_names(std::move(slotsNames)), m_cellHeight(std::max(1, cellWid)) {
    setTouchable(false);
    // The symbols are opaque cells: no blending needed.
    setBlendMode(rt::BlendMode::None);
    m_iconsInRow_nu = static_cast<int>(m_names.size());
    buildStrips();
    // On its own a reel sits at a random whole cell (plus a little); the
    // reel set then moves it to its starting place.
    const int cells = std::max(1, m_iconsInRow_nu);
    const int k = rt::random().nextInt(0, cells - 1);
    setStartingPos(m_cellHeight * k + 32);
}

Wheel::~Wheel() = default;

// The new strip is handed to this sprite, which owns it; the returned pointer is only a view and
// goes stale when the strip is removed.
rt::Sprite* Wheel::buildStrip() {
    auto strip = std::make_unique<rt::Sprite>();
    strip->setTouchable(false);
    for (int i = 0; i < m_iconsInRow_nu; ++i) {
        auto cell = std::make_unique<rt::Image>(slots::symbolTexture(m_names[static_cast<std::size_t>(i)]));
        cell->readjustSize(static_cast<float>(m_cellHeight), static_cast<float>(m_cellHeight));
        cell->setY(static_cast<float>(i * m_cellHeight));
        strip->add(std::move(cell));
    }
    return add(std::move(strip));
}

void Wheel::buildStrips() {
    if (m_strip1) removeChild(m_strip1);
    if (m_strip2) removeChild(m_strip2);
    m_strip1 = m_strip2 = nullptr;
    m_slots_arr.clear();
    for (int i = 0; i < m_iconsInRow_nu; ++i) {
        const int min = i * m_cellHeight;
        m_slots_arr.emplace_back(i, m_names[static_cast<std::size_t>(i)], min, min + m_cellHeight / 2,
                                 min + m_cellHeight);
    }
    m_stripHeight = m_cellHeight * m_iconsInRow_nu;
    m_strip1 = buildStrip();
    m_strip2 = buildStrip();
}

void Wheel::setCellsCount(int count) {
    m_iconsInRow_nu = std::clamp(count, 0, static_cast<int>(m_names.size()));
    // Read before the rebuild, which replaces the strip it comes from.
    const float y = m_strip1 ? m_strip1->y() : 0;
    buildStrips();
    setStartingPos(static_cast<int>(y));
}

void Wheel::setStartingPos(int pos) {
    if (!m_strip1 || !m_strip2) return;
    m_strip1->setY(static_cast<float>(pos));
    m_strip2->setY(static_cast<float>(pos - m_stripHeight));
}

void Wheel::resetPos() { setStartingPos(0); }

void Wheel::setMidpoint(int midPoint) { m_midPoint = midPoint; }

void Wheel::start(int plannedTicks) {
    m_stoped = false;
    // The strips are not moved here, so a spin carries on from the cell the last one left.
    m_extraTravel = m_stripHeight > 1 ? rt::random().nextInt(0, m_stripHeight - 1) : 0;
    m_extraDone = 0;
    m_plannedTicks = std::max(1, plannedTicks);
    m_ticksDone = 0;
}

void Wheel::moveStrips(int dy) {
    for (rt::Sprite* strip : {m_strip1, m_strip2}) {
        float y = strip->y() + static_cast<float>(dy);
        // With a strip height of 400, strips at 350 and -50 moved by 85 reach 435 and 35; the
        // first wraps to -365 and the two are again 400 apart. One wrap is enough while a step is
        // no longer than two strip heights.
        if (y >= static_cast<float>(m_stripHeight)) y -= static_cast<float>(2 * m_stripHeight);
        strip->setY(y);
    }
}

void Wheel::update() {
    if (m_stoped || !m_strip1 || !m_strip2 || m_stripHeight <= 0) return;
    // The extra travel is handed out evenly: after k of n ticks, k/n of it.
    m_ticksDone = std::min(m_ticksDone + 1, m_plannedTicks);
    // Counting from the running total keeps rounding from losing pixels: 7 extra pixels over 3
    // ticks give totals of 2, 4 and 7, so shares of 2, 2 and 3. Beyond the planned ticks the total
    // stands still and only speed remains. The 64-bit product avoids overflow.
    const int owed = static_cast<int>(static_cast<long long>(m_extraTravel) * m_ticksDone / m_plannedTicks);
    const int share = owed - m_extraDone;
    m_extraDone = owed;
    moveStrips(speed + share);
}

rt::Sprite* Wheel::stripAtMidline() const {
    const float mid = static_cast<float>(m_midPoint);
    const float top = m_strip1->y();
    const float bottom = top + static_cast<float>(m_stripHeight);
    // Callers check both strips for null first. If the midline falls exactly on the seam, the
    // second strip is taken, and its edge cell still matches because getSymbolAtMidPoint includes
    // both edges.
    return top < mid && bottom > mid ? m_strip1 : m_strip2;
}

const SlotVO* Wheel::getSymbolAtMidPoint() const {
    if (!m_strip1 || !m_strip2) return nullptr;
    const rt::Sprite* strip = stripAtMidline();
    const float mid = static_cast<float>(m_midPoint);
    for (const SlotVO& cell : m_slots_arr) {
        const float top = strip->y() + static_cast<float>(cell.min);
        const float bottom = strip->y() + static_cast<float>(cell.max);
        // On an edge shared by two cells the upper one wins, being first in the list.
        if (top <= mid && mid <= bottom) return &cell;
    }
    return nullptr;
}

void Wheel::stop() {
    if (m_stoped) return;
    m_stoped = true;
    if (!m_strip1 || !m_strip2) return;
    // A reel stopped before its planned last tick still travels its whole
    // extra distance.
    if (m_stripHeight > 0 && m_extraDone < m_extraTravel) moveStrips(m_extraTravel - m_extraDone);
    m_extraDone = m_extraTravel;
    const SlotVO* cell = getSymbolAtMidPoint();
    if (!cell) return;
    rt::Sprite* strip = stripAtMidline();
    // With the midline at 150, cells of 100 and the strip at -70, the cell from 200 to 300 is hit.
    // Its centre lies at 180, so both strips move by -30.
    const float delta = static_cast<float>(m_midPoint) - (strip->y() + static_cast<float>(cell->mid));
    m_strip1->setY(m_strip1->y() + delta);
    m_strip2->setY(m_strip2->y() + delta);
    midSlotID = cell->id;
}

}  // namespace ho
