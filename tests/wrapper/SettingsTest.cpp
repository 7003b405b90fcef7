/*
 * Checks how settings travel from an application descriptor into the running wrapper. A
 * descriptor's XML text is stripped of namespace marks, parsed and kept by ALSettings, which then
 * answers for whole settings and for "name,value" items inside one. GameConfig turns such an item
 * list into variables and puts their values into "{name}" placeholders. Both keep their state in
 * statics shared by the whole process, so a test loads or sets what it needs first and the fixture
 * empties both afterwards.
 */
#include "runtime/Log.hpp"
#include "wrapper/shell/ALSettings.hpp"
#include "wrapper/shell/Debug.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using wr::ALSettings;
using wr::GameConfig;

// Builds a complete descriptor around the given text elements, with fixed id, version and window
// values that the first test reads back. Both arguments are pasted in unescaped: texts must be
// well-formed XML, and rootAttrs must begin with a blank because it directly follows the element
// name.
std::string descriptorWith(const std::string& texts, const std::string& rootAttrs = R"( xmlns="http://example.test/app/1.0")") {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<application" + rootAttrs +
           ">\n  <id>com.example.moths</id>\n  <versionNumber>1.2.3</versionNumber>\n"
           "  <initialWindow><renderMode>gpu</renderMode><aspectRatio>portrait</aspectRatio></initialWindow>\n"
           "  <description>" +
           texts + "</description>\n</application>\n";
}

class Settings : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so a variable such as "a" left by one test can't alter
    // the placeholders or the map comparison of the next.
    void TearDown() override {
        ALSettings::reset();
        GameConfig::vars().clear();
    }
};

TEST_F(Settings, DescriptorFieldsAndSettingsAreRead) {
    ALSettings::loadXML(descriptorWith(R"(<text lang="ctx">  googleplay
</text><text lang="dbg"></text><text lang="ctx">desktop</text><text lang="dev">  a b  </text>)"));
    EXPECT_EQ(ALSettings::applicationId(), "com.example.moths");
    EXPECT_EQ(ALSettings::version(), "1.2.3");
    EXPECT_EQ(ALSettings::renderMode(), "gpu");
    EXPECT_EQ(ALSettings::orientation(), "portrait");
    EXPECT_EQ(ALSettings::getSetting("ctx"), "desktop");  // the later element counts
    EXPECT_EQ(ALSettings::getSetting("dbg"), "");         // empty, yet present
    EXPECT_EQ(ALSettings::getSetting("dev"), "a b");      // surrounding blanks removed only
    // A name that isn't there gives no value at all, unlike the empty "dbg" above; "CTX" shows
    // that names are matched by case.
    EXPECT_EQ(ALSettings::getSetting("znq"), std::nullopt);
    EXPECT_EQ(ALSettings::getSetting("CTX"), std::nullopt);
}

TEST_F(Settings, PrefixedDescriptorAndStrippingReachValues) {
    // The elements are found by their plain names because the prefix is cut from the text before
    // it is parsed. In "AAA:a;xmlnsb" the prefix goes whatever its case and "xmlns" shrinks to
    // "ns", which leaves "a;nsb".
    ALSettings::loadXML(R"(<aaa:application xmlns:aaa="http://example.test/app"><aaa:id>x</aaa:id>
<aaa:description><aaa:text lang="ovr">AAA:a;xmlnsb</aaa:text></aaa:description></aaa:application>)");
    EXPECT_EQ(ALSettings::applicationId(), "x");
    // The stripping also rewrites setting values.
    EXPECT_EQ(ALSettings::getSetting("ovr"), "a;nsb");
}

TEST_F(Settings, StripXMLNamespaces) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {R"(<a xmlns="u">)", R"(<a ns="u">)"},
        {R"(<a XMLNS:aaa="u">)", R"(<a ns="u">)"},
        {"<aaa:b>t</AAA:b>", "<b>t</b>"},
        {"ns:AAAx", "nsx"},
        {"plain", "plain"},
    };
    for (const auto& c : cases) EXPECT_EQ(ALSettings::stripXMLNamespaces(c.in), c.out) << c.in;
}

TEST_F(Settings, UnreadableDescriptorsLeaveNoSettings) {
    const char* broken[] = {
        "<application><id>x</id><description><text lang=\"ctx\">a</text>",  // cut short
        "",
    };
    for (const char* xml : broken) {
        // A good descriptor goes in first, so the checks below prove that a failed load drops the
        // earlier values instead of keeping them.
        ALSettings::loadXML(descriptorWith(R"(<text lang="ctx">googleplay</text>)"));
        std::vector<std::string> lines;
        {
            // The sink covers the failing load alone, so the count below is one line for that load
            // and takes in nothing from the good one.
            rt::ScopedLogSink sink([&](const std::string& l) { lines.push_back(l); });
            ALSettings::loadXML(xml);
        }
        EXPECT_EQ(lines.size(), 1u) << xml;
        EXPECT_EQ(ALSettings::getSetting("ctx"), std::nullopt) << xml;
        EXPECT_EQ(ALSettings::applicationId(), "") << xml;
    }
}

