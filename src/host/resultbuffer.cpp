/*
 * Turns a UTF-8 result into code page 936 and copies it, cut if necessary, into the host's buffer.
 */
#include "resultbuffer.h"

#include "platform/codec.h"

#include <paramset.h>

#include <cstring>

namespace paramset::host {

namespace {

// A byte that cannot start a character counts as 1, so the caller's loop always advances.
size_t utf8Width(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 1;
}

// Tries the whole text first and goes character by character only after a CodecError, so one bad
// character costs one "?" and not the message.
std::string toCp936Readable(const std::string &utf8) {
    try {
        return platform::toCp936(utf8);
    } catch (const platform::CodecError &) {
    }
    std::string out;
    for (size_t pos = 0; pos < utf8.size();) {
        size_t width = utf8Width(static_cast<unsigned char>(utf8[pos]));
        try {
            out += platform::toCp936(utf8.substr(pos, width));
        } catch (const platform::CodecError &) {
            out += '?';
        }
        pos += width;
    }
    return out;
}

} // namespace

void writeResultText(char **resultBuffer, const std::string &text) {
    if (!resultBuffer || !*resultBuffer)
        return;
    std::string bytes = toCp936Readable(text);
    // One byte is held back for the closing zero written below.
    size_t length = platform::cp936CutLength(bytes, PARAMSET_RESULT_CAPACITY - 1);
    std::memcpy(*resultBuffer, bytes.data(), length);
    (*resultBuffer)[length] = '\0';
}

} // namespace paramset::host
