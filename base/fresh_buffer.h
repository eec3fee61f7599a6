#pragma once

#include <cstddef>

namespace pexor {

// Gets a freshly allocated buffer that is about to be written whole ready,
// before it is first touched: asks for 2 MB pages over the whole 2 MB pages
// inside [start, start + size), and maps in all its 4 KB pages with one call.
// Writing the buffer then takes no page fault per page. A fault costs
// microseconds on a virtual machine, and a 6 MB file read into a new buffer
// took 1,500 of them: a sixth of the window's time to show a photograph.
// Only a hint: a buffer under a few hundred kilobytes is left alone, and a
// kernel without either advice maps pages as they are first touched. Says
// whether the pages were mapped in.
bool prepareFreshBuffer(void* start, std::size_t size);

}  // namespace pexor
