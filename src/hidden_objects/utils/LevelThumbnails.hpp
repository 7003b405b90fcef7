#pragma once
// The level thumbnails (the "bg<i>" pictures of game/levelsThumbs.xml) are
// wanted only by the level pages, so they are decoded on their first use
// rather than before the first menu.

namespace rt {
class AssetManager;
}

namespace ho {

inline constexpr const char* LEVEL_THUMBNAILS_ATLAS = "game/levelsThumbs.xml";

// Loads the thumbnails into `assets` unless they are there already.
void ensureLevelThumbnails(rt::AssetManager* assets);

}  // namespace ho
