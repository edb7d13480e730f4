// output.h: what paramhost's commands print (tools/cli/output.h).
#pragma once

#include "commands.h"
