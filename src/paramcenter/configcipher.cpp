#include "paramcenter/configcipher.h"

#include "paramcenter/filedes.h"
#include "platform/asciitext.h"
#include "platform/files.h"

#include <nettle/md5.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <optional>
#include <system_error>

namespace paramset::paramcenter {

namespace {

constexpr size_t kCheckCodeLength = 2 * MD5_DIGEST_SIZE;

} // namespace

std::string CheckCodeOf(std::string_view body) {
    md5_ctx ctx;
    md5_init(&ctx);
    md5_update(&ctx, body.size(), reinterpret_cast<const uint8_t *>(body.data()));
    uint8_t digest[MD5_DIGEST_SIZE];
    md5_digest(&ctx, sizeof digest, digest);

    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(kCheckCodeLength);
    for (uint8_t b : digest) {
        hex.push_back(kDigits[b >> 4]);
        hex.push_back(kDigits[b & 0x0F]);
    }
    return hex;
}

namespace {

// Checks and decrypts the container held in `data` where it lies, so a large
// file costs its own size and no more; on success `data` is the plaintext.
int decryptInPlace(std::string &data, std::string_view keyText) {
    try {
        const std::string_view all(data);
        const std::string_view header = all.substr(0, std::min(all.size(), kCheckCodeLength));
        const std::string_view body =
            all.size() > kCheckCodeLength ? all.substr(kCheckCodeLength) : std::string_view();
        // Byte for byte: a header in lower-case digits is a mismatch.
        if (CheckCodeOf(body) != header)
            return kCryptCheckCodeMismatch;
        try {
            TFileDES des{std::string(keyText), TFileDES::Decrypt};
            const size_t start = std::min(data.size(), kCheckCodeLength);
            if (!des.RunInPlace(data, start))
                return kCryptDecryptFailed;
            data.erase(0, start);
            return kCryptOk;
        } catch (const std::exception &) {
            return kCryptDecryptRaised;
        }
    } catch (const std::exception &) {
        return kCryptDecryptError;
    }
}

} // namespace

int DecryptConfigData(std::string_view data, std::string_view keyText, std::string &plain) {
    plain.clear();
    std::string bytes(data);
    const int code = decryptInPlace(bytes, keyText);
    if (code == kCryptOk)
        plain = std::move(bytes);
    return code;
}

int EncryptConfigData(std::string_view plain, std::string_view keyText, std::string &container) {
    if (plain.empty())
        return kCryptNoEncryptSource;
    try {
        TFileDES des{std::string(keyText), TFileDES::Encrypt};
        std::string body;
        if (!des.Run(plain, body))
            return kCryptEncryptFailed;
        container = CheckCodeOf(body) + body;
        return kCryptOk;
    } catch (const std::exception &) {
        return kCryptEncryptRaised;
    }
}

std::string GetCryptErrorMessage(int code) {
    switch (code) {
    case 1:
        return "没有传入解密源文件数据。";
    case 2:
        return "解密源文件时校验码检查不一致。";
    case 3:
        return "解密源文件时失败。";
    case 4:
        return "解密源文件时失败，解密输出数据为空。";
    case 5:
        return "解密源文件时出现错误。";
    case -1:
        return "解密源文件失败。";
    case 11:
        return "没有传入加密源文件数据。";
    case 12:
        return "加密源文件时失败。";
    case 13:
        return "加密源文件时失败，加密输出数据为空。";
    case 14:
        return "加密源文件时失败，加密输出数据读取错误。";
    case 15:
        return "加密源文件时出现错误。";
    case -11:
        return "加密源文件过程中出现错误。";
    default:
        return {};
    }
}

bool ReadFileToString(const std::string &path, std::string &bytes) {
    std::optional<std::string> data = platform::readFile(path);
    if (!data)
        return false;
    bytes = std::move(*data);
    return true;
}

int DecryptConfigFile(const std::string &path, std::string_view keyText, std::string &plain,
                      std::string &message) {
    const std::string trimmed = platform::trimmed(path);
    if (trimmed.empty())
        return 0;
    if (!platform::fileExists(trimmed)) {
        message = "该文件不存在！";
        return 0;
    }
    try {
        // A file that cannot be read, or holds nothing, is said to be so: a
        // check-code mismatch would send the reader after a wrong key.
        std::error_code error;
        std::optional<std::string> data = platform::readFile(trimmed, &error);
        plain.clear();
        if (!data) {
            message = "该文件无法读取：" + error.message();
            return 0;
        }
        if (data->empty()) {
            message = GetCryptErrorMessage(kCryptNoDecryptSource);
            return 0;
        }
        const int code = decryptInPlace(*data, keyText);
        if (code == kCryptOk) {
            plain = std::move(*data);
            return 1;
        }
        message = GetCryptErrorMessage(code);
        return 0;
    } catch (const std::exception &) {
        return 0;
    }
}

} // namespace paramset::paramcenter
