#include "tty/tty_terminal.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "common/exit_status.h"
#include "common/program_end.h"
#include "terminal/screen_writer.h"
#include "terminal/typed_keys.h"
#include "text/locale_encoding.h"
#include "tty/terminal_rescue.h"
#include "tty/tty.h"

namespace hr {
namespace {

// Ctrl+Z: the shell's job control stops the program, as it stops any other.
constexpr std::uint8_t suspendCharacter = 26;

// Escape sequences are only a few bytes sent at once; a lone Esc should not lag.
constexpr int escapeDelayMs = 25;

// How long a terminal asked to grow at the start is given to do it.
constexpr std::chrono::milliseconds growingTime{300};

// The most read from the keyboard at once.
constexpr std::size_t readChunk = 65536;

// While keys typed ahead wait, the screen is shown once they are used, or at the
// latest once a frame: a paste is not drawn key by key.
constexpr std::chrono::milliseconds frame{16};

// While keys typed ahead are held, how often the signals and the keyboard are
// looked at again: not at every key of a paste, yet soon enough that a break or
// a signal behind it comes ahead of nearly all of it.
constexpr std::chrono::microseconds lookingAgain{500};

using Clock = std::chrono::steady_clock;
using tty::millisecondsLeft;

}  // namespace

class TtyTerminal::Session {
public:
    explicit Session(SignalWatch& signals) : Session(signals, TerminfoEntry()) {}
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void show(const ScreenImage& image);
    std::optional<KeyEvent> nextKey(bool wait);
    bool takeHeldBreak();
    void beep();
    void pause(std::chrono::milliseconds length);
    std::span<const int> descriptors() const { return watchedNow(); }
    void check();
    void clearBelowAtEnd() { clearBelow_ = true; }

private:
    // The entry is needed only while the screen's strings and the keys are read from it.
    Session(SignalWatch& signals, const TerminfoEntry& entry);
    tty::Size askToGrow(tty::Size size);
    void handleSignals(bool stopNow = true);
    void keepSignals();
    void takeTypedKeys();
    bool lookedLately();
    void readAheadWhileBlocked();
    bool readTyped(std::size_t most);
    std::span<const int> watchedNow() const;
    bool screened(const KeyEvent& key);
    void suspend();
    void resize();
    void paint();
    void sendHeld();
    bool holdingBack() const;
    void flush();
    bool sendLastBytes();
    void waitForInput(int timeoutMs);

    SignalWatch& signals_;
    const tty::Output output_;
    const std::array<int, 2> watched_;  // the signals, then the keyboard
    const bool utf8_;
    ScreenWriter writer_;
    TypedKeys typed_;  // typed and taken in, not yet handed out
    std::optional<termios> shellModes_;
    termios programModes_{};
    std::optional<TerminalRescue> rescue_;  // while the terminal is the program's
    int rows_ = 0;
    SignalWatch::Arrived early_;  // taken while the terminal was asked to grow or took no bytes

