#pragma once
// Texture atlases in the GPU engine's XML format:
//
//   <TextureAtlas imagePath="sheet.png">
//     <SubTexture name="star" x="0" y="0" width="32" height="30"
//                 frameX="-2" frameY="-1" frameWidth="36" frameHeight="32"/>
//   </TextureAtlas>
//
// Each sub-texture becomes an rt::Texture region of the sheet. The optional
// frame describes a trimmed picture: the region is drawn at (-frameX, -frameY)
// inside a frameWidth x frameHeight box, which is exactly how rt::Texture
// keeps its frame, so the frame attributes are stored unchanged as
// {frameX, frameY, frameWidth, frameHeight}. A frame with a zero or missing
// width or height means "untrimmed".
//
// Entries that cannot be used (empty name, a missing or non-numeric
// coordinate, a region that is empty or reaches outside the sheet) are
// skipped with one log line each; the rest of the atlas still loads.

#include "runtime/Texture.hpp"

#include <pugixml.hpp>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class TextureAtlas final {
public:
    // Parses the atlas element `root` (a <TextureAtlas> node, or a document
    // whose first element is one) over `texture`. `source` names the atlas in
    // log lines.
    TextureAtlas(TexturePtr texture, const pugi::xml_node& root, std::string source = "atlas");
    // Parses XML text; a malformed document gives an empty atlas and a log line.
    static TextureAtlas fromString(TexturePtr texture, std::string_view xmlText, std::string source = "atlas");
    // An atlas whose every sub-texture name shows `placeholder`, for a sheet
    // that could not be loaded: screens asking for its pictures still get a
    // visible stand-in.
    static TextureAtlas withPlaceholder(TexturePtr placeholder, const pugi::xml_node& root,
                                        std::string source = "atlas");

    // True when `node` (a document or element) is a TextureAtlas root.
    static bool isAtlasXml(const pugi::xml_node& node);
    // The imagePath attribute of an atlas root ("" when absent).
    static std::string imagePath(const pugi::xml_node& node);
    // The sheet size the usable sub-textures of an atlas reach (largest
    // x + width, y + height), read with the same checks as the atlas itself:
    // entries it would skip do not count. Silent: reading the atlas itself
    // logs its bad entries.
    static SDL_Point extents(const pugi::xml_node& root, const std::string& source = "atlas");
    // The regions of the usable sub-textures, by name, for a sheet of
    // sheetW x sheetH, as the atlas reads them (same checks; silent), for
    // code that cuts the pictures out of the sheet itself.
    static std::map<std::string, SDL_Rect> regions(const pugi::xml_node& root, int sheetW, int sheetH,
                                                   const std::string& source = "atlas");

    // nullptr when there is no such sub-texture.
    TexturePtr getTexture(const std::string& name) const;
    // All sub-textures whose names start with `prefix`, sorted by name.
    std::vector<TexturePtr> getTextures(std::string_view prefix = {}) const;
    std::vector<std::string> getNames(std::string_view prefix = {}) const;
    bool hasTexture(const std::string& name) const;
    // True for a sub-texture stored turned by 90 degrees in the sheet. Such
    // regions are kept as they lie in the sheet; drawing them upright is the
    // renderer's business.
    bool isRotated(const std::string& name) const;

    const TexturePtr& texture() const { return m_texture; }
    std::size_t size() const { return m_regions.size(); }
    bool empty() const { return m_regions.empty(); }

private:
    TextureAtlas(TexturePtr texture, std::string source) : m_texture(std::move(texture)), m_source(std::move(source)) {}
    void parse(const pugi::xml_node& root, bool placeholderMode);

    struct Region {
        TexturePtr texture;
        bool rotated = false;
    };
    TexturePtr m_texture;
    std::string m_source;
    std::map<std::string, Region, std::less<>> m_regions;
};

}  // namespace rt
