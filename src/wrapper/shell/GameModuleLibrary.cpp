/*
 * Opens a game module from the install's folder and hands back its entry only after every check on
 * it has passed. A module in its own domain is unloaded again when a check fails or when it is
 * closed, while a shared one stays in a process-wide table keyed by path and is reused by later
 * opens. The entry comes from the module's own code, so it must not be used after close.
 */
#include "wrapper/shell/GameModuleLibrary.hpp"

#include <dlfcn.h>

#include <cstring>
#include <map>

namespace wr {

namespace {

// Modules loaded into the wrapper's own domain: opened once, never closed.
std::map<std::string, void*>& sharedDomain() {
    static std::map<std::string, void*> s_modules;
    return s_modules;
}

std::string lastDlError() {
    const char* e = dlerror();
    return e ? e : "unknown error";
}

}  // namespace

bool ModuleFolder::isValidName(const std::string& name) {
    if (name.empty()) return false;
    for (const char c : name) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-';
        if (!ok) return false;
    }
    return true;
}

std::filesystem::path ModuleFolder::pathFor(const std::string& name) const {
    // With neither dots nor slashes in a valid name, the result stays directly in the folder:
    // "chess" gives libchess_module.so.
    return m_folder / ("lib" + name + "_module.so");
}

std::optional<LoadedModule> ModuleFolder::open(const std::string& name, bool shared, std::string& error) {
    if (!isValidName(name)) {
        error = "refused module name '" + name + "' (letters, digits, '_' and '-' only)";
        return std::nullopt;
    }
    const std::filesystem::path path = pathFor(name);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "no module file " + path.string();
        return std::nullopt;
    }
    void* handle = nullptr;
    if (shared) {
        auto& domain = sharedDomain();
        if (auto it = domain.find(path.string()); it != domain.end()) handle = it->second;
    }
    if (!handle) {
        // Clears any earlier error, so that the text read after a failure belongs to this dlopen.
        dlerror();
        // RTLD_NOW makes an unresolved function fail here instead of in the middle of a game.
        // RTLD_GLOBAL offers a shared module's symbols to libraries loaded later; RTLD_LOCAL keeps
        // them private.
        handle = dlopen(path.c_str(), RTLD_NOW | (shared ? RTLD_GLOBAL : RTLD_LOCAL));
        if (!handle) {
            error = path.string() + ": " + lastDlError();
            return std::nullopt;
        }
        if (shared) sharedDomain()[path.string()] = handle;
    }
    auto fail = [&](std::string why) -> std::optional<LoadedModule> {
        error = std::move(why);
        // A shared handle is already in the table, so closing it here would leave a dangling entry
        // for the next open.
        if (!shared) dlclose(handle);
        return std::nullopt;
    };
    void* symbol = dlsym(handle, CM_MODULE_ENTRY_SYMBOL);
    if (!symbol) return fail(path.string() + " has no entry point " CM_MODULE_ENTRY_SYMBOL);
    CmModuleEntryFunction entryFunction = nullptr;
    static_assert(sizeof entryFunction == sizeof symbol);
    // Copies the bits because C++ does not guarantee a cast from an object pointer to a function
    // pointer.
    std::memcpy(&entryFunction, &symbol, sizeof symbol);
    const CmModuleEntry* entry = entryFunction();
    if (!entry) return fail(path.string() + " answers no module entry");
    // The version is compared before the other fields are relied on, since their meaning depends
    // on it.
    if (entry->abiVersion != CM_MODULE_ABI_VERSION)
        return fail(path.string() + " is built for module version " + std::to_string(entry->abiVersion) +
                    ", this wrapper hosts version " + std::to_string(CM_MODULE_ABI_VERSION));
    if (!entry->createRoot || !entry->destroyRoot || !entry->findClass)
        return fail(path.string() + " has an incomplete module entry");
    return LoadedModule{entry, handle, path.string(), shared};
}

void ModuleFolder::close(const LoadedModule& module) {
    if (module.sharedDomain || !module.handle) return;
    dlclose(module.handle);
}

}  // namespace wr
