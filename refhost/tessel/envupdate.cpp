// The environment-update object: the host's updater keeps the proxy the
// settings pages hand it and hears which pages are opened and closed. Every
// call is recorded for the control surface; set-proxy also persists the
// proxy in the installation, where the updater reads it on its next run.
#include "installation.h"
#include "outtext.h"

#include "tessel_control.h"
#include "tessel_envupdate.h"

#include "platform/codec.h"
#include "platform/inifile.h"

#include <nettle/aes.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

namespace {

namespace platform = paramset::platform;

// Hands out a reference-counted update object and logs what is done with it. GetZVEnvUpdateObject,
// SetProxy, PageOpened and PageClosed append to the one call list in state(); SetProxy then passes
// its values to persistProxy, which writes them to the updater's file with the password in
// keyedForm. The control functions read the list by index, counted from 0 in call order, until
// TesselClearEnvUpdateCalls empties it.
struct Call {
    std::string line;
    bool setProxy = false;
    std::string password; // what a SetProxy received; never in the line
};

struct EnvUpdateState {
    std::vector<Call> calls;
    int32_t live = 0;
};

EnvUpdateState &state() {
    static EnvUpdateState s;
    return s;
}

std::string text(const char *value) { return value ? value : ""; }

void record(std::string line) { state().calls.push_back({std::move(line), false, {}}); }

const char *const kDefaultKey = "k7#Rm2%pQz!9vT&e";

// Both persistProxy and TesselUpdaterProxyFile take the path from here, so the file reported is
// the file written.
std::string updaterProxyFile(const tessel::Installation &installation) {
    return installation.home + "AppComs/Update/UpdaterProxy.ini";
}

// AES-128 in code book mode with PKCS #7 padding, as upper-case hex: the same
// keyed form the proxy files use, so the updater reads both alike.
std::string keyedForm(const std::string &plain, const std::string &keyText) {
    // A key text of fewer than 16 bytes is filled up with zero bytes, and a longer one is cut at
    // 16.
    std::array<uint8_t, AES128_KEY_SIZE> key{};
    std::copy_n(keyText.begin(), std::min(keyText.size(), key.size()), key.begin());
    // Between 1 and 16 bytes are added, each holding the number added: 5 bytes of text get 11
    // bytes of value 11, and 16 bytes get a whole further block. Empty text thus becomes one
    // block, or 32 hex digits. The cipher call below needs whole blocks.
    const size_t pad = AES_BLOCK_SIZE - plain.size() % AES_BLOCK_SIZE;
    std::string padded = plain;
    padded.append(pad, static_cast<char>(pad));
    aes128_ctx ctx;
    aes128_set_encrypt_key(&ctx, key.data());
    std::string cipher(padded.size(), '\0');
    aes128_encrypt(&ctx, padded.size(), reinterpret_cast<uint8_t *>(cipher.data()),
                   reinterpret_cast<const uint8_t *>(padded.data()));
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    // Unsigned, because a negative char would give a negative index. The byte 0xAF gives the
    // indexes 10 and 15, hence "AF".
    for (unsigned char c : cipher) {
        hex.push_back(kDigits[c >> 4]);
        hex.push_back(kDigits[c & 0x0F]);
    }
    return hex;
}

// The password's bytes as the module's keyed form holds them: code page 936.
// Empty when stored, else why not.
std::string persistProxy(const std::string &server, const std::string &user,
                         const std::string &password, int32_t kind, int32_t port, bool enabled,
                         bool author) {
    const tessel::Installation *installation = tessel::currentInstallation();
    if (!installation)
        return {};
    try {
        const std::string key = platform::IniFile(tessel::sysConfigFile(*installation))
                                    .readString("SysCofig", "ProxyPasswordKey", kDefaultKey);
        platform::IniFile ini(updaterProxyFile(*installation));
        ini.writeInteger("Proxy", "Enabled", enabled ? 1 : 0);
        ini.writeInteger("Proxy", "Kind", kind);
        ini.writeString("Proxy", "Server", server);
        ini.writeInteger("Proxy", "Port", port);
        ini.writeInteger("Proxy", "Author", author ? 1 : 0);
        ini.writeString("Proxy", "User", user);
        ini.writeString("Proxy", "Password",
                        keyedForm(platform::toCp936(password), platform::toCp936(key)));
        // With a password (whose key any local user may read), for its owner
        // only; without, it keeps its mode.
        ini.save(password.empty() ? platform::FileAccess::Shared : platform::FileAccess::OwnerOnly);
    } catch (const std::exception &e) {
        // The updater keeps its previous proxy; the call stays recorded.
        record(std::string("SetProxy not stored: ") + e.what());
        return e.what();
    }
    return {};
}

class EnvUpdate final : public TZVEnvUpdate2 {
public:
    EnvUpdate() { ++state().live; }

