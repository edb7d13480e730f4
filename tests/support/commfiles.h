// commfiles.h: communication files for a test, written as XML text.
#pragma once

#include <string>

namespace testsupport {

// A server element of a communication.
std::string serverXml(const std::string &ip, int port, const std::string &action);
// A communication element; an empty describe leaves DESCRIBE out.
std::string communicationXml(const std::string &name, const std::string &describe,
                             const std::string &servers, bool readOnly);
// A whole UTF-8 communication file around communication elements.
std::string commFileXml(const std::string &communications);

} // namespace testsupport
