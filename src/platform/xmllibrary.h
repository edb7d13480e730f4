// xmllibrary.h: the XML library, loaded when the first document is read, so
// that the programs whose commands read none start without it (it brings a
// Unicode library of its own). Its types come from its headers as usual;
// its functions are called through this table.
#pragma once

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <string>

namespace paramset::platform {

#define PARAMSET_XML_FUNCTIONS(X)                                                                  \
    X(xmlNewParserCtxt)                                                                            \
    X(xmlFreeParserCtxt)                                                                           \
    X(xmlCtxtReadMemory)                                                                           \
    X(xmlCtxtGetLastError)                                                                         \
    X(xmlStopParser)                                                                               \
    X(xmlSetGenericErrorFunc)                                                                      \
    X(xmlFreeDoc)                                                                                  \
    X(xmlDocGetRootElement)                                                                        \
    X(xmlUnlinkNode)                                                                               \
    X(xmlFreeNode)                                                                                 \
    X(xmlGetLineNo)                                                                                \
    X(xmlNodeGetContent)                                                                           \
    X(xmlNodeSetContent)                                                                           \
    X(xmlNodeAddContent)                                                                           \
    X(xmlHasProp)                                                                                  \
    X(xmlGetProp)                                                                                  \
    X(xmlStrEqual)                                                                                 \
    X(xmlStrcasecmp)

struct XmlLibrary {
#define PARAMSET_XML_SLOT(name) decltype(&::name) name = nullptr;
    PARAMSET_XML_FUNCTIONS(PARAMSET_XML_SLOT)
#undef PARAMSET_XML_SLOT
    // Variables of the library, as its headers reach them.
    decltype(&::__xmlGenericError) genericError = nullptr;
    decltype(&::__xmlGenericErrorContext) genericErrorContext = nullptr;
    xmlFreeFunc *freeFunction = nullptr;

    // Frees what the library allocated for the caller (xmlFree).
    void free(void *memory) const { (*freeFunction)(memory); }
};

// The library, loaded on the first call; nullptr with `error` set when it
// cannot be loaded.
const XmlLibrary *loadXmlLibrary(std::string *error = nullptr);

// The library where a document of it exists, so it is loaded; throws
// std::runtime_error if it cannot be.
const XmlLibrary &xmlLibrary();

} // namespace paramset::platform
