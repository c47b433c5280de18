/*
 * Turns a plain-text description into a BaseSpec, one line at a time, stopping at the first
 * mistake. parseBaseDescription cuts the text into lines for parseLine, which picks a handler from
 * the leading keyword or the colon behind it; the handlers decode words and values and store them
 * in one shared ParserState. Message fields, and raw lines about a conference or message, name no
 * target: they apply to the one opened last, so line order matters. Helpers report a mistake by
 * throwing LineError, and the top loop adds the line number. Defaults that depend on the whole
 * description wait until the last line is read.
 */
#include "tools/base_description.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace {

constexpr std::size_t conferenceNameSlot = 41;
constexpr std::size_t textFieldSlot = 61;
constexpr std::size_t dateSlot = 15;
constexpr int recordSize = 1024;

// Thrown inside the parser only; parseBaseDescription turns it into a DescriptionError with the
// line it was raised on.
struct LineError {
    std::string reason;
};

// One decoded word of a heading line. Quotes and escapes are already resolved, so an empty value
// can come from "" or from dir="".
struct Word {
    std::optional<std::string> key; // set for key=value
    std::string value;
};

struct ParserState {
    BaseSpec base;
    // Together with configAbsent this is settled in fillDefaults, so `raw config absent` wins
    // whether it stands before or after a config line.
    bool configGiven = false;
    bool configAbsent = false;
    // Grows in step with base.conferences, since fillDefaults uses the same index for both. It is
    // kept apart from highNumber so that an explicit high=0 is not taken for a missing one.
    std::vector<bool> highGiven; // one per conference
    // True only while the last conference has at least one message; currentMessage relies on this
    // before it calls back() on the message list.
    bool inMessage = false;
    // Set by a bare `text:` and cleared by the next line that is neither blank, a comment nor a
    // '|' line.
    bool inTextBlock = false;
};

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Gives 0 to 15, or -1 for a character that is no hex digit, which lets decodeEscape test both
// digits of \xNN before using either.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes the escape that starts at s[i] (a backslash) and leaves i on its last character.
char decodeEscape(std::string_view s, std::size_t& i) {
    // Reading s[++i] below needs a character after the backslash.
    if (i + 1 >= s.size()) throw LineError{"a backslash ends the line; write \\\\ for one"};
    char c = s[++i];
    switch (c) {
    case '\\': return '\\';
    case '"': return '"';
    case 'r': return '\r';
    case 'n': return '\n';
    case 't': return '\t';
    // Takes a single 0 and no further digits: \012 is a NUL byte followed by the characters 1 and
    // 2.
    case '0': return '\0';
    case 'x': {
        // The bounds are checked first, so a value that ends in \x or \x4 gives -1 here instead of
        // reading past the view. For \x41 the digits are 4 and 1, giving 4 * 16 + 1 = 65, and i
        // moves on to the 1.
        int high = i + 1 < s.size() ? hexDigit(s[i + 1]) : -1;
        int low = i + 2 < s.size() ? hexDigit(s[i + 2]) : -1;
        if (high < 0 || low < 0) throw LineError{"\\x needs two hex digits"};
        i += 2;
        return static_cast<char>(high * 16 + low);
    }
    default: throw LineError{std::string("unknown escape \\") + c};
    }
}

// The base holds code-page-437 bytes while the description is usually UTF-8 or ASCII, so a byte
// above 127 would end up in the base as something other than what the author saw.
char literalByte(char c) {
    if (static_cast<unsigned char>(c) >= 0x80)
        throw LineError{"a byte above 127; write it as \\xNN in code page 437"};
    return c;
}

std::string decodeBare(std::string_view s) {
    std::string out;
    // decodeEscape advances i itself to the end of the escape, and the loop's own ++i then steps
    // past it. Quotes have no meaning here and are kept as ordinary bytes.
    for (std::size_t i = 0; i < s.size(); ++i)
        out += s[i] == '\\' ? decodeEscape(s, i) : literalByte(s[i]);
    return out;
}

// Splits a heading line into words: blanks separate them outside quotes, and a first '=' outside
// quotes makes the word a key=value pair.
std::vector<Word> splitWords(std::string_view s) {
    std::vector<Word> words;
    std::size_t i = 0;
    while (true) {
        while (i < s.size() && isBlank(s[i]))
            ++i;
        if (i == s.size()) return words;
        // A word begins at any nonblank character, so "" still yields a word, with an empty value.
        // That is how an empty name or an empty raw value can be written.
        Word word;
        bool quoted = false;
        // Quotes switch blank handling on and off inside a word instead of delimiting it, so
        // dir="A B" is one word with key dir and value A B. An escaped quote goes through
        // decodeEscape and does not toggle anything.
        for (; i < s.size() && (quoted || !isBlank(s[i])); ++i) {
            char c = s[i];
            if (c == '"') {
                quoted = !quoted;
            } else if (c == '\\') {
                word.value += decodeEscape(s, i);
            } else if (c == '=' && !quoted && !word.key) {
                // What was collected so far becomes the key and the value starts over. Once a key
                // is set, later '=' characters are plain content: line1=a=b has key line1 and
                // value a=b.
                word.key = word.value;
                word.value.clear();
            } else {
                word.value += literalByte(c);
            }
        }
        if (quoted) throw LineError{"a quote is not closed"};
        words.push_back(std::move(word));
    }
}

