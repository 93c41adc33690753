#include "platform/ncurses_terminal.h"

#include <langinfo.h>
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
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "common/exit_status.h"
#include "common/program_end.h"
#include "platform/key_decoder.h"
#include "platform/screen_writer.h"

namespace hr {
namespace {

// Ctrl+Z: the shell's job control stops the program, as it stops any other.
constexpr std::uint8_t suspendCharacter = 26;

// Escape sequences are only a few bytes sent at once; a lone Esc should not lag.
constexpr int escapeDelayMs = 25;

// Keys one by one as typed, Ctrl+C and Ctrl+\ as keys rather than signals, no
// echo, no translation of line ends either way, and reads that never wait: the
// waiting is poll's.
termios programModes(termios modes) {
    modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ISIG | IEXTEN | ECHO | ECHONL);
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | BRKINT | PARMRK | ICRNL | INLCR | IGNCR | ISTRIP);
    modes.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
    modes.c_cc[VMIN] = 0;
    modes.c_cc[VTIME] = 0;
    return modes;
}

// Whether a locale's name says its characters are UTF-8 ("C.UTF-8", "de_DE.utf8@euro").
bool namesUtf8(std::string_view name) {
    const auto dot = name.find('.');
    if (dot == std::string_view::npos) return false;
    std::string codeset;
    for (const char c : name.substr(dot + 1, name.find('@', dot) - dot - 1))
        if (c != '-') codeset += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return codeset == "UTF8";
}

// Whether typed text and the screen's glyphs are UTF-8. UTF-8 is done here, so
// a locale that names it is not loaded; any other one is, for its encoding.
// Only the character type: numbers are formatted elsewhere and must keep the C rules.
bool takeLocaleCharacters() {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0') continue;
        if (namesUtf8(value)) return true;
        break;
    }
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

// The terminal's size as it tells it, else as the environment or its entry says.
std::pair<int, int> terminalSize(const TerminalCapabilities& caps) {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
        return {size.ws_row, size.ws_col};
    const auto fromEnvironment = [](const char* name, int otherwise) {
        const char* value = std::getenv(name);
        const int number = value != nullptr ? std::atoi(value) : 0;
        return number > 0 ? number : otherwise;
    };
    return {fromEnvironment("LINES", caps.entryRows > 0 ? caps.entryRows : 24),
            fromEnvironment("COLUMNS", caps.entryColumns > 0 ? caps.entryColumns : 80)};
}

// Everything goes out; a terminal that has gone takes nothing more.
void send(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
        } else if (written < 0 && errno == EAGAIN) {
            pollfd out{STDOUT_FILENO, POLLOUT, 0};
            ::poll(&out, 1, -1);
        } else if (written == 0 || errno != EINTR) {
            return;
        }
    }
}

bool inputWithin(int timeoutMs) {
    pollfd in{STDIN_FILENO, POLLIN, 0};
    return ::poll(&in, 1, timeoutMs) > 0;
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
    void beep();
    void pause(std::chrono::milliseconds length);
    std::span<const int> descriptors() const { return watched_; }
    void check();

private:
    void handleSignals();
    void takeTypedKeys();
    bool readTyped();
    void hold(const TypedKey& typed);
    void suspend();
    void resize();
    void paint();
    void flush();
    void waitForInput(int timeoutMs);

    SignalWatch& signals_;
    const std::array<int, 2> watched_;    // the signals, then the keyboard
    std::optional<TerminfoEntry> entry_;  // until the keys are first read
    const bool utf8_;
    ScreenWriter writer_;
    KeyDecoder keys_;
    std::optional<termios> shellModes_;
    termios programModes_{};
    int rows_ = 0;

    std::optional<ScreenImage> image_;  // kept to redraw after a resize
    std::string out_;                   // bytes not yet sent
    std::deque<KeyEvent> held_;         // typed and taken in, not yet handed out
};

