// xmldocument.h: reading communication files with libxml2.
//
// Files declare GB2312, GBK or UTF-8. A GB2312 declaration is not to be
// believed: such files hold code page 936 characters beyond GB2312, so every
// document declared in one of the code page 936 names is read as code page
// 936. Texts come out as UTF-8.
#pragma once

#include "platform/xmllibrary.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace paramset::commconfig {

enum class XmlTextEncoding {
    Utf8,  // declared UTF-8, a UTF-8 byte order mark, or no declaration
    Cp936, // declared in one of the code page 936 names
    Other, // anything else: libxml2 reads it, we do not write it
};

// What the bytes of the file's texts are, from its byte order mark and its
// XML declaration.
XmlTextEncoding xmlTextEncoding(std::string_view bytes);

struct XmlDocFree {
    void operator()(xmlDoc *doc) const { platform::xmlLibrary().xmlFreeDoc(doc); }
};
using XmlDocPtr = std::unique_ptr<xmlDoc, XmlDocFree>;

// What the caller does with a parsed tree. A tree that is only read keeps
// its short texts inside their nodes (a block less for each of them); such a
// tree must not be changed.
enum class XmlTreeUse { Edited, ReadOnly };

// The parsed document, or nullptr when the bytes are not a well-formed
// document or declare entities (nothing we read uses them, and a few
// declarations can expand to gigabytes). No network, no external entities
// or DTDs are fetched, and nothing is printed; url only names the document.
// `reason`, when given, gets why a document was refused ("line 3: ...").
XmlDocPtr parseXmlDocument(std::string_view bytes, const std::string &url,
                           std::string *reason = nullptr, XmlTreeUse use = XmlTreeUse::Edited);

// Parses as parseXmlDocument does, and hands every child element of the
// document element's first `container` child to `take` as soon as its end
// tag is read, then frees it: a file of many entries is never held whole.
// `take` sees the element and its subtree only, for the length of the call.
// True when the document is well-formed; otherwise `reason` says why, and
// `take` may already have seen the children before the fault. An exception
// from `take` stops the parse and leaves this function.
bool streamXmlDocument(std::string_view bytes, const std::string &url, std::string_view container,
                       const std::function<void(const xmlNode *)> &take,
                       std::string *reason = nullptr);

xmlNode *documentElement(const xmlDoc *doc);

// The line of the file where the element starts.
long elementLine(const xmlNode *element);

// The first child element with exactly this (qualified) name, or nullptr.
xmlNode *childElement(const xmlNode *parent, std::string_view name);
std::vector<xmlNode *> childElements(const xmlNode *parent);

// The qualified name of an element ("prefix:local" or "local").
std::string elementName(const xmlNode *element);

// All text inside the element, UTF-8.
std::string elementText(const xmlNode *element);

// The attribute's value, or nothing when the element has no such attribute.
std::optional<std::string> attributeValue(const xmlNode *element, const char *name);

} // namespace paramset::commconfig
