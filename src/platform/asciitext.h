// asciitext.h: the one trim and the one case-insensitive comparison of the
// module and the host. Both work on bytes and touch ASCII only, so a code
// page 936 or UTF-8 text passes through unchanged.
#pragma once

#include <string>
#include <string_view>

namespace paramset::platform {

// Without the blanks and control characters (every byte up to the space) at
// either end, as settings files, typed fields and records have always been
// trimmed.
std::string trimmed(std::string_view text);

// ASCII letters lowered, every other byte kept.
std::string foldedCase(std::string text);

// Equal once folded: how names in settings files, parameter strings and
// records compare.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

} // namespace paramset::platform
