#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/exit_status.h"
#include "support/source_files.h"
#include "tty/terminal_rescue.h"

namespace hr {
namespace {

using test::sourceFile;

// An entry as its words, the same in both documents: the README's backticks and
// the mdoc macros, escapes and list commas dropped, parentheses taken as spaces.
std::string words(std::string text) {
    for (auto [from, to] : {std::pair{"\\(en", "\u2013"}, {"\\e", "\\"}, {"`", ""}})
        for (size_t at; (at = text.find(from)) != std::string::npos;)
            text.replace(at, std::string_view(from).size(), to);
    std::ranges::replace_if(
        text, [](char c) { return c == ',' || c == '(' || c == ')'; }, ' ');
    constexpr std::array macros{"Ar", "Cm", "Dv", "Ev", "Fl", "Ic", "Ns", "Pa", "Pc", "Po", "Pq", "Ql"};
    std::istringstream in(text);
    std::string joined;
    for (std::string word; in >> word;) {
        if (std::ranges::find(macros, word) != macros.end()) continue;
        joined += (joined.empty() ? "" : " ") + word;
    }
    return joined;
}

// The first column of the README's table whose heading row is `heading`.
std::vector<std::string> readmeColumn(const std::string& heading) {
    std::istringstream lines(sourceFile("README.md"));
    std::string line;
    while (std::getline(lines, line) && line != heading) {
    }
    std::getline(lines, line);  // the |---| row
    std::vector<std::string> cells;
    while (std::getline(lines, line) && line.starts_with("| "))
        cells.push_back(words(line.substr(2, line.find(" |", 1) - 2)));
    return cells;
}

// The items of the first list after the manual page's line `heading`.
std::vector<std::string> manualPageItems(const std::string& heading) {
    std::istringstream lines(sourceFile("doc/hearthreckoner.1.in"));
    std::string line;
    while (std::getline(lines, line) && line != heading) {
    }
    while (std::getline(lines, line) && !line.starts_with(".Bl ")) {
    }
    std::vector<std::string> items;
    for (int depth = 1; depth > 0 && std::getline(lines, line);) {
        if (line.starts_with(".Bl ")) ++depth;
        if (line == ".El") --depth;
        if (depth == 1 && line.starts_with(".It ")) items.push_back(words(line.substr(4)));
    }
    return items;
}

TEST(ManualPage, NamesTheReadmesKeysInItsOrder) {
    const auto keys = readmeColumn("| key | what it does |");
    ASSERT_GE(keys.size(), 10u);
    EXPECT_EQ(keys.back(), "Q capital");
    EXPECT_EQ(manualPageItems(".Ss Keys"), keys);
}

// The README leaves the exit statuses to the manual page, which is held to the program's own values.
TEST(ManualPage, NamesTheProgramsExitStatusesInNumericOrder) {
    const std::vector<std::string> expected{std::to_string(exit_status::confirmedEnd),
                                            std::to_string(exit_status::fatalError),
                                            std::to_string(exit_status::usage),
                                            std::to_string(exit_status::internalError),
                                            std::to_string(exit_status::afterBreak),
                                            "128 + N",
                                            "killed by N"};
    EXPECT_EQ(manualPageItems(".Sh EXIT STATUS"), expected);
}
// The list covers --check-printer's statuses only while they are among the run's.
static_assert(exit_status::printerReady == exit_status::confirmedEnd);
static_assert(exit_status::printerUnavailable == exit_status::fatalError);

// Every fault that ends the program by its own signal, named wherever the manual page lists them.
TEST(ManualPage, NamesEverySignalThatEndsAsAFault) {
    std::set<std::string> rescued;
    for (const int fault : rescuedFaults) rescued.insert(std::string("SIG") + sigabbrev_np(fault));
    std::istringstream lines(sourceFile("doc/hearthreckoner.1.in"));
    int lists = 0;
    for (std::string line, before; std::getline(lines, line); before = line) {
        if (before != "A fault") continue;
        ++lists;
        std::set<std::string> named;
        std::istringstream names(words(line));
        for (std::string name; names >> name;)
            if (name.starts_with("SIG")) named.insert(name);
        EXPECT_EQ(named, rescued) << line;
    }
    EXPECT_EQ(lists, 2) << "the Signals section and the exit statuses";
}

}  // namespace
}  // namespace hr
