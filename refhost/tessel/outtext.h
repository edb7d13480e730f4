// outtext.h: how every libtessel function hands a text back to its caller.
#pragma once

#include <cstdint>
#include <string_view>

namespace tessel {

// Copies as much of `value` as fits in `size` bytes with its terminating
// zero, never tearing a UTF-8 character, and returns the full length so that
// a caller whose buffer was too small can ask again. A null or empty buffer
// receives nothing.
int32_t putText(std::string_view value, char *out, int32_t size);

// What a function returns when it has no value: the buffer, if any, is left
// holding an empty text so that a caller that ignores the result reads "".
int32_t putNoValue(char *out, int32_t size);

} // namespace tessel
