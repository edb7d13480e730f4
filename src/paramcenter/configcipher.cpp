#include "paramcenter/configcipher.h"

#include "paramcenter/filedes.h"
#include "platform/asciitext.h"
#include "platform/files.h"

#include <nettle/md5.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <system_error>

namespace paramset::paramcenter {

namespace {

constexpr size_t kCheckCodeLength = 2 * MD5_DIGEST_SIZE;

std::string checkCodeOfDigest(md5_ctx &ctx) {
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

} // namespace

std::string CheckCodeOf(std::string_view body) {
    md5_ctx ctx;
    md5_init(&ctx);
    md5_update(&ctx, body.size(), reinterpret_cast<const uint8_t *>(body.data()));
    return checkCodeOfDigest(ctx);
}

namespace {

// Checks and decrypts the container held in `data` where it lies, so a large
// file costs its own size and no more; on success `data` is the plaintext,
// otherwise it is garbage. One pass in pieces that stay in the cache: each
// piece is digested, decrypted and moved over the header in turn.
int decryptInPlace(std::string &data, std::string_view keyText) {
    try {
        const size_t start = std::min(data.size(), kCheckCodeLength);
        const std::string header = data.substr(0, start);
        std::unique_ptr<TDes> des;
        try {
            des = std::make_unique<TDes>(std::string(keyText));
        } catch (const std::exception &) {
            // Reported only once the check code matched, as a decryption
            // that raised.
        }
        constexpr size_t kPiece = 64u << 10; // whole blocks
        auto *bytes = reinterpret_cast<uint8_t *>(data.data());
        md5_ctx md5;
        md5_init(&md5);
        for (size_t at = start; at < data.size(); at += kPiece) {
            const size_t length = std::min(kPiece, data.size() - at);
            md5_update(&md5, length, bytes + at);
            // A final 1 to 7 bytes stay as they are.
            if (des)
                des->DecryptBlocks(bytes + at, bytes + at, length / DES_BLOCK_SIZE);
            std::memmove(bytes + at - start, bytes + at, length);
        }
        // Byte for byte: a header in lower-case digits is a mismatch.
        if (checkCodeOfDigest(md5) != header)
            return kCryptCheckCodeMismatch;
        if (!des)
            return kCryptDecryptRaised;
        data.resize(data.size() - start);
        return kCryptOk;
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
