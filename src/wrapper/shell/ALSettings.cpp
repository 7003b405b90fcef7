#include "wrapper/shell/ALSettings.hpp"

#include "runtime/Log.hpp"
#include "wrapper/shell/Debug.hpp"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <vector>

namespace wr {
namespace {

struct Descriptor {
    std::string applicationId;
    std::string renderMode;
    std::string orientation;
    std::string version;
    std::map<std::string, std::string> settings;
};

Descriptor& descriptor() {
    static Descriptor s_descriptor;
    return s_descriptor;
}

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Whether `text` holds `word` at `pos`, ignoring letter case.
bool matchesAt(const std::string& text, std::size_t pos, const std::string& word) {
    if (pos + word.size() > text.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (lower(text[pos + i]) != lower(word[i])) return false;
    }
    return true;
}

// Every occurrence of `from` (any letter case) replaced by `to`, scanning left
// to right over the original text.
std::string replaceAllNoCase(const std::string& text, const std::string& from, const std::string& to) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (matchesAt(text, i, from)) {
            out += to;
            i += from.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

std::string trim(const std::string& s) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    std::size_t b = 0, e = s.size();
    while (b < e && isSpace(s[b])) ++b;
    while (e > b && isSpace(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// Splits at every `sep`, keeping empty pieces (so "a;" gives "a" and "").
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = s.find(sep, start);
        if (at == std::string::npos) {
            parts.push_back(s.substr(start));
            return parts;
        }
        parts.push_back(s.substr(start, at - start));
        start = at + 1;
    }
}

std::string childText(const pugi::xml_node& parent, const char* name) {
    return parent.child(name).text().get();
}

}  // namespace

std::string ALSettings::stripXMLNamespaces(const std::string& xml) {
    // A default namespace becomes a plain attribute "ns", the prefix "aaa" is
    // declared as "ns" too and removed from every name that carries it, so
    // that the descriptor reads the same whichever namespace it was written in.
    std::string s = replaceAllNoCase(xml, "xmlns", "ns");
    s = replaceAllNoCase(s, "ns:aaa", "ns");
    return replaceAllNoCase(s, "aaa:", "");
}

void ALSettings::loadXML(const std::string& xml) {
    Descriptor next;
    const std::string stripped = stripXMLNamespaces(xml);
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(stripped.data(), stripped.size());
    if (!parsed) {
        rt::log(std::string("[wrapper] application descriptor cannot be parsed (") + parsed.description() +
                " at offset " + std::to_string(parsed.offset) + "); running without settings");
        descriptor() = Descriptor{};
        return;
    }
    const pugi::xml_node app = doc.document_element();
    next.applicationId = childText(app, "id");
    next.version = childText(app, "versionNumber");
    const pugi::xml_node window = app.child("initialWindow");
    next.renderMode = childText(window, "renderMode");
    next.orientation = childText(window, "aspectRatio");
    for (const pugi::xml_node text : app.child("description").children("text")) {
        // A later element with the same key replaces an earlier one.
        next.settings[text.attribute("lang").value()] = trim(text.text().get());
    }
    descriptor() = std::move(next);
}

void ALSettings::reset() { descriptor() = Descriptor{}; }

std::optional<std::string> ALSettings::getSetting(const std::string& key) {
    const auto& settings = descriptor().settings;
    const auto it = settings.find(key);
    if (it == settings.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> ALSettings::getSubSetting(const std::string& key, const std::string& sub) {
    const std::optional<std::string> value = getSetting(key);
    if (!value) return std::nullopt;
    for (const std::string& item : split(*value, ';')) {
        const std::size_t comma = item.find(',');
        const std::string name = item.substr(0, comma);
        if (name != sub) continue;
        if (comma == std::string::npos) return std::nullopt;
        const std::size_t second = item.find(',', comma + 1);
        return item.substr(comma + 1, second == std::string::npos ? std::string::npos : second - comma - 1);
    }
    return std::nullopt;
}

const std::string& ALSettings::applicationId() { return descriptor().applicationId; }
const std::string& ALSettings::renderMode() { return descriptor().renderMode; }
const std::string& ALSettings::orientation() { return descriptor().orientation; }
const std::string& ALSettings::version() { return descriptor().version; }

GameConfig::Map& GameConfig::vars() {
    static Map s_vars;
    return s_vars;
}

std::optional<std::string> GameConfig::get(const std::string& name) {
    const auto it = vars().find(name);
    if (it == vars().end()) return std::nullopt;
    return it->second;
}

void GameConfig::set(const std::string& name, std::optional<std::string> value) { vars()[name] = std::move(value); }

std::string GameConfig::replaceText(const std::string& startText) {
    // Each pass fills one placeholder. A pass that changes nothing (a "}"
    // before every "{" with no "{}" in the text, or a variable whose value is
    // its own placeholder) would repeat for ever, and a value that holds its
    // own placeholder among other text grows without end: both stop here.
    constexpr int kMaxPasses = 1000;
    constexpr std::size_t kMaxLength = 64 * 1024;
    std::string text = startText;
    for (int pass = 0;; ++pass) {
        const std::size_t open = text.find('{');
        const std::size_t close = text.find('}');
        if (open == std::string::npos || close == std::string::npos) return text;
        const std::string name = close > open ? text.substr(open + 1, close - open - 1) : std::string();
        const std::string placeholder = "{" + name + "}";
        const std::size_t at = text.find(placeholder);
        if (at == std::string::npos) return text;
        const std::optional<std::string> value = get(name);
        const std::string replacement = value ? *value : std::string("null");
        if (replacement == placeholder) return text;
        if (pass >= kMaxPasses || text.size() - placeholder.size() + replacement.size() > kMaxLength) {
            rt::log("[wrapper] replaceText: placeholders do not resolve (\"{" + name +
                    "}\" keeps growing); substitution stopped");
            return text;
        }
        text.replace(at, placeholder.size(), replacement);
    }
}

void GameConfig::addFromSetting(const std::string& value) {
    std::vector<std::string> items = split(value, '|');
    if (items.size() == 1) items = split(value, ';');
    for (const std::string& item : items) {
        const std::vector<std::string> pieces = split(item, ',');
        std::optional<std::string> itemValue;
        if (pieces.size() > 1) itemValue = pieces[1];
        set(pieces[0], itemValue);
        textDebug("Adding variable:" + pieces[0] + " with value:" + (itemValue ? *itemValue : std::string("null")));
    }
}

}  // namespace wr
