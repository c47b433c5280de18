// Any bytes, a whole record or a piece of one, decode to text fields of at most 61 bytes without
// a NUL, a date of exactly 15 bytes and the status byte at its place, and every field reads the
// same through a view of the bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "msgbase/header_file.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

void checkField(const TextField& field, std::string_view bytes, std::size_t offset) {
    std::string value(fieldValue(field));
    FUZZ_CHECK(value.size() <= textFieldSize);
    FUZZ_CHECK(value.find('\0') == std::string::npos);
    if (offset < bytes.size()) FUZZ_CHECK(bytes.substr(offset).starts_with(value));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    MessageHeader header = decodeHeaderRecord(bytes);

    checkField(header.fromName, bytes, 0);
    checkField(header.toName, bytes, 61);
    checkField(header.subject, bytes, 122);
    FUZZ_CHECK(header.dateStamp.size() == dateStampSize);
    FUZZ_CHECK(header.statusFlags == (size > 319 ? data[319] : 0));

    // The scans read fields where they lie; they must read what the decoder does.
    HeaderRecordView view{bytes.substr(0, headerRecordSize)};
    FUZZ_CHECK(view.fromValue() == fieldValue(header.fromName));
    FUZZ_CHECK(view.toValue() == fieldValue(header.toName));
    FUZZ_CHECK(view.subjectValue() == fieldValue(header.subject));
    FUZZ_CHECK(view.textOffset() == header.textOffset);
    FUZZ_CHECK(view.textLength() == header.textLength);
    FUZZ_CHECK(view.messageNumber() == header.messageNumber);
    FUZZ_CHECK(view.replyTo() == header.replyTo);
    FUZZ_CHECK(view.statusFlags() == header.statusFlags);
    return 0;
}
