/*
 * Starts programs as separate processes and collects their exit code and output, in two ways.
 * runProgram builds one shell command line, sends the three standard streams through files of the
 * installation and reads the output files back once the shell returns. runProgramOnTerminal forks
 * onto a pseudo-terminal instead and gathers both output streams in out, so err stays empty. The
 * files of the first have fixed names, so two runs on one installation must not overlap.
 */
#include "programs.h"

#include "installation.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

namespace testsupport {

namespace {

// Inside single quotes the shell takes each character literally but the quote itself, so a quote
// closes the string, adds an escaped one and reopens it: it's becomes 'it'\''s'.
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
    // Not quoted, so that the shell reads NAME=value as an assignment for this command.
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
    o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    o.out = inst.readFile("program-out.txt");
    o.err = inst.readFile("program-err.txt");
    return o;
}

ProgramOutcome runProgramOnTerminal(const std::string &program,
                                    const std::vector<std::string> &words) {
    const std::string file = std::string(PARAMSET_BIN_DIR) + "/" + program;
    std::vector<std::string> argv = {file};
    argv.insert(argv.end(), words.begin(), words.end());
    // These pointers lead into the strings of argv, which must stay unchanged until execv.
    std::vector<char *> args;
    for (std::string &a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);

    int master = -1;
    const pid_t child = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (child < 0)
        return {};
    if (child == 0) {
        termios raw{};
        if (::tcgetattr(STDIN_FILENO, &raw) == 0) {
            ::cfmakeraw(&raw);
            ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
        }
        ::execv(file.c_str(), args.data());
        ::_exit(127);
    }
    ProgramOutcome o;
    for (;;) {
        pollfd ready{master, POLLIN, 0};
        if (::poll(&ready, 1, 60000) <= 0) {
            ::kill(child, SIGKILL);
            break;
        }
        char buffer[4096];
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0) // EIO once the program has closed the terminal
            break;
        o.out.append(buffer, static_cast<size_t>(n));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(master);
    // A failed execv gives 127; a child killed above ended by a signal and gives -1.
    o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return o;
}

} // namespace testsupport
