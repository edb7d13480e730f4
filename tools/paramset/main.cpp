// paramset: the module's own command line for administrators. It links the
// module's core directly (it is no host) and needs no toolkit: proxy
// records, server tests, the cooperative host, channel files.
#include "commands.h"

#ifdef PARAMSET_TOOL_QUICK_EXIT
#include <cstdio>
#include <iostream>
#include <unistd.h>
#endif

int main(int argc, char **argv) {
    static const cli::Program program{"paramset", ""};
    const int code = cli::runProgram(program, argc, argv,
                                     [](const cli::Command &command, cli::CommandContext &context) {
                                         return cli::runInInstallation(program, command, context);
                                     });
#ifdef PARAMSET_TOOL_QUICK_EXIT
    // The installation is closed and every file written by now. What exit
    // would still do is free memory and undo the libraries' set-up (libcurl's
    // TLS libraries foremost): work for nobody, at every run.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    ::_exit(code);
#else
    return code;
#endif
}
