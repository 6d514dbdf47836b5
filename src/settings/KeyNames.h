#pragma once
#include <QString>
#include <Qt>

// Hotkeys are stored and compared as virtual-key codes (49 is the digit 1, 36 is Home), the
// codes option.ini holds. Qt's key codes are translated here; the native key code of the platform is
// not used (an X11 keysym, and 0 on the offscreen platform).
namespace keys {

// The virtual-key code of a key press; 0 for a key that has none. The keypad is told apart by
// Qt::KeypadModifier (digit 1 is 49, keypad 1 is 97); other modifiers do not change the code,
// and a shifted symbol of the US layout gives its key's code ("!" is 49, ":" is 186).
int virtualKey(int qtKey, Qt::KeyboardModifiers modifiers);

// The name a hotkey box shows for keys that type no character: "PgUp", "PgDn", "END", "HOME",
// the four arrows and "F1" to "F12". Empty for every other code.
QString keyName(int virtualKey);

// Keys that cannot be a hotkey: control and modifier keys, editing and system keys, F13 and
// up, the lock keys.
bool isRefused(int virtualKey);

} // namespace keys
