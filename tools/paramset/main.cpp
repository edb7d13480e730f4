// paramset: the module's own command line for administrators. It links the
// module's core directly (it is no host) and needs no toolkit: proxy
// records, server tests, the cooperative host, channel files.
#include "commands.h"

#include "connectivity/httptest.h"

#include <optional>

int main(int argc, char **argv) {
    static const cli::Program program{"paramset", ""};
    return cli::runProgram(program, argc, argv,
                           [](const cli::Command &command, cli::CommandContext &context) {
                               // Setting the HTTP library up takes longer than
                               // opening the installation: both at once.
                               std::optional<paramset::connectivity::HttpLibrarySetUp> http;
                               if (command.testsServers)
                                   http.emplace();
                               return cli::runInInstallation(program, command, context);
                           });
}
