// paramstring.h: the name=value;... texts in which parameters and results
// cross the host boundary.
//
// Names compare without regard to ASCII letter case. Values are stored
// escaped ("=" as "&eq%", ";" as "&lim%") so that they can hold the two
// separators. The odd corners below (an empty match that does not end a
// search, rebuilt texts that end with ";" while appended ones do not) are
// the stored format that the host and existing files depend on.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace paramset::host {

std::string EscapeParamValue(std::string_view value);
std::string UnescapeParamValue(std::string_view stored);

// The unescaped value of the item called name, or empty text. A matching
// item with an empty value does not end the search, except the last item.
std::string GetParamValue(const std::string &text, const std::string &name);

// The text with the item set to value; an empty value removes an existing
// item.
std::string SetParamValue(const std::string &text, const std::string &name,
                          const std::string &value);

// The text without the first item called name; unchanged when there is none.
std::string RemoveParam(const std::string &text, const std::string &name);

// Appends the non-empty pieces of text between separators to list, in order.
// An empty separator gives the whole text as one piece.
void SplitParams(std::string_view text, std::string_view separator, std::vector<std::string> &list);

} // namespace paramset::host
