/*
 * Builds the refusal for a layout that is too long for one revolution. It gives the bytes needed,
 * passed to Counted with three forms of the word for byte, and the bytes a revolution holds as a
 * bare number.
 */
#include "mfm_messages.h"

#include "russian_count.h"

std::string TrackTooLongText(std::size_t bytesNeeded, std::size_t bytesInRevolution) {
    return "разметка дорожки не помещается в один оборот диска: ей нужно " +
           Counted(long(bytesNeeded), "байт", "байта", "байт") +
           ", а за оборот при этой скорости записи "
           "помещается " +
           std::to_string(bytesInRevolution) +
           "; нужна разметка с меньшими промежутками или меньшим числом секторов";
}
