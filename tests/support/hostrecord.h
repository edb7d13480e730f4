// hostrecord.h: reading what libtessel recorded (message boxes, notices,
// function calls, environment updates) as lines.
#pragma once

#include <tessel.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

using RecordCount = int32_t(TESSEL_CALL *)(void);
using RecordLine = int32_t(TESSEL_CALL *)(int32_t index, char *out, int32_t size);

// Every line of a record, in order: hostRecord(TesselShownMessageCount, TesselShownMessage).
std::vector<std::string> hostRecord(RecordCount count, RecordLine line);

} // namespace testsupport
