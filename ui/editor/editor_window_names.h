#pragma once

// The editor's controls by their role, and the form name each carries as its
// object name. Code names a control by its role; this table is the one place
// where the form names are spelled (the main window has controls of the same
// form names, with other roles).
namespace pexor::editorWindowNames {

inline constexpr char gridCanvas[] = "画板1";        // the enlarged grid
inline constexpr char previewBox[] = "外形框1";      // the box around both previews
inline constexpr char previewDivider[] = "外形框2";  // the line between them
inline constexpr char previewSmallFrame[] = "画板2框";
inline constexpr char previewSmall[] = "画板2";  // the 16x16 image as edited
inline constexpr char previewLargeFrame[] = "画板3框";
inline constexpr char previewLarge[] = "画板3";      // the 32x32 image as edited
inline constexpr char smallSizeLabel[] = "标签1";    // "16x16 true": edit the 16x16 image
inline constexpr char largeSizeLabel[] = "标签2";    // "32x32 true": edit the 32x32 image
inline constexpr char penGroup[] = "分组框1";        // "画笔颜色"
inline constexpr char transparentPen[] = "单选框1";  // "透明色"
inline constexpr char palettePen[] = "单选框2";      // "调色板"
inline constexpr char paletteColour[] = "颜色选择器1";
inline constexpr char okButton[] = "按钮1";      // "确定"
inline constexpr char cancelButton[] = "按钮2";  // "取消"

}  // namespace pexor::editorWindowNames
