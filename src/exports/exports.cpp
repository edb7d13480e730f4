// The exported functions: a thin layer that converts arguments and results
// and never lets an error cross into the host.
#include <paramset.h>

#include "commconfig/subappinit.h"
#include "host/paramstring.h"
#include "host/resultbuffer.h"

#include <exception>
#include <mutex>

namespace {

using paramset::commconfig::InitResult;

// Gives the exported 1 or 0 and writes the text when asked to or on failure. A success with
// alwaysWrite false does not touch the buffer.
uint8_t finish(const InitResult &result, char **resultBuffer, bool alwaysWrite) {
    if (alwaysWrite || !result.ok)
        paramset::host::writeResultText(resultBuffer, result.text);
    return result.ok ? 1 : 0;
}

// The host is to call one export at a time; one that calls these from two
// threads at once waits instead of having both change the same records.
std::mutex calls;

template <typename Work>
uint8_t runGuarded(Work work, char **resultBuffer, bool alwaysWrite) noexcept {
    try {
        try {
            std::lock_guard lock(calls);
            return finish(work(), resultBuffer, alwaysWrite);
        } catch (const std::exception &e) {
            return finish({false, paramset::host::SetParamValue("", "ResultMsgStr", e.what())},
                          resultBuffer, true);
        }
    } catch (...) {
        // An error that is not std::exception, or one while the failure was
        // written (no memory left): the flag alone.
        try {
            return finish(
                {false, paramset::host::SetParamValue("", "ResultMsgStr", "unknown error")},
                resultBuffer, true);
        } catch (...) {
            return 0;
        }
    }
}

} // namespace

extern "C" {

// The unnamed first argument is ignored; the text is written on success as well as on failure.
PARAMSET_EXPORT uint8_t PARAMSET_CALL InitSubModelParameter(void *, char **resultBuffer) {
    return runGuarded(paramset::commconfig::InitSubModelParameter, resultBuffer, true);
}

PARAMSET_EXPORT uint8_t PARAMSET_CALL ReInitAppNetConfig(void *, char **resultBuffer) {
    return runGuarded(paramset::commconfig::ReInitAppNetConfig, resultBuffer, true);
}

// Unlike the two exports above, a success is told by the return value alone, without text.
PARAMSET_EXPORT uint8_t PARAMSET_CALL UpdateZVData(void *, char **resultBuffer) {
    return runGuarded(paramset::commconfig::UpdateZVData, resultBuffer, false);
}

} // extern "C"
