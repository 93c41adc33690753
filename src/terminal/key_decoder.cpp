/*
 * Turns raw keyboard bytes into keys. Bytes are appended to one buffer, and each call for a key
 * tries the table first, then the general form of a control sequence, then a single character.
 * Bytes count as decoded only through take, so an answer of nothing leaves them in place and they
 * are tried again from the start once more have come.
 */
#include "terminal/key_decoder.h"

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <utility>

#include "text/utf8.h"

namespace hr {
namespace {

constexpr char escape = '\033';
// Longer than any key sends; a run this long without its final byte is not a key.
constexpr std::size_t longestControlSequence = 32;

enum class Form { none, partial, complete };
struct Control {
    Form form = Form::none;
    std::size_t length = 0;
};

bool within(char c, int low, int high) {
    const auto code = static_cast<unsigned char>(c);
    return code >= low && code <= high;
}

// A CSI (Esc [ parameters intermediates final) or SS3 (Esc O final) sequence at the start of bytes.
Control controlSequence(std::string_view bytes) {
    if (bytes.empty() || bytes[0] != escape) return {};
    if (bytes.size() == 1) return {Form::partial};
    if (bytes[1] == 'O') {
        if (bytes.size() == 2) return {Form::partial};
        return within(bytes[2], 0x40, 0x7E) ? Control{Form::complete, 3} : Control{};
    }
    if (bytes[1] != '[') return {};
    // Looked at no further than the longest key, however long the run.
    const std::size_t end = std::min(bytes.size(), longestControlSequence);
    std::size_t at = 2;
    while (at < end && within(bytes[at], 0x30, 0x3F)) ++at;
    while (at < end && within(bytes[at], 0x20, 0x2F)) ++at;
    // Esc [ 1 ; 5 runs out of bytes at index 5 and is partial; with A after it, it is complete
    // with length 6. A run that reaches 32 bytes is given up, and its Esc is then decoded as a
    // character by itself.
    if (at == end) return at < longestControlSequence ? Control{Form::partial} : Control{};
    return within(bytes[at], 0x40, 0x7E) ? Control{Form::complete, at + 1} : Control{};
}

}  // namespace

KeyDecoder::KeyDecoder(std::vector<KeySequence> table, bool utf8) : table_(std::move(table)), utf8_(utf8) {}

void KeyDecoder::add(std::string_view bytes) {
    // What is decoded goes once it is at least half of what is held.
    if (taken_ > 0 && taken_ >= pending_.size() / 2) {
        // About as many bytes move down as are dropped, or fewer: with 10 held and 5 decoded, 5
        // move.
        pending_.erase(0, taken_);
        taken_ = 0;
    }
    pending_ += bytes;
}

std::optional<TypedKey> KeyDecoder::next(bool noMoreComing) {
    if (!holdsPart()) return std::nullopt;
    const std::string_view bytes = pending();
    const KeySequence* shortest = nullptr;
    bool longerPossible = false;
    for (const auto& sequence : table_) {
        if (bytes.starts_with(sequence.text)) {
            if (shortest == nullptr || sequence.text.size() < shortest->text.size()) shortest = &sequence;
        } else if (sequence.text.starts_with(bytes)) {
            longerPossible = true;
        }
    }
    // A full match is returned at once, even where a longer text of the table might still follow.
    if (shortest != nullptr) return take(shortest->text.size(), shortest->key);
    const Control control = controlSequence(bytes);
    if (control.form == Form::partial) longerPossible = true;
    // The wait comes before the complete form is used, since a complete sequence may still be the
    // start of a longer text in the table.
    if (longerPossible && !noMoreComing) return std::nullopt;
    if (control.form == Form::complete) return take(control.length, KeyEvent::extended(unmappedScan));
    return character(noMoreComing);
}

std::optional<TypedKey> KeyDecoder::character(bool noMoreComing) {
    const std::string_view bytes = pending();
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (lead < 0x80) return take(1, keyFromCharacter(lead));
    if (!utf8_) {
        // The state is fresh each time, since an incomplete character stays in the buffer and is
        // read again from its first byte.
        std::mbstate_t state{};
        wchar_t wide = 0;
        const std::size_t most = std::min(bytes.size(), static_cast<std::size_t>(MB_CUR_MAX));
        const std::size_t length = std::mbrtowc(&wide, bytes.data(), most, &state);
        if (length == static_cast<std::size_t>(-2)) {
            if (!noMoreComing) return std::nullopt;
            return take(most, std::nullopt);
        }
        // An invalid sequence costs one byte only, so decoding picks up at the very next one.
        if (length == static_cast<std::size_t>(-1) || length == 0) return take(1, std::nullopt);
        return take(length, keyFromCharacter(static_cast<char32_t>(wide)));
    }
    using Kind = utf8::Decoded::Kind;
    const utf8::Decoded decoded = utf8::decode(bytes);
    if (decoded.kind == Kind::incomplete && !noMoreComing) return std::nullopt;
    if (decoded.kind == Kind::character) return take(decoded.length, keyFromCharacter(decoded.code));
    return take(decoded.length, std::nullopt);
}

TypedKey KeyDecoder::take(std::size_t length, std::optional<KeyEvent> key) {
    taken_ += length;
    if (taken_ == pending_.size()) {
        pending_.clear();
        taken_ = 0;
    }
    // Without a key there is still an answer, with usable false: bytes were taken, unlike when
    // next returns nothing.
    return {key.has_value(), key.value_or(KeyEvent{})};
}

}  // namespace hr
