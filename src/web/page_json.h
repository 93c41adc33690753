#pragma once

#include <string>
#include <string_view>

namespace hr::page {

// UTF-8 text as a JSON string, for what the page is told in one call.
std::string jsonString(std::string_view text);

}  // namespace hr::page
