#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "devices/screen_image.h"
#include "terminal/terminal_capabilities.h"
#include "text/glyph_bytes.h"

namespace hr {

// Draws screen images on a terminal, sending only what differs from what the
// terminal shows already: the characters of the cells that changed, a cursor
// move only where the next change is not where the last one left the cursor,
// the colours and attributes only when they change, the cursor's visibility
// and shape only when they change. Nothing is reset between two images, so a
// digit typed in an entry is the digit alone. Where the image is the text
// window shown moved up, the terminal's scrolling region moves it and only
// the new rows are drawn.
//
// While the terminal is smaller than 80x25, a notice stands in for the screen.
class ScreenWriter {
public:
    ScreenWriter(TerminalCapabilities capabilities, GlyphBytes glyphs);

    const TerminalCapabilities& capabilities() const { return caps_; }

    // The terminal's size (told false: a guess, the terminal says 0 x 0); what
    // it shows is no longer known.
    void resized(int rows, int columns, bool told = true);
    // What the notice tells the user to do about a size the terminal does not
    // tell: the host's own way to set one. Nothing by default.
    void setSizeAdvice(std::string advice) { sizeAdvice_ = std::move(advice); }
    // What the terminal shows is no longer known: the next image is drawn whole.
    void forget();

    // Appends what makes the terminal show image.
    void draw(const ScreenImage& image, std::string& out);
    bool noticeShown() const { return noticeShown_; }

    // Appends what the keys need to send the sequences of the key table.
    void start(std::string& out) const;
    // A cell of the terminal, counted from 0.
    struct Place {
        int row = 0;
        int column = 0;
    };
    // Appends what gives the terminal back: plain characters, the cursor in
    // its normal shape (at the place, when there is one), the keypad as it
    // was. Afterwards nothing shown is known.
    void finish(std::optional<Place> cursor, std::string& out);
    // What finish sends, with a new line in place of the cursor placement, for
    // a fault that cannot ask the writer.
    std::string rescueBytes() const;

private:
    static constexpr int unknownColor = -2;
    static constexpr int defaultColor = -1;
    // The terminal's rendition: colours in its own numbering.
    struct Pen {
        int foreground = defaultColor;
        int background = defaultColor;
        bool bold = false;
        bool blink = false;
        bool reverse = false;
        friend bool operator==(const Pen&, const Pen&) = default;
    };
    struct ShownCell {
        Cell cell;
        bool known = false;
    };
    enum class Palette { none, eight, sixteen };

    Pen penOf(int foreground, int background, bool blink) const;
    Pen penOf(std::uint8_t attribute) const;
    Pen borderPen(int border) const;
    bool erasesAs(const Pen& pen) const;
    static bool looksAlike(const Pen& one, const Pen& other);

    void drawNotice(std::string& out);
    void clearAll(const ScreenImage& image, std::string& out);
    void drawBorder(int border, std::string& out);
    void drawBorderOf(int row, const Pen& pen, std::string& out);
    void scrollWindow(const ScreenImage& image, std::string& out);
    int drawingCost(const ScreenImage& image, int scrolledBy, std::optional<Cell> newBlank, int limit) const;
    std::string lineFeed() const;
    std::string scrollBytes(int rows) const;
    void drawRow(int row, const ScreenImage& image, std::string& out);
    void setCursor(const ScreenImage& image, std::string& out);

    void setPen(const Pen& pen, std::string& out);
    void moveTo(int row, int column, std::string& out);
    std::string wayTo(int row, int column) const;
    std::optional<std::string> writeThrough(int row, int column) const;
    void put(int row, int column, std::string_view glyph, std::string& out);
    void blanks(int row, int from, int to, std::string& out);

    TerminalCapabilities caps_;
    GlyphBytes glyphs_;
    Palette palette_ = Palette::none;
    int rows_ = screenRows;
    int columns_ = screenColumns;
    bool sizeTold_ = true;
    std::string sizeAdvice_;

    std::array<std::array<ShownCell, screenColumns>, screenRows> shown_{};
    bool contentKnown_ = false;
    std::optional<Pen> borderShown_;  // what the cells outside the 80x25 area show
    bool noticeShown_ = false;
    std::optional<Pen> pen_;  // nothing while unknown
    bool cursorKnown_ = false;
    int cursorRow_ = 0;
    int cursorColumn_ = 0;
    int cursorShape_ = -1;  // 0 hidden, 1 normal, 2 large; -1 unknown
    bool styleChanged_ = false;
};

}  // namespace hr
