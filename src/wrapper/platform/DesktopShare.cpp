// The desktop's stand-ins for the push client and the share sheet.

#include "runtime/Log.hpp"
#include "wrapper/platform/PushClient.hpp"
#include "wrapper/platform/ShareSheet.hpp"

#include <SDL.h>

namespace wr {
namespace {

// Answers both queries with false and drops the handlers, so no push event is ever delivered
// through it.
class UnsupportedPush final : public IPushClient {
public:
    bool isSupported() override { return false; }
    bool areNotificationsAvailable() override { return false; }
    void init(const std::string&, const std::string&, bool) override {}
    void setHandlers(PushHandlers) override {}
};

class ClipboardShare final : public IShareSheet {
public:
    void shareText(const std::string& title, const std::string& message) override {
        toClipboard(message);
        rt::log("[share] text \"" + title + "\" is on the clipboard");
    }
    // The picture itself is neither copied nor opened: only its text goes to the clipboard, and
    // the log line gives the path.
    void shareFile(const std::filesystem::path& file, const std::string& title, const std::string& text) override {
        toClipboard(text);
        rt::log("[share] picture \"" + title + "\" at " + file.string() + "; its text is on the clipboard");
    }

private:
    // SDL returns 0 on success. A failure ends in a log line with SDL's reason, and nothing is
    // returned to the caller.
    static void toClipboard(const std::string& text) {
        if (SDL_SetClipboardText(text.c_str()) != 0)
            rt::log(std::string("[share] the clipboard is not available: ") + SDL_GetError());
    }
};

}  // namespace

std::shared_ptr<IPushClient> IPushClient::platformDefault() { return std::make_shared<UnsupportedPush>(); }
std::shared_ptr<IShareSheet> IShareSheet::platformDefault() { return std::make_shared<ClipboardShare>(); }

}  // namespace wr
