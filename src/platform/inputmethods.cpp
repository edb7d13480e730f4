#include "inputmethods.h"

namespace paramset::platform {

// Nothing on a Linux desktop answers the question in one portable call (each
// input method framework has its own bus), so the list is fixed.
std::vector<std::string> installedInputMethods() {
    return {"英语", "中文(简体) - 拼音", "中文(简体) - 五笔"};
}

} // namespace paramset::platform
