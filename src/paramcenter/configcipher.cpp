#include "paramcenter/configcipher.h"

#include "paramcenter/filedes.h"
#include "platform/asciitext.h"
#include "platform/files.h"

#include <nettle/md5.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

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

constexpr size_t kPiece = 64u << 10; // whole blocks
// Below this a thread of its own costs more than the digest it takes over.
constexpr size_t kThreadedBody = 4 * kPiece;

// The MD5 digest of a body that is decrypted where it lies, a piece ahead of
// the decryption: a piece may be overwritten only once it is digested. A
// large body is digested on a thread of its own, so that the digest costs
// next to no time beside the decryption; a small one, or one whose thread
// cannot be started, piece by piece as the decryption asks.
class BodyDigest {
public:
    BodyDigest(const uint8_t *body, size_t size) : body_(body), size_(size) {
        md5_init(&md5_);
        if (size_ < kThreadedBody)
            return;
        try {
            worker_ = std::thread([this] { digestAll(); });
        } catch (const std::system_error &) {
        }
    }
    ~BodyDigest() {
        if (worker_.joinable())
            worker_.join();
    }
    BodyDigest(const BodyDigest &) = delete;
    BodyDigest &operator=(const BodyDigest &) = delete;

    // Returns once the first `end` bytes are digested.
    void waitFor(size_t end) {
        if (!worker_.joinable()) {
            if (end > inlineDone_) {
                md5_update(&md5_, end - inlineDone_, body_ + inlineDone_);
                inlineDone_ = end;
            }
            return;
        }
        for (size_t done = digested_.load(std::memory_order_acquire); done < end;
             done = digested_.load(std::memory_order_acquire))
            digested_.wait(done, std::memory_order_acquire);
    }

    // True when the digest has a thread of its own, so that waitFor may be
    // called from more than one thread.
    bool threaded() const { return worker_.joinable(); }

    // The check code of the whole body.
    std::string checkCode() {
        if (worker_.joinable())
            worker_.join();
        else
            waitFor(size_);
        return checkCodeOfDigest(md5_);
    }

private:
    void digestAll() {
        for (size_t at = 0; at < size_; at += kPiece) {
            const size_t length = std::min(kPiece, size_ - at);
            md5_update(&md5_, length, body_ + at);
            digested_.store(at + length, std::memory_order_release);
            digested_.notify_all(); // both halves of the decryption may wait
        }
    }

    const uint8_t *body_;
    size_t size_;
    md5_ctx md5_;
    size_t inlineDone_ = 0;
    std::atomic<size_t> digested_{0};
    std::thread worker_;
};

// Decrypts the pieces of [from, to) where they lie, each once it is digested.
void decryptPieces(const TDes &des, BodyDigest &digest, uint8_t *body, size_t from, size_t to) {
    for (size_t at = from; at < to; at += kPiece) {
        const size_t length = std::min(kPiece, to - at);
        digest.waitFor(at + length);
        // A final 1 to 7 bytes stay as they are.
        des.DecryptBlocks(body + at, body + at, length / DES_BLOCK_SIZE);
    }
}

// Checks and decrypts the container held in `data` where it lies, so a large
// file costs its own size and no more; on success `data` is the plaintext,
// otherwise it is garbage. The body is decrypted in cached pieces behind the
// digest; a large one in two halves at once, the second on a thread of its
// own, then moved over the header.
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
        auto *body = reinterpret_cast<uint8_t *>(data.data()) + start;
        const size_t size = data.size() - start;
        {
            BodyDigest digest(body, size);
            if (des) {
                const size_t half = size / 2 / kPiece * kPiece;
                std::jthread second; // joined before the digest is read
                if (digest.threaded() && half > 0) {
                    try {
                        second =
                            std::jthread([&] { decryptPieces(*des, digest, body, half, size); });
                    } catch (const std::system_error &) {
                    }
                }
                decryptPieces(*des, digest, body, 0, second.joinable() ? half : size);
                if (second.joinable())
                    second.join();
            }
            // Byte for byte: a header in lower-case digits is a mismatch.
            if (digest.checkCode() != header)
                return kCryptCheckCodeMismatch;
        }
        if (!des)
            return kCryptDecryptRaised;
        std::memmove(body - start, body, size);
        data.resize(size);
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
    case 1: return "没有传入解密源文件数据。";
    case 2: return "解密源文件时校验码检查不一致。";
    case 3: return "解密源文件时失败。";
    case 4: return "解密源文件时失败，解密输出数据为空。";
    case 5: return "解密源文件时出现错误。";
    case -1: return "解密源文件失败。";
    case 11: return "没有传入加密源文件数据。";
    case 12: return "加密源文件时失败。";
    case 13: return "加密源文件时失败，加密输出数据为空。";
    case 14: return "加密源文件时失败，加密输出数据读取错误。";
    case 15: return "加密源文件时出现错误。";
    case -11: return "加密源文件过程中出现错误。";
    default: return {};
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
