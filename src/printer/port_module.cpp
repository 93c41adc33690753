/*
 * Finds a printer module's shared object by name, loads it and has its entry function open the
 * port. The first directory holding the file settles the matter: a failure after that is returned
 * as text in the LoadedPort, with a null port, and later directories are not tried.
 */
#include "printer/port_module.h"

#include <climits>

#include <dlfcn.h>
#include <unistd.h>

namespace hr {

namespace {

std::string executableDirectory() {
    char path[PATH_MAX];
    // readlink writes no terminating null, so the text is bounded by the length it returns.
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return {};
    const std::string_view exe(path, static_cast<std::size_t>(length));
    const auto slash = exe.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(exe.substr(0, slash));
}

std::string joined(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
    return text;
}

// dlerror names the module's own path first; the rest is the reason.
std::string loadError(const std::string& path) {
    const char* error = ::dlerror();
    std::string_view text = error ? error : "unknown error";
    // The 2 is the colon and the space after the path.
    if (text.starts_with(path + ": ")) text.remove_prefix(path.size() + 2);
    return std::string(text);
}

}  // namespace

std::string portModuleFile(std::string_view name) { return "hearthreckoner-" + std::string(name) + ".so"; }

std::vector<std::string> portModuleDirectories() {
    const std::string here = executableDirectory();
    // Without this an unknown location would have modules looked for under the root, as
    // /hearthreckoner-pdf.so.
    if (here.empty()) return {};
    return {here, here + "/" + HEARTHRECKONER_MODULE_DIR_FROM_BIN};
}

LoadedPort loadPortModule(std::string_view name, const PortModuleRequest& request,
                          const std::vector<std::string>& directories) {
    const std::string file = portModuleFile(name);
    for (const std::string& directory : directories) {
        const std::string path = directory + "/" + file;
        if (::access(path.c_str(), F_OK) != 0) continue;
        // RTLD_NOW makes unresolved functions fail here, where they become a message, rather than
        // at a later call.
        void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) return {nullptr, file + " cannot be loaded: " + loadError(path)};
        using Entry = decltype(&HEARTHRECKONER_PORT_ENTRY);
        const auto entry = reinterpret_cast<Entry>(::dlsym(module, portModuleEntryName));
        if (!entry) return {nullptr, path + " is not a printer module of this version of the program"};
        std::unique_ptr<PrinterPort> port(entry(request));
        if (!port) return {nullptr, file + " could not open its port"};
        return {std::move(port), {}};
    }
    return {nullptr, file + " is not installed (looked in " +
                         (directories.empty() ? "no directory" : joined(directories)) + ")"};
}

}  // namespace hr
