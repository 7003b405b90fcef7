#pragma once
// One reel of the slot machine: two identical strips of symbol cells, one
// above the other, that move down together while the reel turns. A strip
// that passes the bottom of its run jumps up by two strip heights, so the
// pair always covers the midline without a gap. Stopping snaps the cell
// that spans the midline onto it.
//
// The ticker is exact, so a fixed speed over a fixed time would bring every
// spin back to the cell it left. Each spin therefore adds a uniformly random
// extra travel of 0 to one strip height less one pixel, spread over the
// ticks the reel is expected to turn; whatever is still owed when it stops
// is added before the snap, so the cell it lands on is uniform whatever the
// real number of ticks was.

#include "hidden_objects/ui/slots/SlotVO.hpp"
#include "runtime/DisplayObjectContainer.hpp"

#include <string>
#include <vector>

namespace ho {

class Wheel final : public rt::Sprite {
public:
    // `slotsNames` in this reel's order; cells are `cellWid` square.
    Wheel(std::vector<std::string> slotsNames, int cellWid);
    ~Wheel() override;
    std::string qualifiedClassName() const override { return "hidden_objects.ui.slots.Wheel"; }

    static constexpr int DEFAULT_TURN_TICKS = 50;

    // Pixels both strips move per tick, at every screen scale (plus this
    // spin's share of its extra travel).
    int speed = 85;
    // The symbol the last stop left on the midline.
    std::string midSlotID;

    // First strip at `pos`, second one strip height above it.
    void setStartingPos(int pos);
    void setMidpoint(int midPoint);
    // Starts a spin expected to last `plannedTicks` ticks.
    void start(int plannedTicks = DEFAULT_TURN_TICKS);
    // One tick of the turning reel; a stopped reel stays put.
    void update();
    // Snaps the cell that spans the midline onto it and records its symbol.
    void stop();
    // The cell on the midline now (null when no cell spans it).
    const SlotVO* getSymbolAtMidPoint() const;
    // First strip at y 0, second one strip height above.
    void resetPos();
    // Builds both strips again with `count` cells (at most one per name).
    void setCellsCount(int count);

    bool stopped() const { return m_stoped; }
    // This spin's random extra travel and how much of it has been covered.
    int extraTravel() const { return m_extraTravel; }
    int extraTravelled() const { return m_extraDone; }
    int iconsInRow() const { return m_iconsInRow_nu; }
    int cellHeight() const { return m_cellHeight; }
    int stripHeight() const { return m_stripHeight; }
    int midPoint() const { return m_midPoint; }
    const std::vector<SlotVO>& slots() const { return m_slots_arr; }
    const std::vector<std::string>& names() const { return m_names; }
    rt::Sprite* strip1() const { return m_strip1; }
    rt::Sprite* strip2() const { return m_strip2; }

private:
    void buildStrips();
    rt::Sprite* buildStrip();
    // Which strip spans the midline: the first when its top lies above it
    // and its bottom below it, else the second.
    rt::Sprite* stripAtMidline() const;
    void moveStrips(int dy);

    std::vector<std::string> m_names;
    int m_iconsInRow_nu = 0;
    int m_cellHeight = 0;
    int m_stripHeight = 0;
    int m_midPoint = 0;
    rt::Sprite* m_strip1 = nullptr;
    rt::Sprite* m_strip2 = nullptr;
    bool m_stoped = false;
    std::vector<SlotVO> m_slots_arr;
    int m_extraTravel = 0;
    int m_extraDone = 0;
    int m_plannedTicks = 1;
    int m_ticksDone = 0;
};

}  // namespace ho
