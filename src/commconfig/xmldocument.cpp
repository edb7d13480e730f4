#include "xmldocument.h"

#include "platform/asciitext.h"
#include "platform/codec.h"

#include <climits>
#include <memory>

namespace paramset::commconfig {

namespace {

bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// The encoding named in the XML declaration, or nothing.
std::optional<std::string> declaredEncoding(std::string_view bytes) {
    if (!bytes.starts_with("<?xml") || bytes.size() < 6 || !isXmlSpace(bytes[5]))
        return std::nullopt;
    std::string_view decl = bytes.substr(0, bytes.find("?>"));
    for (size_t at = decl.find("encoding"); at != std::string_view::npos;
         at = decl.find("encoding", at + 1)) {
        if (!isXmlSpace(decl[at - 1]))
            continue;
        size_t i = at + 8;
        while (i < decl.size() && isXmlSpace(decl[i]))
            ++i;
        if (i >= decl.size() || decl[i] != '=')
            continue;
        ++i;
        while (i < decl.size() && isXmlSpace(decl[i]))
            ++i;
        if (i >= decl.size() || (decl[i] != '"' && decl[i] != '\''))
            return std::nullopt;
        size_t close = decl.find(decl[i], i + 1);
        if (close == std::string_view::npos)
            return std::nullopt;
        return std::string(decl.substr(i + 1, close - i - 1));
    }
    return std::nullopt;
}

bool isUtf8Name(const std::string &name) {
    std::string bare;
    for (char c : name)
        if (c != '-' && c != '_')
            bare += c;
    return platform::equalsIgnoringCase(bare, "utf8");
}

void ignoreMessage(void *, const char *, ...) {}

// libxml2 reports encoding failures through its generic handler even when
// the parser is told to be quiet; a bad file is our caller's message, not
// noise on stderr.
class QuietLibxml {
public:
    explicit QuietLibxml(const platform::XmlLibrary &xml)
        : xml_(xml), oldHandler_(*xml.genericError()), oldContext_(*xml.genericErrorContext()) {
        xml_.xmlSetGenericErrorFunc(nullptr, ignoreMessage);
    }
    ~QuietLibxml() { xml_.xmlSetGenericErrorFunc(oldContext_, oldHandler_); }
    QuietLibxml(const QuietLibxml &) = delete;
    QuietLibxml &operator=(const QuietLibxml &) = delete;

private:
    const platform::XmlLibrary &xml_;
    xmlGenericErrorFunc oldHandler_;
    void *oldContext_;
};

struct ContextFree {
    void operator()(xmlParserCtxt *ctxt) const { platform::xmlLibrary().xmlFreeParserCtxt(ctxt); }
};

struct ParseState {
    int entityLine = -1; // where the first entity declaration was met
};

void refuseEntityDeclaration(void *context, const xmlChar *, int, const xmlChar *, const xmlChar *,
                             xmlChar *) {
    auto *ctxt = static_cast<xmlParserCtxt *>(context);
    auto *state = static_cast<ParseState *>(ctxt->_private);
    if (state->entityLine < 0)
        state->entityLine = ctxt->input ? ctxt->input->line : 0;
    platform::xmlLibrary().xmlStopParser(ctxt);
}

} // namespace

XmlTextEncoding xmlTextEncoding(std::string_view bytes) {
    if (bytes.starts_with(kUtf8Bom)) {
        std::optional<std::string> declared = declaredEncoding(bytes.substr(kUtf8Bom.size()));
        return (!declared || isUtf8Name(*declared)) ? XmlTextEncoding::Utf8
                                                    : XmlTextEncoding::Other;
    }
    // UTF-16 and UTF-32 show themselves by a byte order mark or zero bytes.
    if (bytes.starts_with("\xFE\xFF") || bytes.starts_with("\xFF\xFE") ||
        bytes.substr(0, 4).find('\0') != std::string_view::npos)
        return XmlTextEncoding::Other;
    std::optional<std::string> declared = declaredEncoding(bytes);
    if (!declared || isUtf8Name(*declared))
        return XmlTextEncoding::Utf8;
    if (platform::isCp936Name(*declared))
        return XmlTextEncoding::Cp936;
    return XmlTextEncoding::Other;
}

XmlDocPtr parseXmlDocument(std::string_view bytes, const std::string &url, std::string *reason,
                           XmlTreeUse use) {
    auto refuse = [&](std::string why) {
        if (reason)
            *reason = std::move(why);
        return XmlDocPtr();
    };
    if (bytes.size() > static_cast<size_t>(INT_MAX))
        return refuse("the document is too large");
    std::string unavailable;
    const platform::XmlLibrary *xml = platform::loadXmlLibrary(&unavailable);
    if (!xml)
        return refuse(unavailable);
    std::unique_ptr<xmlParserCtxt, ContextFree> ctxt(xml->xmlNewParserCtxt());
    if (!ctxt || !ctxt->sax)
        return refuse("out of memory");
    // The first entity declaration stops the parser before anything is expanded.
    ParseState state;
    ctxt->_private = &state;
    ctxt->sax->entityDecl = refuseEntityDeclaration;
    const char *encoding = xmlTextEncoding(bytes) == XmlTextEncoding::Cp936 ? "CP936" : nullptr;
    // No XML_PARSE_NOENT or XML_PARSE_DTDLOAD: external entities and DTDs stay unread.
    int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    if (use == XmlTreeUse::ReadOnly)
        options |= XML_PARSE_COMPACT;
    QuietLibxml quiet(*xml);
    XmlDocPtr doc(xml->xmlCtxtReadMemory(ctxt.get(), bytes.data(), static_cast<int>(bytes.size()),
                                         url.c_str(), encoding, options));
    if (state.entityLine >= 0)
        return refuse("line " + std::to_string(state.entityLine) +
                      ": the document declares entities, which are not accepted");
    if (!doc) {
        const xmlError *e = xml->xmlCtxtGetLastError(ctxt.get());
        std::string why = e && e->message ? e->message : "not a well-formed document";
        while (!why.empty() && (why.back() == '\n' || why.back() == '\r'))
            why.pop_back();
        if (e && e->line > 0)
            why = "line " + std::to_string(e->line) + ": " + why;
        return refuse(std::move(why));
    }
    if (reason)
        reason->clear();
    return doc;
}

xmlNode *documentElement(const xmlDoc *doc) {
    return doc ? platform::xmlLibrary().xmlDocGetRootElement(doc) : nullptr;
}

long elementLine(const xmlNode *element) { return platform::xmlLibrary().xmlGetLineNo(element); }

std::string elementName(const xmlNode *element) {
    std::string name = reinterpret_cast<const char *>(element->name);
    if (element->ns && element->ns->prefix)
        name = reinterpret_cast<const char *>(element->ns->prefix) + (":" + name);
    return name;
}

namespace {

// elementName(element) == name, without making the name: a communication
// asks for a dozen children by name, each passing all of its siblings.
bool isNamed(const xmlNode *element, std::string_view name) {
    const std::string_view local = reinterpret_cast<const char *>(element->name);
    if (!(element->ns && element->ns->prefix))
        return local == name;
    const std::string_view prefix = reinterpret_cast<const char *>(element->ns->prefix);
    return name.size() == prefix.size() + 1 + local.size() && name.starts_with(prefix) &&
           name[prefix.size()] == ':' && name.ends_with(local);
}

} // namespace

xmlNode *childElement(const xmlNode *parent, std::string_view name) {
    if (!parent)
        return nullptr;
    for (xmlNode *child = parent->children; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE && isNamed(child, name))
            return child;
    return nullptr;
}

std::vector<xmlNode *> childElements(const xmlNode *parent) {
    std::vector<xmlNode *> out;
    if (!parent)
        return out;
    for (xmlNode *child = parent->children; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE)
            out.push_back(child);
    return out;
}

std::string elementText(const xmlNode *element) {
    // Nearly every element holds one text node: read it without the copy
    // that xmlNodeGetContent allocates.
    const xmlNode *only = element ? element->children : nullptr;
    if (only && !only->next && only->type == XML_TEXT_NODE)
        return only->content ? reinterpret_cast<const char *>(only->content) : std::string();
    if (element && !element->children)
        return {};
    const platform::XmlLibrary &xml = platform::xmlLibrary();
    xmlChar *content = xml.xmlNodeGetContent(element);
    if (!content)
        return {};
    std::string text = reinterpret_cast<const char *>(content);
    xml.free(content);
    return text;
}

std::optional<std::string> attributeValue(const xmlNode *element, const char *name) {
    const platform::XmlLibrary &xml = platform::xmlLibrary();
    if (!xml.xmlHasProp(element, reinterpret_cast<const xmlChar *>(name)))
        return std::nullopt;
    xmlChar *value = xml.xmlGetProp(element, reinterpret_cast<const xmlChar *>(name));
    if (!value)
        return std::string();
    std::string text = reinterpret_cast<const char *>(value);
    xml.free(value);
    return text;
}

} // namespace paramset::commconfig
