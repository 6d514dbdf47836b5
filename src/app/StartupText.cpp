#include "app/StartupText.h"

namespace startuptext {

QString damagedFiles() {
    return QStringLiteral("程序文件已损坏，请重新安装程序！");
}

QString alreadyRunning() {
    return QStringLiteral("青岚驾驶员考试学习系统已经在运行了！");
}

QString tempMissing(const QString& temp) {
    return QStringLiteral("找不到临时文件夹 %1。\n请新建这个文件夹，或者让环境变量 TMPDIR 指向一个存在的文件夹，"
                          "然后再启动本程序。")
        .arg(temp);
}

QString tempNotWritable(const QString& temp, const QString& why) {
    return QStringLiteral("临时文件夹 %1 无法写入（%2）。\n请检查这个文件夹的权限，或者让环境变量 TMPDIR "
                          "指向一个可以写入的文件夹，然后再启动本程序。")
        .arg(temp, why);
}

QString tempFull(const QString& temp, qint64 neededBytes) {
    const qint64 mb = (neededBytes + (1 << 20) - 1) >> 20;
    return QStringLiteral("临时文件夹 %1 所在的磁盘空间不足（本程序需要约 %2 MB）。\n请删除一些不用的文件腾出空间，"
                          "然后再启动本程序。")
        .arg(temp)
        .arg(mb);
}

QString workFolderUnsafe(const QString& work, const QString& why) {
    return QStringLiteral("工作文件夹 %1 %2，为了安全本程序不使用它。\n请确认其中没有需要的内容，把它删除或改名，"
                          "然后再启动本程序。")
        .arg(work, why);
}

QString bankUnreadable(const QString& bank) {
    return QStringLiteral("没有权限读取题库文件 %1。\n请让当前用户可以读写这个文件（例如由它的所有者修改权限），"
                          "然后再启动本程序。")
        .arg(bank);
}

QString bankSpecial(const QString& bank, const QString& kind) {
    return QStringLiteral("题库文件 %1 是一个%2，不是题库，本程序不打开它。\n请把它换回本程序的题库文件 car.dll。")
        .arg(bank, kind);
}

QString pendingKeptAside(const QString& kept, const QString& bank) {
    return QStringLiteral("上次运行没能存回的错题记录不属于现在的题库 %1（或已经不完整），所以没有写进题库。\n"
                          "这份记录另存为 %2。")
        .arg(bank, kept);
}

QString recordWaitsInMemory(const QString& temp) {
    return QStringLiteral(
               "临时文件夹 %1 所在的磁盘已满，刚才的错题记录暂时保存在内存里。\n请删除一些不用的文件腾出空间，"
               "本程序会自动补存；在此之前请不要关闭本程序。")
        .arg(temp);
}

QString copyBackFailed(const QString& bank, const QString& why, const QString& kept) {
    return QStringLiteral("无法保存错题记录到 %1（%2）。\n本次的记录保留在 %3，下次启动时会自动补存。")
        .arg(bank, why, kept);
}

QString copyBackLost(const QString& bank, const QString& why) {
    return QStringLiteral("无法保存错题记录到 "
                          "%1（%2），临时文件夹里也无法保留。\n本次运行中还没有存进题库的错题记录没能保存下来。")
        .arg(bank, why);
}

QString changesLost(int count, const QString& temp) {
    return QStringLiteral("临时文件夹 %1 所在的磁盘已满，有 %2 条错题记录没能保存。").arg(temp).arg(count);
}

} // namespace startuptext
