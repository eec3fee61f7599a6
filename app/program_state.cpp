/*
 * Hands the exit routine's work to the icon document's release call.
 */
#include "app/program_state.h"

namespace pexor {

void releaseProgramState(ProgramState& state) {
    state.document.release();
}

}  // namespace pexor
