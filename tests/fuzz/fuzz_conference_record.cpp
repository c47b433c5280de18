// Any bytes, a whole record or a piece of one, decode to a name of at most 40 characters that
// is the start of the name field.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "msgbase/conference_file.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ConferenceRecord record = decodeConferenceRecord(bytes);

    FUZZ_CHECK(record.name.size() <= conferenceNameLength);
    FUZZ_CHECK(record.name.find('\0') == std::string::npos);
    FUZZ_CHECK(bytes.substr(0, record.name.size()) == record.name);
    if (size < 51) FUZZ_CHECK(size > 47 || record.highNumber == 0);
    return 0;
}
