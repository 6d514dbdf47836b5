#pragma once
#include <QString>

// What the learner is told when start-up, a save or shutdown meets trouble. Each names the
// path and says what to do; only a damaged bank asks for the program to be installed again.
namespace startuptext {

QString damagedFiles();   // 程序文件已损坏，请重新安装程序！
QString alreadyRunning(); // 青岚驾驶员考试学习系统已经在运行了！
QString tempMissing(const QString& temp);
QString tempNotWritable(const QString& temp, const QString& why);
QString tempFull(const QString& temp, qint64 neededBytes);
QString workFolderUnsafe(const QString& work, const QString& why);
QString bankUnreadable(const QString& bank);
QString bankSpecial(const QString& bank, const QString& kind);
QString pendingKeptAside(const QString& kept, const QString& bank);
QString recordWaitsInMemory(const QString& temp);
QString copyBackFailed(const QString& bank, const QString& why, const QString& kept);
QString copyBackLost(const QString& bank, const QString& why);
QString changesLost(int count, const QString& temp);

} // namespace startuptext
