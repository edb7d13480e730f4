/*
 * Runs a program through the shell with its input, output and errors tied to files in the
 * installation's folder, and returns its exit code with both texts.
 */
#include "programs.h"

#include "installation.h"

#include <sys/wait.h>

#include <cstdlib>

namespace testsupport {

namespace {

// Within single quotes the shell treats only the quote itself specially, so it is closed, escaped
// and reopened: it's becomes 'it'\''s'.
std::string quoted(const std::string &word) {
    std::string out = "'";
    for (char c : word)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

} // namespace

ProgramOutcome runProgram(const TempInstallation &inst, const std::string &program,
                          const std::vector<std::string> &words, const std::string &input,
                          const std::string &environment) {
    inst.writeFile("program-in.txt", input);
    const std::string file =
        program.front() == '/' ? program : std::string(PARAMSET_BIN_DIR) + "/" + program;
    // Goes in front unquoted, so the shell can read it as NAME=value assignments for this command.
    std::string command = environment;
    auto add = [&command](const char *separator, const std::string &word) {
        command += separator;
        command += quoted(word);
    };
    add(" ", file);
    for (const std::string &w : words)
        add(" ", w);
    add(" <", inst.path("program-in.txt"));
    add(" >", inst.path("program-out.txt"));
    add(" 2>", inst.path("program-err.txt"));
    const int status = std::system(command.c_str());
    ProgramOutcome o;
    // -1 stands for a shell that did not exit normally.
    o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    o.out = inst.readFile("program-out.txt");
    o.err = inst.readFile("program-err.txt");
    return o;
}

} // namespace testsupport
