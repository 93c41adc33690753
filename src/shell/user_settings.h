#pragma once

#include "common/single.h"

namespace hr {

// The answers of the start-up questions and the colours chosen since.
struct UserSettings {
    int colorMonitor = 0;
    int noPrinter = 0;
    Single letteringColor = 0.0f;
    Single backgroundColor = 0.0f;
};

}  // namespace hr
