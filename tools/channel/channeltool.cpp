// paramset-channel: writes, reads and checks channel files, so that an
// installation can make its own. The container it writes is the one the
// module reads: the upper-case MD5 check code of the body, then the body,
// every complete 8-byte block DES-encrypted and the last 1 to 7 bytes as
// they are.
#include "cli/output.h"
#include "paramcenter/channelloader.h"
#include "paramcenter/configcipher.h"
#include "platform/files.h"

#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace paramset;
using namespace paramset::paramcenter;

const char kUsage[] = "usage: paramset-channel encrypt|decrypt|check [--key K] IN [OUT]\n"
                      "       paramset-channel --help | --version\n"
                      "\n"
                      "  encrypt  IN is a plaintext channel document; writes the channel file\n"
                      "  decrypt  IN is a channel file; writes its plaintext\n"
                      "  check    IN is a channel file; says whether the module can load it\n"
                      "\n"
                      "OUT defaults to standard output (a terminal is shown the text with its\n"
                      "control characters escaped); a regular file is replaced whole, a\n"
                      "FIFO or device is written as it is. --key gives the key text (the\n"
                      "installation's ChannelFileKey); only its first 8 characters count.\n"
                      "The default is the key installations use unless they set their own.\n"
                      "\n"
                      "Exit status: 0 success, 1 a file that cannot be read, decrypted or\n"
                      "loaded, 2 bad usage, 4 a file that could not be written.\n";

struct Arguments {
    std::string command;
    // The starting key, kept unless --key replaces it; when --key is given twice the last one
    // wins.
    std::string key{kDefaultChannelFileKey};
    std::vector<std::string> files;
};

// Splits the words into the command and its files; nothing is returned for bad usage, which main
// answers with the usage text. Options may stand before, between or after the words. An unknown
// option is not recognised as one: it is taken as the command or as a file name.
std::optional<Arguments> parse(int argc, char **argv) {
    Arguments a;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--key") {
            // Steps onto the key text, so the loop does not read it again as a command or file; it
            // is taken even when it begins with dashes.
            if (++i >= argc)
                return std::nullopt;
            a.key = argv[i];
        } else if (arg.rfind("--key=", 0) == 0) {
            // Six is the length of "--key=", so "--key=abc" gives "abc".
            a.key = arg.substr(6);
        } else if (a.command.empty()) {
            a.command = arg;
        } else {
            a.files.push_back(arg);
        }
    }
    // The first word must be one of the three commands, and one or two files must follow. main
    // relies on this when it reads files[0] and treats whatever is neither check nor decrypt as
    // encrypt.
    if ((a.command != "encrypt" && a.command != "decrypt" && a.command != "check") ||
        a.files.empty() || a.files.size() > 2)
        return std::nullopt;
    return a;
}

// Exit codes as paramset's: 1 a failure, 2 bad usage, 4 a failed write.
constexpr int kWriteFailed = 4;

int failure(const std::string &message, int code = 1) {
    std::cerr << "paramset-channel: " << message << '\n';
    return code;
}

// A terminal is shown the text with its control characters escaped (a
// document may carry sequences that rewrite the screen); a file or a pipe
// gets the bytes as they are.
int writeOut(const Arguments &a, const std::string &bytes, bool isDocument) {
    if (a.files.size() < 2 && cli::isTerminal(std::cout)) {
        const std::optional<std::string> text =
            isDocument ? cli::documentText(bytes) : std::nullopt;
        std::cout << cli::printable(text.value_or(bytes), true) << std::flush;
        return std::cout ? 0 : failure("cannot write to standard output");
    }
    if (a.files.size() < 2) {
        std::fwrite(bytes.data(), 1, bytes.size(), stdout);
        return std::fflush(stdout) == 0 ? 0
                                        : failure("cannot write to standard output", kWriteFailed);
    }
    try {
        platform::writeOutputFile(a.files[1], bytes);
        return 0;
    } catch (const std::exception &e) {
        return failure(a.files[1] + ": " + e.what(), kWriteFailed);
    }
}

// The decryption the module does, with the message it would give.
std::optional<std::string> decrypt(const Arguments &a) {
    std::string plain, message;
    // Success is 1 here, whereas EncryptConfigData in main reports it as kCryptOk.
    if (DecryptConfigFile(a.files[0], a.key, plain, message) == 1)
        return plain;
    // Called only for its message; the exit code 1 comes from the caller, which sees the empty
    // optional.
    failure(a.files[0] + ": " + (message.empty() ? "cannot be decrypted" : message));
    return std::nullopt;
}

int check(const Arguments &a) {
    const std::optional<std::string> plain = decrypt(a);
    if (!plain)
        return 1;
    // The module's own loader: whatever it would log goes to standard error.
    TConfigChannelList list;
    if (!LoadChannelDocument("", *plain, a.files[0], "", list))
        return failure(a.files[0] + ": not a channel document the module can load");
    // Totals over the whole document: two channels with 3 and 1 menus print "channels 2, menus 4".
    int menus = 0, subMenus = 0;
    for (const auto &channel : list) {
        menus += channel->Menus.Count();
        for (const auto &menu : channel->Menus)
            subMenus += menu->SubMenus.Count();
    }
    std::cout << a.files[0] << ": channels " << list.Count() << ", menus " << menus
              << ", sub-menus " << subMenus << '\n';
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (arg == "--version") {
            std::cout << "paramset-channel " << PARAMSET_VERSION << '\n';
            return 0;
        }
    }
    const std::optional<Arguments> a = parse(argc, argv);
    if (!a) {
        std::cerr << kUsage;
        return 2;
    }
    if (a->command == "check")
        return check(*a);
    if (a->command == "decrypt") {
        const std::optional<std::string> plain = decrypt(*a);
        return plain ? writeOut(*a, *plain, true) : 1;
    }
    std::string plain;
    if (!ReadFileToString(a->files[0], plain))
        return failure(a->files[0] + ": cannot be read");
    std::string container;
    const int code = EncryptConfigData(plain, a->key, container);
    if (code != kCryptOk)
        return failure(a->files[0] + ": " + GetCryptErrorMessage(code));
    return writeOut(*a, container, false);
}
