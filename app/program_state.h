#pragma once

#include "icon/document.h"

namespace pexor {

// Every value that outlives a handler and belongs to the whole program: the
// icon document. One object, made by main() and handed down by reference.
// The chosen icon format is not here (commands read the main window's radio
// buttons when they run), nor is the editor's pointer and label state, which
// lives and ends with each editor window.
struct ProgramState {
    IconDocument document;
};

// The exit routine: drops the buffers, in the documented order. Writes no
// file and asks nothing about an icon that was not saved.
void releaseProgramState(ProgramState& state);

}  // namespace pexor