    std::optional<ScreenImage> image_;  // kept to redraw after a resize
    bool unshown_ = false;              // image_ waits for the keys typed ahead
    bool toneHeld_ = false;             // in out_, with them
    std::vector<char> readBuffer_ = std::vector<char>(readChunk);
    Clock::time_point paintedAt_{};
    Clock::time_point lookedAt_{};      // at the signals and the keyboard, last
    std::string out_;                   // bytes not yet sent
    bool flushing_ = false;             // out_ is being sent: what is added goes with it
    bool clearBelow_ = false;           // the rows from the cursor down, when given back
    bool keyHandedOut_ = false;         // a key may be out and not yet used: a stop waits for the next key
};

TtyTerminal::Session::Session(SignalWatch& signals, const TerminfoEntry& entry)
    : signals_(signals),
      watched_{signals.fd(), STDIN_FILENO},
      utf8_(takeLocaleCharacters()),
      writer_(entry.capabilities(), utf8_ ? GlyphBytes::utf8() : GlyphBytes::forLocale()),
      typed_(entry.keys(), utf8_, [this] { beep(); }) {
    termios modes{};
    if (tcgetattr(STDOUT_FILENO, &modes) == 0) {
        shellModes_ = modes;
        programModes_ = tty::programModes(modes);
        tcsetattr(STDOUT_FILENO, TCSADRAIN, &programModes_);
    }
    auto size = tty::size(writer_.capabilities());
    if (size.rows < screenRows || size.columns < screenColumns) size = askToGrow(size);
    rows_ = size.rows;
    writer_.setSizeAdvice(std::string(tty::sizeAdvice));
    writer_.resized(size.rows, size.columns, size.told);
    writer_.start(out_);  // goes out with the first screen
    if (shellModes_) rescue_.emplace(output_.fd(), *shellModes_, writer_.rescueBytes());
}

// The last screen stays; the shell goes on where the program's cursor was.
TtyTerminal::Session::~Session() {
    if (unshown_ && image_) writer_.draw(*image_, out_);
    std::optional<ScreenWriter::Place> cursor;
    if (image_) cursor = ScreenWriter::Place{image_->cursorRow - 1, image_->cursorColumn - 1};
    writer_.finish(cursor, out_);
    if (clearBelow_) {
        // From the start of a row, so that what follows begins a clean line.
        if (cursor && cursor->column > 0) out_ += "\r\n";
        out_ += writer_.capabilities().clearToScreenEnd;
    }
    // Modes need no reader: they go back even when the bytes could not.
    const bool drained = sendLastBytes();
    if (shellModes_) tcsetattr(STDOUT_FILENO, drained ? TCSADRAIN : TCSANOW, &*shellModes_);
    rescue_.reset();
}

void TtyTerminal::Session::show(const ScreenImage& image) {
    image_ = image;
    unshown_ = true;
    if (!holdingBack()) sendHeld();
}

// While keys typed ahead wait (held, or sent by the keyboard and not yet read), within a frame.
bool TtyTerminal::Session::holdingBack() const {
    return Clock::now() - paintedAt_ < frame && (typed_.holdsKeys() || tty::inputWithin(0));
}

void TtyTerminal::Session::paint() {
    unshown_ = false;
    paintedAt_ = Clock::now();
    if (image_) writer_.draw(*image_, out_);
    flush();
}

// The screen and the tones held back; before every wait.
void TtyTerminal::Session::sendHeld() {
    if (unshown_) {
        paint();
    } else if (toneHeld_) {
        paintedAt_ = Clock::now();
        flush();
    }
}

// A terminal that takes no bytes holds up nothing but the screen: an ending
// signal still ends the program, and the keyboard is still read, so that a
// break ends it too. A break waits a moment for the terminal to take bytes
// again, so that it ends the run as it would have (in its turn, showing
// "*Break*"); past that the program ends at once and gives up what it could
// not send.
void TtyTerminal::Session::flush() {
    if (flushing_) return;  // a tone for a key read meanwhile: it goes with the rest
    struct Flushing {
        bool& on;
        explicit Flushing(bool& flag) : on(flag) { on = true; }
        ~Flushing() { on = false; }
        Flushing(const Flushing&) = delete;
        Flushing& operator=(const Flushing&) = delete;
    } flushing(flushing_);
    std::optional<Clock::time_point> breakDeadline;
    for (;;) {
        std::string_view left = out_;
        const int timeoutMs = breakDeadline ? millisecondsLeft(*breakDeadline) : -1;
        const tty::Output::Stop stop = output_.send(left, watchedNow(), timeoutMs);
        out_.erase(0, out_.size() - left.size());
        if (stop == tty::Output::Stop::timedOut) {
            out_.clear();
            throw ProgramEnd{exit_status::afterBreak};
        }
        if (stop != tty::Output::Stop::watched) break;
        keepSignals();
        readAheadWhileBlocked();
        if (!breakDeadline && typed_.holdsBreak()) breakDeadline = Clock::now() + tty::stalledOutputWait;
    }
    out_.clear();
    toneHeld_ = false;
}

// What was typed while the terminal takes no bytes, taken in as it comes; the
// rest of a key begun waits for the next read.
void TtyTerminal::Session::readAheadWhileBlocked() {
    waitForInput(0);  // a terminal that has gone ends the program
    if (typed_.room() == 0 || !tty::inputWithin(0) || !readTyped(typed_.room())) return;
    typed_.decode(false, [this](const KeyEvent& key) { return screened(key); });
}

// The signals, and the keyboard while there is room for what it types.
std::span<const int> TtyTerminal::Session::watchedNow() const {
    return std::span<const int>(watched_).first(typed_.room() > 0 ? 2 : 1);
}

// Within a short wait, for the end: true when the terminal took all of out_.
bool TtyTerminal::Session::sendLastBytes() {
    std::string_view left = out_;
    const auto waitMs = static_cast<int>(tty::stalledOutputWait.count());
    const bool all = output_.send(left, {}, waitMs) == tty::Output::Stop::sent;
    out_.clear();
    return all;
}

// After the screen it sounds for; while keys typed ahead wait, it goes with the next screen.
void TtyTerminal::Session::beep() {
    if (!flushing_ && unshown_ && image_) {
        writer_.draw(*image_, out_);
        unshown_ = false;
    }
    out_ += writer_.capabilities().errorTone;
    if (flushing_) return;  // a key's read while out_ is being sent: it goes with the rest
    toneHeld_ = true;
    if (!holdingBack()) sendHeld();
}

// The terminal is asked to take at least the screen's size, once, before the
// first screen, and given a moment to do it: the notice to enlarge it shows
// only if it did not. A terminal that ignores the request keeps its size.
tty::Size TtyTerminal::Session::askToGrow(tty::Size size) {
    const auto deadline = Clock::now() + growingTime;
    const std::string request =
        tty::sizeRequest(std::max(size.rows, screenRows), std::max(size.columns, screenColumns));
    std::string_view unsent = request;
    output_.send(unsent, {}, millisecondsLeft(deadline));
    for (;;) {
        const int left = millisecondsLeft(deadline);
        if (left == 0) return size;
        pollfd fd{signals_.fd(), POLLIN, 0};
        const int ready = poll(&fd, 1, left);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return size;
        // The resize, or another signal: either way the wait is over.
        try {
            early_.stopAsked = signals_.take().stopAsked;
        } catch (const ProgramEnd&) {
            // The watch reports an ending signal again at the first key's wait.
        }
        return tty::size(writer_.capabilities());
    }
}

void TtyTerminal::Session::handleSignals(bool stopNow) {
    keepSignals();
    SignalWatch::Arrived arrived = std::exchange(early_, {});
    if (arrived.stopAsked && !stopNow) {
        early_.stopAsked = true;
        arrived.stopAsked = false;
    }
    if (arrived.stopAsked) suspend();
    if (arrived.resized || arrived.stopAsked) resize();
}

// Takes what has arrived, keeping a resize or the stop key for the next turn; an ending signal throws.
void TtyTerminal::Session::keepSignals() {
    const SignalWatch::Arrived arrived = signals_.take();
    early_.resized = early_.resized || arrived.resized;
    early_.stopAsked = early_.stopAsked || arrived.stopAsked;
}

// The terminal is the shell's while the program is stopped, with the cursor
// on the bottom row; the caller draws it all again once the program goes on.
void TtyTerminal::Session::suspend() {
    writer_.finish(ScreenWriter::Place{rows_ - 1, 0}, out_);
    flush();
    if (shellModes_) tcsetattr(STDOUT_FILENO, TCSADRAIN, &*shellModes_);
    ::raise(SIGSTOP);
    if (shellModes_) tcsetattr(STDOUT_FILENO, TCSADRAIN, &programModes_);
    writer_.start(out_);
}

// The terminal may have reflowed or cropped what it showed: it is drawn all again.
void TtyTerminal::Session::resize() {
    const tty::Size size = tty::size(writer_.capabilities());
    rows_ = size.rows;
    writer_.resized(size.rows, size.columns, size.told);
    paint();
}

// Takes in what the keyboard holds now, as far as there is room for it,
// without waiting but for the rest of a sequence begun. What finds no room
// stays with the terminal, in order, until keys held are read.
void TtyTerminal::Session::takeTypedKeys() {
    const auto screen = [this](const KeyEvent& key) { return screened(key); };
    if (typed_.room() > 0 && tty::inputWithin(0)) readTyped(typed_.room());
    for (;;) {
        typed_.decode(false, screen);
        if (!typed_.waitsForRest()) break;
        // The rest of a key begun is taken in even past the bound: a few bytes.
        if (!tty::inputWithin(escapeDelayMs) || !readTyped(std::max<std::size_t>(typed_.room(), 1))) {
            typed_.decode(true, screen);
            break;
        }
    }
}

// Reads what is waiting, at most most bytes; false when nothing came.
bool TtyTerminal::Session::readTyped(std::size_t most) {
    std::vector<char>& buffer = readBuffer_;
    bool got = false;
    while (most > 0) {
        const std::size_t asked = std::min(most, buffer.size());
        const ssize_t count = ::read(STDIN_FILENO, buffer.data(), asked);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return got;  // a terminal that has gone shows in the wait
        typed_.add(std::string_view(buffer.data(), static_cast<std::size_t>(count)));
        got = true;
        most -= static_cast<std::size_t>(count);
        if (static_cast<std::size_t>(count) < asked) return got;
    }
    return got;
}

// Ctrl+Z stops the program, unless a break typed before it is to end it first;
// a key for a screen the notice hides only sounds the tone.
bool TtyTerminal::Session::screened(const KeyEvent& key) {
    if (key == KeyEvent::character(suspendCharacter)) {
        if (typed_.holdsBreak()) return false;
        if (flushing_ || keyHandedOut_ || typed_.holdsKeys()) {
            // Read while the screen's bytes wait, or behind keys the program has not used yet:
            // the stop waits for its next key, as the stop signal does, so that a key that ends
            // the program (the end's Y) ends it first.
            early_.stopAsked = true;
            return false;
        }
        // The terminal is raw, so Ctrl+Z comes as a character: stop as SIGTSTP would.
        suspend();
        resize();
        return false;
    }
    if (writer_.noticeShown() && !isBreak(key)) {
        beep();
        return false;
    }
    return true;
}

// True, and nothing read, when keys are held and the terminal was looked at a moment ago.
bool TtyTerminal::Session::lookedLately() {
    const auto now = Clock::now();
    if (typed_.holdsKeys() && now - lookedAt_ < lookingAgain) return true;
    lookedAt_ = now;
    return false;
}

std::optional<KeyEvent> TtyTerminal::Session::nextKey(bool wait) {
    for (bool first = true;; first = false) {
        if (!first || !lookedLately()) {
            handleSignals();
            takeTypedKeys();
        }
        if (const auto key = typed_.pop()) return key;
        sendHeld();
        if (!wait) return std::nullopt;
        waitForInput(-1);
    }
}

// Asked before each key is used, the last one handed out perhaps among them.
bool TtyTerminal::Session::takeHeldBreak() {
    if (lookedLately()) return typed_.takeBreak();
    handleSignals(false);
    keyHandedOut_ = true;
    takeTypedKeys();
    keyHandedOut_ = false;
    return typed_.takeBreak();
}

void TtyTerminal::Session::check() {
    handleSignals();
    takeTypedKeys();
    if (typed_.holdsBreak()) throw BreakDuringWait{};
    sendHeld();
    waitForInput(0);  // only to notice a terminal that has gone
}

// Until a key or a signal may have come, or timeoutMs has passed (-1: no
// limit). Keys find no room while the hold is full: then only a hang-up counts.
void TtyTerminal::Session::waitForInput(int timeoutMs) {
    const short keys = typed_.room() > 0 ? POLLIN : 0;
    std::array<pollfd, 2> fds = {{{watched_[0], POLLIN, 0}, {watched_[1], keys, 0}}};
    if (poll(fds.data(), fds.size(), timeoutMs) < 0) {
        if (errno == EINTR) return;
        throw std::system_error(errno, std::generic_category(), "poll");
    }
    // The terminal went away without a SIGHUP reaching us.
    if ((fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) throw ProgramEnd{exit_status::afterSignal(SIGHUP)};
}

// The keyboard is still read, so that a break typed now comes before the keys typed ahead of it.
void TtyTerminal::Session::pause(std::chrono::milliseconds length) {
    sendHeld();
    const auto deadline = Clock::now() + length;
    for (;;) {
        handleSignals();
        takeTypedKeys();
        const int left = millisecondsLeft(deadline);
        if (left == 0) return;
        waitForInput(left);
    }
}

TtyTerminal::TtyTerminal(SignalWatch& signals) : session_(std::make_unique<Session>(signals)) {}

TtyTerminal::~TtyTerminal() { restore(); }

void TtyTerminal::restore() noexcept { session_.reset(); }

void TtyTerminal::restoreClearingBelow() noexcept {
    if (session_) session_->clearBelowAtEnd();
    session_.reset();
}

void TtyTerminal::show(const ScreenImage& image) {
    if (session_) session_->show(image);
}

std::optional<KeyEvent> TtyTerminal::nextKey(bool wait) {
    if (!session_) return std::nullopt;
    return session_->nextKey(wait);
}

bool TtyTerminal::takeHeldBreak() { return session_ && session_->takeHeldBreak(); }

std::span<const int> TtyTerminal::descriptors() const {
    if (!session_ || !watching_) return {};
    return session_->descriptors();
}

void TtyTerminal::check() {
    if (session_ && watching_) session_->check();
}

void TtyTerminal::beep() {
    if (session_) session_->beep();
}

void TtyTerminal::pause(std::chrono::milliseconds length) {
    if (session_) session_->pause(length);
}

}  // namespace hr
