/*
 * Looks up the terminfo entry that TERM names and turns its strings, numbers and flags into the
 * capabilities and key sequences the screen works with. The constructor refuses an unusable type
 * with a message; once it succeeds, the entry is the terminfo library's current one, cur_term,
 * until the destructor frees it. The small readers below take no handle and read cur_term, so they
 * give answers only in between. What they return is copied out and outlives the entry.
 */
#include "tty/terminfo_entry.h"

#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <string_view>

#include "text/printable_text.h"

// Last: term.h defines a macro for every capability name.
#include <term.h>

namespace hr {
namespace {

constexpr std::size_t longestTypeName = NAME_MAX;
constexpr std::size_t shownTypeLength = 40;

// Padding ($<5>, $<2*/>) only paces a hardware terminal: it is left out.
std::string withoutPadding(const char* text) {
    std::string kept;
    for (const char* at = text; *at != '\0';) {
        if (at[0] == '$' && at[1] == '<') {
            const char* end = at + 2;
            // The cast keeps bytes above 127 from reaching isdigit as negative values, which is
            // undefined. The terminating null matches nothing here, so the scan cannot run past
            // the end.
            while (std::isdigit(static_cast<unsigned char>(*end)) != 0 || *end == '.' || *end == '*' || *end == '/')
                ++end;
            if (*end == '>') {
                at = end + 1;
                continue;
            }
        }
        kept += *at++;
    }
    return kept;
}

std::string stringCapability(const char* name) {
    const char* text = tigetstr(name);
    // tigetstr answers null for a capability the entry lacks and -1 for a name that is no string
    // capability. Both become an empty string, so callers need only test empty().
    if (text == nullptr || text == reinterpret_cast<const char*>(-1) || *text == '\0') return {};
    return withoutPadding(text);
}

bool flag(const char* name) { return tigetflag(name) > 0; }

// tigetnum's -1 (absent) and -2 (not a number) both become 0, which therefore means "not told".
int number(const char* name) {
    const int value = tigetnum(name);
    return value > 0 ? value : 0;
}

}  // namespace

TerminfoEntry::TerminfoEntry() {
    const char* type = std::getenv("TERM");
    if (type == nullptr || *type == '\0')
        throw UnusableTerminal("TERM is not set; set it to the type of this terminal (for example xterm-256color)");
    // A type is a file's name in the terminfo folders: one longer than a name can be is none of them.
    const std::string_view typed = type;
    const bool overLong = typed.size() > longestTypeName;
    // Shown escaped: the type comes from outside, and its control bytes must not reach the terminal.
    const std::string shown = overLong ? printableText(typed.substr(0, shownTypeLength)) + "..." : printableText(typed);
    const std::string named = "the terminal type \"" + shown + "\" (TERM)";
    if (overLong) throw UnusableTerminal(named + " is not known on this system");
    int status = 0;
    // With a status pointer setupterm returns its error; with null it would print a message and
    // exit the program.
    if (setupterm(type, STDOUT_FILENO, &status) != 0) {  // 0 is OK
        if (status < 0) throw UnusableTerminal("no terminal descriptions (terminfo) were found to look up " + named);
        throw UnusableTerminal(named + " is not known on this system");
    }
    if (stringCapability("cup").empty()) {
        // The destructor does not run for a constructor that throws, so the loaded entry is freed
        // here.
        del_curterm(cur_term);
        throw UnusableTerminal(named +
                               " has no cursor addressing (cup); the screen needs a terminal that can place "
                               "the cursor");
    }
}

TerminfoEntry::~TerminfoEntry() { del_curterm(cur_term); }

TerminalCapabilities TerminfoEntry::capabilities() const {
    TerminalCapabilities caps;
    caps.cursorAddress = stringCapability("cup");
    caps.columnAddress = stringCapability("hpa");
    caps.cursorRightBy = stringCapability("cuf");
    caps.cursorLeft = stringCapability("cub1");
    caps.cursorDown = stringCapability("cud1");
    caps.carriageReturn = stringCapability("cr");
    caps.clearScreen = stringCapability("clear");
    caps.clearToLineEnd = stringCapability("el");
    caps.clearToScreenEnd = stringCapability("ed");
    caps.scrollRegion = stringCapability("csr");
    caps.scrollForward = stringCapability("ind");
    caps.scrollForwardBy = stringCapability("indn");
    caps.plain = stringCapability("sgr0");
    caps.originalColors = stringCapability("op");
    caps.foreground = stringCapability("setaf");
    caps.background = stringCapability("setab");
    // setaf and setab count colors in ANSI order (red 1, blue 4), setf and setb in the PC's (blue
    // 1, red 4). Both are replaced even if only one is missing, so that the pair never mixes the
    // two orders.
    if (caps.foreground.empty() || caps.background.empty()) {
        caps.foreground = stringCapability("setf");
        caps.background = stringCapability("setb");
        caps.pcColorOrder = true;
    }
    if (!caps.foreground.empty() && !caps.background.empty()) caps.colors = number("colors");
    caps.bold = stringCapability("bold");
    caps.blink = stringCapability("blink");
    caps.reverse = stringCapability("rev");
    caps.cursorHidden = stringCapability("civis");
    caps.cursorNormal = stringCapability("cnorm");
    caps.cursorLarge = stringCapability("cvvis");
    caps.cursorStyle = stringCapability("Ss");
    caps.keypadOn = stringCapability("smkx");
    caps.keypadOff = stringCapability("rmkx");
    caps.errorTone = stringCapability("bel");
    caps.wrapOff = stringCapability("rmam");
    caps.wrapOn = stringCapability("smam");
    caps.entryRows = number("lines");
    caps.entryColumns = number("cols");
    caps.eraseInBackground = flag("bce");
    // With am alone, a character in the bottom right cell wraps at once and scrolls the screen;
    // with xenl the wrap waits for the next character.
    caps.scrollsAtLastCell = flag("am") && !flag("xenl");
    caps.fillParameters = terminfoParameters;
    return caps;
}

std::vector<KeySequence> TerminfoEntry::keys() const {
    return keySequences([](const char* name) { return stringCapability(name); });
}

std::string terminfoParameters(const std::string& capability, int first, int second) {
    // tiparm's result lies in a buffer the library uses again, hence the copy. For example,
    // "\E[%i%p1%d;%p2%dH" with 0 and 0 gives "\E[1;1H", as %i adds one to both.
    const char* filled = tiparm(capability.c_str(), first, second);
    return filled != nullptr ? std::string(filled) : std::string();
}

}  // namespace hr
