#include "platform/ncurses_terminal.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "common/exit_status.h"
#include "common/program_end.h"
#include "platform/cp437.h"
#include "platform/terminal_keys.h"

// Last: term.h defines a macro for every capability name.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>

namespace hr {
namespace {

// Escape sequences are only a few bytes sent at once; a lone Esc should not lag.
constexpr int escapeDelayMs = 25;

// PC colour order to the terminal's: blue and red, cyan and brown swap places.
constexpr std::array<short, 8> terminalColorOf = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                                  COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Our own key codes for sequences we bind; clear of the library's range.
constexpr int firstOwnKeyCode = 0x1000;

// DECSCUSR shapes: the PC cursor blinks, an underline normally, a block for insert.
constexpr int underlineCursorStyle = 3;
constexpr int blockCursorStyle = 1;
constexpr int defaultCursorStyle = 0;

// A capability string, or nothing when the entry lacks it or leaves it empty.
char* capability(const char* name) {
    char* s = tigetstr(name);
    if (s == nullptr || s == reinterpret_cast<char*>(-1) || *s == '\0') return nullptr;
    return s;
}

int writeToStdout(int c) { return std::putchar(c); }

// Bytes the library does not send for us; called only when its own output
// has been flushed, so they land in order.
void emit(const char* s) {
    if (s == nullptr) return;
    tputs(s, 1, writeToStdout);
    std::fflush(stdout);
}

// Refuses, before anything is sent, a terminal the screen cannot be drawn on.
void refuseUnusableTerminal() {
    const char* type = std::getenv("TERM");
    if (type == nullptr || *type == '\0')
        throw UnusableTerminal("TERM is not set; set it to the type of this terminal (for example xterm-256color)");
    const std::string named = std::string("the terminal type \"") + type + "\" (TERM)";
    int status = 0;
    if (setupterm(type, STDOUT_FILENO, &status) != OK) {
        if (status < 0) throw UnusableTerminal("no terminal descriptions (terminfo) were found to look up " + named);
        throw UnusableTerminal(named + " is not known on this system");
    }
    const bool addressable = capability("cup") != nullptr;
    del_curterm(cur_term);
    if (!addressable)
        throw UnusableTerminal(named +
                               " has no cursor addressing (cup); the screen needs a terminal that can place "
                               "the cursor");
}

std::string capabilityText(const char* name) {
    const char* s = capability(name);
    return s != nullptr ? std::string(s) : std::string();
}

}  // namespace

class NcursesTerminal::Session {
public:
    explicit Session(SignalWatch& signals);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void show(const ScreenImage& image);
    std::optional<KeyEvent> nextKey(bool wait);
    bool takeHeldBreak();
    void pause(std::chrono::milliseconds length);
    std::span<const int> descriptors() const { return watched_; }
    void check();

private:
    enum class Palette { none, eight, sixteen };
    struct Look {
        attr_t attrs;
        short pair;
    };

    void keepMainScreen();
    void setUpColors();
    void bindModifiedKeys();
    int unusedKeyCode();

    Look lookOf(int foreground, int background, bool blink);
    short pairOf(int foreground, int background);
    cchar_t cellOf(std::uint32_t glyph, Look look) const;

    void handleSignals();
    void takeTypedKeys();
    void suspend();
    void resize();
    void paint();
    void paintBorder(int rows, int cols);
    void paintNotice(int rows, int cols);
    void setCursor(int state);
    void waitForInput(int timeoutMs);
    std::string rescueBytes() const;

    SignalWatch& signals_;
    const std::array<int, 2> watched_;  // the signals, then the keyboard
    SCREEN* screen_ = nullptr;
    Palette palette_ = Palette::none;
    std::array<short, 256> pairs_{};  // terminal fg * 16 + bg -> pair, 0 while unallocated
    short nextPair_ = 1;
    std::vector<std::pair<int, std::uint8_t>> modifiedCodes_;
    int nextOwnKeyCode_ = firstOwnKeyCode;
    const char* cursorStyle_ = nullptr;
    bool cursorStyleChanged_ = false;

