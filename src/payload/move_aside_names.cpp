/*
 * Builds the candidate names for moving an undeletable file aside.
 */
#include "payload/move_aside_names.h"

std::wstring MoveAsideName(std::wstring_view base, int attempt) {
    std::wstring name(base);
    name += L".remove";
    if (attempt > 0) name += std::to_wstring(attempt);
    return name;
}
