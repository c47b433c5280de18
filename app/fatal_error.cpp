/*
 * Rethrows the exception being handled to choose its message by type.
 */
#include "app/fatal_error.h"

#include <exception>
#include <new>

#include "msgbase/file_error.h"

std::string describeCurrentException(std::string_view program) {
    try {
        // With no exception in flight this calls std::terminate.
        throw;
    } catch (const FileError& error) {
        return describeFileError(error, program);
    } catch (const std::bad_alloc&) {
        // Must precede std::exception, its base, which would otherwise catch it.
        return errorLine("out of memory", program);
    } catch (const std::exception& error) {
        return errorLine(error.what(), program);
    } catch (...) {
        return errorLine("unexpected failure", program);
    }
}
