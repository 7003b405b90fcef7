#pragma once
// Where game modules come from. Code is loaded only from the install's
// module folder (during development the build tree's), by a plain name; a
// downloaded file never becomes code.

#include "dararevir/Protocol.hpp"

#include <filesystem>
#include <optional>
#include <string>

namespace wr {

// One opened module: its entry and the library handle behind it.
struct LoadedModule {
    const CmModuleEntry* entry = nullptr;
    void* handle = nullptr;
    std::string path;
    bool sharedDomain = false;
};

class IModuleLibrary {
public:
    virtual ~IModuleLibrary() = default;
    // Opens the module of that name. sharedDomain loads it into the
    // wrapper's own code domain, where it stays for the rest of the run. On
    // failure `error` holds the reason and the answer is empty.
    virtual std::optional<LoadedModule> open(const std::string& name, bool sharedDomain, std::string& error) = 0;
    // Unloads a module opened in a domain of its own; a module in the shared
    // domain stays.
    virtual void close(const LoadedModule& module) = 0;
};

class ModuleFolder final : public IModuleLibrary {
public:
    explicit ModuleFolder(std::filesystem::path folder) : m_folder(std::move(folder)) {}

    // Names of modules: letters, digits, '_' and '-' only.
    static bool isValidName(const std::string& name);
    // The file a module name stands for: lib<name>_module.so in the folder.
    std::filesystem::path pathFor(const std::string& name) const;
    const std::filesystem::path& folder() const { return m_folder; }

    std::optional<LoadedModule> open(const std::string& name, bool sharedDomain, std::string& error) override;
    void close(const LoadedModule& module) override;

private:
    std::filesystem::path m_folder;
};

}  // namespace wr
