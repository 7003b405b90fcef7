#pragma once
// Opening links for the user. Every outgoing link of the wrapper goes
// through its store context's opener (IURLHandler): most stores open their
// pages from web links, a few devices have a store reached only through a
// native call, whose links carry that store's scheme.

#include <optional>
#include <string>

namespace wr {

// A link split at its first "://".
struct SimpleURL {
    SimpleURL() = default;
    SimpleURL(std::optional<std::string> protocol, std::string rest) : protocol(std::move(protocol)), rest(std::move(rest)) {}

    // Everything before the first "://" and everything after it (further
    // "://" included); a link without one has no protocol and is all rest.
    static SimpleURL parseString(const std::string& url);
    // protocol + "://" + rest, or rest alone when there is no protocol.
    std::string rebuild() const;

    std::optional<std::string> protocol;
    std::string rest;
};

class IURLHandler {
public:
    virtual ~IURLHandler() = default;
    // Opens the link the way the store needs; returns at once and reports
    // nothing back (a link that cannot be opened is lost).
    virtual void handleURL(const SimpleURL& url) = 0;
};

// Statistic 6, then the platform's opener.
class StandardURLHandler final : public IURLHandler {
public:
    void handleURL(const SimpleURL& url) override;
};

// Statistic 6; "nookdetails" links open the device shop's details page.
class NookURLHandler final : public IURLHandler {
public:
    void handleURL(const SimpleURL& url) override;
};

// Statistic 6; "nabidetails" links open the Nabi store.
class NabiURLHandler final : public IURLHandler {
public:
    void handleURL(const SimpleURL& url) override;
};

// No statistic; "appplace" links go to the device's view intent.
class SnappCloudURLHandler final : public IURLHandler {
public:
    void handleURL(const SimpleURL& url) override;
};

// No statistic; every link goes to the platform's opener.
class iOSURLHandler final : public IURLHandler {
public:
    void handleURL(const SimpleURL& url) override;
};

}  // namespace wr
