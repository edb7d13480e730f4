// serverinfo.h: a server to test and the proxy to reach it through.
#pragma once

#include "commconfig/proxyinfor.h"

#include <string>

namespace paramset::connectivity {

struct TServerInfo {
    std::string Address; // may carry a leading "http://" and a trailing "/"
    std::string Port;    // decimal text as the windows write it
    commconfig::TProxyInfor Proxy;
    std::string Path; // below the server root; empty for none
};

} // namespace paramset::connectivity
