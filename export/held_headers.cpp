/*
 * Packs header records one after another into a single string and unpacks any of them by its
 * index. A record is four numbers, a flag byte, a stamp of fixed size and three fields with their
 * lengths; nothing marks these parts, so holdHeader and heldHeader must keep the same order and
 * sizes.
 */
#include "export/held_headers.h"

#include <cstring>

namespace {

// In the machine's own byte order, as the bytes never leave memory. Copied with memcpy because
// fields of varying length leave later numbers unaligned.
void appendNumber(std::string& out, std::int32_t number) {
    char bytes[sizeof number];
    std::memcpy(bytes, &number, sizeof number);
    out.append(bytes, sizeof number);
}

std::int32_t numberAt(const char*& at) {
    std::int32_t number = 0;
    std::memcpy(&number, at, sizeof number);
    at += sizeof number;
    return number;
}

// A field's value, its length first: at most textFieldSize, which a byte holds.
void appendField(std::string& out, const TextField& field) {
    std::string_view value = fieldValue(field);
    out += static_cast<char>(value.size());
    out += value;
}

// The field as stored, but for any bytes after its NUL, which no value shows.
void fieldAt(const char*& at, TextField& field) {
    // Read as unsigned: a length above 127 would be negative where char is signed.
    auto size = static_cast<unsigned char>(*at++);
    field.fill('\0');
    std::memcpy(field.data(), at, size);
    at += size;
}

} // namespace

void holdHeader(HeldHeaders& held, const MessageHeader& header) {
    std::string& out = held.bytes;
    // Noted before anything is appended. Starts are 32 bits wide, so the string must stay below 4
    // GiB.
    held.starts.push_back(static_cast<std::uint32_t>(out.size()));
    for (std::int32_t number :
         {header.messageNumber, header.replyTo, header.textOffset, header.textLength})
        appendNumber(out, number);
    out += static_cast<char>(header.statusFlags);
    std::string stamp = header.dateStamp;
    // Padded or cut to the fixed size, which the reader takes without a length.
    stamp.resize(dateStampSize, '\0');
    out += stamp;
    for (const TextField* field : {&header.fromName, &header.toName, &header.subject})
        appendField(out, *field);
}

// `index` is not checked and must be below starts.size().
MessageHeader heldHeader(const HeldHeaders& held, std::size_t index) {
    const char* at = held.bytes.data() + held.starts[index];
    MessageHeader header;
    header.messageNumber = numberAt(at);
    header.replyTo = numberAt(at);
    header.textOffset = numberAt(at);
    header.textLength = numberAt(at);
    header.statusFlags = static_cast<std::uint8_t>(*at++);
    header.dateStamp.assign(at, dateStampSize);
    at += dateStampSize;
    for (TextField* field : {&header.fromName, &header.toName, &header.subject})
        fieldAt(at, *field);
    return header;
}
