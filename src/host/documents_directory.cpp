/*
 * Falls back through the sources in turn, reading a later one only when the earlier gave nothing
 * usable. The environment's answer needs no home; the desktop's file and the last fallback are
 * both built on the home directory. The folder itself is not looked for on disk.
 */
#include "host/documents_directory.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string_view>

#include <pwd.h>
#include <unistd.h>

namespace hr {

namespace {

std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    // An empty variable counts as unset, so an empty HOME falls through to the password entry.
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

std::string homeDirectory() {
    if (auto home = environment("HOME")) return *home;
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) return user->pw_dir;
    return {};
}

// The documents entry of the desktop's user-dirs.dirs: a quoted path that is
// absolute or starts with $HOME.
std::optional<std::string> fromUserDirs(const std::string& home) {
    const std::string config = environment("XDG_CONFIG_HOME").value_or(home + "/.config");
    std::ifstream in(config + "/user-dirs.dirs");
    constexpr std::string_view key = "XDG_DOCUMENTS_DIR=\"";
    for (std::string line; std::getline(in, line);) {
        std::string_view text = line;
        if (!text.starts_with(key) || !text.ends_with('"')) continue;
        text = text.substr(key.size(), text.size() - key.size() - 1);
        // The 5 skips "$HOME" itself: with home /home/u, "$HOME/Papers" becomes /home/u/Papers.
        if (text.starts_with("$HOME")) return home + std::string(text.substr(5));
        if (text.starts_with('/')) return std::string(text);
    }
    return std::nullopt;
}

}  // namespace

std::string documentsDirectory() {
    if (auto named = environment("XDG_DOCUMENTS_DIR"); named && named->starts_with('/')) return *named;
    const std::string home = homeDirectory();
    if (home.empty()) return {};
    return fromUserDirs(home).value_or(home + "/Documents");
}

}  // namespace hr
