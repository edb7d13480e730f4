// resulttext.h: the host reads the name=value;... text an initialisation
// export hands back with its own few lines, as any host would: it shares no
// code with the module it loads.
#pragma once

#include <string>

namespace paramhost {

// The value of the first item called `name` (ASCII letters in any case)
// that has one, with "&eq%" and "&lim%" back to "=" and ";"; empty when
// there is none.
std::string resultValue(const std::string &text, const std::string &name);

} // namespace paramhost
