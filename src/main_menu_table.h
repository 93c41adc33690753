#pragma once

#include "shell/menu_table.h"

namespace hr {

// The ten functions of the main menu.
MenuTable mainMenuTable();

}  // namespace hr