// A field's value is the rest of its line, blanks around it dropped, or one quoted string when
// the blanks or a leading quote matter.
std::string valueOfField(std::string_view rest) {
    rest = trim(rest);
    // Only a leading quote selects the quoted form; in `subject: Say "hi"` the quotes are stored
    // as part of the value.
    if (rest.empty() || rest.front() != '"') return decodeBare(rest);
    std::vector<Word> words = splitWords(rest);
    // Each test catches a different leftover: `"a" b` makes two words, `"a"=b` makes a key, and
    // `"a"b` is a single word that does not end in a quote.
    if (words.size() != 1 || words[0].key || rest.back() != '"')
        throw LineError{"a quoted value must be the whole value"};
    return words[0].value;
}

// from_chars takes a leading minus but no plus sign or blanks, and reports values outside 32 bits
// as an error. Comparing stop with end rejects trailing characters, as in 12x. Negative numbers
// pass, so callers with a narrower range check it themselves.
std::int32_t parseLong(const std::string& text, const std::string& what) {
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end)
        throw LineError{what + " must be a whole number that fits 32 bits, not \"" + text + "\""};
    return value;
}

// Counts decoded bytes, so \x9B is one. A value exactly as long as the slot is accepted, which for
// a 61-byte text field means it is stored without a NUL. Longer values are refused here because
// the writer would cut them silently.
void requireFits(const std::string& value, std::size_t slot, const std::string& what) {
    if (value.size() > slot)
        throw LineError{what + " is " + std::to_string(value.size()) + " bytes; its field holds " +
                        std::to_string(slot)};
}

std::uint8_t parseFlags(std::string_view rest) {
    static constexpr std::pair<std::string_view, std::uint8_t> names[] = {
        {"echoed", 1},  {"replies", 2},   {"private", 4},
        {"deleted", 8}, {"received", 16}, {"permanent", 32},
    };
    unsigned flags = 0;
    // Names and numbers are combined with OR, so `echoed private` gives 1 | 4 = 5 and `private 64`
    // gives 4 | 64 = 68. Repeating a flag changes nothing, and no words at all give 0.
    for (const Word& word : splitWords(rest)) {
        if (word.key) throw LineError{"flags are names or numbers, not key=value"};
        auto named = std::find_if(std::begin(names), std::end(names),
                                  [&](const auto& entry) { return entry.first == word.value; });
        if (named != std::end(names)) {
            flags |= named->second;
            continue;
        }
        std::int32_t number = parseLong(word.value, "a flag");
        // Keeps the combined value within one byte, so the final cast loses nothing.
        if (number < 0 || number > 255)
            throw LineError{"a numeric flag value is 0 to 255, not " + word.value};
        flags |= static_cast<unsigned>(number);
    }
    return static_cast<std::uint8_t>(flags);
}

// `what` only words the error. The returned reference points into base.conferences and lasts until
// the next conference is added.
ConferenceSpec& currentConference(ParserState& state, const std::string& what) {
    if (state.base.conferences.empty()) throw LineError{what + " before any conference line"};
    return state.base.conferences.back();
}

MessageSpec& currentMessage(ParserState& state, const std::string& what) {
    if (!state.inMessage) throw LineError{what + " outside a message"};
    return state.base.conferences.back().messages.back();
}

void parseConfigLine(ParserState& state, const std::vector<Word>& words) {
    if (state.configGiven) throw LineError{"a second config line"};
    state.configGiven = true;
    // The four lines of VEYOMR.CFG in file order, preset to what a missing key leaves behind.
    // `config update=Y` therefore gives three empty lines and Y; a key given twice keeps its last
    // value.
    std::string lines[4] = {"", "", "", "N"};
    for (const Word& word : words) {
        if (!word.key) throw LineError{"config takes key=value words, not \"" + word.value + "\""};
        if (*word.key == "line1") {
            lines[0] = word.value;
        } else if (*word.key == "dir") {
            lines[1] = word.value;
        } else if (*word.key == "line3") {
            lines[2] = word.value;
        } else if (*word.key == "update") {
            lines[3] = word.value;
        } else {
            throw LineError{"config knows dir, update, line1 and line3, not " + *word.key};
        }
    }
    state.base.configLines.assign(std::begin(lines), std::end(lines));
}

