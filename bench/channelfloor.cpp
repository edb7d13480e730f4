// bench_channelfloor LIST KEYHEX: the floor of loading channel files, a
// whole process: for every file LIST names (one path a line), read it,
// digest its body with MD5 and check the digest, decrypt its whole 8-byte
// blocks with DES-ECB under the 64-bit key KEYHEX, parse the plaintext with
// libxml2 and free the document. Nettle and libxml2 only; no module.
#include <libxml/parser.h>
#include <nettle/des.h>
#include <nettle/md5.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string hexDigest(const std::string &body) {
    md5_ctx md5;
    md5_init(&md5);
    md5_update(&md5, body.size(), reinterpret_cast<const uint8_t *>(body.data()));
    uint8_t digest[MD5_DIGEST_SIZE];
    md5_digest(&md5, sizeof digest, digest);
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (uint8_t b : digest) {
        hex.push_back(kDigits[b >> 4]);
        hex.push_back(kDigits[b & 0x0F]);
    }
    return hex;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3 || std::strlen(argv[2]) != 2 * DES_KEY_SIZE) {
        std::fprintf(stderr, "usage: bench_channelfloor LIST KEYHEX\n");
        return 2;
    }
    uint8_t key[DES_KEY_SIZE];
    for (size_t i = 0; i < DES_KEY_SIZE; ++i)
        key[i] = static_cast<uint8_t>(std::stoul(std::string(argv[2] + 2 * i, 2), nullptr, 16));
    des_ctx des;
    des_set_key(&des, key); // weak keys are used all the same
    std::ifstream list(argv[1]);
    int parsed = 0;
    for (std::string path; std::getline(list, path);) {
        std::ifstream in(path, std::ios::binary);
        std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (file.size() < 32)
            return 1;
        std::string body = file.substr(32);
        if (hexDigest(body) != file.substr(0, 32))
            return 1;
        auto *bytes = reinterpret_cast<uint8_t *>(body.data());
        des_decrypt(&des, body.size() / DES_BLOCK_SIZE * DES_BLOCK_SIZE, bytes, bytes);
        xmlDoc *doc = xmlReadMemory(body.data(), static_cast<int>(body.size()), nullptr, nullptr,
                                    XML_PARSE_NONET);
        if (!doc)
            return 1;
        xmlFreeDoc(doc);
        ++parsed;
    }
    return parsed > 0 ? 0 : 1;
}
