/*
 * Loads the thumbnail atlas only when a manager is given that cannot already find its texture
 * atlas.
 */
#include "hidden_objects/utils/LevelThumbnails.hpp"

#include "runtime/AssetManager.hpp"

namespace ho {

void ensureLevelThumbnails(rt::AssetManager* assets) {
    if (!assets || assets->getTextureAtlas(rt::AssetManager::assetName(LEVEL_THUMBNAILS_ATLAS))) return;
    assets->loadNow(LEVEL_THUMBNAILS_ATLAS);
}

}  // namespace ho
