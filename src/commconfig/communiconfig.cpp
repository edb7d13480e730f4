/*
 * Keeps a communication's servers in the order they were added and packs its extension values into
 * one parameter string.
 */
#include "communiconfig.h"

#include "host/paramstring.h"

namespace paramset::commconfig {

int32_t TCommuniConfigImpl::GetServerCount() const { return static_cast<int32_t>(servers_.size()); }

TCommuniServer *TCommuniConfigImpl::GetServer(int32_t index) const {
    if (index < 0 || index >= GetServerCount())
        return nullptr;
    return servers_[static_cast<size_t>(index)].get();
}

// Returns the resulting count, so a record just added sits at that count minus one; a null leaves
// the count unchanged.
int32_t TCommuniConfigImpl::AddServer(TCommuniServer *server) {
    if (server != nullptr)
        servers_.emplace_back(server);
    return GetServerCount();
}

std::string TCommuniConfigImpl::GetExtValue(const std::string &name) const {
    return host::GetParamValue(extValues_, name);
}

void TCommuniConfigImpl::SetExtValue(const std::string &name, const std::string &value) {
    extValues_ = host::SetParamValue(extValues_, name, value);
}

} // namespace paramset::commconfig
