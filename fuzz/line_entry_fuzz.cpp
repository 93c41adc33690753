// Line entry driven by arbitrary key streams on the scripted terminal: every
// entry ends, the cursor stays on the screen and no entry passes 255 characters.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "common/program_end.h"
#include "console/console.h"
#include "console/line_entry.h"
#include "support/key_stream.h"
#include "support/scripted_terminal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    hr::test::ScriptedTerminal terminal;
    // The first byte picks the start: key line shown or not, menu keys or none.
    const std::uint8_t setup = data[0];
    for (const hr::KeyEvent& key : hr::test::keysFromBytes(std::span(data + 1, size - 1), true)) terminal.key(key);
    hr::Console con(terminal);
    if (setup & 1) con.programMenuKeys();
    const bool keyLine = (setup & 2) != 0;
    if (keyLine) con.showKeyLine();
    try {
        for (int entry = 0;; ++entry) {
            if ((entry + setup) % 2 == 0) {
                (void)hr::readNumber(con, entry % 3 == 0 ? "" : "PROMPT ");
            } else {
                if (hr::readText(con).size() > 255) std::abort();
            }
            const int lastRow = keyLine ? 24 : 25;
            if (con.cursorRow() < 1 || con.cursorRow() > lastRow || con.cursorColumn() < 1 || con.cursorColumn() > 80)
                std::abort();
        }
    } catch (const hr::test::ScriptEnded&) {
    } catch (const hr::ProgramEnd& end) {
        if (end.exitStatus != 130) std::abort();
    }
    return 0;
}
