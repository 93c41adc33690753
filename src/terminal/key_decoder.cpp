#include "terminal/key_decoder.h"

#include <array>
#include <cwchar>
#include <utility>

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
    std::size_t at = 2;
    while (at < bytes.size() && within(bytes[at], 0x30, 0x3F)) ++at;
    while (at < bytes.size() && within(bytes[at], 0x20, 0x2F)) ++at;
    if (at == bytes.size()) return at < longestControlSequence ? Control{Form::partial} : Control{};
    return within(bytes[at], 0x40, 0x7E) ? Control{Form::complete, at + 1} : Control{};
}

// The length of the UTF-8 form a lead byte starts; 0 for a byte no form starts with.
std::size_t utf8Length(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

}  // namespace

KeyDecoder::KeyDecoder(std::vector<detail::KeySequence> table, bool utf8) : table_(std::move(table)), utf8_(utf8) {}

std::optional<TypedKey> KeyDecoder::next(bool noMoreComing) {
    if (pending_.empty()) return std::nullopt;
    const std::string_view bytes = pending_;
    const detail::KeySequence* shortest = nullptr;
    bool longerPossible = false;
    for (const auto& sequence : table_) {
        if (bytes.starts_with(sequence.text)) {
            if (shortest == nullptr || sequence.text.size() < shortest->text.size()) shortest = &sequence;
        } else if (sequence.text.starts_with(bytes)) {
            longerPossible = true;
        }
    }
    if (shortest != nullptr) return take(shortest->text.size(), shortest->key);
    const Control control = controlSequence(bytes);
    if (control.form == Form::partial) longerPossible = true;
    if (longerPossible && !noMoreComing) return std::nullopt;
    if (control.form == Form::complete) return take(control.length, KeyEvent::extended(detail::unmappedScan));
    return character(noMoreComing);
}

std::optional<TypedKey> KeyDecoder::character(bool noMoreComing) {
    const std::string_view bytes = pending_;
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (lead < 0x80) return take(1, detail::keyFromCharacter(lead));
    if (!utf8_) {
        std::mbstate_t state{};
        wchar_t wide = 0;
        const std::size_t length = std::mbrtowc(&wide, bytes.data(), bytes.size(), &state);
        if (length == static_cast<std::size_t>(-2)) {
            if (!noMoreComing) return std::nullopt;
            return take(bytes.size(), std::nullopt);
        }
        if (length == static_cast<std::size_t>(-1) || length == 0) return take(1, std::nullopt);
        return take(length, detail::keyFromCharacter(static_cast<char32_t>(wide)));
    }
    const std::size_t length = utf8Length(lead);
    if (length == 0) return take(1, std::nullopt);
    std::size_t have = 1;
    while (have < length && have < bytes.size() && within(bytes[have], 0x80, 0xBF)) ++have;
    if (have < length) {
        if (have == bytes.size() && !noMoreComing) return std::nullopt;
        return take(have, std::nullopt);
    }
    char32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) code = (code << 6) | (static_cast<unsigned char>(bytes[i]) & 0x3F);
    constexpr std::array<char32_t, 5> smallest = {0, 0, 0x80, 0x800, 0x10000};
    const bool valid = code >= smallest[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
    return take(length, valid ? detail::keyFromCharacter(code) : std::nullopt);
}

TypedKey KeyDecoder::take(std::size_t length, std::optional<KeyEvent> key) {
    pending_.erase(0, length);
    return {key.has_value(), key.value_or(KeyEvent{})};
}

}  // namespace hr
