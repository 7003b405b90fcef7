/*
 * Defines the table of named colours as shared Color objects and offers it in two parallel views,
 * a wheel and a list of names. HO_BASIC_COLORS drives both views as well as the declarations in
 * the class, so one order holds throughout: entry i of a fresh wheel is the colour called
 * names()[i]. The channel values stand apart from that list, one definition per name below. These
 * definitions run during static initialisation, so code that runs before this file's statics are
 * set up finds null pointers in the constants. The wheel hands out the constants themselves, so
 * brightening it, for example, alters the named colours too.
 */
#include "hidden_objects/utils/ColorHarmony.hpp"

namespace ho {

namespace {
// Each call allocates a separate Color, so two names with equal channels are still two objects and
// changing one leaves the other alone.
ColorPtr rgb(int r, int g, int b) { return std::make_shared<Color>(r, g, b); }
}  // namespace

// The web's named colours with their published channels, except CYAN,
// which is the game's own cyan (the keyword's value is AQUA), and the
// game's BARK and TRANSPARENT (an opaque black).
const ColorPtr BasicColors::LIGHTPINK = rgb(255, 182, 193);
// The const fixes which object the name points to, not the channels of that object: the pointer
// cannot be reseated, but the Color behind it can still be changed through it.
const ColorPtr BasicColors::PINK = rgb(255, 192, 203);
const ColorPtr BasicColors::CRIMSON = rgb(220, 20, 60);
const ColorPtr BasicColors::LAVENDERBLUSH = rgb(255, 240, 245);
const ColorPtr BasicColors::PALEVIOLETRED = rgb(219, 112, 147);
const ColorPtr BasicColors::HOTPINK = rgb(255, 105, 180);
const ColorPtr BasicColors::DEEPPINK = rgb(255, 20, 147);
const ColorPtr BasicColors::MEDIUMVIOLETRED = rgb(199, 21, 133);
const ColorPtr BasicColors::ORCHID = rgb(218, 112, 214);
const ColorPtr BasicColors::THISTLE = rgb(216, 191, 216);
const ColorPtr BasicColors::PLUM = rgb(221, 160, 221);
const ColorPtr BasicColors::VIOLET = rgb(238, 130, 238);
const ColorPtr BasicColors::FUCHSIA = rgb(255, 0, 255);
const ColorPtr BasicColors::DARKMAGENTA = rgb(139, 0, 139);
const ColorPtr BasicColors::PURPLE = rgb(128, 0, 128);
const ColorPtr BasicColors::MEDIUMORCHID = rgb(186, 85, 211);
const ColorPtr BasicColors::DARKVIOLET = rgb(148, 0, 211);
const ColorPtr BasicColors::DARKORCHID = rgb(153, 50, 204);
const ColorPtr BasicColors::INDIGO = rgb(75, 0, 130);
const ColorPtr BasicColors::BLUEVIOLET = rgb(138, 43, 226);
const ColorPtr BasicColors::MEDIUMPURPLE = rgb(147, 112, 219);
const ColorPtr BasicColors::MEDIUMSLATEBLUE = rgb(123, 104, 238);
const ColorPtr BasicColors::SLATEBLUE = rgb(106, 90, 205);
const ColorPtr BasicColors::DARKSLATEBLUE = rgb(72, 61, 139);
const ColorPtr BasicColors::GHOSTWHITE = rgb(248, 248, 255);
const ColorPtr BasicColors::LAVENDER = rgb(230, 230, 250);
const ColorPtr BasicColors::BLUE = rgb(0, 0, 255);
const ColorPtr BasicColors::MEDIUMBLUE = rgb(0, 0, 205);
const ColorPtr BasicColors::DARKBLUE = rgb(0, 0, 139);
const ColorPtr BasicColors::NAVY = rgb(0, 0, 128);
const ColorPtr BasicColors::MIDNIGHTBLUE = rgb(25, 25, 112);
const ColorPtr BasicColors::ROYALBLUE = rgb(65, 105, 225);
const ColorPtr BasicColors::CORNFLOWERBLUE = rgb(100, 149, 237);
const ColorPtr BasicColors::LIGHTSTEELBLUE = rgb(176, 196, 222);
const ColorPtr BasicColors::LIGHTSLATEGRAY = rgb(119, 136, 153);
const ColorPtr BasicColors::SLATEGRAY = rgb(112, 128, 144);
const ColorPtr BasicColors::DODGERBLUE = rgb(30, 144, 255);
const ColorPtr BasicColors::ALICEBLUE = rgb(240, 248, 255);
const ColorPtr BasicColors::STEELBLUE = rgb(70, 130, 180);
const ColorPtr BasicColors::LIGHTSKYBLUE = rgb(135, 206, 250);
const ColorPtr BasicColors::SKYBLUE = rgb(135, 206, 235);
const ColorPtr BasicColors::DEEPSKYBLUE = rgb(0, 191, 255);
const ColorPtr BasicColors::LIGHTBLUE = rgb(173, 216, 230);
const ColorPtr BasicColors::POWDERBLUE = rgb(176, 224, 230);
const ColorPtr BasicColors::CADETBLUE = rgb(95, 158, 160);
const ColorPtr BasicColors::DARKTURQUOISE = rgb(0, 206, 209);
const ColorPtr BasicColors::AZURE = rgb(240, 255, 255);
const ColorPtr BasicColors::LIGHTCYAN = rgb(224, 255, 255);
const ColorPtr BasicColors::PALETURQUOISE = rgb(175, 238, 238);
// The full-strength cyan of the web, 0x00FFFF. A lookup by these channels finds AQUA, not CYAN,
// which is 0x00ADF0.
const ColorPtr BasicColors::AQUA = rgb(0, 255, 255);
const ColorPtr BasicColors::DARKCYAN = rgb(0, 139, 139);
const ColorPtr BasicColors::TEAL = rgb(0, 128, 128);
const ColorPtr BasicColors::DARKSLATEGRAY = rgb(47, 79, 79);
const ColorPtr BasicColors::MEDIUMTURQUOISE = rgb(72, 209, 204);
const ColorPtr BasicColors::LIGHTSEAGREEN = rgb(32, 178, 170);
const ColorPtr BasicColors::TURQUOISE = rgb(64, 224, 208);
const ColorPtr BasicColors::AQUAMARINE = rgb(127, 255, 212);
const ColorPtr BasicColors::MEDIUMAQUAMARINE = rgb(102, 205, 170);
const ColorPtr BasicColors::MEDIUMSPRINGGREEN = rgb(0, 250, 154);
const ColorPtr BasicColors::MINTCREAM = rgb(245, 255, 250);
const ColorPtr BasicColors::SPRINGGREEN = rgb(0, 255, 127);
const ColorPtr BasicColors::MEDIUMSEAGREEN = rgb(60, 179, 113);
const ColorPtr BasicColors::SEAGREEN = rgb(46, 139, 87);
const ColorPtr BasicColors::HONEYDEW = rgb(240, 255, 240);
const ColorPtr BasicColors::DARKSEAGREEN = rgb(143, 188, 143);
const ColorPtr BasicColors::PALEGREEN = rgb(152, 251, 152);
const ColorPtr BasicColors::LIGHTGREEN = rgb(144, 238, 144);
const ColorPtr BasicColors::LIMEGREEN = rgb(50, 205, 50);
// The pure green of 0x00FF00 goes by LIME in the web's naming; GREEN below is the half-strength
// 0x008000.
const ColorPtr BasicColors::LIME = rgb(0, 255, 0);
const ColorPtr BasicColors::FORESTGREEN = rgb(34, 139, 34);
const ColorPtr BasicColors::GREEN = rgb(0, 128, 0);
const ColorPtr BasicColors::DARKGREEN = rgb(0, 100, 0);
const ColorPtr BasicColors::LAWNGREEN = rgb(124, 252, 0);
const ColorPtr BasicColors::CHARTREUSE = rgb(127, 255, 0);
const ColorPtr BasicColors::GREENYELLOW = rgb(173, 255, 47);
const ColorPtr BasicColors::DARKOLIVEGREEN = rgb(85, 107, 47);
const ColorPtr BasicColors::YELLOWGREEN = rgb(154, 205, 50);
const ColorPtr BasicColors::OLIVEDRAB = rgb(107, 142, 35);
const ColorPtr BasicColors::IVORY = rgb(255, 255, 240);
const ColorPtr BasicColors::BEIGE = rgb(245, 245, 220);
const ColorPtr BasicColors::LIGHTYELLOW = rgb(255, 255, 224);
const ColorPtr BasicColors::LIGHTGOLDENRODYELLOW = rgb(250, 250, 210);
const ColorPtr BasicColors::YELLOW = rgb(255, 255, 0);
const ColorPtr BasicColors::OLIVE = rgb(128, 128, 0);
const ColorPtr BasicColors::DARKKHAKI = rgb(189, 183, 107);
const ColorPtr BasicColors::PALEGOLDENROD = rgb(238, 232, 170);
const ColorPtr BasicColors::LEMONCHIFFON = rgb(255, 250, 205);
const ColorPtr BasicColors::KHAKI = rgb(240, 230, 140);
const ColorPtr BasicColors::GOLD = rgb(255, 215, 0);
const ColorPtr BasicColors::CORNSILK = rgb(255, 248, 220);
const ColorPtr BasicColors::GOLDENROD = rgb(218, 165, 32);
const ColorPtr BasicColors::DARKGOLDENROD = rgb(184, 134, 11);
const ColorPtr BasicColors::FLORALWHITE = rgb(255, 250, 240);
const ColorPtr BasicColors::OLDLACE = rgb(253, 245, 230);
const ColorPtr BasicColors::WHEAT = rgb(245, 222, 179);
const ColorPtr BasicColors::ORANGE = rgb(255, 165, 0);
const ColorPtr BasicColors::MOCCASIN = rgb(255, 228, 181);
const ColorPtr BasicColors::PAPAYAWHIP = rgb(255, 239, 213);
const ColorPtr BasicColors::BLANCHEDALMOND = rgb(255, 235, 205);
const ColorPtr BasicColors::NAVAJOWHITE = rgb(255, 222, 173);
const ColorPtr BasicColors::ANTIQUEWHITE = rgb(250, 235, 215);
const ColorPtr BasicColors::TAN = rgb(210, 180, 140);
const ColorPtr BasicColors::BURLYWOOD = rgb(222, 184, 135);
const ColorPtr BasicColors::DARKORANGE = rgb(255, 140, 0);
const ColorPtr BasicColors::BISQUE = rgb(255, 228, 196);
const ColorPtr BasicColors::LINEN = rgb(250, 240, 230);
const ColorPtr BasicColors::PERU = rgb(205, 133, 63);
const ColorPtr BasicColors::PEACHPUFF = rgb(255, 218, 185);
const ColorPtr BasicColors::SANDYBROWN = rgb(244, 164, 96);
const ColorPtr BasicColors::CHOCOLATE = rgb(210, 105, 30);
const ColorPtr BasicColors::SADDLEBROWN = rgb(139, 69, 19);
const ColorPtr BasicColors::SEASHELL = rgb(255, 245, 238);
const ColorPtr BasicColors::SIENNA = rgb(160, 82, 45);
const ColorPtr BasicColors::LIGHTSALMON = rgb(255, 160, 122);
const ColorPtr BasicColors::CORAL = rgb(255, 127, 80);
const ColorPtr BasicColors::ORANGERED = rgb(255, 69, 0);
const ColorPtr BasicColors::DARKSALMON = rgb(233, 150, 122);
const ColorPtr BasicColors::TOMATO = rgb(255, 99, 71);
const ColorPtr BasicColors::SALMON = rgb(250, 128, 114);
const ColorPtr BasicColors::MISTYROSE = rgb(255, 228, 225);
const ColorPtr BasicColors::LIGHTCORAL = rgb(240, 128, 128);
const ColorPtr BasicColors::SNOW = rgb(255, 250, 250);
const ColorPtr BasicColors::ROSYBROWN = rgb(188, 143, 143);
const ColorPtr BasicColors::INDIANRED = rgb(205, 92, 92);
const ColorPtr BasicColors::RED = rgb(255, 0, 0);
const ColorPtr BasicColors::BROWN = rgb(165, 42, 42);
const ColorPtr BasicColors::FIREBRICK = rgb(178, 34, 34);
const ColorPtr BasicColors::DARKRED = rgb(139, 0, 0);
const ColorPtr BasicColors::MAROON = rgb(128, 0, 0);
const ColorPtr BasicColors::WHITE = rgb(255, 255, 255);
const ColorPtr BasicColors::WHITESMOKE = rgb(245, 245, 245);
const ColorPtr BasicColors::GAINSBORO = rgb(220, 220, 220);
const ColorPtr BasicColors::LIGHTGREY = rgb(211, 211, 211);
const ColorPtr BasicColors::SILVER = rgb(192, 192, 192);
// In the web's naming DARKGRAY (169) is lighter than GRAY (128), so the names do not give an order
// of brightness.
const ColorPtr BasicColors::DARKGRAY = rgb(169, 169, 169);
const ColorPtr BasicColors::GRAY = rgb(128, 128, 128);
// Same channels as GRAY but its own object. A wheel holding both lists the value 0x808080 twice,
// and a change made to GRAY does not show in GREY.
const ColorPtr BasicColors::GREY = rgb(128, 128, 128);
const ColorPtr BasicColors::DIMGRAY = rgb(105, 105, 105);
// Paired with DIMGRAY in the same way: equal channels, separate objects.
const ColorPtr BasicColors::DIMGREY = rgb(105, 105, 105);
const ColorPtr BasicColors::BLACK = rgb(0, 0, 0);
const ColorPtr BasicColors::CYAN = rgb(0, 173, 240);
// Packs to 0x403021: 64 is 0x40, 48 is 0x30 and 33 is 0x21.
const ColorPtr BasicColors::BARK = rgb(64, 48, 33);
// Equal to BLACK in every channel, so comparing colours by value cannot tell the two apart; only
// the pointer can. Nothing passed here carries an alpha.
const ColorPtr BasicColors::TRANSPARENT = rgb(0, 0, 0);

namespace {
// Turns a listed name into the address of its constant plus a comma. The comma after the last
// entry is allowed in an initialiser list.
#define HO_BASIC_COLOR_POINTER(name) &BasicColors::name,
// Holds addresses of the constants rather than copies of the shared pointers. Addresses are known
// without running any code, so the table does not depend on when the colours are created, and each
// read goes through to the constant as it is at that moment.
const ColorPtr* const kAll[] = {HO_BASIC_COLORS(HO_BASIC_COLOR_POINTER)};
#undef HO_BASIC_COLOR_POINTER
// Stops the build when a name is added to or removed from the list without COUNT being updated.
// The other slips are caught elsewhere: a name listed twice would be declared twice in the class,
// and a listed name with no definition above fails at link time, because its address is taken
// here.
static_assert(sizeof(kAll) / sizeof(kAll[0]) == BasicColors::COUNT, "the table names every colour once");
}  // namespace

// Builds a new wheel on each call, so shuffling, sorting or adding to one result does not disturb
// the order of the next. Changes to the colours themselves do carry over, since the objects are
// shared.
ColorWheel BasicColors::getBasicHtmlColors() {
    ColorWheel wheel;
    // Dereferencing c gives a ColorPtr, which selects the addColor overload that keeps the object;
    // passing the Color itself would select the overload that stores a copy. Repeated values such
    // as GRAY and GREY are both appended, so the list gets one entry per name.
    for (const ColorPtr* c : kAll) wheel.addColor(*c);
    return wheel;
}

// Entry 0 is "LIGHTPINK" and entry 142 is "TRANSPARENT". The match with a wheel's list holds only
// until that wheel is sorted, shuffled or extended.
const std::vector<std::string>& BasicColors::names() {
#define HO_BASIC_COLOR_NAME(name) #name,
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and later calls cost nothing. The # operator makes the text from the identifier, so a
    // renamed constant changes its string as well.
    static const std::vector<std::string> all = {HO_BASIC_COLORS(HO_BASIC_COLOR_NAME)};
#undef HO_BASIC_COLOR_NAME
    return all;
}

}  // namespace ho
