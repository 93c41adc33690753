#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hr {

// The main-menu labels, index 1 to count(), filled once at start-up.
class MenuLabels {
public:
    void add(std::string_view label) { labels_.emplace_back(label); }
    const std::string& operator[](int index) const { return labels_.at(static_cast<size_t>(index - 1)); }
    int count() const { return static_cast<int>(labels_.size()); }

private:
    std::vector<std::string> labels_;
};

}  // namespace hr
