#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace hr::test {

// What a command writes on its standard output; nothing when it fails.
inline std::optional<std::string> commandOutput(const std::string& command) {
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string output;
    std::array<char, 4096> chunk{};
    for (std::size_t n; (n = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0;) output.append(chunk.data(), n);
    return ::pclose(pipe) == 0 ? std::optional(output) : std::nullopt;
}

inline bool havePdfTools() {
    return commandOutput("command -v pdftotext >/dev/null && command -v pdfinfo >/dev/null").has_value();
}

// The value of one "Name: value" line of pdfinfo, e.g. "Pages" or "Page size".
inline std::string pdfInfo(const std::string& path, const std::string& name) {
    std::istringstream lines(commandOutput("pdfinfo '" + path + "' 2>/dev/null").value_or(""));
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with(name + ":")) continue;
        const auto value = line.find_first_not_of(' ', name.size() + 1);
        return value == std::string::npos ? "" : line.substr(value);
    }
    return {};
}

inline int pdfPageCount(const std::string& path) {
    const std::string pages = pdfInfo(path, "Pages");
    return pages.empty() ? -1 : std::stoi(pages);
}

// Where the form's columns and lines lie on a page, in points from the top left.
struct FormGrid {
    double left;
    double top;
    double cellWidth;
    double lineHeight;
};

// The PDF port's form on A4: 80 columns fill the width inside quarter-inch
// margins, so the 10 characters and 6 lines per inch are scaled to 97.1 %,
// and the form is centred top to bottom.
inline constexpr FormGrid pdfPortOnA4{.left = 18, .top = 36.44, .cellWidth = 6.991, .lineHeight = 11.652};
// On letter 66 lines fill the height inside the margins: scaled to 95.5 %, centred across.
inline constexpr FormGrid pdfPortOnLetter{.left = 31.09, .top = 18, .cellWidth = 6.873, .lineHeight = 11.455};

// The text of one page put back on the form's grid, each word at the column
// and line its position on the page falls in, so that the columns, the blank
// lines and the place of the form on the page are all checked. Trailing
// blanks and trailing empty lines are dropped.
inline std::vector<std::string> pdfPageLines(const std::string& path, int page, const FormGrid& grid) {
    const std::string number = std::to_string(page);
    const std::string html =
        commandOutput("pdftotext -bbox -f " + number + " -l " + number + " '" + path + "' - 2>/dev/null").value_or("");
    std::map<long, std::map<long, std::string>> cells;
    const std::regex word(
        R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="[-0-9.]+">([^<]*)</word>)re");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it) {
        const double xMin = std::stod((*it)[1]);
        const double yMin = std::stod((*it)[2]);
        const double xMax = std::stod((*it)[3]);
        std::string text = (*it)[4];
        for (const auto& [entity, c] :
             {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}}) {
            for (std::size_t at; (at = text.find(entity)) != std::string::npos;)
                text.replace(at, std::strlen(entity), c);
        }
        std::vector<std::string> glyphs;
        for (const char c : text) {
            if ((static_cast<unsigned char>(c) & 0xC0) == 0x80 && !glyphs.empty()) {
                glyphs.back() += c;
            } else {
                glyphs.emplace_back(1, c);
            }
        }
        const long row = std::lround((yMin - grid.top) / grid.lineHeight);
        const long first = std::lround((xMin - grid.left) / grid.cellWidth);
        const double columnsEach = (xMax - xMin) / grid.cellWidth / static_cast<double>(glyphs.size());
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            cells[row][first + std::lround(static_cast<double>(i) * columnsEach)] = glyphs[i];
        }
    }
    std::vector<std::string> lines;
    for (const auto& [row, columns] : cells) {
        if (row < 0 || columns.begin()->first < 0) return {"(text above or left of the form)"};
        lines.resize(static_cast<std::size_t>(row) + 1);
        long next = 0;
        for (const auto& [column, glyph] : columns) {
            lines[static_cast<std::size_t>(row)] +=
                std::string(static_cast<std::size_t>(std::max(column - next, 0L)), ' ') + glyph;
            next = column + 1;
        }
    }
    return lines;
}

}  // namespace hr::test