void parseConferenceLine(ParserState& state, const std::vector<Word>& words) {
    ConferenceSpec conference;
    // Tracks that a name was given, not that it is nonempty: `conference ""` is accepted, while a
    // line with only key=value words is refused.
    bool named = false;
    bool highGiven = false;
    for (const Word& word : words) {
        if (!word.key) {
            if (named) throw LineError{"a conference has one name; quote names with blanks"};
            requireFits(word.value, conferenceNameSlot, "the conference name");
            conference.name = word.value;
            named = true;
        } else if (*word.key == "high") {
            conference.highNumber = parseLong(word.value, "high");
            highGiven = true;
        } else if (*word.key == "lastread") {
            conference.lastRead = parseLong(word.value, "lastread");
        } else {
            throw LineError{"conference knows high and lastread, not " + *word.key};
        }
    }
    if (!named) throw LineError{"a conference line needs a name"};
    // The conference is added only after the whole line has been accepted, and both lists grow
    // together to keep their indexes matched.
    state.base.conferences.push_back(std::move(conference));
    state.highGiven.push_back(highGiven);
    // The new conference has no messages yet, so a field that follows must be refused until a
    // message line appears.
    state.inMessage = false;
}

// Only the form of the number is checked; order, duplicates and sign are left as written.
void parseMessageLine(ParserState& state, const std::vector<Word>& words) {
    ConferenceSpec& conference = currentConference(state, "a message");
    if (words.size() != 1 || words[0].key) throw LineError{"a message line is: message NUMBER"};
    MessageSpec message;
    message.number = parseLong(words[0].value, "the message number");
    conference.messages.push_back(std::move(message));
    state.inMessage = true;
}

void parseField(ParserState& state, const std::string& key, std::string_view rest) {
    MessageSpec& message = currentMessage(state, key + ":");
    if (key == "text") {
        // A bare `text:` discards earlier text and opens a block, while `text: ""` stores zero
        // bytes and opens none. The inline form adds no CR of its own.
        if (trim(rest).empty()) {
            message.text.clear();
            state.inTextBlock = true;
        } else {
            message.text = valueOfField(rest);
        }
        return;
    }
    std::string value = valueOfField(rest);
    if (key == "from" || key == "to" || key == "subject") {
        requireFits(value, textFieldSlot, key);
        (key == "from" ? message.from : key == "to" ? message.to : message.subject) = value;
    } else if (key == "date") {
        requireFits(value, dateSlot, "date");
        message.date = value;
    } else if (key == "reply") {
        message.replyTo = parseLong(value, "reply");
    } else if (key == "flags") {
        message.flags = parseFlags(rest);
    } else {
        throw LineError{"a message knows from, to, subject, date, reply, flags and text, not " +
                        key};
    }
}

// A patch's bytes must land inside the one record it is meant to break.
std::pair<int, std::string> parsePatch(const std::vector<Word>& words) {
    if (words.size() != 3 || words[1].key || words[2].key)
        throw LineError{"a patch is: raw " + words[0].value + " OFFSET \"BYTES\""};
    std::int32_t offset = parseLong(words[1].value, "the patch offset");
    // The sum is taken in 64 bits because an offset near 2147483647 plus the length would overflow
    // 32. The end may touch the record's end: 4 bytes at offset 1020 reach 1024 and fit, 5 do not.
    if (offset < 0 || offset + static_cast<std::int64_t>(words[2].value.size()) > recordSize)
        throw LineError{"the patch does not fit in the 1024-byte record"};
    return {offset, words[2].value};
}

