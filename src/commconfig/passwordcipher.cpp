/*
 * Converts text to AES-128 ciphertext written as hexadecimal digits, and back. Both directions
 * derive the key from the key text through keyBytes and work on whole 16-byte blocks: EncryptKeyed
 * pads to reach them, and DecryptKeyed checks the size and takes the padding off.
 */
#include "commconfig/passwordcipher.h"

#include <nettle/aes.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace paramset::commconfig {

namespace {

constexpr size_t kBlock = AES_BLOCK_SIZE;

std::array<uint8_t, AES128_KEY_SIZE> keyBytes(std::string_view keyText) {
    // The key starts as zeros and takes at most 16 bytes of the text: a longer text is cut, a
    // shorter one leaves zeros at the end.
    std::array<uint8_t, AES128_KEY_SIZE> key{};
    std::copy_n(keyText.begin(), std::min(keyText.size(), key.size()), key.begin());
    return key;
}

// Both letter cases are accepted, though EncryptKeyed writes capitals.
int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

uint8_t *bytes(std::string &s) { return reinterpret_cast<uint8_t *>(s.data()); }

} // namespace

std::string EncryptKeyed(std::string_view plain, std::string_view keyText) {
    // Always padded, so an empty password still gives one block.
    const size_t pad = kBlock - plain.size() % kBlock;
    // Each added byte holds the pad count: 10 bytes get 6 bytes of value 6, and 16 bytes get a
    // whole block of value 16, giving 64 digits.
    std::string padded(plain);
    padded.append(pad, static_cast<char>(pad));

    aes128_ctx ctx;
    const auto key = keyBytes(keyText);
    aes128_set_encrypt_key(&ctx, key.data());
    std::string cipher(padded.size(), '\0');
    aes128_encrypt(&ctx, padded.size(), bytes(cipher), bytes(padded));

    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(cipher.size() * 2);
    for (unsigned char c : cipher) {
        hex.push_back(kDigits[c >> 4]);
        hex.push_back(kDigits[c & 0x0F]);
    }
    return hex;
}

std::string DecryptKeyed(std::string_view hex, std::string_view keyText) {
    // A lone trailing digit is no byte: refuse it rather than drop it.
    if (hex.size() % 2 != 0)
        throw ECipherError("Invalid hexadecimal text for decryption");
    std::string cipher;
    cipher.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int high = hexValue(hex[i]);
        const int low = hexValue(hex[i + 1]);
        if (high < 0 || low < 0)
            throw ECipherError("Invalid hexadecimal text for decryption");
        cipher.push_back(static_cast<char>(high << 4 | low));
    }
    // The AES routines take whole blocks only. Empty input passes this check and yields empty
    // text.
    if (cipher.size() % kBlock != 0)
        throw ECipherError("Invalid buffer size for decryption");

    aes128_ctx ctx;
    const auto key = keyBytes(keyText);
    aes128_set_decrypt_key(&ctx, key.data());
    std::string plain(cipher.size(), '\0');
    aes128_decrypt(&ctx, cipher.size(), bytes(plain), bytes(cipher));

    if (!plain.empty()) {
        const size_t n = static_cast<unsigned char>(plain.back());
        // Padding is removed only if the last n bytes all equal n, with n from 1 to 16; any other
        // tail is left as it is.
        if (n >= 1 && n <= kBlock && n <= plain.size() &&
            std::all_of(plain.end() - static_cast<std::ptrdiff_t>(n), plain.end(),
                        [n](char c) { return static_cast<unsigned char>(c) == n; }))
            plain.resize(plain.size() - n);
    }
    return plain;
}

} // namespace paramset::commconfig
