#pragma once

namespace pexor {

// Gives the multi-size editor's own widgets the roles assistive tools know
// them by: the canvas a canvas, the previews an image, instead of the
// unnamed filler a plain widget is. Once per program; later calls do nothing.
void installEditorAccessibleRoles();

}  // namespace pexor