// The escape hatches for fixtures of broken bases:
//   raw config absent                    no VEYOMR.CFG
//   raw conference-file absent           no MCONF.DAT
//   raw conference-tail "BYTES"          bytes after the last whole MCONF.DAT record
//   raw users absent | raw users "BYTES" no USERS.SPM, or its whole contents
//   raw conference-patch OFFSET "BYTES"  over this conference's MCONF.DAT record
//   raw header-file absent               no M####.HDR for this conference
//   raw header-tail "BYTES"              bytes after its last whole header record
//   raw text-file absent | "BYTES"       no M####.TXT, or its whole contents
//   raw patch OFFSET "BYTES"             over this message's header record
//   raw text-offset N, raw text-length N this message's header range, whatever its text
void parseRawLine(ParserState& state, const std::vector<Word>& words) {
    // Also guarantees words[0] for parsePatch, which quotes it in its error message.
    if (words.empty() || words[0].key) throw LineError{"raw needs what it changes"};
    const std::string& what = words[0].value;
    auto single = [&]() -> const std::string& {
        if (words.size() != 2 || words[1].key) throw LineError{"raw " + what + " takes one value"};
        return words[1].value;
    };
    // Quotes are gone by now, so "absent" in quotes means the same as the bare word. Where this is
    // part of a branch's condition, another value falls through to the unknown raw line error.
    auto absent = [&] { return words.size() == 2 && !words[1].key && words[1].value == "absent"; };
    if (what == "patch") {
        currentMessage(state, "raw patch").patches.push_back(parsePatch(words));
    } else if (what == "conference-patch") {
        currentConference(state, "raw conference-patch").patches.push_back(parsePatch(words));
    } else if (what == "text-offset") {
        currentMessage(state, "raw text-offset").textOffset = parseLong(single(), what);
    } else if (what == "text-length") {
        currentMessage(state, "raw text-length").textLength = parseLong(single(), what);
    } else if (what == "config" && absent()) {
        state.configAbsent = true;
    } else if (what == "conference-file" && absent()) {
        state.base.writeConferenceFile = false;
    } else if (what == "conference-tail") {
        state.base.conferenceTail = single();
    } else if (what == "users") {
        if (absent())
            state.base.writeUsersFile = false;
        else
            state.base.rawUsers = single();
    } else if (what == "header-file" && absent()) {
        currentConference(state, "raw header-file").writeHeaderFile = false;
    } else if (what == "header-tail") {
        currentConference(state, "raw header-tail").headerTail = single();
    } else if (what == "text-file") {
        ConferenceSpec& conference = currentConference(state, "raw text-file");
        if (absent())
            conference.writeTextFile = false;
        else
            conference.rawText = single();
    } else {
        throw LineError{"unknown raw line: raw " + what};
    }
}

void parseTextLine(ParserState& state, std::string_view line) {
    if (!state.inTextBlock) throw LineError{"a '|' text line outside a text: block"};
    line.remove_prefix(1);
    // Drops one blank at most, so further indentation stays in the message. A lone '|' leaves
    // nothing and stores just a CR, an empty line.
    if (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    state.base.conferences.back().messages.back().text += decodeBare(line) + '\r';
}

void parseLine(ParserState& state, std::string_view line) {
    std::string_view body = trim(line);
    // Returns before inTextBlock is cleared, so blank lines and comments may stand inside a text
    // block without ending it or adding to it.
    if (body.empty() || body.front() == '#') return;
    if (body.front() == '|') return parseTextLine(state, body);
    // Must come before parseField, which sets the flag again for a bare `text:`.
    state.inTextBlock = false;

    std::size_t keyEnd = 0;
    // Stops at the first blank or colon, so a colon later in the line, as in `date: 12-22-26
    // 14:30`, stays in the value. The colon must directly follow the key to make the line a field.
    while (keyEnd < body.size() && !isBlank(body[keyEnd]) && body[keyEnd] != ':')
        ++keyEnd;
    std::string keyword(body.substr(0, keyEnd));
    std::string_view rest = body.substr(keyEnd);
    if (!rest.empty() && rest.front() == ':') return parseField(state, keyword, rest.substr(1));

    if (keyword == "config") return parseConfigLine(state, splitWords(rest));
    if (keyword == "conference") return parseConferenceLine(state, splitWords(rest));
    if (keyword == "message") return parseMessageLine(state, splitWords(rest));
    if (keyword == "raw") return parseRawLine(state, splitWords(rest));
    throw LineError{"unknown line starting with \"" + keyword + "\""};
}

// A conference without high= shows its largest message number, which is what a board would hold.
void fillDefaults(ParserState& state) {
    for (std::size_t i = 0; i < state.base.conferences.size(); ++i) {
        ConferenceSpec& conference = state.base.conferences[i];
        // With messages 101, 105 and 103 and no high=, highNumber becomes 105. A conference
        // without messages keeps the 0 it started with.
        if (state.highGiven[i] || conference.messages.empty()) continue;
        conference.highNumber =
            std::max_element(
                conference.messages.begin(), conference.messages.end(),
                [](const MessageSpec& a, const MessageSpec& b) { return a.number < b.number; })
                ->number;
    }
    if (state.configAbsent)
        state.base.configLines.clear();
    else if (!state.configGiven)
        state.base.configLines = {"", "", "", "N"};
}

} // namespace

ParsedDescription parseBaseDescription(std::string_view text) {
    ParserState state;
    // Editors on some systems open a UTF-8 file with a byte-order mark; it is not content.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        std::size_t end = text.find('\n');
        // On a last line without a newline end is npos and substr takes all that is left; the
        // check at the loop's end then stops before npos + 1 is used.
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        try {
            parseLine(state, line);
        } catch (const LineError& error) {
            // The base goes back as far as it was built, with fillDefaults not run.
            return {std::move(state.base), DescriptionError{lineNumber, error.reason}};
        }
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    fillDefaults(state);
    return {std::move(state.base), std::nullopt};
}
