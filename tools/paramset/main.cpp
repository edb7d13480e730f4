// paramset: the module's own command line for administrators. It links the
// module's core directly (it is no host) and needs no toolkit: proxy
// records, server tests, the cooperative host, channel files.
#include "commands.h"

int main(int argc, char **argv) {
    static const cli::Program program{"paramset", ""};
    return cli::runProgram(program, argc, argv,
                           [](const cli::Command &command, cli::CommandContext &context) {
                               return cli::runInInstallation(program, command, context);
                           });
}
