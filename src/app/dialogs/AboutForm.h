#pragma once
#include "app/dialogs/MainWindowDialog.h"
#include <QLabel>
#include <QPointer>

#include "app/AboutText.h"
#include "skin/Widgets.h"

class QPushButton;

// The About dialog: version line, links to the maker and a close button. Created once at
// start-up and hidden; shown without a modal loop, and while it is open the main window is
// disabled and shaded.
class AboutDialog : public MainWindowDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);
    ~AboutDialog() override;

    // The addresses the links open; a link without an address is hidden. The build's by default.
    void setLinks(const about::Links& links);
    // The version shown at the next showing; the build's version by default.
    void setProgramVersion(const QString& version);

    // Handlers.
    void FormShow() override; // disable and shade the main window, set the version line
    void bsknbtn1Click();
    void bsknlnklbl1Click(); // home page
    void bsknlnklbl2Click(); // messaging contact
    void bsknlnklbl3Click(); // mail with the time of this click

    // Controls, each under the object name of its member.
    QLabel* img1;
    QLabel* bsknstdlbl1;
    // Links to the maker: underlined, hand cursor, highlighted under the pointer.
    ClickLabel* bsknlnklbl2;
    ClickLabel* bsknlnklbl1;
    ClickLabel* bsknlnklbl3;
    QPushButton* bsknbtn1;

private:
    void buildControls();
    void openLink(const QString& address);

    about::Links m_links;
    QString m_version;
};
