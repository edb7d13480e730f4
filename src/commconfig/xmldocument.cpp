#include "xmldocument.h"

#include "platform/asciitext.h"
#include "platform/codec.h"

#include <climits>
#include <exception>
#include <memory>

namespace paramset::commconfig {

namespace {

// The four white space characters of XML. Unlike isspace, this depends on no locale and takes
// bytes above 0x7F.
bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// The encoding named in the XML declaration, or nothing.
std::optional<std::string> declaredEncoding(std::string_view bytes) {
    // White space must follow "<?xml", so "<?xml-stylesheet" is not taken for a declaration. The
    // size test guards bytes[5].
    if (!bytes.starts_with("<?xml") || bytes.size() < 6 || !isXmlSpace(bytes[5]))
        return std::nullopt;
    // Without a "?>", find gives npos and decl is all the bytes.
    std::string_view decl = bytes.substr(0, bytes.find("?>"));
    for (size_t at = decl.find("encoding"); at != std::string_view::npos;
         at = decl.find("encoding", at + 1)) {
        // The index cannot underflow: decl starts with "<?xml" and a space, so a match is at 6 or
        // later. The test skips names that merely end in "encoding".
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
        // The closing quote must be the same character as the opening one. In encoding="GBK" the
        // value runs from i + 1 up to close and gives GBK.
        size_t close = decl.find(decl[i], i + 1);
        if (close == std::string_view::npos)
            return std::nullopt;
        return std::string(decl.substr(i + 1, close - i - 1));
    }
    return std::nullopt;
}

// Hyphens and underscores are dropped and case is ignored, so "UTF-8", "utf_8" and "Utf8" all
// match.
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
    // Remembers the handler and its context before replacing them, so that the destructor can put
    // back whatever the rest of the program had set.
    explicit QuietLibxml(const platform::XmlLibrary &xml)
        : xml_(xml), oldHandler_(*xml.genericError()), oldContext_(*xml.genericErrorContext()) {
        xml_.xmlSetGenericErrorFunc(nullptr, ignoreMessage);
    }
    ~QuietLibxml() { xml_.xmlSetGenericErrorFunc(oldContext_, oldHandler_); }
    // A copy would restore the old handler a second time, perhaps in the middle of another parse.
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

// What one parse hands over as it goes, and what it met.
struct ParseState {
    int entityLine = -1; // where the first entity declaration was met
    // Set for a streaming parse: the children of the document element's
    // first child of this name go to `take` as each one ends.
    std::string_view container;
    const std::function<void(const xmlNode *)> *take = nullptr;
    const xmlNode *containerElement = nullptr; // once found
    endElementNsSAX2Func endElement = nullptr; // the tree builder's own
    std::exception_ptr takeFailure;            // `take` threw: the parse stopped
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

namespace {

// elementName(element) == name, without making the name: a communication
// asks for a dozen children by name, each passing all of its siblings.
bool isNamed(const xmlNode *element, std::string_view name) {
    const std::string_view local = reinterpret_cast<const char *>(element->name);
    if (!(element->ns && element->ns->prefix))
        return local == name;
    const std::string_view prefix = reinterpret_cast<const char *>(element->ns->prefix);
    // The length test comes first and keeps name[prefix.size()] in range. For "a:b", prefix "a"
    // and local name "b" give 1 + 1 + 1 = 3.
    return name.size() == prefix.size() + 1 + local.size() && name.starts_with(prefix) &&
           name[prefix.size()] == ':' && name.ends_with(local);
}

// Whether `parent` is the element whose children are handed over: the first
// child of that name of the document element. Its earlier siblings are never
// freed, so the first one met stays the first.
bool isContainer(ParseState &state, const xmlNode *parent) {
    if (state.containerElement)
        return parent == state.containerElement;
    if (!parent || parent->type != XML_ELEMENT_NODE || !isNamed(parent, state.container))
        return false;
    const xmlNode *root = parent->parent;
    if (!root || root->type != XML_ELEMENT_NODE || !root->parent ||
        root->parent->type != XML_DOCUMENT_NODE || childElement(root, state.container) != parent)
        return false;
    state.containerElement = parent;
    return true;
}

// The tree builder's end of an element, then, for a child of the container:
// hand it over and free its earlier siblings (the children handed over
// before it, and what stood between them). The element itself stays until
// the next one ends: the builder may still append text after its last child.
void endElementHandingOver(void *context, const xmlChar *localname, const xmlChar *prefix,
                           const xmlChar *uri) {
    auto *ctxt = static_cast<xmlParserCtxt *>(context);
    auto *state = static_cast<ParseState *>(ctxt->_private);
    xmlNode *ended = ctxt->node;
    if (state->endElement)
        state->endElement(context, localname, prefix, uri);
    if (!ended || !isContainer(*state, ended->parent))
        return;
    const platform::XmlLibrary &xml = platform::xmlLibrary();
    try {
        (*state->take)(ended);
    } catch (...) {
        // Nothing may unwind through the parser's C frames.
        state->takeFailure = std::current_exception();
        xml.xmlStopParser(ctxt);
    }
    while (xmlNode *handedOver = ended->prev) {
        xml.xmlUnlinkNode(handedOver);
        xml.xmlFreeNode(handedOver);
    }
}

// The one parse that every document goes through: no entities, no network,
// the declared encoding, nothing printed.
XmlDocPtr parse(std::string_view bytes, const std::string &url, ParseState &state,
                std::string *reason, XmlTreeUse use) {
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
    ctxt->_private = &state;
    ctxt->sax->entityDecl = refuseEntityDeclaration;
    if (state.take) {
        state.endElement = ctxt->sax->endElementNs;
        ctxt->sax->endElementNs = endElementHandingOver;
    }
    const char *encoding = xmlTextEncoding(bytes) == XmlTextEncoding::Cp936 ? "CP936" : nullptr;
    // No XML_PARSE_NOENT or XML_PARSE_DTDLOAD: external entities and DTDs stay unread.
    int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    if (use == XmlTreeUse::ReadOnly)
        options |= XML_PARSE_COMPACT;
    QuietLibxml quiet(*xml);
    XmlDocPtr doc(xml->xmlCtxtReadMemory(ctxt.get(), bytes.data(), static_cast<int>(bytes.size()),
                                         url.c_str(), encoding, options));
    if (state.takeFailure)
        std::rethrow_exception(state.takeFailure);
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

} // namespace

XmlDocPtr parseXmlDocument(std::string_view bytes, const std::string &url, std::string *reason,
                           XmlTreeUse use) {
    ParseState state;
    return parse(bytes, url, state, reason, use);
}

bool streamXmlDocument(std::string_view bytes, const std::string &url, std::string_view container,
                       const std::function<void(const xmlNode *)> &take, std::string *reason) {
    ParseState state;
    state.container = container;
    state.take = &take;
    return parse(bytes, url, state, reason, XmlTreeUse::Edited) != nullptr;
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

// Looks at direct children only. A null parent gives nullptr, so lookups can be nested without a
// test between them.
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
    // Entity references and CDATA sections are nodes of other types and take the longer way below.
    if (only && !only->next && only->type == XML_TEXT_NODE)
        return only->content ? reinterpret_cast<const char *>(only->content) : std::string();
    if (element && !element->children)
        return {};
    // Mixed content is joined here from all descendants. A null element also arrives here, and
    // xmlNodeGetContent answers it with null.
    const platform::XmlLibrary &xml = platform::xmlLibrary();
    xmlChar *content = xml.xmlNodeGetContent(element);
    if (!content)
        return {};
    std::string text = reinterpret_cast<const char *>(content);
    // The buffer came from libxml2's allocator and must go back through its free, once the text is
    // copied.
    xml.free(content);
    return text;
}

std::optional<std::string> attributeValue(const xmlNode *element, const char *name) {
    const platform::XmlLibrary &xml = platform::xmlLibrary();
    // Tells a missing attribute from an empty one: a="" gives an empty string, no attribute at all
    // gives nullopt.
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
