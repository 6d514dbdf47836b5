#include "app/AboutText.h"

#include "app/ClockText.h"

#include "BuildConfig.h"

#include <QStringList>
#include <QUrl>
#include <limits>

namespace about {

QString versionString(QStringView version) {
    const QString none = QStringLiteral("0.0.0.0");
    const QList<QStringView> parts = version.trimmed().split(QLatin1Char('.'));
    if (version.trimmed().isEmpty() || parts.size() > 4)
        return none;
    QStringList numbers;
    for (QStringView part : parts) {
        bool digitsOnly = !part.isEmpty();
        for (QChar c : part)
            digitsOnly = digitsOnly && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        bool ok = false;
        const uint n = digitsOnly ? part.toUInt(&ok) : 0;
        // Each part of a file version is a 16-bit number.
        if (!ok || n > std::numeric_limits<quint16>::max())
            return none;
        numbers << QString::number(n);
    }
    while (numbers.size() < 4)
        numbers << QStringLiteral("0");
    return numbers.join(QLatin1Char('.'));
}

QString versionLine(QStringView version) {
    return QStringLiteral("当前版本为：Ver") + versionString(version);
}

Links Links::fromBuild() {
    Links l;
    l.homePage = QString::fromUtf8(buildconfig::kHomePage).trimmed();
    l.imService = QString::fromUtf8(buildconfig::kAboutImService).trimmed();
    l.imNumber = QString::fromUtf8(buildconfig::kAboutImNumber).trimmed();
    l.imAddress = QString::fromUtf8(buildconfig::kAboutImAddress).trimmed();
    l.mail = QString::fromUtf8(buildconfig::kAboutMail).trimmed();
    l.mailCc = QString::fromUtf8(buildconfig::kAboutMailCc).trimmed();
    return l;
}

QString homePageText(const Links& links) {
    return QStringLiteral("网址：") + links.homePage;
}

QString imText(const Links& links) {
    return links.imService + QStringLiteral("：") + links.imNumber;
}

QString mailText(const Links& links) {
    return QStringLiteral("E-mail：") + links.mail;
}

QString mailSubject() {
    return QStringLiteral("青岚驾驶员考试学习系统 Ver 1.0 版");
}

QString mailBody() {
    return QStringLiteral("尊敬的软件开发作者：\r\n"
                          "    您好！\r\n"
                          "    谢谢你开发了这么好的软件。\r\n"
                          "    我是你的用户XXX,\r\n"
                          "\r\n\r\n\r\n\r\n"
                          "    此致\r\n"
                          "敬礼\r\n");
}

QString sendTimeText(const QDateTime& when) {
    return chineseDateTime(QStringLiteral("%1年%2月%3日 %4 %5时%6分%7秒"), when);
}

QString mailUrl(const Links& links, const QDateTime& when) {
    if (links.mail.isEmpty())
        return {};
    const auto encoded = [](const QString& text) {
        return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral("@")));
    };
    // The fixed part is built afresh each time, so a mail carries exactly one signature.
    QString url = QStringLiteral("mailto:") + encoded(links.mail) + QLatin1Char('?');
    if (!links.mailCc.isEmpty())
        url += QStringLiteral("cc=") + encoded(links.mailCc) + QLatin1Char('&');
    const QString signature = QStringLiteral("------------------\r\n发送时间：") + sendTimeText(when);
    url += QStringLiteral("subject=") + encoded(mailSubject()) + QStringLiteral("&body=") +
           encoded(mailBody() + signature);
    return url;
}

} // namespace about
