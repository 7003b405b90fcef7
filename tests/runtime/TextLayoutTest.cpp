/*
 * Checks how text is split into lines, placed in a box and drawn to a surface, and how font roles,
 * files and bytes in memory become open fonts. Widths are mostly measured with the layout itself
 * instead of written down: a test takes its box from the width of a known phrase and compares the
 * lines with it. Drawn text is judged pixel by pixel from 32-bit rows with alpha in the top byte.
 * The font cache and its record of unreadable files last for the whole process, so the test that
 * counts those reports clears them first.
 */
#include "runtime/Fonts.hpp"
#include "runtime/Log.hpp"
#include "runtime/TextLayout.hpp"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <string>
#include <vector>

namespace {

rt::TextFormat format(int size = 20) {
    rt::TextFormat f;
    f.font = rt::Fonts::CORBEL;
    f.size = size;
    f.color = 0x336699;
    return f;
}

// No box is given, so nothing wraps and the result is the natural width of the text.
int measureOne(const std::string& s, const rt::TextFormat& f) { return rt::TextLayout(s, f).textWidth(); }

// The separator goes between lines only, so a wrapped text can be compared with its source.
std::string joined(const rt::TextLayout& t, const std::string& sep) {
    std::string out;
    for (std::size_t i = 0; i < t.lines().size(); ++i) out += (i ? sep : "") + t.lines()[i].text;
    return out;
}

TEST(TextLayoutTest, CountsCodePointsNotBytes) {
    struct Case {
        const char* text;
        std::size_t codePoints;
    };
    // Covers characters of one to four bytes: "h\xC3\xA9llo" has 6 bytes but 5 code points, and
    // the nine-byte text has 3.
    const Case cases[] = {{"", 0}, {"plain", 5}, {"h\xC3\xA9llo", 5}, {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 3},
                          {"\xF0\x9F\x8E\xB2!", 2}, {"\xEF\x80\x97", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(rt::TextLayout::countCodePoints(c.text), c.codePoints);
        EXPECT_EQ(rt::TextLayout(c.text, format()).codePointCount(), c.codePoints);
        // There is one more offset than there are code points, so "plain" gives 6.
        EXPECT_EQ(rt::TextLayout::codePointOffsets(c.text).size(), c.codePoints + 1);
    }
}

TEST(TextLayoutTest, WrapsAtSpacesWithinTheBoxWidth) {
    const rt::TextFormat f = format();
    // Just wide enough for three words; the 2 spare pixels are too few for a space and a fourth.
    const int box = measureOne("one two three", f) + 2;
    rt::TextLayout t("one two three four five six seven", f, box);
    ASSERT_GT(t.lineCount(), 1u);
    EXPECT_EQ(t.lines()[0].text, "one two three");
    for (const auto& line : t.lines()) {
        EXPECT_LE(line.width, box);
        EXPECT_FALSE(line.text.starts_with(" ")) << "spaces at a break are dropped";
        EXPECT_FALSE(line.text.ends_with(" "));
    }
    EXPECT_EQ(joined(t, " "), "one two three four five six seven");
    EXPECT_LE(t.textWidth(), box);
    // width() is the box that was asked for, while textWidth() is what the lines really take up.
    EXPECT_EQ(t.width(), box);

    rt::TextFormat noWrap = f;
    noWrap.wordWrap = false;
    EXPECT_EQ(rt::TextLayout("one two three four five six seven", noWrap, box).lineCount(), 1u);
}

TEST(TextLayoutTest, BreaksAWordLongerThanTheLineBetweenCodePoints) {
    const rt::TextFormat f = format();
    // The literal is split because a hex escape takes in every hex digit after it, and the a, b
    // and c that follow would be read as part of \xA9.
    const std::string word = "\xC3\xA9t\xC3\xA9" "abcdefghijklmnopqrstuvwxyz\xC3\xA9\xC3\xA9";
    const int box = measureOne("abcdefg", f);
    rt::TextLayout t("go " + word + " ok", f, box);
    ASSERT_GT(t.lineCount(), 3u);
    // The long word does not fit behind "go", so it starts on a new line before it is broken.
    EXPECT_EQ(t.lines()[0].text, "go");
    std::size_t cps = 0;
    std::string rebuilt;
    for (std::size_t i = 1; i < t.lineCount(); ++i) {
        const auto& line = t.lines()[i];
        EXPECT_LE(line.width, box);
        ASSERT_FALSE(line.text.empty());
        // Later bytes of a UTF-8 character have the top bits 10, so 0xA9 masked with 0xC0 gives
        // 0x80, while a first byte never does.
        EXPECT_NE(static_cast<unsigned char>(line.text[0]) & 0xC0, 0x80) << "no line starts inside a character";
        cps += line.codePoints;
        rebuilt += line.text;
    }
    // The lines are joined with nothing between them, so the space before "ok" must have survived:
    // " ok" shares a line with the last piece of the word.
    EXPECT_EQ(rebuilt, word + " ok");
    EXPECT_EQ(cps, rt::TextLayout::countCodePoints(word + " ok"));

    // A box narrower than one character still makes progress, one per line.
    rt::TextLayout tiny("abc", f, 1);
    // At least one character is taken per line even when none fits; otherwise the breaking would
    // never end.
    EXPECT_EQ(tiny.lineCount(), 3u);
}

TEST(TextLayoutTest, AHundredKilobyteRunWithoutSpacesBreaksQuickly) {
    // A pasted address, or a language written without spaces: one run of
    // 100 KB (mixed one- and three-byte characters) in a story-sized box.
    const rt::TextFormat f = format(18);
    // One round is 8 bytes and 6 characters, so the run has 12,800 rounds and no space to break
    // at.
    std::string run;
    while (run.size() < 100 * 1024) run += "moths\xE6\x97\xA5";
    const int box = 300;
    const auto started = std::chrono::steady_clock::now();
    rt::TextLayout t(run, f, box);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Breaking used to take time growing with the square of the run (37 s
    // here); linear breaking takes a fraction of a second.
    EXPECT_LT(seconds, 5.0);
    std::string rebuilt;
    for (const auto& line : t.lines()) {
        EXPECT_LE(line.width, box);
        rebuilt += line.text;
    }
    EXPECT_EQ(rebuilt, run);
    // Lines are filled, not cut short: each but the last takes about a box.
    ASSERT_GT(t.lineCount(), 2u);
    // A line from the middle is sure not to be the short last one. It must be over 260 wide, which
    // leaves room for the character that no longer fitted.
    EXPECT_GT(t.lines()[t.lineCount() / 2].width, box - 40);
}

TEST(TextLayoutTest, ExplicitLineBreaksKeepEmptyLines) {
    // \n, \r\n and a lone \r each count as one break, so the lines are "a", "b", an empty one and
    // "c".
    rt::TextLayout t("a\nb\r\n\rc", format());
    ASSERT_EQ(t.lineCount(), 4u);
    EXPECT_EQ(t.lines()[2].text, "");
    EXPECT_EQ(t.lines()[3].text, "c");
    // The empty line takes up as much height as the others.
    EXPECT_EQ(t.textHeight(), 4 * t.lineHeight());
}

TEST(TextLayoutTest, HorizontalAlignmentPlacesLinesAndPixels) {
    struct Case {
        rt::HAlign align;
        const char* name;
    };
    const Case cases[] = {{rt::HAlign::Left, "left"}, {rt::HAlign::Center, "center"}, {rt::HAlign::Right, "right"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rt::TextFormat f = format();
        f.align = rt::parseHAlign(c.name);
        EXPECT_EQ(f.align, c.align);
        rt::TextLayout t("Hint", f, 200, 40);
        const auto& line = t.lines().at(0);
        const int expected = c.align == rt::HAlign::Left ? 0 : c.align == rt::HAlign::Center ? (200 - line.width) / 2 : 200 - line.width;
        EXPECT_EQ(line.x, expected);

        rt::SurfacePtr s = t.render();
        ASSERT_EQ(s->w, 200);
        ASSERT_EQ(s->h, 40);
        // Both start outside the surface, so the first drawn pixel replaces them, and a maxX still
        // at -1 means that nothing was drawn.
        int minX = 1000, maxX = -1;
        for (int y = 0; y < s->h; ++y) {
            const Uint32* row = rt::argb::row(s.get(), y);
            for (int x = 0; x < s->w; ++x)
                if ((row[x] >> 24) > 0) minX = std::min(minX, x), maxX = std::max(maxX, x);
        }
        ASSERT_GE(maxX, 0) << "something was drawn";
        // The ink of a glyph can reach slightly past its measured width, hence 2 pixels of slack
        // on both sides.
        EXPECT_GE(minX, line.x - 2);
        EXPECT_LE(maxX, line.x + line.width + 2);
    }
}

TEST(TextLayoutTest, VerticalAlignmentAndLeading) {
    rt::TextFormat f = format();
    f.leading = 10;
    rt::TextLayout three("a\nb\nc", f);
    const int lh = three.lineHeight();
    // Leading is added between lines and not after the last: three lines have two gaps of 10.
    EXPECT_EQ(three.textHeight(), 3 * lh + 20);
    EXPECT_EQ(three.lines()[1].y - three.lines()[0].y, lh + 10);

    // At size 20 this is -8, so the second line starts 8 pixels less than a line height down and
    // overlaps the first.
    f.leading = -0.4 * f.size;  // tight lines, as for hyphenated names
    rt::TextLayout tight("a\nb", f);
    EXPECT_EQ(tight.lines()[1].y, lh - 8);

    f.leading = 0;
    // The box is 100 high, so the free space is 100 minus one line height, put below, halved or
    // put above.
    const std::pair<rt::VAlign, int> cases[] = {
        {rt::VAlign::Top, 0}, {rt::VAlign::Center, (100 - lh) / 2}, {rt::VAlign::Bottom, 100 - lh}};
    for (auto [valign, y] : cases) {
        f.verticalAlign = valign;
        rt::TextLayout t("Score", f, 120, 100);
        EXPECT_EQ(t.lines()[0].y, y);
    }
    EXPECT_EQ(rt::parseVAlign("bottom"), rt::VAlign::Bottom);
    EXPECT_EQ(rt::parseVAlign("center"), rt::VAlign::Center);
}

TEST(TextLayoutTest, LetterSpacingBoldAndAutoSize) {
    rt::TextFormat f = format();
    const int plain = measureOne("spaced", f);
    f.letterSpacing = 3;
    rt::TextLayout spaced("spaced", f);
    // Six letters have five gaps of 3, which makes 15; no spacing follows the last letter.
    EXPECT_EQ(spaced.textWidth(), plain + 15);
    EXPECT_EQ(spaced.width(), spaced.textWidth()) << "a box without width sizes itself";
    EXPECT_EQ(spaced.height(), spaced.lineHeight());
    rt::SurfacePtr s = spaced.render();
    EXPECT_EQ(s->w, spaced.width());

    rt::TextFormat b = format();
    b.bold = true;
    EXPECT_GT(measureOne("Bold caption", b), measureOne("Bold caption", format()));
    // A face without a bold file is emboldened by the rasteriser.
    b.font = rt::Fonts::HARLOW;
    rt::TextFormat h = b;
    h.bold = false;
    // Only "at least as wide" is asked here, because thickening the strokes need not widen the
    // letters' advance.
    EXPECT_GE(measureOne("1234", b), measureOne("1234", h));
}

TEST(TextLayoutTest, RendersInTheFormatColour) {
    rt::TextFormat f = format(32);
    f.color = 0xFF8000;
    rt::TextLayout t("M", f);
    rt::SurfacePtr s = t.render();
    int solid = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            const Uint32 p = rt::argb::row(s.get(), y)[x];
            // Only fully opaque pixels are compared; the smoothed edges are left out, and the
            // count below makes sure that enough remain.
            if ((p >> 24) == 255) {
                ++solid;
                EXPECT_EQ(p & 0xFFFFFF, 0xFF8000u);
            }
        }
    EXPECT_GT(solid, 20);
}

TEST(FontsTest, EveryRoleResolvesToAnExistingFile) {
    // Besides the known roles the list has a family name and a path with no file behind it, and
    // these must still lead to a usable font.
    const char* roles[] = {rt::Fonts::FONT_AWESOME, rt::Fonts::CORBEL, rt::Fonts::HARLOW, rt::Fonts::GABRIOLA,
                           rt::Fonts::COOPER_BLACK, rt::Fonts::MAIN_MENU, "Verdana", "", "/no/such/font.ttf"};
    for (const char* role : roles) {
        for (bool bold : {false, true}) {
            SCOPED_TRACE(std::string(role) + (bold ? " bold" : ""));
            const std::string p = rt::Fonts::path(role, bold);
            ASSERT_FALSE(p.empty());
            EXPECT_TRUE(std::filesystem::is_regular_file(p)) << p;
            // An existing file is not enough: it has to open as a font as well.
            EXPECT_NE(rt::Fonts::get(p, 14), nullptr);
        }
    }
    EXPECT_EQ(rt::Fonts::path("/no/such/font.ttf"), rt::Fonts::fallbackPath());
    // This role has a bold file of its own, so asking for bold changes the path and not just the
    // style.
    EXPECT_NE(rt::Fonts::path(rt::Fonts::CORBEL, true), rt::Fonts::path(rt::Fonts::CORBEL, false));
    // A font file given by path is used as it is.
    const std::string dejavu = rt::Fonts::fallbackPath(true);
    EXPECT_EQ(rt::Fonts::path(dejavu), dejavu);
}

TEST(FontsTest, IconFontHasTheIconCodePoints) {
    TTF_Font* icons = rt::Fonts::get(rt::Fonts::path(rt::Fonts::FONT_AWESOME), 24);
    ASSERT_NE(icons, nullptr);
    // Asks the opened font for each icon, so an icon font that lacks one fails with its code point
    // printed in hex.
    for (Uint32 cp : {0xF013u, 0xF057u, 0xF104u, 0xF105u, 0xF0C9u, 0xF137u, 0xF138u, 0xF111u, 0xF10Cu, 0xF05Bu, 0xF065u})
        EXPECT_TRUE(TTF_GlyphIsProvided32(icons, cp)) << std::hex << cp;
}

TEST(FontsTest, CacheSharesFontsAndFallsBackForUnreadableFiles) {
    // An unreadable file is reported once a run: start without that.
    rt::Fonts::clearCache();
    const std::string p = rt::Fonts::path(rt::Fonts::CORBEL);
    // Path, size and style together pick the cached font: the same three give the same pointer,
    // while another size or bold gives its own.
    EXPECT_EQ(rt::Fonts::get(p, 18), rt::Fonts::get(p, 18));
    EXPECT_NE(rt::Fonts::get(p, 18), rt::Fonts::get(p, 19));
    EXPECT_NE(rt::Fonts::get(p, 18), rt::Fonts::get(p, 18, TTF_STYLE_BOLD));

    std::vector<std::string> logged;
    rt::ScopedLogSink sink([&](const std::string& l) { logged.push_back(l); });
    // The file exists but holds XML, so the lookup finds it and only opening it as a font fails.
    const std::string notAFont = std::string(CM_TEST_DATA_DIR) + "/assets/pack/ui/config.xml";
    // The very font cached for the fallback path is handed out, not a second copy of it.
    EXPECT_EQ(rt::Fonts::get(notAFont, 18), rt::Fonts::get(rt::Fonts::fallbackPath(), 18));
    EXPECT_NE(rt::Fonts::get(notAFont, 18), nullptr);
    // The bad file was asked for twice above, so a single line shows that the failure is
    // remembered.
    EXPECT_EQ(logged.size(), 1u) << "reported once";
}

}  // namespace

TEST(TextLayoutTest, AFamilyRegisteredFromMemoryDrawsWithThoseBytes) {
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", std::ios::binary);
    ASSERT_TRUE(in) << "fonts-dejavu-core is needed";
    // Stream buffer iterators copy the raw bytes; formatted reading would skip those that look
    // like white space.
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(rt::Fonts::familyNameOf(bytes), "DejaVu Serif");

    std::vector<std::string> lines;
    rt::ScopedLogSink sink([&](const std::string& l) { lines.push_back(l); });
    // Data that is no font is refused with one log line, and the name is still free for the real
    // bytes below.
    EXPECT_FALSE(rt::Fonts::registerFamilyData("Memory Test Face", "not a font"));
    EXPECT_EQ(lines.size(), 1u);
    ASSERT_TRUE(rt::Fonts::registerFamilyData("Memory Test Face", bytes));
    rt::TextFormat f = format();
    f.font = "Memory Test Face";
    const rt::TextLayout fromMemory("Quill", f);
    f.font = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
    const rt::TextLayout fromFile("Quill", f);
    ASSERT_TRUE(fromMemory.valid());
    // Equal widths show that the registered bytes were used, since the same font is loaded from
    // its file for comparison.
    EXPECT_EQ(fromMemory.textWidth(), fromFile.textWidth());
    EXPECT_NE(rt::Fonts::path("Memory Test Face"), rt::Fonts::fallbackPath());
    // Registered families are shared by the whole process, so the name is taken out again for
    // later tests.
    rt::Fonts::unregisterFamily("Memory Test Face");
}

TEST(TextLayoutTest, OutlinedTextRingsEveryGlyphInTheOutlineColour) {
    rt::TextFormat f;
    f.font = rt::Fonts::MAIN_MENU;
    f.size = 40;
    f.color = 0xFFFFFF;
    rt::TextLayout text("Play", f);
    const rt::SurfacePtr plain = text.render();
    const int ring = 3;
    const rt::SurfacePtr outlined = text.renderOutlined(ring, 0x000000);
    // The outline needs room on both sides, so a ring of 3 makes the surface 6 wider and 6 higher.
    ASSERT_EQ(outlined->w, plain->w + 2 * ring);
    ASSERT_EQ(outlined->h, plain->h + 2 * ring);
    int whiteInPlain = 0, whiteKept = 0, ringPixels = 0, ringNearText = 0;
    for (int y = 0; y < plain->h; ++y)
        for (int x = 0; x < plain->w; ++x) {
            const Uint32 p = rt::argb::row(plain.get(), y)[x];
            if ((p >> 24) < 250) continue;
            // Counts the nearly opaque pixels of the plain text, the ones that should still be
            // white with the outline around them.
            ++whiteInPlain;
            // The text sits `ring` pixels in, unchanged in colour.
            const Uint32 o = rt::argb::row(outlined.get(), y + ring)[x + ring];
            // The low byte is blue. It is enough to tell the white text from the black outline, as
            // no other colour is used.
            whiteKept += (o >> 24) >= 250 && (o & 0xFF) >= 250;
        }
    for (int y = 0; y < outlined->h; ++y)
        for (int x = 0; x < outlined->w; ++x) {
            const Uint32 o = rt::argb::row(outlined.get(), y)[x];
            // Leaves the dark, nearly opaque pixels, which belong to the outline.
            if ((o >> 24) < 250 || (o & 0xFF) > 5) continue;
            ++ringPixels;
            // Every dark opaque pixel lies within the ring's reach of the text.
            bool near = false;
            // Searches one pixel further than the ring, which allows for its smoothed edge, and
            // stops at the first hit.
            for (int dy = -ring - 1; dy <= ring + 1 && !near; ++dy)
                for (int dx = -ring - 1; dx <= ring + 1 && !near; ++dx) {
                    // Turns a place in the outlined picture into one in the plain picture: (3, 3)
                    // there is (0, 0) here.
                    const int px = x - ring + dx, py = y - ring + dy;
                    // A pixel in the outer border has neighbours beyond the plain picture, and
                    // those must not be read.
                    if (px < 0 || py < 0 || px >= plain->w || py >= plain->h) continue;
                    near = (rt::argb::row(plain.get(), py)[px] >> 24) > 0;
                }
            ringNearText += near;
        }
    ASSERT_GT(whiteInPlain, 100);
    // Up to 5 percent may be lost where smoothed edges blend with the outline.
    EXPECT_GE(whiteKept, whiteInPlain * 95 / 100);
    EXPECT_GT(ringPixels, whiteInPlain / 4);
    // Holds only if every outline pixel had text nearby, so a stray dark spot anywhere fails the
    // test.
    EXPECT_EQ(ringNearText, ringPixels);
    // Without an outline the picture is the plain text's.
    const rt::SurfacePtr none = text.renderOutlined(0, 0x000000);
    EXPECT_EQ(none->w, plain->w);
}

// Sizes of one font file opened from the bytes read once measure as the
// file opened on its own does, and stay usable as the others close.
TEST(TextLayoutTest, SizesOpenedFromSharedFileBytesMatchTheFile) {
    const std::string path = rt::Fonts::fallbackPath(true);
    // The test calls SDL_ttf directly, so the library has to be running. It is started here only
    // if nothing has done so yet.
    ASSERT_TRUE(TTF_WasInit() || TTF_Init() == 0);
    std::vector<TTF_Font*> shared;
    for (int size : {39, 33, 27}) {
        TTF_Font* own = TTF_OpenFont(path.c_str(), size);
        // openFont hands over a font that the caller must close, unlike get(), whose fonts stay in
        // the cache.
        TTF_Font* viaBytes = rt::Fonts::openFont(path, size);
        ASSERT_NE(own, nullptr);
        ASSERT_NE(viaBytes, nullptr);
        int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
        TTF_SizeUTF8(own, "Strawberry Jam", &w1, &h1);
        TTF_SizeUTF8(viaBytes, "Strawberry Jam", &w2, &h2);
        EXPECT_EQ(w1, w2);
        EXPECT_EQ(h1, h2);
        // The separately opened font is closed at once; the shared ones stay open together until
        // the loop is done.
        TTF_CloseFont(own);
        shared.push_back(viaBytes);
    }
    // Closing two of the three must not free the bytes that the last one still reads its glyphs
    // from.
    TTF_CloseFont(shared[0]);
    TTF_CloseFont(shared[1]);
    int w = 0, h = 0;
    // SDL_ttf returns 0 for success. The text is a new one, so it needs letters that were not
    // measured before.
    EXPECT_EQ(TTF_SizeUTF8(shared[2], "still open", &w, &h), 0);
    EXPECT_GT(w, 0);
    TTF_CloseFont(shared[2]);
}
