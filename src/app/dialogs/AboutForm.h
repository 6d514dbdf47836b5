#pragma once
#include "app/dialogs/MainWindowDialog.h"
#include <QLabel>
#include <QPointer>

#include "app/AboutText.h"

class QPushButton;

// A link to the maker: underlined, hand cursor, highlighted under the pointer. A click first
// runs the handlers connected to clicked(), which set URL, and then opens URL.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit LinkLabel(QWidget* parent = nullptr);
    QString URL; // the address opened by the latest click, kept until the next one

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
};

// The About dialog: version line, links to the maker and a close button. Created once at
// start-up and hidden; shown without a modal loop, and while it is open the main window is
// disabled and shaded.
class AboutDialog : public MainWindowDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);
    ~AboutDialog() override;

    // Shows the dialog (or brings it forward when it is already open).
    void showAbout();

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

    // Designed controls.
    QLabel* img1;
    QLabel* bsknstdlbl1;
    LinkLabel* bsknlnklbl2;
    LinkLabel* bsknlnklbl1;
    LinkLabel* bsknlnklbl3;
    QPushButton* bsknbtn1;

private:
    void buildControls();

    about::Links m_links;
    QString m_version;
};
