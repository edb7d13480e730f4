#include "updateserver.h"

#include "commconfig/xmlpatch.h"
#include "host/hostlib.h"
#include "host/paths.h"
#include "platform/asciitext.h"
#include "platform/files.h"

#include <exception>
#include <vector>

namespace paramset::commconfig {

namespace {

const char *const kUpdateCommunication = "AUTHCOMMUNICATION";

// The last "readonly" child of EXT decides.
bool isReadOnly(const xmlNode *communication) {
    bool readOnly = false;
    for (const xmlNode *child : childElements(childElement(communication, "EXT")))
        if (attributeValue(child, "name") == "readonly")
            readOnly = attributeValue(child, "value") == "1";
    return readOnly;
}

// False when the host did not store it.
bool storeUserSetting(const char *name, const std::string &value, std::string *failure) {
    std::string cause;
    try {
        if (host::SetUserConfigParam(kUpdateCommunication, name, value))
            return true;
    } catch (const std::exception &e) {
        cause = std::string("：") + e.what();
    }
    if (failure && failure->empty())
        *failure =
            std::string("用户设置[") + kUpdateCommunication + "]" + name + "保存失败" + cause;
    return false;
}

} // namespace

bool SaveUpdateServerToFile(const std::string &path, const std::string &address,
                            const std::string &port, std::string *failure) {
    try {
        XmlFileEditor editor(path);
        xmlNode *communications = childElement(editor.documentElement(), "COMMUNICATIONS");
        for (xmlNode *communication : childElements(communications)) {
            if (isReadOnly(communication))
                continue;
            xmlNode *name = childElement(communication, "NAME");
            if (!name || elementText(name) != kUpdateCommunication)
                continue;
            std::vector<xmlNode *> servers = childElements(childElement(communication, "SERVERS"));
            if (servers.empty())
                continue;
            if (xmlNode *portElement = childElement(servers.front(), "PORT"))
                editor.setText(portElement, port);
            if (xmlNode *ipElement = childElement(servers.front(), "SERVERIP"))
                editor.setText(ipElement, address);
            editor.saveTo(path);
            return true;
        }
    } catch (const std::exception &e) {
        // The file is as it was. Only a file that is not there holds no
        // server to change.
        if (failure && platform::pathExists(path))
            *failure = "升级服务器文件[" + path + "]保存失败：" + e.what();
    }
    return false;
}

bool SaveUpdateServer(const std::string &address, const std::string &port, std::string *failure) {
    const std::string trimmedAddress = platform::trimmed(address);
    const std::string trimmedPort = platform::trimmed(port);
    std::string settings;
    storeUserSetting("ip", trimmedAddress, &settings);
    storeUserSetting("port", trimmedPort, &settings);
    bool written = false;
    try {
        written = SaveUpdateServerToFile(host::MainCommunicationFile(), trimmedAddress, trimmedPort,
                                         failure);
    } catch (const std::exception &e) {
        if (failure)
            *failure = std::string("升级服务器文件保存失败：") + e.what();
    }
    // The file's failure names the file; the settings' comes first otherwise.
    if (failure && failure->empty())
        *failure = settings;
    return written;
}

} // namespace paramset::commconfig
