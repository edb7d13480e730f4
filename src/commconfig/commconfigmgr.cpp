#include "commconfigmgr.h"

#include "commconfig/xmldocument.h"
#include "platform/files.h"
#include "platform/inifile.h"

#include <exception>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

namespace paramset::commconfig {

namespace {

const std::string kFormatError = "格式不正确,请检查!";

std::string fileMessage(const std::string &path, const std::string &what) {
    return "网络配置文件[" + path + "]" + what;
}

// Raised while one communication is read: its element is malformed.
struct MalformedCommunication : std::exception {
    // The text is built at once and no node pointer is kept, so the reason does not depend on the
    // document's lifetime.
    MalformedCommunication(const xmlNode *element, const std::string &what)
        : reason("line " + std::to_string(elementLine(element)) + ": " + elementName(element) +
                 " " + what) {}
    std::string reason;
};

// A whole decimal integer, surrounding white space allowed.
int32_t integerOf(const xmlNode *element) {
    std::optional<int32_t> value = platform::parseInteger(platform::trimmed(elementText(element)));
    if (!value)
        throw MalformedCommunication(element, "is not a whole number");
    return *value;
}

// An absent element leaves the setter uncalled, so the entry keeps its default; a present one that
// does not parse throws.
template <typename Setter> void readInteger(const xmlNode *parent, const char *name, Setter set) {
    if (const xmlNode *element = childElement(parent, name))
        set(integerOf(element));
}

// A present but empty element still calls the setter, with empty text, which is why readServers
// tests for it.
template <typename Setter> void readText(const xmlNode *parent, const char *name, Setter set) {
    if (const xmlNode *element = childElement(parent, name))
        set(elementText(element));
}

void readServers(const xmlNode *servers, TCommuniConfigImpl &entry) {
    for (const xmlNode *element : childElements(servers)) {
        // Held by a unique_ptr because integerOf may throw on a bad PORT; ownership passes to the
        // entry only once the record is complete.
        auto server = std::make_unique<TCommuniServer>();
        // Empty texts leave the defaults: an empty PORT is port 0, not an error.
        readText(element, "SERVERIP", [&](const std::string &v) {
            if (!v.empty())
                server->address = v;
        });
        readText(element, "SERVERACTION", [&](const std::string &v) {
            if (!v.empty())
                server->action = v;
        });
        if (const xmlNode *port = childElement(element, "PORT"))
            if (!elementText(port).empty())
                server->port = integerOf(port);
        entry.AddServer(server.release());
    }
}

// A child without both attributes is malformed: it ends the extension
// values, and the communication keeps those read before it.
void readExtValues(const xmlNode *ext, TCommuniConfigImpl &entry) {
    for (const xmlNode *element : childElements(ext)) {
        std::optional<std::string> name = attributeValue(element, "name");
        std::optional<std::string> value = attributeValue(element, "value");
        if (!name || !value)
            return;
        // An empty name is merely skipped and the loop goes on, unlike a missing attribute.
        if (!name->empty())
            entry.SetExtValue(*name, *value);
    }
}

// The communication of one element; nullptr when the filter rejects its
// name. Throws MalformedCommunication.
std::unique_ptr<TCommuniConfigImpl> readCommunication(const xmlNode *element,
                                                      const std::string &nameFilter) {
    const xmlNode *nameElement = childElement(element, "NAME");
    if (!nameElement)
        throw MalformedCommunication(element, "has no NAME");
    const std::string name = elementText(nameElement);
    if (!nameFilter.empty() && !platform::equalsIgnoringCase(nameFilter, name))
        return nullptr;

    auto entry = std::make_unique<TCommuniConfigImpl>();
    TCommuniConfigImpl *e = entry.get();
    e->SetName(name);
    readText(element, "DESCRIBE", [e](const std::string &v) { e->SetDescribe(v); });
    if (const xmlNode *servers = childElement(element, "SERVERS"))
        readServers(servers, *e);
    readInteger(element, "SERVERTYPE", [e](int32_t v) { e->SetServerType(v); });
    readInteger(element, "TIMEOUT", [e](int32_t v) { e->SetTimeout(v); });
    readInteger(element, "COMMUNTYPE", [e](int32_t v) { e->SetCommunType(v); });
    readInteger(element, "COMPRESSTYPE", [e](int32_t v) { e->SetCompressType(v); });
    readText(element, "COMPRESSCOMPONENT",
             [e](const std::string &v) { e->SetCompressComponent(v); });
    readInteger(element, "CRYPTTYPE", [e](int32_t v) { e->SetCryptType(v); });
    readText(element, "CRYPTCOMPONENT", [e](const std::string &v) { e->SetCryptComponent(v); });
    readInteger(element, "SSLENABLE", [e](int32_t v) { e->SetSSLEnable(v); });
    readText(element, "SSLMETHOD", [e](const std::string &v) { e->SetSSLMethod(v); });
    readInteger(element, "SSLVERIFYPEER", [e](int32_t v) { e->SetSSLVerifyPeer(v); });
    readInteger(element, "SSLFAILIFNOPEERCERT", [e](int32_t v) { e->SetSSLFailIfNoPeerCert(v); });
    readInteger(element, "SSLVERIFYCLIENTONCE", [e](int32_t v) { e->SetSSLVerifyClientOnce(v); });
    readInteger(element, "SSLCERTDEPTH", [e](int32_t v) { e->SetSSLCertDepth(v); });
    if (const xmlNode *ext = childElement(element, "EXT"))
        readExtValues(ext, *e);
    return entry;
}

} // namespace

TCommuniConfigMgr::TCommuniConfigMgr(bool ownsEntries) : ownsEntries_(ownsEntries) {}

TCommuniConfigMgr::~TCommuniConfigMgr() { Clear(); }

bool TCommuniConfigMgr::Load(const std::string &path, std::string &message,
                             const std::string &nameFilter) {
    failureReason_.clear();
    std::error_code error;
    std::optional<std::string> bytes = platform::readFile(path, &error);
    // A missing file gets its own message, so it is told apart before the other read errors are
    // handled.
    if (!bytes && platform::isMissingFileError(error)) {
        message = fileMessage(path, "不存在,请检查配置!");
        failureReason_ = "the file does not exist";
        return false;
    }
    if (!bytes) {
        message = fileMessage(path, "加载失败,请检查!");
        failureReason_ = "cannot be read: " + error.message();
        return false;
    }
    return LoadFromMemory(*bytes, path, message, nameFilter);
}

bool TCommuniConfigMgr::LoadFromMemory(std::string_view bytes, const std::string &path,
                                       std::string &message, const std::string &nameFilter) {
    failureReason_.clear();
    // Each communication is read as the parse passes it, so that a large file
    // is never held whole as a tree. What is read joins the manager only once
    // the whole document has proved well-formed: a document broken further on
    // adds nothing.
    std::vector<std::unique_ptr<TCommuniConfigImpl>> read;
    std::optional<std::string> malformed; // why the first bad communication is bad
    auto take = [&](const xmlNode *element) {
        if (malformed)
            return; // the communications after a bad one are not read
        try {
            if (std::unique_ptr<TCommuniConfigImpl> entry = readCommunication(element, nameFilter))
                read.push_back(std::move(entry));
        } catch (const MalformedCommunication &e) {
            malformed = e.reason;
        } catch (const std::exception &e) {
            // Any failure while one communication is read is its format.
            malformed = "line " + std::to_string(elementLine(element)) + ": " + e.what();
        }
    };
    if (!streamXmlDocument(bytes, path, "COMMUNICATIONS", take, &failureReason_)) {
        message = fileMessage(path, "加载失败,请检查!");
        return false;
    }
    for (std::unique_ptr<TCommuniConfigImpl> &entry : read) {
        const std::string name = entry->GetName();
        Add(name, entry.release());
    }
    if (malformed) {
        message = fileMessage(path, kFormatError);
        failureReason_ = std::move(*malformed);
        return false;
    }
    return true;
}

TCommuniConfigImpl *TCommuniConfigMgr::Items(int32_t index) const {
    if (index < 0 || index >= Count())
        return nullptr;
    return entries_[static_cast<size_t>(index)].second;
}

int32_t TCommuniConfigMgr::IndexOf(const std::string &name) const {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (platform::equalsIgnoringCase(entries_[i].first, name))
            return static_cast<int32_t>(i);
    return -1;
}

// Duplicates are not looked for: two entries of one name both stay, and IndexOf finds the one
// added first.
void TCommuniConfigMgr::Add(const std::string &name, TCommuniConfigImpl *entry) {
    entries_.emplace_back(name, entry);
}

// Without ownership only the pointers are dropped. With it, pointers handed out by Items are
// dangling afterwards.
void TCommuniConfigMgr::Clear() {
    if (ownsEntries_)
        for (auto &[name, entry] : entries_)
            delete entry;
    entries_.clear();
}

} // namespace paramset::commconfig
