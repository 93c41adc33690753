#pragma once

#include <string>

namespace hr {

// The user's documents folder: XDG_DOCUMENTS_DIR from the environment, else
// from the user's user-dirs.dirs, else ~/Documents. Empty when there is no
// home to find it in.
std::string documentsDirectory();

}  // namespace hr
