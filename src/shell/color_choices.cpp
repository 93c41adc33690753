#include "shell/color_choices.h"

#include <string_view>

#include "console/line_entry.h"
#include "shell/program.h"

namespace hr {

namespace {

// Lettering 16 to 31 is the colour 16 lower, blinking.
constexpr float blinkingLettering = 16.0f;

// Compared as the screen would show them, so that 1.2 or a blinking 17 on 1
// is refused like 1 on 1.
bool sameColorsShown(const UserSettings& settings) {
    Single lettering = roundHalfAway(settings.letteringColor);
    if (lettering >= blinkingLettering) lettering = lettering - blinkingLettering;
    return lettering == roundHalfAway(settings.backgroundColor);
}

// Shows the stored colours, or refuses them when the lettering would not show.
void applyColors(Program& program) {
    Console& con = program.console();
    const UserSettings& settings = program.settings();
    if (sameColorsShown(settings)) {
        con.endLine();
        con.print("YOU CAN'T HAVE THE SAME LETTERING AND BACKROUND COLORS").endLine();
        program.waitDelay(3456);
        return;
    }
    // The border takes the background colour.
    const long long background = toWhole(roundHalfAway(settings.backgroundColor));
    con.setColors(toWhole(roundHalfAway(settings.letteringColor)), background, background);
}

// One of the two colour entries: its question, its range and its refusal, and where it is kept.
struct ColorEntry {
    std::string_view question;
    bool (*inRange)(Single typed);
    std::string_view refusal;
    Single UserSettings::*field;
};

// Beyond 31 no colour exists; keeping such a value would refuse every later change too.
bool letteringInRange(Single typed) {
    Single rounded = roundHalfAway(typed);
    return rounded >= 0.0f && rounded <= 31.0f;
}
bool backgroundInRange(Single typed) { return typed <= 7.0f && roundHalfAway(typed) >= 0.0f; }

const ColorEntry letteringEntry{"Choose a lettering color (0 - 15) ", letteringInRange,
                                "Choice must be between 0 and 15", &UserSettings::letteringColor};
const ColorEntry backgroundEntry{"Choose a backround color (0 - 7) ", backgroundInRange,
                                 "Choice must be between 0 and 7", &UserSettings::backgroundColor};

void chooseColor(Program& program, const ColorEntry& entry, int firstStep) {
    Console& con = program.console();
    program.step(firstStep);
    con.endLine();
    con.print(entry.question);
    Single typed = readNumber(con);
    if (!entry.inRange(typed)) {
        con.print(entry.refusal);
        program.waitDelay(2666);
        return;
    }
    program.settings().*entry.field = typed;
    program.step(firstStep + 1);
    applyColors(program);
}

}  // namespace

void chooseLetteringColor(Program& program, int firstStep) { chooseColor(program, letteringEntry, firstStep); }

void chooseBackgroundColor(Program& program, int firstStep) { chooseColor(program, backgroundEntry, firstStep); }

}  // namespace hr
