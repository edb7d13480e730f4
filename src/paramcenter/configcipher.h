// configcipher.h: the container of a channel file.
//
// A file is 32 upper-case hexadecimal digits of the MD5 digest of the body,
// then the body: the plaintext with every complete 8-byte block DES-encrypted
// (filedes.h) and the last 1 to 7 bytes in the clear. No padding, no length.
// The digest covers the ciphertext, so a wrong key passes the check and only
// shows in what the plaintext turns out to be.
#pragma once

#include <string>
#include <string_view>

namespace paramset::paramcenter {

// The key an installation uses unless its setting ChannelFileKey says
// otherwise; the files it ships were written with it.
inline constexpr std::string_view kDefaultChannelFileKey = "MxqvTR38FORMAT";

// Codes of DecryptConfigData and EncryptConfigData.
enum : int {
    kCryptOk = 0,
    kCryptNoDecryptSource = 1,
    kCryptCheckCodeMismatch = 2,
    kCryptDecryptFailed = 3,
    kCryptDecryptRaised = 6,
    kCryptDecryptError = -1,
    kCryptNoEncryptSource = 11,
    kCryptEncryptFailed = 12,
    kCryptEncryptRaised = 15,
    kCryptEncryptError = -11,
};

// The 32 upper-case hexadecimal digits of the MD5 digest of `body`.
std::string CheckCodeOf(std::string_view body);

// 0 and the plaintext, or 2 (check code mismatch), 3 (decryption failed),
// 6 (an error raised while decrypting) or -1 (any other error).
int DecryptConfigData(std::string_view data, std::string_view keyText, std::string &plain);

// The inverse, for whoever writes channel files: 0 and the container, 11 for
// an empty plaintext, 12 or 15 when the encryption failed or raised an error.
int EncryptConfigData(std::string_view plain, std::string_view keyText, std::string &container);

// The message of a code; empty for 0, 6 and any code without one.
std::string GetCryptErrorMessage(int code);

// The whole file, opened read only; false when it is missing or unreadable.
bool ReadFileToString(const std::string &path, std::string &bytes);

// 1 and the plaintext, or 0 and the message that says why not (empty for a
// blank path and for errors without a message). The path is trimmed first.
int DecryptConfigFile(const std::string &path, std::string_view keyText, std::string &plain,
                      std::string &message);

} // namespace paramset::paramcenter
