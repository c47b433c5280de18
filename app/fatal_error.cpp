#include "app/fatal_error.h"

#include <exception>
#include <new>

#include "msgbase/file_error.h"

std::string describeCurrentException() {
    try {
        throw;
    } catch (const FileError& error) {
        return describeFileError(error);
    } catch (const std::bad_alloc&) {
        return errorLine("out of memory");
    } catch (const std::exception& error) {
        return errorLine(error.what());
    } catch (...) {
        return errorLine("unexpected failure");
    }
}
