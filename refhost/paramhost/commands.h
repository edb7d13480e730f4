// commands.h: the commands of paramhost, on the command line it shares with
// paramset (tools/cli). Each family of commands lives in a file of its own
// and registers itself with a static PARAMHOST_COMMAND.
#pragma once

#include "cli/commands.h"
#include "cli/output.h"

namespace paramhost {

using cli::Command;
using cli::CommandContext;
using cli::executableFolder;
using cli::fail;
using cli::jsonQuoted;
using cli::JsonWriter;
using cli::printable;
using cli::printTable;

} // namespace paramhost

#define PARAMHOST_COMMAND(...) CLI_COMMAND(__VA_ARGS__)
