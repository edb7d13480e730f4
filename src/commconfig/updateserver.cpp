/*
 * Writes the update server's address and port to two places: the host's user settings and the main
 * communication XML file. The trimmed values go to the settings first, where an exception is
 * swallowed, and then into the first server of a matching entry that is not read-only. The result
 * speaks for the file alone, so false can still mean that the settings changed.
 */
#include "updateserver.h"

#include "commconfig/xmlpatch.h"
#include "host/hostlib.h"
#include "host/paths.h"
#include "platform/asciitext.h"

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

void storeUserSetting(const char *name, const std::string &value) {
    try {
        host::SetUserConfigParam(kUpdateCommunication, name, value);
    } catch (const std::exception &) {
        // The file is still worth changing.
    }
}

} // namespace

bool SaveUpdateServerToFile(const std::string &path, const std::string &address,
                            const std::string &port) {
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
            // An entry without servers does not end the search; a later one of the same name can
            // still match.
            if (servers.empty())
                continue;
            // Only elements already present get new text; none is added.
            if (xmlNode *portElement = childElement(servers.front(), "PORT"))
                editor.setText(portElement, port);
            if (xmlNode *ipElement = childElement(servers.front(), "SERVERIP"))
                editor.setText(ipElement, address);
            // Saving comes after both edits, so an exception from either one leaves the file
            // unwritten.
            editor.saveTo(path);
            return true;
        }
    } catch (const std::exception &) {
        // The caller's answer is false; the file is as it was.
    }
    return false;
}

bool SaveUpdateServer(const std::string &address, const std::string &port) {
    const std::string trimmedAddress = platform::trimmed(address);
    const std::string trimmedPort = platform::trimmed(port);
    storeUserSetting("ip", trimmedAddress);
    storeUserSetting("port", trimmedPort);
    // MainCommunicationFile() runs before the callee's own try block is entered, so its exceptions
    // have to be caught here.
    try {
        return SaveUpdateServerToFile(host::MainCommunicationFile(), trimmedAddress, trimmedPort);
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace paramset::commconfig
