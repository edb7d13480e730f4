// inifile.h: INI files with the semantics of Windows profile files.
//
// Section and key names compare without regard to ASCII case, the first match
// wins, values are trimmed, a missing file or key gives the default. A write
// changes only the line concerned: every other line survives byte for byte,
// and the file is replaced atomically. Files are code page 936 on disk and
// UTF-8 here.
#pragma once

#include "platform/asciitext.h"
#include "platform/files.h"
#include "platform/slotindex.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace paramset::platform {

class IniFile {
public:
    // Reads the file now; a missing file is an empty one. A file that is
    // there but cannot be read also reads as empty, and save() refuses: a
    // write must never replace what it could not see. Anything but a regular
    // file (a FIFO, a device) is not even opened: it reads as such a file.
    explicit IniFile(std::string path);
    // Over bytes already read from `path`.
    IniFile(std::string path, std::string_view bytes);

    const std::string &path() const { return path_; }
    bool existed() const { return existed_; }
    // Why the file could not be read; empty when it was read or is missing.
    const std::error_code &readError() const { return readError_; }
    // Throws std::system_error naming the file when it could not be read.
    void throwIfUnreadable() const;

    // Values throw CodecError when the stored bytes are not code page 936.
    std::optional<std::string> value(const std::string &section, const std::string &key) const;
    // The stored bytes of a value, trimmed, in the file's encoding.
    std::optional<std::string> storedBytes(const std::string &section,
                                           const std::string &key) const;
    std::string readString(const std::string &section, const std::string &key,
                           const std::string &defaultValue) const;
    // A value that is not a decimal integer gives the default.
    int32_t readInteger(const std::string &section, const std::string &key,
                        int32_t defaultValue) const;
    bool hasSection(const std::string &section) const;
    // Every key=value line of the section, in file order, duplicates included.
    std::vector<std::pair<std::string, std::string>>
    sectionValues(const std::string &section) const;
    // The same lines as stored (code page 936, trimmed), without a copy:
    // visit(name, value) for each. The views last until the next write.
    template <typename Visit>
    void forEachStoredValue(const std::string &section, Visit &&visit) const {
        const long s = findSection(section);
        if (s < 0)
            return;
        for (size_t i = static_cast<size_t>(s) + 1; i < lines_.size(); ++i) {
            const Line &line = lines_[i];
            if (line.kind == Line::Kind::Section)
                break;
            if (line.kind == Line::Kind::Key)
                visit(nameOf(line), valueOf(line));
        }
    }
    // Every section header's name as stored, in file order, duplicates
    // included; the views last until the next write.
    template <typename Visit> void forEachStoredSectionName(Visit &&visit) const {
        for (const Line &line : lines_)
            if (line.kind == Line::Kind::Section)
                visit(nameOf(line));
    }
    std::vector<std::string> sectionNames() const;

    // Changes the text in memory; save() writes it. Throws CodecError when the
    // value has no code page 936 form, std::invalid_argument for a line break
    // or for a section or key name that would not read back as itself.
    void writeString(const std::string &section, const std::string &key, const std::string &value);
    void writeInteger(const std::string &section, const std::string &key, int32_t value);

    // Writes the whole file atomically, creating its folder chain. Throws
    // std::system_error, also when the file could not be read (then nothing
    // is written).
    void save(FileAccess access = FileAccess::Shared) const;
    // The same write as one file of a writeFilesTogether step; throws when
    // the file could not be read.
    FileWrite toWrite(FileAccess access = FileAccess::Shared) const;

    // The file's bytes as they would be saved.
    std::string text() const;

private:
    // A line is a part of the bytes read (text_) until it is written; then
    // its text is its own (edits_). A large file is one block and small line
    // records, not a string per line.
    struct Line {
        size_t at = 0;     // in text_, or the index in edits_
        uint32_t size = 0; // without the line ending
        // Section or key name, and a key's value, trimmed, as parts of the
        // line: lookups pass every line of the file.
        uint32_t nameAt = 0, nameSize = 0, valueAt = 0, valueSize = 0;
        enum class Kind : uint8_t { Other, Section, Key } kind = Kind::Other;
        // "\r\n", "\n" or none for a last line without one.
        enum class Ending : uint8_t { None, Lf, CrLf } ending = Ending::None;
        bool edited = false;
    };
    std::string_view rawOf(const Line &line) const;
    std::string_view nameOf(const Line &line) const {
        return rawOf(line).substr(line.nameAt, line.nameSize);
    }
    std::string_view valueOf(const Line &line) const {
        return rawOf(line).substr(line.valueAt, line.valueSize);
    }
    static void parse(Line &line, std::string_view raw);
    // A line of its own text, parsed.
    Line newLine(std::string raw, Line::Ending ending);
    // Gives a line new text of its own.
    void replaceText(Line &line, std::string raw);
    void parseText();
    // Index of the section header line, or -1; the lines up to the next
    // header belong to it.
    long findSection(const std::string &section) const;
    long findKey(long sectionLine, const std::string &key) const;
    // The line of a key in a section, or nullptr.
    const Line *keyLine(const std::string &section, const std::string &key) const;
    Line::Ending newline() const;
    // Files every section header under the hash of its case-folded UTF-8
    // name, first header first: opening an installation looks sections up
    // thousands of times. Built as the file is parsed; a write keeps it.
    void indexSection(long line);
    // Inserts a line, moving the headers after it down by one.
    void insertLine(size_t at, Line line);

    std::string path_;
    bool existed_ = false;
    std::error_code readError_;
    std::string text_;
    std::vector<std::string> edits_;
    std::vector<Line> lines_;
    // Header line numbers + 1, not names: a copy of the file is a copy of its
    // index.
    SlotIndex<uint32_t> sections_;
};

// A one-shot read over the class above.
std::string readIniString(const std::string &file, const std::string &section,
                          const std::string &key, const std::string &defaultValue);

// Parses a whole decimal integer with optional sign; nothing on anything else.
std::optional<int32_t> parseInteger(const std::string &text);

// Why a section or key name cannot be written, or nothing when it can: a
// name the reader would not find again as itself would be appended anew on
// every write.
std::optional<std::string> unwritableSectionName(const std::string &section);
std::optional<std::string> unwritableKeyName(const std::string &key);

} // namespace paramset::platform