    int32_t QueryInterface(const char *interfaceName, void **object) override {
        if (!object)
            return -1;
        const std::string name = text(interfaceName);
        if (name == "IZVEnvUpdate" || name == "IUnknown") {
            AddRef();
            *object = static_cast<TZVEnvUpdate *>(this);
            return 0;
        }
        if (name == "IZVEnvUpdate2") {
            AddRef();
            *object = static_cast<TZVEnvUpdate2 *>(this);
            return 0;
        }
        *object = nullptr;
        return -1;
    }

    int32_t AddRef() override { return ++references_; }

    int32_t Release() override {
        // Kept in a local because the member no longer exists after delete this.
        const int32_t left = --references_;
        if (left == 0) {
            --state().live;
            delete this;
        }
        return left;
    }

    void SetProxy(const char *server, const char *user, const char *password, int32_t kind,
                  int32_t port, uint8_t enabled, uint8_t author) override {
        Call call;
        call.setProxy = true;
        call.password = text(password);
        call.line = "SetProxy server=" + text(server) + " user=" + text(user) +
                    " password=" + (call.password.empty() ? "empty" : "set") +
                    " kind=" + std::to_string(kind) + " port=" + std::to_string(port) +
                    " enabled=" + (enabled ? "1" : "0") + " author=" + (author ? "1" : "0");
        state().calls.push_back(std::move(call));
        failure_ = persistProxy(text(server), text(user), text(password), kind, port, enabled != 0,
                                author != 0);
    }

    int32_t SetProxyFailure(char *out, int32_t size) override {
        if (failure_.empty())
            return 0;
        tessel::putText(failure_, out, size);
        return 1;
    }

    void PageOpened(const char *taxpayerNumber, const char *productCode) override {
        record("PageOpened taxpayer=" + text(taxpayerNumber) + " product=" + text(productCode));
    }

    void PageClosed(const char *taxpayerNumber, const char *productCode) override {
        record("PageClosed taxpayer=" + text(taxpayerNumber) + " product=" + text(productCode));
    }

private:
    ~EnvUpdate() = default;
    int32_t references_ = 1;
    std::string failure_; // why the last set-proxy was not stored
};

} // namespace

TZVEnvUpdate *TESSEL_CALL GetZVEnvUpdateObject(const char *params, const char *funcCode) {
    // Without an installation there is neither an object nor a line in the list.
    if (!tessel::currentInstallation())
        return nullptr;
    record("Get func=" + text(funcCode) + " params=" + text(params));
    return new EnvUpdate;
}

int32_t TESSEL_CALL TesselEnvUpdateCallCount(void) {
    return static_cast<int32_t>(state().calls.size());
}

int32_t TESSEL_CALL TesselEnvUpdateCall(int32_t index, char *out, int32_t size) {
    const auto &calls = state().calls;
    if (index < 0 || static_cast<size_t>(index) >= calls.size())
        return tessel::putNoValue(out, size);
    return tessel::putText(calls[static_cast<size_t>(index)].line, out, size);
}

int32_t TESSEL_CALL TesselEnvUpdatePassword(int32_t index, char *out, int32_t size) {
    const auto &calls = state().calls;
    // A call other than SetProxy gives no value, which keeps it apart from a SetProxy with an
    // empty password.
    if (index < 0 || static_cast<size_t>(index) >= calls.size() ||
        !calls[static_cast<size_t>(index)].setProxy)
        return tessel::putNoValue(out, size);
    return tessel::putText(calls[static_cast<size_t>(index)].password, out, size);
}

// The count of live objects is left alone, so objects still held remain counted.
void TESSEL_CALL TesselClearEnvUpdateCalls(void) { state().calls.clear(); }

// Goes up with each object constructed and down when its last reference is released, so anything
// above 0 means that a reference is still held.
int32_t TESSEL_CALL TesselEnvUpdateLiveObjects(void) { return state().live; }

int32_t TESSEL_CALL TesselUpdaterProxyFile(char *out, int32_t size) {
    const tessel::Installation *installation = tessel::currentInstallation();
    if (!installation)
        return tessel::putNoValue(out, size);
    // The path is given whether or not the file exists yet.
    return tessel::putText(updaterProxyFile(*installation), out, size);
}
