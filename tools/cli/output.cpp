/*
 * Formats what the commands print, as JSON or as text tables. JsonWriter streams straight to its
 * output and keeps only a stack of open levels and a flag for a pending key, from which it decides
 * where commas go. printTable first escapes the cells with printable(), then measures them with
 * displayWidth(), which decodes UTF-8 and counts wide characters double. Neither the JSON nor the
 * table code checks that the texts are valid UTF-8.
 */
#include "output.h"

#include "commands.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace cli {

namespace {

// The code point at `pos` and the byte after it; a stray byte counts as one.
char32_t nextCodePoint(std::string_view text, size_t &pos) {
    auto lead = static_cast<unsigned char>(text[pos]);
    // The lead byte's high bits give the length of the sequence; a continuation byte or an
    // impossible lead counts as one.
    size_t width = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3
                                 : (lead & 0xF8) == 0xF0   ? 4
                                                           : 1;
    // A sequence cut off by the end of the text is read as a single byte, so `pos` never passes
    // the end.
    if (pos + width > text.size())
        width = 1;
    // The mask keeps the lead's payload bits, and each further byte adds six. E4 B8 AD has width
    // 3: 4, then 0x138, then 0x4E2D.
    char32_t cp = width == 1 ? lead : lead & (0x7F >> width);
    for (size_t i = 1; i < width; ++i)
        cp = (cp << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
    pos += width;
    return cp;
}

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
    for (char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(c));
                out += escape;
            } else {
                out += c;
            }
        }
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

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        char escape[8];
        if (c < 0x20 || c == 0x7F) {
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            out += escape;
        } else if (c == 0xC2 && i + 1 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            std::snprintf(escape, sizeof escape, "\\u%04X",
                          static_cast<unsigned char>(text[i + 1]));
            out += escape;
            // Skips the second byte, which the escape already covers.
            ++i;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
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

int fail(CommandContext &context, const std::string &message) {
    context.err << message << '\n';
    return 1;
}

} // namespace cli
