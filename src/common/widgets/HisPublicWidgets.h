#pragma once

#include <QString>

// The shared routines that need the window system or the printer.

// Sets a custom paper size on the current printer (tenths of a millimetre). When the
// printer gives no device settings it reports "获取打印设备时出错!".
void SetCustomPaperSize(int width, int length);
// Applies the user's window skin (option SYSTEMSKIN, "无" when unset): the file
// program folder + "skins/" + name, a Qt style sheet, when it exists.
void ApplyUserSkin();
// The user's stored skin name; "无" when there is none (or it cannot be read).
QString StoredUserSkin();
// Gives every window the look of the skin file skinName (a Qt style sheet in the
// skins folder of the program); "无", a name that is not a plain file name or a file
// that cannot be read gives the plain look. True when a skin was applied.
bool ApplySkin(const QString &skinName);