NcursesTerminal::Session::Session(SignalWatch& signals)
    : signals_(signals),
      watched_{signals.fd(), STDIN_FILENO},
      entry_(std::in_place),
      utf8_(takeLocaleCharacters()),
      writer_(entry_->capabilities(), utf8_ ? GlyphBytes::utf8() : GlyphBytes::forLocale()),
      keys_({}, utf8_) {
    termios modes{};
    if (tcgetattr(STDOUT_FILENO, &modes) == 0) {
        shellModes_ = modes;
        programModes_ = programModes(modes);
        tcsetattr(STDOUT_FILENO, TCSADRAIN, &programModes_);
    }
    const auto [rows, columns] = terminalSize(writer_.capabilities());
    rows_ = rows;
    writer_.resized(rows, columns);
    writer_.start(out_);  // goes out with the first screen
    if (shellModes_) signals_.armRescue(*shellModes_, writer_.rescueBytes());
}

// The last screen stays; the shell goes on where the program's cursor was.
NcursesTerminal::Session::~Session() {
    std::optional<ScreenWriter::Place> cursor;
    if (image_) cursor = ScreenWriter::Place{image_->cursorRow - 1, image_->cursorColumn - 1};
    writer_.finish(cursor, out_);
    flush();
    if (shellModes_) tcsetattr(STDOUT_FILENO, TCSADRAIN, &*shellModes_);
    signals_.disarmRescue();
}

void NcursesTerminal::Session::show(const ScreenImage& image) {
    image_ = image;
    paint();
}

void NcursesTerminal::Session::paint() {
    if (image_) writer_.draw(*image_, out_);
    flush();
}

void NcursesTerminal::Session::flush() {
    send(out_);
    out_.clear();
}

void NcursesTerminal::Session::beep() {
    out_ += writer_.capabilities().errorTone;
    flush();
}

void NcursesTerminal::Session::handleSignals() {
    const SignalWatch::Arrived arrived = signals_.take();
    if (arrived.stopAsked) suspend();
    if (arrived.resized || arrived.stopAsked) resize();
}

// The terminal is the shell's while the program is stopped, with the cursor
// on the bottom row; the caller draws it all again once the program goes on.
void NcursesTerminal::Session::suspend() {
    writer_.finish(ScreenWriter::Place{rows_ - 1, 0}, out_);
    flush();
    if (shellModes_) tcsetattr(STDOUT_FILENO, TCSADRAIN, &*shellModes_);
    ::raise(SIGSTOP);
    if (shellModes_) tcsetattr(STDOUT_FILENO, TCSADRAIN, &programModes_);
    writer_.start(out_);
}

// The terminal may have reflowed or cropped what it showed: it is drawn all again.
void NcursesTerminal::Session::resize() {
    const auto [rows, columns] = terminalSize(writer_.capabilities());
    rows_ = rows;
    writer_.resized(rows, columns);
    paint();
}

// Takes in everything the keyboard holds now, without waiting but for the
// rest of a sequence begun.
void NcursesTerminal::Session::takeTypedKeys() {
    if (inputWithin(0)) readTyped();
    for (;;) {
        while (const auto typed = keys_.next(false)) hold(*typed);
        if (!keys_.holdsPart()) return;
        if (!inputWithin(escapeDelayMs) || !readTyped()) {
            while (const auto typed = keys_.next(true)) hold(*typed);
            return;
        }
    }
}

// Reads what is waiting; false when nothing came.
bool NcursesTerminal::Session::readTyped() {
    std::array<char, 256> buffer{};
    bool got = false;
    for (;;) {
        const ssize_t count = ::read(STDIN_FILENO, buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return got;  // a terminal that has gone shows in the wait
        // The key table is read from the entry only when the first key comes,
        // long after the first screen.
        if (entry_) {
            keys_ = KeyDecoder(entry_->keys(), utf8_);
            entry_.reset();
        }
        keys_.add(std::string_view(buffer.data(), static_cast<std::size_t>(count)));
        got = true;
        if (static_cast<std::size_t>(count) < buffer.size()) return got;
    }
}

// A character the code page cannot hold, or a key for a screen the notice hides, only sounds the tone.
void NcursesTerminal::Session::hold(const TypedKey& typed) {
    if (typed.usable && typed.key == KeyEvent::character(suspendCharacter)) {
        // The terminal is raw, so Ctrl+Z comes as a character: stop as SIGTSTP would.
        suspend();
        resize();
        return;
    }
    if (!typed.usable || (writer_.noticeShown() && !isBreak(typed.key))) {
        beep();
        return;
    }
    held_.push_back(typed.key);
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
    if (session_) session_->beep();
}

void NcursesTerminal::pause(std::chrono::milliseconds length) {
    if (session_) session_->pause(length);
}

}  // namespace hr