TEST_F(Settings, DefaultNamespaceWithPrefixStillReads) {
    // Both declarations become an attribute "ns"; the parser takes the
    // duplicate, so such a descriptor reads like any other.
    ALSettings::loadXML(R"(<application xmlns="u" xmlns:aaa="v"><aaa:id>x</aaa:id>
<description><text lang="ctx">amazon</text></description></application>)");
    EXPECT_EQ(ALSettings::applicationId(), "x");
    EXPECT_EQ(ALSettings::getSetting("ctx"), "amazon");
}

TEST_F(Settings, GetSubSetting) {
    const struct {
        const char* value;
        const char* sub;
        std::optional<std::string> expected;
    } cases[] = {
        {"a,1;b,2", "b", "2"},
        {"a,1;b,2", "c", std::nullopt},
        {"a,1;b,2", "A", std::nullopt},  // case-sensitive
        {"a,1,2", "a", "1"},             // after a second comma: ignored
        {"a;b,2", "a", std::nullopt},    // no comma: no sub-value
        {"a;b,2", "b", "2"},
        {"name, value", "name", " value"},  // blanks count
        {"a,1; name,v", "name", std::nullopt},
        {"a,;a,2", "a", ""},  // the first match wins, even when empty
    };
    for (const auto& c : cases) {
        // The value lands in the XML as it is, so a case can't hold "<" or "&". In "a,1; name,v"
        // the second item's name is " name" with its blank, hence no match for "name".
        ALSettings::loadXML(descriptorWith(std::string(R"(<text lang="mbr">)") + c.value + "</text>"));
        EXPECT_EQ(ALSettings::getSubSetting("mbr", c.sub), c.expected) << c.value << " / " << c.sub;
    }
    // A setting that is missing altogether answers like a missing item: no value, not an empty
    // one.
    EXPECT_EQ(ALSettings::getSubSetting("zzz", "a"), std::nullopt);
}

TEST_F(Settings, VarItemsAndSeparators) {
    using Vars = GameConfig::Map;
    const struct {
        const char* value;
        Vars expected;
    } cases[] = {
        {"x,1|y,2;3", {{"x", "1"}, {"y", "2;3"}}},  // "|" wins, ";" stays inside values
        {"x,1;y,2", {{"x", "1"}, {"y", "2"}}},
        {"x,1,extra;x,2", {{"x", "2"}}},       // later overrides, pieces after a second comma dropped
        {"flag;", {{"flag", std::nullopt}, {"", std::nullopt}}},  // no comma: no value; empty item: empty name
        {"a,|b,c", {{"a", ""}, {"b", "c"}}},
    };
    for (const auto& c : cases) {
        // addFromSetting adds to the variables already there, so without this the map would still
        // hold the names of the case before.
        GameConfig::vars().clear();
        std::vector<std::string> debug;
        // The sink refers to a local vector, so the previous one has to be back before that vector
        // goes out of scope.
        const wr::DebugSink previous = wr::setDebugSink([&](const std::string& l) { debug.push_back(l); });
        GameConfig::addFromSetting(c.value);
        wr::setDebugSink(previous);
        EXPECT_EQ(GameConfig::vars(), c.expected) << c.value;
    }
    GameConfig::vars().clear();
    std::vector<std::string> debug;
    const wr::DebugSink previous = wr::setDebugSink([&](const std::string& l) { debug.push_back(l); });
    // One line is written per item, in the order of the list, and a variable without a value is
    // printed as "null".
    GameConfig::addFromSetting("showAdOnMainMenu,true|flag");
    wr::setDebugSink(previous);
    EXPECT_EQ(debug, (std::vector<std::string>{"Adding variable:showAdOnMainMenu with value:true",
                                               "Adding variable:flag with value:null"}));
}

TEST_F(Settings, ReplaceText) {
    GameConfig::set("a", "1");
    GameConfig::set("b", "2");
    // The values from here on hold placeholders themselves: "{nested}!" becomes "<{a}>!" in one
    // pass and "<1>!" in the next, while "self" yields itself again and would never finish.
    GameConfig::set("nested", "<{a}>");
    GameConfig::set("self", "{self}");
    GameConfig::set("grow", "x{grow}");
    GameConfig::set("novalue", std::nullopt);
    // The empty string is a usable name, which is what "{}" looks up.
    GameConfig::set("", "E");
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"x{a}y{b}", "x1y2"},
        {"{c}", "null"},
        {"{novalue}", "null"},
        {"open {a", "open {a"},
        {"close a}", "close a}"},
        {"{nested}!", "<1>!"},  // a value's placeholder expands in a later pass
        {"{a}{a}", "11"},
        {"a}b{}c", "a}bEc"},     // "}" before "{": the empty name
        // Input that would never end: stops, leaving the text as it stood.
        {"}x{", "}x{"},
        {"{self}", "{self}"},
    };
    for (const auto& c : cases) EXPECT_EQ(GameConfig::replaceText(c.in), c.out) << c.in;

    // A value that holds its own placeholder among other text grows at
    // every pass: the substitution stops with one log line.
    std::vector<std::string> lines;
    std::string grown;
    {
        rt::ScopedLogSink sink([&](const std::string& l) { lines.push_back(l); });
        grown = GameConfig::replaceText("{grow}");
    }
    // "{grow}" turns into "x{grow}", then "xx{grow}" and so on. The result therefore still holds
    // the placeholder when the substitution gives up, and its length has to stay within 65536
    // characters.
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_NE(grown.find("{grow}"), std::string::npos);
    EXPECT_LE(grown.size(), 64u * 1024u);
}

}  // namespace
