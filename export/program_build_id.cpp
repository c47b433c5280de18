/*
 * Finds the GNU build ID in the notes of the running program's own mapped segments.
 * dl_iterate_phdr hands programBuildId the loaded object, whose note segments go one by one to
 * buildIdAmong until an ID turns up; the string passed as `found` carries it back and stays empty
 * otherwise.
 */
#include "export/program_build_id.h"

#include <cstring>
#include <elf.h>
#include <link.h>

namespace {

// Rounds up to a multiple: 5 with an alignment of 4 gives 8.
std::size_t noteAligned(std::size_t size, std::size_t alignment) {
    return (size + alignment - 1) / alignment * alignment;
}

// The GNU build ID among the notes of one segment, in hexadecimal.
std::string buildIdAmong(const char* at, const char* end, std::size_t alignment) {
    while (static_cast<std::size_t>(end - at) >= sizeof(ElfW(Nhdr))) {
        ElfW(Nhdr) note;
        std::memcpy(&note, at, sizeof note);
        std::size_t left = static_cast<std::size_t>(end - at) - sizeof note;
        std::size_t nameSize = noteAligned(note.n_namesz, alignment);
        std::size_t descriptionSize = noteAligned(note.n_descsz, alignment);
        // Sizes are compared with what is left before any pointer moves, so a note claiming more
        // than the segment holds ends the search.
        if (nameSize > left || descriptionSize > left - nameSize) break;
        const char* name = at + sizeof note;
        const auto* description = reinterpret_cast<const unsigned char*>(name + nameSize);
        // The four bytes of the name include its closing NUL.
        if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 &&
            std::memcmp(name, "GNU", 4) == 0) {
            std::string id;
            for (std::size_t i = 0; i < note.n_descsz; ++i) {
                id += "0123456789abcdef"[description[i] >> 4];
                id += "0123456789abcdef"[description[i] & 15];
            }
            return id;
        }
        at = name + nameSize + descriptionSize;
    }
    return {};
}

// The first object dl_iterate_phdr names is the program itself.
int programBuildId(struct dl_phdr_info* info, std::size_t, void* found) {
    for (ElfW(Half) at = 0; at < info->dlpi_phnum; ++at) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[at];
        if (segment.p_type != PT_NOTE) continue;
        // The loader gives where the program lies as a number.
        // NOLINTNEXTLINE(performance-no-int-to-ptr)
        const char* start = reinterpret_cast<const char*>(info->dlpi_addr + segment.p_vaddr);
        std::string id = buildIdAmong(start, start + segment.p_memsz, segment.p_align == 8 ? 8 : 4);
        if (!id.empty()) {
            *static_cast<std::string*>(found) = id;
            break;
        }
    }
    // A value other than zero stops the iteration after the first object, found or not, so a
    // library's build ID is never taken for the program's.
    return 1;
}

} // namespace

std::string ownBuildId() {
    std::string id;
    ::dl_iterate_phdr(programBuildId, &id);
    return id;
}
