#pragma once
#include <QDateTime>
#include <QString>
#include <QStringView>

// The About dialog's texts and link addresses, kept apart from the widgets.
namespace about {

// The program's version as four numbers without leading zeros ("1.4.5.24"). A version with
// fewer parts is filled up with zeros; an empty or malformed one gives "0.0.0.0".
QString versionString(QStringView version);
// 当前版本为：Ver1.4.5.24
QString versionLine(QStringView version);

// The maker's addresses; an empty address leaves its link out.
struct Links {
    QString homePage;  // web address
    QString imService; // name of the messaging service
    QString imNumber;  // the maker's contact number with that service
    QString imAddress; // web address opening a conversation with the maker
    QString mail;      // the maker's mail address
    QString mailCc;    // a second address put on copy (optional)

    static Links fromBuild(); // the addresses this build was configured with
};

QString homePageText(const Links& links); // 网址：…
QString imText(const Links& links);       // service：number
QString mailText(const Links& links);     // E-mail：…

// The prepared mail, as written (line breaks are "\r\n").
QString mailSubject();
QString mailBody();
// The signature line's time: 2008年3月5日 星期三 9时7分3秒
QString sendTimeText(const QDateTime& when);
// mailto: with the subject and the body signed with the given time, percent-encoded (UTF-8).
// Empty when there is no mail address.
QString mailUrl(const Links& links, const QDateTime& when);

} // namespace about
