#include "output.h"

#include "commands.h"

#include "platform/codec.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <ostream>
#include <unistd.h>

namespace cli {

namespace {

// The code point at `pos` and the byte after it; a stray byte counts as one.
char32_t nextCodePoint(std::string_view text, size_t &pos) {
    auto lead = static_cast<unsigned char>(text[pos]);
    size_t width = lead < 0x80             ? 1
                   : (lead & 0xE0) == 0xC0 ? 2
                   : (lead & 0xF0) == 0xE0 ? 3
                   : (lead & 0xF8) == 0xF0 ? 4
                                           : 1;
    if (pos + width > text.size())
        width = 1;
    char32_t cp = width == 1 ? lead : lead & (0x7F >> width);
    for (size_t i = 1; i < width; ++i)
        cp = (cp << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
    pos += width;
    return cp;
}

// The length of the well-formed UTF-8 sequence at `pos`, 0 when the bytes
// there are none (a stray, overlong or surrogate form, a cut sequence).
size_t utf8Length(std::string_view text, size_t pos) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    size_t width = 0;
    unsigned char low = 0x80, high = 0xBF; // the second byte's range
    if (lead >= 0xC2 && lead <= 0xDF) {
        width = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        width = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        width = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (pos + width > text.size() || byte(1) < low || byte(1) > high)
        return 0;
    for (size_t i = 2; i < width; ++i)
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
    return width;
}

// C0 controls, DEL and the C1 controls (U+0080 to U+009F).
bool isControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

char32_t codePointAt(std::string_view text, size_t pos) { return nextCodePoint(text, pos); }

// Ranges of East Asian characters that terminals draw two columns wide; 0x4E2D falls in the
// second.
bool isWide(char32_t cp) {
    return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) ||
           (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
           (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x20000 && cp <= 0x3FFFD);
}

} // namespace

JsonWriter::JsonWriter(std::ostream &out) : out_(out) {}

void JsonWriter::beforeValue() {
    // The value after a key belongs to the member whose comma key() has already settled, so the
    // flag is cleared and nothing is written.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    // With no open level the value is the document itself and needs no comma. Inside one, the
    // first member only sets the mark and later ones write a comma before themselves.
    if (!hasMember_.empty()) {
        if (hasMember_.back())
            out_ << ',';
        hasMember_.back() = true;
    }
}

void JsonWriter::close(char bracket) {
    out_ << bracket;
    // Needs an open level: each end call must pair with a begin call, as popping an empty stack is
    // undefined. The bracket's kind is not checked against the opening one.
    hasMember_.pop_back();
    if (hasMember_.empty())
        out_ << '\n';
}

JsonWriter &JsonWriter::beginObject() {
    beforeValue();
    out_ << '{';
    hasMember_.push_back(false);
    return *this;
}

JsonWriter &JsonWriter::endObject() {
    close('}');
    return *this;
}

JsonWriter &JsonWriter::beginArray() {
    beforeValue();
    out_ << '[';
    hasMember_.push_back(false);
    return *this;
}

JsonWriter &JsonWriter::endArray() {
    close(']');
    return *this;
}

JsonWriter &JsonWriter::key(std::string_view name) {
    // The comma goes before the key, so {"a":1,"b":2} gets its only one from the second key()
    // call.
    beforeValue();
    out_ << jsonQuoted(name) << ':';
    afterKey_ = true;
    return *this;
}

JsonWriter &JsonWriter::value(std::string_view text) {
    beforeValue();
    out_ << jsonQuoted(text);
    return *this;
}

JsonWriter &JsonWriter::value(int64_t number) {
    beforeValue();
    out_ << number;
    return *this;
}

JsonWriter &JsonWriter::value(bool flag) {
    beforeValue();
    out_ << (flag ? "true" : "false");
    return *this;
}

JsonWriter &JsonWriter::null() {
    beforeValue();
    out_ << "null";
    return *this;
}

std::string jsonQuoted(std::string_view text) {
    std::string out = "\"";
    for (size_t i = 0; i < text.size();) {
        const size_t width = utf8Length(text, i);
        if (width == 0) {
            // JSON is UTF-8: a byte that is not becomes the replacement character.
            out += "\\ufffd";
            ++i;
            continue;
        }
        const char32_t cp = codePointAt(text, i);
        switch (cp) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (isControl(cp)) {
                // DEL and C1 too: valid in JSON, but not for a terminal to see.
                char escape[16];
                std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(cp));
                out += escape;
            } else {
                out.append(text.substr(i, width));
            }
        }
        i += width;
    }
    return out + "\"";
}

