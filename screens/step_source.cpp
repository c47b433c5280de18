/*
 * Supplies the plain record order, which needs no state beyond the place it is asked about.
 */
#include "screens/step_source.h"

namespace {

Step movedTo(OpenConference* conference, int index) {
    return Step{Step::Kind::moved, ReadingPlace{conference, index}};
}

Step nextRecord(const ReadingPlace& from, SearchDirection direction) {
    int index = from.index + (direction == SearchDirection::forward ? 1 : -1);
    // In a conference of 50, forward from 50 gives 51 and the default Step, whose kind is none.
    if (index < 1 || index > from.conference->index.count()) return Step{};
    return movedTo(from.conference, index);
}

Step endRecord(const ReadingPlace& from, SearchDirection direction) {
    return movedTo(from.conference,
                   direction == SearchDirection::forward ? from.conference->index.count() : 1);
}

} // namespace

const StepSource& recordOrder() {
    // One object for the whole run, so references to it stay valid.
    static const StepSource order{nextRecord, endRecord, [](const ReadingPlace&) {}};
    return order;
}