    std::optional<ScreenImage> image_;  // kept to redraw after a resize
    std::optional<int> borderShown_;
    bool noticeShown_ = false;
    int cursorState_ = -1;  // curs_set value last set
    int laidOutRows_ = 0;
    int laidOutColumns_ = 0;
    std::deque<KeyEvent> held_;  // typed and taken in, not yet handed out
};

NcursesTerminal::Session::Session(SignalWatch& signals) : signals_(signals), watched_{signals.fd(), STDIN_FILENO} {
    refuseUnusableTerminal();
    termios shellModes{};
    const bool haveModes = tcgetattr(STDOUT_FILENO, &shellModes) == 0;
    // Only the character type: numbers are formatted elsewhere and must keep the C rules.
    std::setlocale(LC_CTYPE, "");
    std::fflush(stdout);
    screen_ = newterm(nullptr, stdout, stdin);
    if (screen_ == nullptr) throw UnusableTerminal("the terminal (TERM) could not be set up");
    try {
        raw();  // Ctrl+C and Ctrl+\ arrive as keys, not signals
        noecho();
        nonl();
        keypad(stdscr, TRUE);
        nodelay(stdscr, TRUE);
        scrollok(stdscr, FALSE);
        typeahead(-1);  // draw the whole screen even while keys are waiting
        set_escdelay(escapeDelayMs);
        setUpColors();
        bindModifiedKeys();
        cursorStyle_ = capability("Ss");
        laidOutRows_ = LINES;
        laidOutColumns_ = COLS;
        keepMainScreen();
    } catch (...) {
        endwin();
        delscreen(screen_);
        throw;
    }
    if (haveModes) signals_.armRescue(shellModes, rescueBytes());
}

// What endwin would send, for a fault that cannot call it: the cursor back,
// plain characters, the keypad as it was, then a fresh line for the shell.
std::string NcursesTerminal::Session::rescueBytes() const {
    std::string bytes =
        capabilityText("cnorm") + capabilityText("sgr0") + capabilityText("op") + capabilityText("rmkx");
    if (cursorStyle_ != nullptr) bytes += tiparm(cursorStyle_, defaultCursorStyle);
    return bytes + "\r\n";
}

// newterm has already queued the switch to the alternate screen: send it,
// switch straight back and empty both strings, so the last screen stays
// in the terminal after the program ends.
void NcursesTerminal::Session::keepMainScreen() {
    char* enter = capability("smcup");
    char* leave = capability("rmcup");
    if (enter == nullptr && leave == nullptr) return;
    wrefresh(stdscr);
    emit(leave);
    // Leaving restores the cursor saved on entry; put it back where the library left it.
    if (const char* address = capability("cup")) emit(tiparm(address, getcury(curscr), getcurx(curscr)));
    if (enter != nullptr) *enter = '\0';
    if (leave != nullptr) *leave = '\0';
    clearok(curscr, TRUE);  // what the main screen holds is unknown
}

void NcursesTerminal::Session::setUpColors() {
    if (!has_colors() || start_color() == ERR) return;
    // Every cell names its colours; this only stops endwin from blanking the bottom row
    // in the terminal's own colours.
    use_default_colors();
    palette_ = COLORS >= 16 ? Palette::sixteen : Palette::eight;
}

void NcursesTerminal::Session::bindModifiedKeys() {
    for (const auto& key : detail::modifiedKeys()) {
        if (const char* fromEntry = capability(key.capability)) {
            const int code = key_defined(fromEntry);
            if (code > 0) modifiedCodes_.emplace_back(code, key.scan);
        }
        // Bound already (by the entry, or to another key) or clashing with a binding: leave it.
        if (key_defined(key.sequence) == 0) {
            const int own = unusedKeyCode();
            if (define_key(key.sequence, own) == OK) modifiedCodes_.emplace_back(own, key.scan);
        }
    }
    for (const auto& sequence : detail::fallbackKeySequences())
        if (key_defined(sequence.text.c_str()) == 0) define_key(sequence.text.c_str(), sequence.code);
}

int NcursesTerminal::Session::unusedKeyCode() {
    for (;;) {
        const int code = nextOwnKeyCode_++;
        char* bound = keybound(code, 0);
        if (bound == nullptr) return code;
        std::free(bound);
    }
}

NcursesTerminal::Session::~Session() {
    curs_set(1);
    endwin();
    signals_.disarmRescue();
    if (cursorStyleChanged_) emit(tiparm(cursorStyle_, defaultCursorStyle));
    // endwin leaves the cursor on the bottom row; the shell goes on where the program's cursor was.
    if (image_) {
        const int row = std::clamp(image_->cursorRow - 1, 0, std::max(LINES - 1, 0));
        const int col = std::clamp(image_->cursorColumn - 1, 0, std::max(COLS - 1, 0));
        if (const char* address = capability("cup")) emit(tiparm(address, row, col));
    }
    delscreen(screen_);
}

NcursesTerminal::Session::Look NcursesTerminal::Session::lookOf(int foreground, int background, bool blink) {
    attr_t attrs = blink ? A_BLINK : A_NORMAL;
    const auto dark = [](int colour) { return terminalColorOf[static_cast<std::size_t>(colour & 7)]; };
    switch (palette_) {
        case Palette::none:
            // The key labels (black on light grey) and any other background show as reverse video.
            if (background != 0) attrs |= A_REVERSE;
            if (foreground >= 8) attrs |= A_BOLD;
            return {attrs, 0};
        case Palette::eight:
            if (foreground >= 8) attrs |= A_BOLD;
            return {attrs, pairOf(dark(foreground), dark(background))};
        case Palette::sixteen:
            return {attrs, pairOf(dark(foreground) + (foreground & 8), dark(background) + (background & 8))};
    }
    return {attrs, 0};
}

short NcursesTerminal::Session::pairOf(int foreground, int background) {
    short& pair = pairs_[static_cast<std::size_t>(foreground * 16 + background)];
    if (pair == 0 && nextPair_ < COLOR_PAIRS &&
        init_pair(nextPair_, static_cast<short>(foreground), static_cast<short>(background)) == OK)
        pair = nextPair_++;
    return pair;  // when the pairs run out, the terminal's default colours
}

cchar_t NcursesTerminal::Session::cellOf(std::uint32_t glyph, Look look) const {
    const wchar_t text[2] = {static_cast<wchar_t>(glyph), L'\0'};
    cchar_t cell{};
    setcchar(&cell, text, look.attrs, look.pair, nullptr);
    return cell;
}

void NcursesTerminal::Session::show(const ScreenImage& image) {
    image_ = image;
    paint();
}

void NcursesTerminal::Session::paint() {
    if (!image_) return;
    const int rows = LINES;
    const int cols = COLS;
    if (rows < screenRows || cols < screenColumns) {
        paintNotice(rows, cols);
        return;
    }
    if (noticeShown_) {
        werase(stdscr);
        noticeShown_ = false;
        borderShown_.reset();
    }
    if (borderShown_ != image_->borderColor) paintBorder(rows, cols);

    std::array<cchar_t, screenColumns> line{};
    for (int r = 0; r < screenRows; ++r) {
        for (int c = 0; c < screenColumns; ++c) {
            const Cell& cell = image_->at(r + 1, c + 1);
            const Look look = lookOf(cell.attr & 0x0F, (cell.attr >> 4) & 0x07, (cell.attr & 0x80) != 0);
            line[static_cast<std::size_t>(c)] = cellOf(cp437::toUnicode(cell.ch), look);
        }
        mvwadd_wchnstr(stdscr, r, 0, line.data(), screenColumns);
    }
    wmove(stdscr, std::clamp(image_->cursorRow - 1, 0, screenRows - 1),
          std::clamp(image_->cursorColumn - 1, 0, screenColumns - 1));
    setCursor(image_->cursorVisible ? (image_->cursorBlock ? 2 : 1) : 0);
}

// Everything right of and below the 80x25 area, in the border colour.
void NcursesTerminal::Session::paintBorder(int rows, int cols) {
    const int border = std::clamp(image_->borderColor, 0, 15);
    const Look look = palette_ == Palette::none ? Look{A_NORMAL, 0} : lookOf(7, border, false);
    const std::vector<cchar_t> blanks(static_cast<std::size_t>(cols), cellOf(U' ', look));
    for (int r = 0; r < rows; ++r) {
        const int from = r < screenRows ? screenColumns : 0;
        if (from < cols) mvwadd_wchnstr(stdscr, r, from, blanks.data(), cols - from);
    }
    borderShown_ = image_->borderColor;
}

void NcursesTerminal::Session::paintNotice(int rows, int cols) {
    const std::string text = "Please make this terminal at least 80 x 25 (it is " + std::to_string(cols) + " x " +
                             std::to_string(rows) + ")";
    werase(stdscr);
    mvwaddnstr(stdscr, 0, 0, text.c_str(), cols);
    noticeShown_ = true;
    setCursor(0);
}

// Also the one place that refreshes, so the cursor shape goes out after the screen.
void NcursesTerminal::Session::setCursor(int state) {
    const bool changed = state != cursorState_;
    if (changed) {
        if (curs_set(state) == ERR && state == 2) curs_set(1);
        cursorState_ = state;
    }
    wrefresh(stdscr);
    if (changed && state != 0 && cursorStyle_ != nullptr) {
        emit(tiparm(cursorStyle_, state == 2 ? blockCursorStyle : underlineCursorStyle));
        cursorStyleChanged_ = true;
    }
}

void NcursesTerminal::Session::handleSignals() {
    const SignalWatch::Arrived arrived = signals_.take();
    if (arrived.stopAsked) suspend();
    if (arrived.resized || arrived.stopAsked) resize();
}

// The terminal is the shell's while the program is stopped; the caller draws
// it all again once the program goes on.
void NcursesTerminal::Session::suspend() {
    endwin();
    if (cursorStyleChanged_) emit(tiparm(cursorStyle_, defaultCursorStyle));
    cursorState_ = -1;  // shape and visibility are sent again
    ::raise(SIGSTOP);
}

void NcursesTerminal::Session::resize() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
        resize_term(size.ws_row, size.ws_col);  // unlike resizeterm, queues no KEY_RESIZE
    laidOutRows_ = LINES;
    laidOutColumns_ = COLS;
    // The terminal may have reflowed or cropped what it showed: draw it all again.
    clearok(curscr, TRUE);
    werase(stdscr);
    borderShown_.reset();
    noticeShown_ = false;
    if (image_)
        paint();
    else
        wrefresh(stdscr);
}

