#pragma once
// The ids of the program's commands (menus, tool bars, accelerators).

namespace vantorel::cmd {

// File
inline constexpr int kOpen = 32816;
inline constexpr int kSave = 32817;
inline constexpr int kSavePathFolder = 32818;  ///< "File saved path"
inline constexpr int kAutoDrawFolder = 32830;  ///< "Automatic drawing catalogue"
inline constexpr int kHistory = 32820;
inline constexpr int kPreview = 32821;
// Control
inline constexpr int kJoinQueue = 32822;
inline constexpr int kEdit = 32823;
inline constexpr int kCancelEdit = 32824;  ///< "Cancel and exit"
inline constexpr int kStart = 32825;
inline constexpr int kPause = 32826;
inline constexpr int kDeleteQueueFiles = 32827;
// Edit
inline constexpr int kSelect = 32860;
inline constexpr int kFrameSelect = 32862;
inline constexpr int kZoomIn = 32863;
inline constexpr int kZoomOut = 32864;
inline constexpr int kUndo = 32865;  ///< "Cancel"
inline constexpr int kRotate = 32866;
inline constexpr int kCuttingPath = 32867;  ///< "Path"
inline constexpr int kMerge = 32868;
inline constexpr int kTrim = 32869;
inline constexpr int kDeleteSegment = 32870;
inline constexpr int kRadiusOffset = 32871;
inline constexpr int kPenNumber = 32872;
inline constexpr int kArrange = 32874;
inline constexpr int kContour = 32888;
// Communication
inline constexpr int kConnect = 32831;
inline constexpr int kDisconnect = 32832;
inline constexpr int kUsb = 32833;
inline constexpr int kLan = 32834;
// Parameters
inline constexpr int kDeviceParameters = 32850;
inline constexpr int kPrintSettings = 32851;
inline constexpr int kPaperSettings = 32852;
inline constexpr int kMachineType = 32853;
inline constexpr int kMillimetre = 32847;
inline constexpr int kInch = 32848;
// Language
inline constexpr int kChinese = 32836;
inline constexpr int kEnglish = 32837;
// Help
inline constexpr int kManual = 32838;
inline constexpr int kAbout = 32839;
// Tool bars only
inline constexpr int kOpenBitmap = 32902;  ///< a picture for contour recognition
inline constexpr int kDrag = 32891;        ///< drag the sample pieces
inline constexpr int kShowOrder = 32893;   ///< order numbers on and off

}  // namespace vantorel::cmd
