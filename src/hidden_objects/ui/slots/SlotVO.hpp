#pragma once
// One cell of a reel strip: its place in the strip and the symbol it shows.

#include <string>
#include <utility>

namespace ho {

struct SlotVO {
    SlotVO(int idx_, std::string id_, int min_, int mid_, int max_)
        : idx(idx_), id(std::move(id_)), min(min_), mid(mid_), max(max_) {}

    int idx;         // position in the strip, 0 at the top
    std::string id;  // the symbol's name
    int min;         // top of the cell within its strip
    int mid;         // min + int(cell height / 2)
    int max;         // min + cell height
};

}  // namespace ho
