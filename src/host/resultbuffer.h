// resultbuffer.h: writing a result text into a caller's buffer whose size is
// not passed.
#pragma once

#include <string>

namespace paramset::host {

// Converts the UTF-8 text to code page 936 and copies it, cut to the agreed
// capacity (PARAMSET_RESULT_CAPACITY, the zero included) on a character boundary and always
// terminated. A null reference or a null buffer is left alone. A character without a code page 936
// form is written as "?", so that the host still gets a readable message.
void writeResultText(char **resultBuffer, const std::string &text);

} // namespace paramset::host
