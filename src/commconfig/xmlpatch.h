// xmlpatch.h: changing element texts of an XML file, every other byte kept.
//
// Re-serialising a document would rewrite quoting, spacing, line ends and
// character references that users and other tools have put in these files.
// Instead libxml2 decides which elements change (by their place among the
// document's elements), and a small scanner of our own finds those elements
// in the original bytes and replaces only their content. The markup
// characters are ASCII and never occur inside a UTF-8 or code page 936
// character, so the scan works on the bytes once it steps over two-byte
// code page 936 characters.
#pragma once

#include "commconfig/xmldocument.h"

#include <cstddef>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace paramset::commconfig {

// A file that cannot be changed safely; the file is then left as it was.
class XmlPatchError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The bytes with the content of some elements replaced by a text (UTF-8,
// escaped and encoded here in the file's encoding). Elements are numbered
// from 0 in document order of their start tags. Throws XmlPatchError when
// the bytes are not understood the same way libxml2 understands them, when
// a changed element has child elements, or when a text cannot be encoded.
std::string replaceElementTexts(std::string_view bytes,
                                const std::map<size_t, std::string> &textsByElement);

// An XML file opened for changing texts of its elements.
class XmlFileEditor {
public:
    // Reads and parses the file; throws XmlPatchError when it is missing or
    // not a well-formed document.
    explicit XmlFileEditor(const std::string &path);
    // The same over bytes already read; name only names them in messages.
    XmlFileEditor(std::string bytes, const std::string &name);

    xmlDoc *document() const { return doc_.get(); }
    xmlNode *documentElement() const { return commconfig::documentElement(doc_.get()); }

    // Replaces the content of an element of this document by text; the
    // document in memory shows the new text at once. Throws XmlPatchError
    // for an element with child elements.
    void setText(xmlNode *element, const std::string &text);
    bool changed() const { return !changes_.empty(); }

    // The original bytes with every change applied.
    std::string patchedBytes() const;
    // Writes the patched bytes whole and atomically, to the file that was
    // read or to another one (a user copy); throws XmlPatchError or
    // std::system_error, and the target is then untouched.
    void saveTo(const std::string &path) const;

private:
    std::string bytes_;
    std::string name_;
    XmlDocPtr doc_;
    std::map<size_t, std::string> changes_;
};

} // namespace paramset::commconfig
