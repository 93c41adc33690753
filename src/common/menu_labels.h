#pragma once

#include <array>
#include <string>

namespace hr {

// The ten main-menu labels, index 1 to 10.
class MenuLabels {
public:
    void fill();
    const std::string& operator[](int index) const { return labels_.at(static_cast<size_t>(index - 1)); }
    static constexpr int count = 10;

private:
    std::array<std::string, count> labels_{};
};

}  // namespace hr