// Takes in everything the keyboard holds now, without waiting.
void NcursesTerminal::Session::takeTypedKeys() {
    for (;;) {
        wint_t ch = 0;
        const int got = wget_wch(stdscr, &ch);
        std::optional<KeyEvent> key;
        if (got == KEY_CODE_YES) {
            if (ch == KEY_RESIZE) {
                // Only a size we have not drawn for counts.
                if (LINES != laidOutRows_ || COLS != laidOutColumns_) resize();
                continue;
            }
            key = detail::keyFromCode(static_cast<int>(ch), modifiedCodes_);
        } else if (got == OK) {
            key = detail::keyFromCharacter(ch);
        } else {
            return;
        }
        // A character the code page cannot hold, or a key for a screen the notice hides.
        if (!key || (noticeShown_ && !isBreak(*key))) {
            ::beep();
            continue;
        }
        held_.push_back(*key);
    }
}

std::optional<KeyEvent> NcursesTerminal::Session::nextKey(bool wait) {
    for (;;) {
        handleSignals();
        takeTypedKeys();
        if (!held_.empty()) {
            const KeyEvent key = held_.front();
            held_.pop_front();
            return key;
        }
        if (!wait) return std::nullopt;
        waitForInput(-1);
    }
}

bool NcursesTerminal::Session::takeHeldBreak() {
    handleSignals();
    takeTypedKeys();
    const auto found = std::find_if(held_.begin(), held_.end(), isBreak);
    if (found == held_.end()) return false;
    held_.erase(found);
    return true;
}