size_t displayWidth(std::string_view text) {
    size_t width = 0;
    // nextCodePoint moves `pos` on by at least one byte, so the loop ends even on broken text.
    for (size_t pos = 0; pos < text.size();)
        width += isWide(nextCodePoint(text, pos)) ? 2 : 1;
    return width;
}

std::string printable(std::string_view text, bool keepLineBreaks) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const size_t width = utf8Length(text, i);
        char escape[16];
        if (width == 0) {
            std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(text[i]));
            out += escape;
            ++i;
            continue;
        }
        const char32_t cp = codePointAt(text, i);
        const bool lineBreak =
            cp == '\n' || cp == '\t' || (cp == '\r' && i + 1 < text.size() && text[i + 1] == '\n');
        if (isControl(cp) && !(keepLineBreaks && lineBreak)) {
            if (cp < 0x80)
                std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(cp));
            else
                std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(cp));
            out += escape;
        } else {
            out.append(text.substr(i, width));
        }
        i += width;
    }
    return out;
}

std::optional<std::string> documentText(std::string_view bytes) {
    namespace platform = paramset::platform;
    try {
        return platform::convertText(bytes, "UTF-8", "UTF-8");
    } catch (const platform::CodecError &) {
    }
    try {
        return platform::fromCp936(bytes);
    } catch (const platform::CodecError &) {
        return std::nullopt;
    }
}

bool isTerminal(const std::ostream &stream) {
    if (&stream == &std::cout)
        return ::isatty(STDOUT_FILENO) == 1;
    if (&stream == &std::cerr)
        return ::isatty(STDERR_FILENO) == 1;
    return false;
}

void printTable(std::ostream &out, const std::vector<std::string> &shownHeader,
                const std::vector<std::vector<std::string>> &shownRows) {
    auto shown = [](const std::vector<std::string> &row) {
        std::vector<std::string> cells;
        for (const std::string &cell : row)
            cells.push_back(printable(cell));
        return cells;
    };
    // Escaped before measuring, because an escape takes more columns than the character it
    // replaces.
    const std::vector<std::string> header = shown(shownHeader);
    std::vector<std::vector<std::string>> rows;
    for (const auto &row : shownRows)
        rows.push_back(shown(row));
    // The header fixes the number of columns: further cells of a longer row are neither measured
    // nor printed, and a shorter row just ends early.
    std::vector<size_t> widths(header.size(), 0);
    auto measure = [&](const std::vector<std::string> &row) {
        for (size_t i = 0; i < row.size() && i < widths.size(); ++i)
            widths[i] = std::max(widths[i], displayWidth(row[i]));
    };
    measure(header);
    for (const auto &row : rows)
        measure(row);
    auto print = [&](const std::vector<std::string> &row) {
        std::string line;
        for (size_t i = 0; i < row.size() && i < widths.size(); ++i) {
            // Padding counts terminal columns, not bytes: in a column 6 wide, a cell of two CJK
            // characters takes 4 and gets 2 + 2 blanks. A row's last cell gets none, so lines
            // carry no padding at the end.
            line += row[i];
            if (i + 1 < row.size())
                line += std::string(widths[i] - displayWidth(row[i]) + 2, ' ');
        }
        out << line << '\n';
    };
    print(header);
    for (const auto &row : rows)
        print(row);
}

int failAfterOutput(CommandContext &context, const std::string &message, int code) {
    context.err << (isTerminal(context.err) ? printable(message) : message) << '\n';
    return code;
}

int fail(CommandContext &context, const std::string &message, int code) {
    if (context.json)
        JsonWriter(context.out)
            .beginObject()
            .key("error")
            .value(message)
            .key("exitCode")
            .value(code)
            .endObject();
    return failAfterOutput(context, message, code);
}

int usageError(CommandContext &context, const std::string &message) {
    return fail(context, message, kExitUsage);
}

} // namespace cli
