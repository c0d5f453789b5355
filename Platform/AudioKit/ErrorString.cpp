/*
 * Maps each result code to a fixed English sentence. The texts are string literals, so the pointer
 * stays valid for the whole run and must not be freed.
 */
#include "Platform/AudioKit/AudioKit.h"

namespace audiokit
{
const char* ErrorString(Result result)
{
    // There is no default case, so compilers that check enum switches can point out a newly added
    // result without a text.
    switch (result)
    {
    case kResultOK:
        return "No error. ";
    case kResultCannotSeek:
        return "The sound's data cannot be positioned there. ";
    case kResultEndOfFile:
        return "The end of the sound's data was reached. ";
    case kResultFormat:
        return "The sound's data is in a format the audio kit does not read. ";
    case kResultInvalidHandle:
        return "The object was released, ended or never made (an invalid handle). ";
    case kResultInvalidParameter:
        return "A value given to the call is out of its range or not a number. ";
    case kResultNotReady:
        return "The data is not ready yet; try again later. ";
    case kResultNoFreeChannel:
        return "Every channel is playing something at least as important. ";
    case kResultOutOfMemory:
        return "The audio kit ran out of memory. ";
    case kResultInitialized:
        return "The call is only possible before the system is started. ";
    case kResultUninitialized:
        return "The system has not been started. ";
    case kResultWrongMode:
        return "The call does not apply to an object of this mode. ";
    case kResultMixerHeld:
        return "The call cannot be made while this thread holds the mixer. ";
    case kResultInUse:
        return "The audio kit's memory is in use. ";
    case kResultFileNotFound:
        return "The sound's file could not be opened. ";
    }
    // Reached by a value that matches no case, such as an integer cast to Result, so the caller
    // gets a printable text and not null.
    return "An unknown audio kit error. ";
}
} // namespace audiokit
