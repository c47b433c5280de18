#pragma once
// A key is the text of one character, or two for an extended key: a zero and the scan code.
// A character typed whose code is also what Backspace, Enter or Esc send (the glyphs ◘, ♪ and ←
// are 8, 13 and 27 in code page 437) is the code followed by a zero, so that no screen takes it
// for the key; a field types its code all the same.
#include <string>

using Key = std::string;

inline Key extendedKey(unsigned char scan) {
    return Key{'\0', static_cast<char>(scan)};
}
inline Key plainKey(unsigned char code) {
    return Key(1, static_cast<char>(code));
}

inline const Key keyEsc = plainKey(27);
inline const Key keyEnter = plainKey(13);
inline const Key keyBackspace = plainKey(8);
inline const Key keyF1 = extendedKey(59);
inline const Key keyF3 = extendedKey(61);
inline const Key keyHome = extendedKey(71);
inline const Key keyUp = extendedKey(72);
inline const Key keyPgUp = extendedKey(73);
inline const Key keyLeft = extendedKey(75);
inline const Key keyRight = extendedKey(77);
inline const Key keyEnd = extendedKey(79);
inline const Key keyDown = extendedKey(80);
inline const Key keyPgDn = extendedKey(81);
inline const Key keyDel = extendedKey(83);
inline const Key keyAltR = extendedKey(19);
inline const Key keyAltS = extendedKey(31);
inline const Key keyAltD = extendedKey(32);
inline const Key keyAltG = extendedKey(34);
inline const Key keyAltC = extendedKey(46);
// The key of a character typed through the keyboard, whatever its code.
inline Key typedCharacter(unsigned char code) {
    Key key = plainKey(code);
    if (key == keyBackspace || key == keyEnter || key == keyEsc) key += '\0';
    return key;
}
// Whether the key is a character (a plain key or a typed one), not an extended key.
inline bool isCharacter(const Key& key) {
    return key.size() == 1 || (key.size() == 2 && key[0] != '\0' && key[1] == '\0');
}
// What the key puts into a field: a character's code, or an extended key's two characters.
inline std::string typedText(const Key& key) {
    return isCharacter(key) ? key.substr(0, 1) : key;
}

// A character typed that code page 437 does not have. Only a field that says so to the user (with
// a bell) ever sees it; every other wait passes over it, as if nothing had been typed.
inline const Key keyUntypable = extendedKey(255);
