#include "console/key_decoder.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "console/cp437.h"
#include "console/utf8.h"

namespace {

constexpr int escape = 27;
// Ctrl-Q and Ctrl-S: flow control is off while the program has the terminal, so they arrive as
// bytes, and here they mean nothing.
constexpr int xon = 17;
constexpr int xoff = 19;
// ESC [ M and three bytes: button and position, each 32 more than its value.
constexpr std::size_t x10MouseReportLength = 6;

bool isLetter(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

struct KeypadMapping {
    int code;
    const Key* key;
};

// Shifted forms count as the plain key: the program gives Shift no meaning.
const std::array<KeypadMapping, 27> keypadMappings = {{
    {keypadCode::down, &keyDown},
    {keypadCode::up, &keyUp},
    {keypadCode::left, &keyLeft},
    {keypadCode::right, &keyRight},
    {keypadCode::home, &keyHome},
    {keypadCode::backspace, &keyBackspace},
    {keypadCode::f1, &keyF1},
    {keypadCode::f3, &keyF3},
    {keypadCode::del, &keyDel},
    {keypadCode::scrollForward, &keyDown},
    {keypadCode::scrollReverse, &keyUp},
    {keypadCode::pageDown, &keyPgDn},
    {keypadCode::pageUp, &keyPgUp},
    {keypadCode::enter, &keyEnter},
    {keypadCode::keypadUpperLeft, &keyHome},
    {keypadCode::keypadUpperRight, &keyPgUp},
    {keypadCode::keypadLowerLeft, &keyEnd},
    {keypadCode::keypadLowerRight, &keyPgDn},
    {keypadCode::end, &keyEnd},
    {keypadCode::find, &keyHome},
    {keypadCode::select, &keyEnd},
    {keypadCode::shiftedDel, &keyDel},
    {keypadCode::shiftedEnd, &keyEnd},
    {keypadCode::shiftedHome, &keyHome},
    {keypadCode::shiftedLeft, &keyLeft},
    {keypadCode::shiftedPageDown, &keyPgDn},
    {keypadCode::shiftedPageUp, &keyPgUp},
}};

DecodedInput keyOf(const Key& key, std::size_t consumed) {
    return {DecodeStatus::key, consumed, key};
}
DecodedInput ignore(std::size_t consumed) {
    return {DecodeStatus::ignored, consumed, {}};
}
DecodedInput needMore() {
    return {DecodeStatus::needMore, 0, {}};
}

// A sequence that may go on is waited for; once the caller has waited, whatever arrived is all
// there is, and it is read as it stands.
DecodedInput incomplete(bool moreMayFollow, DecodedInput asItStands) {
    return moreMayFollow ? needMore() : std::move(asItStands);
}

DecodedInput decodeKeypad(int code) {
    for (const KeypadMapping& mapping : keypadMappings)
        if (mapping.code == code) return keyOf(*mapping.key, 1);
    return ignore(1);
}

DecodedInput altLetterOrIgnore(int letter, std::size_t consumed) {
    unsigned char scan = altLetterScanCode(letter);
    return scan != 0 ? keyOf(extendedKey(scan), consumed) : ignore(consumed);
}

// Cursor keys by the final letter that xterm, rxvt (lower case for shifted arrows) and the
// SS3 forms share.
std::optional<Key> cursorKeyByFinal(int final) {
    switch (final) {
    case 'A':
    case 'a': return keyUp;
    case 'B':
    case 'b': return keyDown;
    case 'C':
    case 'c': return keyRight;
    case 'D':
    case 'd': return keyLeft;
    case 'H': return keyHome;
    case 'F': return keyEnd;
    case 'P': return keyF1;
    default: return std::nullopt;
    }
}

// The vt220 numbered forms, ESC [ n ~, also with rxvt's $ ^ @ finals for the modified keys.
std::optional<Key> numberedKey(int number) {
    switch (number) {
    case 1:
    case 7: return keyHome;
    case 3: return keyDel;
    case 4:
    case 8: return keyEnd;
    case 5: return keyPgUp;
    case 6: return keyPgDn;
    case 11: return keyF1;
    case 13: return keyF3;
    default: return std::nullopt;
    }
}

bool isParameterByte(int c) {
    return c >= 0x30 && c <= 0x3F;
}
bool isIntermediateByte(int c) {
    return c >= 0x20 && c <= 0x2F && c != '$';
}
bool isFinalByte(int c) {
    return (c >= 0x40 && c <= 0x7E) || c == '$';
}

// Larger than the number of any key; a parameter's value stops growing there, so a run of
// digits of any length neither overflows nor wraps round to the number of a key.
constexpr int parameterCeiling = 10000;

// The first number of a parameter list such as "1;5"; modifiers after it are dropped, so
// Ctrl-Up works as Up.
int firstParameter(std::span<const int> parameters) {
    int number = 0;
    for (int c : parameters) {
        if (c < '0' || c > '9') break;
        number = std::min(number * 10 + (c - '0'), parameterCeiling);
    }
    return number;
}

DecodedInput decodeCsi(std::span<const int> input, bool moreMayFollow) {
    // An ESC [ that goes no further is Alt-[, which means nothing here.
    if (input.size() == 2) return incomplete(moreMayFollow, ignore(2));
    if (input[2] == '[') { // the linux console's F1 to F5: ESC [ [ A to E
        if (input.size() == 3) return incomplete(moreMayFollow, ignore(3));
        if (input[3] == 'A') return keyOf(keyF1, 4);
        return input[3] == 'C' ? keyOf(keyF3, 4) : ignore(4);
    }
    // An old-style mouse report: its three bytes may look like anything, keys included, so they
    // are waited for and dropped with it.
    if (input[2] == 'M') {
        if (input.size() < x10MouseReportLength)
            return incomplete(moreMayFollow, ignore(input.size()));
        return ignore(x10MouseReportLength);
    }
    std::size_t i = 2;
    while (i < input.size() && (isParameterByte(input[i]) || isIntermediateByte(input[i])))
        ++i;
    if (i == input.size()) return incomplete(moreMayFollow, ignore(i));
    int final = input[i];
    // A sequence broken off by something that cannot end it is dropped up to that point, and
    // what broke it is read afresh.
    if (!isFinalByte(final)) return ignore(i);
    std::span<const int> parameters = input.subspan(2, i - 2);
    // Replies the terminal sends on its own (ESC [ ? 1 ; 2 c) are marked as private; rxvt's
    // lower-case shifted arrows never carry parameters.
    for (int c : parameters)
        if (c >= '<' && c <= '?') return ignore(i + 1);
    bool lowerCase = final >= 'a' && final <= 'z';
    std::optional<Key> key;
    if (final == '~' || final == '$' || final == '^' || final == '@')
        key = numberedKey(firstParameter(parameters));
    else if (!lowerCase || parameters.empty())
        key = cursorKeyByFinal(final);
    return key ? keyOf(*key, i + 1) : ignore(i + 1);
}

// The application keypad sends its digits and signs as ESC O p to y and so on.
std::optional<Key> applicationKeypadKey(int final) {
    if (final >= 'p' && final <= 'y')
        return plainKey(static_cast<unsigned char>('0' + final - 'p'));
    switch (final) {
    case 'M': return keyEnter;
    case 'j': return plainKey('*');
    case 'k': return plainKey('+');
    case 'l': return plainKey(',');
    case 'm': return plainKey('-');
    case 'n': return plainKey('.');
    case 'o': return plainKey('/');
    case 'X': return plainKey('=');
    default: return std::nullopt;
    }
}

DecodedInput decodeSs3(std::span<const int> input, bool moreMayFollow) {
    // ESC O on its own is Alt-O.
    if (input.size() == 2) return incomplete(moreMayFollow, altLetterOrIgnore('O', 2));
    std::size_t i = 2;
    while (i < input.size() && isParameterByte(input[i]))
        ++i;
    if (i == input.size()) return incomplete(moreMayFollow, ignore(i));
    int final = input[i];
    if (!isFinalByte(final)) return ignore(i);
    std::optional<Key> key = cursorKeyByFinal(final);
    // Only in its SS3 form: CSI R is the terminal's report of where its cursor stands.
    if (!key && final == 'R') key = keyF3;
    if (!key) key = applicationKeypadKey(final);
    return key ? keyOf(*key, i + 1) : ignore(i + 1);
}

DecodedInput decodeEscape(std::span<const int> input, bool moreMayFollow) {
    if (input.size() == 1) return incomplete(moreMayFollow, keyOf(keyEsc, 1));
    int next = input[1];
    if (next == '[') return decodeCsi(input, moreMayFollow);
    if (next == 'O') return decodeSs3(input, moreMayFollow);
    if (isLetter(next)) return altLetterOrIgnore(next, 2);
    // rxvt sends Alt with a cursor key as ESC and the key's own sequence; ncurses may already
    // have turned that sequence into its code. The key counts without the Alt, rather than as
    // an Esc that would close the screen.
    if (next > 255) {
        DecodedInput withoutAlt = decodeKeypad(next);
        withoutAlt.consumed = 2;
        return withoutAlt;
    }
    if (next == escape) {
        if (input.size() == 2) return incomplete(moreMayFollow, keyOf(keyEsc, 1));
        if (input[2] == '[' || input[2] == 'O') {
            DecodedInput inner = decodeEscape(input.subspan(1), moreMayFollow);
            if (inner.status == DecodeStatus::needMore) return inner;
            inner.consumed += 1;
            return inner;
        }
        return keyOf(keyEsc, 1); // Esc pressed twice: the second starts afresh
    }
    // Alt with a digit or a sign has no use here; it must not act as Esc.
    return ignore(2);
}

// A byte with the top bit set is either the start of a UTF-8 character or, on terminals that
// send Alt as an 8-bit meta bit, Alt with the letter in the low seven bits.
DecodedInput decodeHighByte(std::span<const int> input, bool moreMayFollow) {
    DecodedInput asMeta = altLetterOrIgnore(input[0] & 0x7F, 1);
    Utf8Char character = readUtf8(input);
    switch (character.read) {
    case Utf8Read::malformed: return asMeta;
    case Utf8Read::incomplete: return incomplete(moreMayFollow, asMeta);
    case Utf8Read::notShortest: return ignore(character.length);
    case Utf8Read::character: break;
    }
    // Typed, ♪ is text like any letter; only the Enter key itself is Enter.
    std::optional<std::uint8_t> code = unicodeToCp437(character.codePoint);
    return keyOf(code ? typedCharacter(*code) : keyUntypable, character.length);
}

} // namespace

unsigned char altLetterScanCode(int letter) {
    // The DOS scan codes follow the keyboard's letter rows.
    constexpr std::array<std::pair<std::string_view, unsigned char>, 3> rows = {{
        {"qwertyuiop", 16},
        {"asdfghjkl", 30},
        {"zxcvbnm", 44},
    }};
    if (!isLetter(letter)) return 0;
    char lower = static_cast<char>(letter >= 'a' ? letter : letter + ('a' - 'A'));
    for (const auto& [letters, firstScan] : rows) {
        std::size_t at = letters.find(lower);
        if (at != std::string_view::npos) return static_cast<unsigned char>(firstScan + at);
    }
    return 0;
}

DecodedInput decodeKey(std::span<const int> input, bool moreMayFollow) {
    if (input.empty()) return incomplete(moreMayFollow, ignore(0));
    int c = input[0];
    if (c > 255) return decodeKeypad(c);
    if (c < 0) return ignore(1);
    if (c == escape) return decodeEscape(input, moreMayFollow);
    if (c == '\r' || c == '\n') return keyOf(keyEnter, 1);
    if (c == 8 || c == 127) return keyOf(keyBackspace, 1);
    if (c == xon || c == xoff) return ignore(1);
    // Other control characters are typed as themselves, as on the DOS keyboard.
    if (c < 128) return keyOf(plainKey(static_cast<unsigned char>(c)), 1);
    return decodeHighByte(input, moreMayFollow);
}
