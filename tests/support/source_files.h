#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace hr::test {

// A file of the source tree (README.md, doc/...), as it is there.
inline std::string sourceFile(const std::string& relative) {
    std::ifstream in(std::string(HEARTHRECKONER_SOURCE_DIR) + "/" + relative);
    EXPECT_TRUE(in) << relative;
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace hr::test
