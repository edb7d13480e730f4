/*
 * Builds communication files from the inside out by joining strings: server elements go into a
 * communication, and communications go into the file wrapper. Values are inserted as they are,
 * without XML escaping, so callers pass text that is already valid inside an element.
 */
#include "support/commfiles.h"

namespace testsupport {

std::string serverXml(const std::string &ip, int port, const std::string &action) {
    return "<SERVER><SERVERIP>" + ip + "</SERVERIP><PORT>" + std::to_string(port) +
           "</PORT><SERVERACTION>" + action + "</SERVERACTION></SERVER>";
}

std::string communicationXml(const std::string &name, const std::string &describe,
                             const std::string &servers, bool readOnly) {
    std::string text = "<COMMUNICATION><NAME>" + name + "</NAME>";
    if (!describe.empty())
        text += "<DESCRIBE>" + describe + "</DESCRIBE>";
    // SERVERS is written even when servers is empty, unlike DESCRIBE and EXT, which are left out.
    text += "<SERVERS>" + servers + "</SERVERS>";
    if (readOnly)
        text += "<EXT><ITEM name=\"readonly\" value=\"1\"/></EXT>";
    return text + "</COMMUNICATION>\n";
}

std::string commFileXml(const std::string &communications) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<APP>\n<COMMUNICATIONS>\n" +
           communications + "</COMMUNICATIONS>\n</APP>\n";
}

} // namespace testsupport
