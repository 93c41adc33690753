/*
 * Turns print items into characters for a device that supplies column(), sendChar() and
 * sendNewLine(). An item runs between beforeItem(), where the device may refuse by raising, and
 * afterItem(), where it may hand on what it gathered. Breaks are decided from column(), so the
 * device must keep it current while characters are sent.
 */
#include "console/output_channel.h"

#include "console/number_format.h"

namespace hr {

namespace {
constexpr int zoneWidth = 14;
}

void OutputChannel::sendText(std::string_view text) {
    for (char c : text) sendChar(static_cast<std::uint8_t>(c));
}

OutputChannel& OutputChannel::printText(std::string_view text) {
    beforeItem();
    int col = column();
    if (static_cast<int>(text.size()) > width - col && col != 0) sendNewLine();
    sendText(text);
    afterItem();
    return *this;
}

// The trailing blank counts too: " 1234.56 " needs 9 columns, so at column 72 it starts a new
// line.
OutputChannel& OutputChannel::printNumber(Single value) {
    beforeItem();
    std::string t = formatNumber(value);
    int col = column();
    if (static_cast<int>(t.size()) > width - col && col != 0) sendNewLine();
    sendText(t);
    afterItem();
    return *this;
}

OutputChannel& OutputChannel::printUsing(std::string_view mask, Single value) {
    beforeItem();
    sendText(formatUsing(mask, value));
    afterItem();
    return *this;
}

OutputChannel& OutputChannel::nextZone() {
    beforeItem();
    int c = column();
    int s = zoneWidth - (c % zoneWidth);
    // The next zone must fit whole: from column 55 one blank leads to 56, but from 56 the next
    // would start at 70 with only 10 columns left.
    if (s + zoneWidth > width - c && c != 0) {
        sendNewLine();
    } else {
        for (int i = 0; i < s; ++i) sendChar(' ');
    }
    afterItem();
    return *this;
}

OutputChannel& OutputChannel::tabTo(int column1) {
    beforeItem();
    // Columns past the width wrap round: 81 gives target 0.
    int target = column1 - 1 < 0 ? 0 : (column1 - 1) % width;
    if (column() > target) sendNewLine();
    for (int i = column(); i < target; ++i) sendChar(' ');
    afterItem();
    return *this;
}

OutputChannel& OutputChannel::endLine() {
    beforeItem();
    sendNewLine();
    afterItem();
    return *this;
}

OutputChannel& OutputChannel::blankLines(int count) {
    for (int i = 0; i < count; ++i) endLine();
    return *this;
}

OutputChannel& OutputChannel::rule(int length, char c) {
    return printText(std::string(static_cast<size_t>(length), c)).endLine();
}

OutputChannel& OutputChannel::endForm() { return printText("\f").endLine(); }

}  // namespace hr
