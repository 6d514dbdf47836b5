#pragma once
#include <QString>

// The private work folder under the shared temporary folder.
namespace workfolder {

// Creates dir (owner-only) or reuses it. Refuses a symlink, a non-folder, or a folder
// that belongs to another user: whoever controls it could read or swap our files.
// *error completes a sentence naming the folder (是一个符号链接, 属于其他用户, …).
bool prepare(const QString& dir, QString* error);

} // namespace workfolder