void NcursesTerminal::Session::check() {
    handleSignals();
    takeTypedKeys();
    if (std::any_of(held_.begin(), held_.end(), isBreak)) throw BreakDuringWait{};
    waitForInput(0);  // only to notice a terminal that has gone
}

// Until a key or a signal may have come, or timeoutMs has passed (-1: no limit).
void NcursesTerminal::Session::waitForInput(int timeoutMs) {
    std::array<pollfd, 2> fds = {{{watched_[0], POLLIN, 0}, {watched_[1], POLLIN, 0}}};
    if (poll(fds.data(), fds.size(), timeoutMs) < 0) {
        if (errno == EINTR) return;
        throw std::system_error(errno, std::generic_category(), "poll");
    }
    // The terminal went away without a SIGHUP reaching us.
    if ((fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) throw ProgramEnd{exit_status::afterSignal(SIGHUP)};
}

// The keyboard is still read, so that a break typed now comes before the keys typed ahead of it.
void NcursesTerminal::Session::pause(std::chrono::milliseconds length) {
    using Clock = std::chrono::steady_clock;
    doupdate();
    const auto deadline = Clock::now() + length;
    for (;;) {
        handleSignals();
        takeTypedKeys();
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return;
        waitForInput(static_cast<int>(std::min<decltype(left)>(left, INT_MAX)));
    }
}

bool NcursesTerminal::stdioIsTerminal() { return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1; }

NcursesTerminal::NcursesTerminal(SignalWatch& signals) : session_(std::make_unique<Session>(signals)) {}

NcursesTerminal::~NcursesTerminal() { restore(); }

void NcursesTerminal::restore() noexcept { session_.reset(); }

void NcursesTerminal::show(const ScreenImage& image) {
    if (session_) session_->show(image);
}

std::optional<KeyEvent> NcursesTerminal::nextKey(bool wait) {
    if (!session_) return std::nullopt;
    return session_->nextKey(wait);
}

bool NcursesTerminal::takeHeldBreak() { return session_ && session_->takeHeldBreak(); }

std::span<const int> NcursesTerminal::descriptors() const {
    if (!session_ || !watching_) return {};
    return session_->descriptors();
}

void NcursesTerminal::check() {
    if (session_ && watching_) session_->check();
}

void NcursesTerminal::beep() {
    if (session_) ::beep();
}

void NcursesTerminal::pause(std::chrono::milliseconds length) {
    if (session_) session_->pause(length);
}

}  // namespace hr
