// output.h: what the commands print: one JSON document for machines
// (--json), aligned columns for people, one line on stderr for a failure.
#pragma once

#include "exitcodes.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

struct CommandContext;

// Writes one JSON value as it is built; commas and nesting are its business.
// Texts are UTF-8 and written as they are, with the escapes JSON needs.
// The document is always valid UTF-8 without raw control characters: a byte
// that is not UTF-8 becomes U+FFFD, DEL and C1 controls are \u escapes.
//
//   JsonWriter json(out);
//   json.beginObject().key("ok").value(true).key("items").beginArray();
//   ... json.endArray().endObject();   // a newline follows the last close
class JsonWriter {
public:
    explicit JsonWriter(std::ostream &out);

    JsonWriter &beginObject();
    JsonWriter &endObject();
    JsonWriter &beginArray();
    JsonWriter &endArray();
    JsonWriter &key(std::string_view name);
    JsonWriter &value(std::string_view text);
    JsonWriter &value(const char *text) { return value(std::string_view(text ? text : "")); }
    JsonWriter &value(int64_t number);
    JsonWriter &value(int32_t number) { return value(static_cast<int64_t>(number)); }
    JsonWriter &value(bool flag);
    JsonWriter &null();

private:
    void beforeValue();
    void close(char bracket);

    std::ostream &out_;
    // One level per open object or array: whether it has a member yet.
    std::vector<bool> hasMember_;
    bool afterKey_ = false;
};

// A JSON string literal of `text`, quotes included.
std::string jsonQuoted(std::string_view text);

// The text as a terminal may show it: control characters (C0, DEL, C1),
// which a file can hold and which would move the cursor or recolour the
// screen, are written as \xHH or \u00HH, and so is every byte that is not
// UTF-8. Everything else stays as it is; keepLineBreaks keeps line feeds,
// tabs and a carriage return before a line feed, for a text of many lines.
std::string printable(std::string_view text, bool keepLineBreaks = false);

// The text of a document's bytes in UTF-8: UTF-8 as it is, code page 936
// converted; nothing when the bytes are neither.
std::optional<std::string> documentText(std::string_view bytes);

// The stream is the standard output or error and that is a terminal.
bool isTerminal(const std::ostream &stream);

// Columns padded to their widest cell; cells are shown printable(); a CJK character counts two
// columns.
void printTable(std::ostream &out, const std::vector<std::string> &header,
                const std::vector<std::vector<std::string>> &rows);

// How many terminal columns a UTF-8 text takes.
size_t displayWidth(std::string_view text);

// Prints the one-line failure message on stderr (printable() on a
// terminal) and gives the exit code (exitcodes.h). With --json the outcome
// is also the document {"error", "exitCode"} on stdout.
int fail(CommandContext &context, const std::string &message, int code = kExitFailed);

// The same for a command that has printed its document already (it says
// what failed): the line on stderr only.
int failAfterOutput(CommandContext &context, const std::string &message, int code);

// A usage error: fail with kExitUsage.
int usageError(CommandContext &context, const std::string &message);

} // namespace cli
