#pragma once

// The main window's controls by their role, and the form name each carries
// as its object name. Code names a control by its role; this table is the
// one place where the form names are spelled, so that a reader can go from
// either to the other, and tests find a control by the same name the
// window gave it.
namespace pexor::mainWindowNames {

inline constexpr char pictureGroup[] = "分组框2";       // "图像文件预览"
inline constexpr char firstPicture[] = "位图画板1";     // the (first) picture's preview
inline constexpr char secondPicture[] = "位图画板2";    // the 32x32 picture's preview in a pair
inline constexpr char iconGroup[] = "分组框3";          // "图标效果"
inline constexpr char smallIcon[] = "图标画板1";        // the extracted 16x16 image
inline constexpr char largeIcon[] = "图标画板2";        // the extracted 32x32 image
inline constexpr char smallIconLabel[] = "标签1";       // "16×16"
inline constexpr char largeIconLabel[] = "标签2";       // "32×32"
inline constexpr char formatGroup[] = "分组框1";        // "图标格式"
inline constexpr char singleSmallFormat[] = "单选框1";  // "单16×16"
inline constexpr char singleLargeFormat[] = "单选框2";  // "单32×32"
inline constexpr char pairFormat[] = "单选框3";         // "16×16,32×32"
inline constexpr char multiSizeFormat[] = "单选框4";    // "多尺寸16–256"
inline constexpr char choosePicture[] = "选择图片";
inline constexpr char extract[] = "转换";  // "提　　取"
inline constexpr char edit[] = "编辑";
inline constexpr char save[] = "保存";
inline constexpr char clear[] = "清除";
inline constexpr char exit[] = "退出";
inline constexpr char welcomeView[] = "超文本浏览框1";  // the read-aloud page
inline constexpr char fileDialog[] = "通用对话框1";     // the open and save dialogs' settings

}  // namespace pexor::mainWindowNames
