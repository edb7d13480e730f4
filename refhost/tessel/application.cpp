// The host application: whether the installation is a cooperative one, the
// application folder, and restart requests.
#include "installation.h"
#include "outtext.h"

#include "tessel_control.h"

#include "platform/codec.h"
#include "platform/inifile.h"

namespace {

// Answers questions about the current installation and counts restart requests. IsCooperative and
// AppPath look the installation up at each call and answer 0 and no value when there is none. The
// restart functions share one RestartState, which does not depend on an installation.
struct RestartState {
    TesselRestartHook hook = nullptr;
    int32_t requests = 0;
};

RestartState &restarts() {
    static RestartState state;
    return state;
}

} // namespace

uint8_t TESSEL_CALL IsCooperative(void) {
    const tessel::Installation *installation = tessel::currentInstallation();
    if (!installation)
        return 0;
    try {
        // Exactly 1 counts as cooperative; a missing key takes the default 0, and a value such as
        // 2 also gives 0.
        return paramset::platform::IniFile(tessel::sysConfigFile(*installation))
                           .readInteger("SysCofig", "Cooperative", 0) == 1
                   ? 1
                   : 0;
    } catch (const paramset::platform::CodecError &) {
        return 0;
    }
}

int32_t TESSEL_CALL AppPath(char *out, int32_t size) {
    const tessel::Installation *installation = tessel::currentInstallation();
    if (!installation)
        return tessel::putNoValue(out, size);
    return tessel::putText(installation->home, out, size);
}

void TESSEL_CALL RestartApplication(void) {
    // Counted before the hook runs, so a hook that reads the count finds this request included.
    ++restarts().requests;
    if (restarts().hook)
        restarts().hook();
}

void TESSEL_CALL TesselSetRestartHook(TesselRestartHook hook) { restarts().hook = hook; }

int32_t TESSEL_CALL TesselRestartRequestCount(void) { return restarts().requests; }

void TESSEL_CALL TesselClearRestartRequests(void) { restarts().requests = 0; }
