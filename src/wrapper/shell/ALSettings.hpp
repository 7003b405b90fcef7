#pragma once
// The application descriptor's settings: read once at start-up, then asked by
// three-letter keys everywhere in the wrapper. GameConfig holds the run-time
// variables (filled from the setting "var" and by the game host, read by the
// game and substituted into overlay texts).

#include <map>
#include <optional>
#include <string>

namespace wr {

class ALSettings final {
public:
    ALSettings() = delete;

    // Reads a descriptor and replaces everything read before. A descriptor
    // that cannot be parsed leaves no settings (one log line).
    static void loadXML(const std::string& xml);
    // Forgets every setting (tests).
    static void reset();

    // The value stored for key; nullopt when there is none. An empty element
    // gives the empty text, which counts as present.
    static std::optional<std::string> getSetting(const std::string& key);
    // One entry of a list-valued setting: items separated by ';', each a name
    // and a value separated by ','.
    static std::optional<std::string> getSubSetting(const std::string& key, const std::string& sub);

    static std::string stripXMLNamespaces(const std::string& xml);

    static const std::string& applicationId();
    static const std::string& renderMode();
    static const std::string& orientation();
    static const std::string& version();
};

class GameConfig final {
public:
    GameConfig() = delete;

    // Name to value; a name defined without a value maps to nullopt.
    using Map = std::map<std::string, std::optional<std::string>>;
    static Map& vars();

    // nullopt for a name without a variable or without a value.
    static std::optional<std::string> get(const std::string& name);
    static void set(const std::string& name, std::optional<std::string> value);

    // Fills "{name}" placeholders, leftmost first; a name without a value
    // becomes "null". Input that would never end the substitution stops it.
    static std::string replaceText(const std::string& text);

    // Items of the setting "var": '|' separates them when the value holds
    // one, else ';'; each item is name ',' value.
    static void addFromSetting(const std::string& value);
};

}  // namespace wr
