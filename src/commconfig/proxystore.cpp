#include "commconfig/proxystore.h"

#include "commconfig/markedcipher.h"
#include "commconfig/passwordcipher.h"
#include "host/hostlib.h"
#include "host/paths.h"
#include "platform/codec.h"
#include "platform/files.h"
#include "platform/inifile.h"

#include <cerrno>
#include <exception>
#include <system_error>

namespace paramset::commconfig {

namespace {

std::string proxyFile(const std::string &file) { return file.empty() ? host::ProxyIniFile() : file; }

// A value whose bytes are not code page 936 reads like a missing key: a read
// gives the defaults rather than fail.
std::string readString(const platform::IniFile &ini, const std::string &section,
                       const std::string &key) {
    try {
        return ini.readString(section, key, {});
    } catch (const platform::CodecError &) {
        return {};
    }
}

int32_t readInteger(const platform::IniFile &ini, const std::string &section,
                    const std::string &key, int32_t defaultValue) {
    try {
        return ini.readInteger(section, key, defaultValue);
    } catch (const platform::CodecError &) {
        return defaultValue;
    }
}

// The password as the host stores it: code page 936 bytes under the keyed
// cipher. Anything that does not decode is no password.
std::string decodePassword(const std::string &hex) {
    try {
        const std::string key = platform::toCp936(ProxyPasswordKey());
        return platform::fromCp936(DecryptKeyed(hex, key));
    } catch (const std::exception &) {
        return {};
    }
}

std::string encodePassword(const std::string &password) {
    return EncryptKeyed(platform::toCp936(password), platform::toCp936(ProxyPasswordKey()));
}

// "(*)" and the marked form of at most the first 255 bytes, cut on a
// character boundary so the host never reads half a character.
std::string markPassword(const std::string &password) {
    if (password.empty())
        return {};
    const std::string bytes = platform::toCp936(password);
    const size_t length = platform::cp936CutLength(bytes, kMarkedMaxLength);
    return "(*)" + EncryptMarked(std::string_view(bytes).substr(0, length));
}

// The keys in the order the host's files have always had them.
void writeRecord(platform::IniFile &ini, const TProxyInfor &record, const std::string &section,
                 const std::string &password) {
    ini.writeInteger(section, "ProxyEnable", record.enable ? 1 : 0);
    ini.writeInteger(section, "ProxyMode", record.mode);
    ini.writeString(section, "ProxyServer", record.server);
    ini.writeInteger(section, "ProxyPort", record.port);
    ini.writeInteger(section, "ProxyAuthor", record.author ? 1 : 0);
    ini.writeString(section, "ProxyUser", record.user);
    ini.writeString(section, "ProxyPassword", password);
}

void ensureFolderOf(const std::string &path) {
    const std::string folder = platform::folderOf(path);
    if (!platform::fileExists(path) && !folder.empty())
        platform::createFolderChain(folder);
}

} // namespace

TProxyInfor DefaultProxyInfor() { return TProxyInfor{}; }

std::string ProxyPasswordKey() {
    return host::GetSysConfigParam("SysCofig", "ProxyPasswordKey", "k7#Rm2%pQz!9vT&e");
}

TProxyInfor ReadProxyInfor(const std::string &section, const std::string &file) {
    TProxyInfor record = DefaultProxyInfor();
    const std::string path = proxyFile(file);
    if (!platform::fileExists(path))
        return record;
    const platform::IniFile ini(path);
    // Only 1 enables; and a section without a port reads 80, not the
    // record's 8080: the host's files depend on both.
    record.enable = readInteger(ini, section, "ProxyEnable", 0) == 1;
    record.mode = static_cast<uint8_t>(readInteger(ini, section, "ProxyMode", 0));
    record.server = readString(ini, section, "ProxyServer");
    record.port = readInteger(ini, section, "ProxyPort", 80);
    record.author = readInteger(ini, section, "ProxyAuthor", 0) == 1;
    record.user = readString(ini, section, "ProxyUser");
    const std::string stored = readString(ini, section, "ProxyPassword");
    if (!stored.empty())
        record.password = decodePassword(stored);
    return record;
}

void WriteProxyInfor(const TProxyInfor &record, const std::string &section,
                     const std::string &file) {
    platform::IniFile ini(proxyFile(file));
    writeRecord(ini, record, section, encodePassword(record.password));
    ini.save();
}

void WriteUserConfigNetWork(const TProxyInfor &record) {
    platform::IniFile ini(host::UserConfigFile());
    writeRecord(ini, record, "NetWork", markPassword(record.password));
    ini.save();
}

int32_t ReadProxyUseType(const std::string &section, const std::string &file) {
    return host::ReadIniValueInt(proxyFile(file), section, "ProxyUseType", 0);
}

void WriteProxyUseType(int32_t value, const std::string &section, const std::string &file) {
    const std::string path = proxyFile(file);
    ensureFolderOf(path);
    if (!host::WriteIniValueInt(path, section, "ProxyUseType", value))
        throw std::system_error(EIO, std::generic_category(), "cannot write " + path);
}

} // namespace paramset::commconfig
