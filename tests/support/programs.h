// programs.h: runs a program of the build as a whole process, the way an
// administrator or a host starts it.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

class TempInstallation;

struct ProgramOutcome {
    int exitCode = -1; // -1: it did not exit normally
    std::string out;
    std::string err;
};

// Runs bin/<program> (or the program at an absolute path) with its words (each quoted for the
// shell) and `input` on its standard input; its output goes through files in the installation.
// `environment` is put before the command, as "NAME=value ...".
ProgramOutcome runProgram(const TempInstallation &inst, const std::string &program,
                          const std::vector<std::string> &words, const std::string &input = {},
                          const std::string &environment = {});

// Runs bin/<program> with its standard input, output and error on a terminal
// of its own (a pseudo-terminal in raw mode, so the bytes arrive as the
// program wrote them); `out` is what the terminal received, from both
// streams. A program still running after 60 seconds is killed.
ProgramOutcome runProgramOnTerminal(const std::string &program,
                                    const std::vector<std::string> &words);

} // namespace testsupport
