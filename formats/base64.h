#pragma once
// Base64 (RFC 4648, with padding) for the stored bytes the formats carry beside their text.
#include <string>
#include <string_view>

void appendBase64(std::string& out, std::string_view bytes);

// Carries on a base64 text across pieces: a piece's last one or two bytes wait for the next, so
// the pieces' text is the text of the whole. finishBase64 writes what waits, with its padding.
struct Base64Stream {
    unsigned char waiting[2]{};
    int waitingCount = 0;
};
void appendBase64Piece(std::string& out, Base64Stream& stream, std::string_view bytes);
void finishBase64(std::string& out, Base64Stream& stream);
