// runparammodel.h: what the run parameters page edits, section "RunParameter"
// of the user's settings: start-up feedback, the default input method, the
// instant-messaging client, the skin scheme and two history limits.
#pragma once

#include "result.h"

#include <string>
#include <vector>

namespace paramset::settings {

// A skin scheme the installation offers.
struct RunParamScheme {
    std::string key;
    std::string name;    // the radio button's caption
    std::string picture; // preview file name under the installation's "Image/"

    bool operator==(const RunParamScheme &) const = default;
};

// One history limit: a number kept inside its range.
struct RunParamLimit {
    int value = 0;
    int fallback = 0; // when there is no number
    int lo = 1;
    int hi = 1;

    // A text without a number takes the fallback, then the range applies.
    void set(const std::string &text);
    std::string text() const { return std::to_string(value); }

    bool operator==(const RunParamLimit &) const = default;
};

class RunParamModel {
public:
    static constexpr const char *kNoInputMethod = "-请选择-";

    // Reads the user's settings and what the installation offers.
    // `installedInputMethods` are the desktop's input methods in its order.
    void load(const std::vector<std::string> &installedInputMethods);

    // Writes every setting in the page's order, stopping at the first write
    // the host refuses.
    SaveResult save() const;

    // The skin is previewed live: choosing a scheme other than the one read at
    // load time writes it at once; closing writes the load-time one back.
    bool schemeDiffersFromLoaded() const { return scheme != loadedScheme; }
    SaveResult writeChosenScheme() const;
    SaveResult writeLoadedScheme() const;
    // Where the preview picture of `s` would be.
    std::string picturePath(const RunParamScheme &s) const;

    bool operator==(const RunParamModel &) const = default;

    bool getFKAtStartup = false;
    bool showHelpInfo = false;
    // "-请选择-" first, then the installed input methods.
    std::vector<std::string> inputMethods;
    size_t inputMethod = 0; // index into inputMethods
    // The instant-messaging box, offered by the installation to frame "A01".
    bool instantMessagingOffered = false;
    std::string instantMessagingCaption;
    bool startupInstantMessaging = false;
    std::vector<RunParamScheme> schemes; // in the installation's order
    std::string scheme;                  // chosen now
    std::string loadedScheme;            // read at load time
    RunParamLimit maxMonths{12, 12, 1, 12};
    RunParamLimit maxItems{20, 20, 1, 20};
};

} // namespace paramset::settings
