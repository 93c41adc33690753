// What the web host tells the page: the rows that changed since the last show, each
// with its runs of colour and blink, the cursor and the border; the keys by the
// browser's names; a printed form's sheets as runs.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "paper/printed_pages.h"
#include "web/page_keys.h"
#include "web/printed_form.h"
#include "web/screen_update.h"

namespace hr {
namespace {

// The update is compared as one whole string, so the order of the JSON members and the way cells
// are merged into runs are held here too.
TEST(PageProtocol, ShowsOnlyWhatChangedWithItsRunsCursorAndBorder) {
    ScreenImage before;
    ScreenImage after = before;
    after.at(3, 1) = {'A', makeAttribute(14, 1, false)};
    after.at(3, 2) = {0xB3, makeAttribute(7, 0, true)};  // a box-drawing bar, blinking
    after.at(3, 3) = {'&', makeAttribute(7, 0, false)};
    after.cursorRow = 3;
    after.cursorColumn = 4;
    after.cursorVisible = true;
    after.cursorBlock = true;
    after.borderColor = 1;
    // Three of the row's 80 cells are set above, which leaves 77 blanks.
    const std::string blanks(77, ' ');
    // Runs count cells, not bytes: the bar is three bytes of UTF-8 but a run of length 1. The '&'
    // has the same colours as the untouched cells after it, so they share one run of 1 + 77 = 78.
    EXPECT_EQ(page::screenUpdate(&before, after),
              "{\"rows\":[{\"row\":3,\"text\":\"A\xE2\x94\x82&" + blanks +
                  "\",\"runs\":[{\"length\":1,\"foreground\":14,\"background\":1,\"blink\":false},"
                  "{\"length\":1,\"foreground\":7,\"background\":0,\"blink\":true},"
                  "{\"length\":78,\"foreground\":7,\"background\":0,\"blink\":false}]}],"
                  "\"cursor\":{\"row\":3,\"column\":4,\"visible\":true,\"shape\":\"block\"},\"border\":1}");
    EXPECT_EQ(page::screenUpdate(&after, after), "") << "nothing changed";
    ScreenImage moved = after;
    moved.cursorColumn = 5;
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // text begins with an empty list of rows.
    EXPECT_EQ(page::screenUpdate(&after, moved).rfind("{\"rows\":[],", 0), 0u) << "the cursor alone";
    const std::string whole = page::wholeScreen(before);
    // The comma after the number keeps row 1 from being found in row 10.
    for (int row = 1; row <= screenRows; ++row)
        EXPECT_NE(whole.find("{\"row\":" + std::to_string(row) + ","), std::string::npos) << row;
}

TEST(PageProtocol, KeysAreNamedOnceAndReadAsTheProgramReadsThem) {
    std::set<std::string> names;
    // A set refuses a name it already holds, so a key listed twice fails here by name.
    for (const auto& key : page::browserKeys()) EXPECT_TRUE(names.insert(key.name).second) << key.name;
    const auto find = [](const std::string& name) {
        for (const auto& key : page::browserKeys())
            if (key.name == name) return key.key;
        // An ASSERT cannot be used in a lambda that returns a value; this records the failure and
        // lets the remaining lookups run.
        ADD_FAILURE() << name;
        return KeyEvent{};
    };
    EXPECT_EQ(find("F1"), KeyEvent::extended(scan::f1));
    EXPECT_EQ(find("F10"), KeyEvent::extended(scan::f10));
    EXPECT_EQ(find("Control+End"), KeyEvent::extended(scan::ctrlEnd));
    EXPECT_EQ(find("Control+PageDown"), KeyEvent::extended(scan::ctrlPageDown));
    // Shift makes no difference to an arrow: the event is that of the plain key.
    EXPECT_EQ(find("Shift+ArrowLeft"), KeyEvent::extended(scan::left));
    EXPECT_EQ(find("Control+c"), KeyEvent::character(code::ctrlC));
    EXPECT_EQ(find("Pause"), KeyEvent::breakKey());
    const std::string described = page::keyboardDescription();
    EXPECT_NE(described.find("\"screen\":{\"rows\":25,\"columns\":80}"), std::string::npos);
    EXPECT_NE(described.find("{\"name\":\"Control+c\",\"event\":{\"kind\":\"character\",\"code\":3},\"isBreak\":true}"),
              std::string::npos);
    EXPECT_NE(described.find("\"touchKeys\":{\"F1\":\"F1\","), std::string::npos);
    // The doubled backslashes look for the JSON escapes themselves, for codes 3 and 28, not for
    // raw control characters.
    EXPECT_NE(described.find("\"breakCharacters\":\"\\u0003\\u001c\""), std::string::npos);
}

TEST(PageProtocol, PrintedSheetsAreRunsOfTheirGlyphsWideOrNot) {
    paper::Page sheet(paper::formLines);
    sheet[0][0].glyph = U'T';
    sheet[0][2].glyph = U'\"';
    // A wide glyph takes two columns, so those at 4 and 6 are neighbours and join in one run,
    // "12".
    sheet[1][4] = {U'1', true};
    sheet[1][6] = {U'2', true};
    const std::string form = page::printedForm({sheet}, "Memo", "memo.pdf");
    // Unset cells before a glyph are sent as blanks, and those after the last glyph are left out.
    // A change of width starts a new run.
    std::string lines = "[{\"column\":0,\"text\":\"T \\\"\",\"wide\":false}],"
                        "[{\"column\":0,\"text\":\"    \",\"wide\":false},{\"column\":4,\"text\":\"12\",\"wide\":true}]";
    for (int line = 2; line < paper::formLines; ++line) lines += ",[]";
    EXPECT_EQ(form, "{\"title\":\"Memo\",\"fileName\":\"memo.pdf\",\"sheets\":[[" + lines + "]]}");
}

}  // namespace
}  // namespace hr
