// commands.h: the commands of paramset, the module's own command line, on the
// command line it shares with paramhost (tools/cli). Each family of commands
// lives in a file of its own and registers itself with a static
// PARAMSET_COMMAND.
#pragma once

#include "cli/commands.h"
#include "cli/output.h"

namespace paramsettool {

using cli::Command;
using cli::CommandContext;
using cli::fail;
using cli::failAfterOutput;
using cli::jsonQuoted;
using cli::JsonWriter;
using cli::printable;
using cli::printTable;
using cli::usageError;

} // namespace paramsettool

#define PARAMSET_COMMAND(...) CLI_COMMAND(__VA_ARGS__)
