// result.h: what a settings model's check and save answer. A model says what
// went wrong and with which text; the window decides how to show it.
#pragma once

#include <string>

namespace paramset::settings {

// The first field a check found wrong and the text the user must see. `Field`
// is the model's own list of its fields; the window maps it to a control and
// moves the focus there.
template <typename Field> struct CheckResult {
    Field field{};
    std::string message; // empty when every field is right

    bool ok() const { return message.empty(); }
};

// What a save could not write and the text the user must see. A save stops at
// the first write that fails, so what came before it is written.
struct SaveResult {
    std::string failed;  // a setting as "[section]key", or a file's path
    std::string message; // empty when everything was written

    bool ok() const { return message.empty(); }
};

} // namespace paramset::settings
