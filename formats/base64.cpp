#include "formats/base64.h"

namespace {

constexpr const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

void appendGroup(std::string& out, const unsigned char* bytes, int count) {
    unsigned bits = unsigned{bytes[0]} << 16;
    if (count > 1) bits |= unsigned{bytes[1]} << 8;
    if (count > 2) bits |= bytes[2];
    out += alphabet[(bits >> 18) & 63];
    out += alphabet[(bits >> 12) & 63];
    out += count > 1 ? alphabet[(bits >> 6) & 63] : '=';
    out += count > 2 ? alphabet[bits & 63] : '=';
}

} // namespace

void appendBase64(std::string& out, std::string_view bytes) {
    Base64Stream stream;
    appendBase64Piece(out, stream, bytes);
    finishBase64(out, stream);
}

void appendBase64Piece(std::string& out, Base64Stream& stream, std::string_view bytes) {
    auto data = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t size = bytes.size();
    std::size_t used = 0;
    while (stream.waitingCount > 0 && stream.waitingCount < 3 && used < size) {
        if (stream.waitingCount == 2) {
            unsigned char group[3] = {stream.waiting[0], stream.waiting[1], data[used++]};
            appendGroup(out, group, 3);
            stream.waitingCount = 0;
        } else {
            stream.waiting[stream.waitingCount++] = data[used++];
        }
    }
    out.reserve(out.size() + (size - used) / 3 * 4 + 4);
    for (; size - used >= 3; used += 3)
        appendGroup(out, data + used, 3);
    while (used < size)
        stream.waiting[stream.waitingCount++] = data[used++];
}

void finishBase64(std::string& out, Base64Stream& stream) {
    if (stream.waitingCount > 0) appendGroup(out, stream.waiting, stream.waitingCount);
    stream.waitingCount = 0;
}
