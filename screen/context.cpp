// The message texts of the loaded catalogue.
#include "screen/context.h"

#include "catalogue/catalogue.h"

namespace screen {

MessageLookup default_message_lookup() {
    return &catalogue::message_text;
}

}  // namespace screen
