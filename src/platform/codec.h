// codec.h: the one place where text changes encoding.
//
// Inside the program every text is UTF-8. Code page 936 is spoken at the
// edges only: settings files, communication and channel files, and the
// strings of the exported functions.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace paramset::platform {

// A text that cannot be represented in the target encoding; never a silent loss.
class CodecError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Converts between two iconv encodings; throws CodecError.
std::string convertText(std::string_view text, const char *from, const char *to);

std::string toCp936(std::string_view utf8);
std::string fromCp936(std::string_view cp936);
// For text from a caller that must not fail on it: every byte that is not
// code page 936 reads as "?" (which travels back unchanged) and its offset
// goes to `undecoded`, for the caller to report.
std::string fromCp936Leniently(std::string_view cp936, std::vector<size_t> &undecoded);

// The longest prefix of at most maxBytes bytes that ends on a character
// boundary, so a cut text never tears a multi-byte character.
size_t cp936CutLength(std::string_view cp936, size_t maxBytes);
size_t utf8CutLength(std::string_view utf8, size_t maxBytes);

// True for the names under which code page 936 and its subsets travel in
// XML declarations and settings ("GB2312", "GBK", "CP936", ...).
bool isCp936Name(std::string_view encodingName);

} // namespace paramset::platform
