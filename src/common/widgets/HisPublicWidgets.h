#pragma once

// The shared routines that need the window system or the printer.

// Sets a custom paper size on the current printer (tenths of a millimetre). When the
// printer gives no device settings it reports "获取打印设备时出错!".
void SetCustomPaperSize(int width, int length);
// Applies the user's window skin (option SYSTEMSKIN, "无" when unset): the file
// program folder + "skins/" + name, a Qt style sheet, when it exists.
void ApplyUserSkin();
