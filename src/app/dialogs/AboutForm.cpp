#include "app/dialogs/AboutForm.h"

#include "BuildConfig.h"
#include "app/Objects.h"
#include "app/Platform.h"
#include "skin/ErrorDisplay.h"
#include "skin/Skin.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QWindow>
#include <algorithm>

namespace {

constexpr int kClientWidth = 558;
constexpr int kClientHeight = 206;
constexpr QSize kPictureSize(558, 207);
constexpr int kLinkRightEdge = 468; // links stop short of the close button

// The semi-transparent shading laid over the main window while the dialog is open.

} // namespace

AboutDialog::AboutDialog(QWidget* parent)
    : MainWindowDialog(QStringLiteral("AboutFormShade"), parent), m_links(about::Links::fromBuild()),
      m_version(QString::fromUtf8(buildconfig::kVersion)) {
    initSkinResources();
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("关于我们"));
    // One caption button: close.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    buildControls();
    setLinks(m_links);
}

AboutDialog::~AboutDialog() = default;

void AboutDialog::buildControls() {
    setFixedSize(kClientWidth, kClientHeight);
    setStyleSheet(QStringLiteral("ClickLabel { color: #1f6f8b; text-decoration: underline; background: transparent; }"
                                 "ClickLabel:hover { color: #e8952a; }"
                                 "QLabel#bsknstdlbl1 { background: transparent; }"));

    img1 = new QLabel(this);
    img1->setObjectName(QStringLiteral("img1"));
    img1->setGeometry(QRect(QPoint(0, 0), kPictureSize));

    bsknstdlbl1 = new QLabel(this);
    bsknstdlbl1->setObjectName(QStringLiteral("bsknstdlbl1"));
    bsknstdlbl1->setGeometry(40, 168, 193, 13);
    bsknstdlbl1->setFixedSize(193, 13); // a long version must not move the layout

    const auto link = [this](const char* name, int x, int y, int w, int h) {
        auto* l = new ClickLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setCursor(Qt::PointingHandCursor);
        l->setTextFormat(Qt::PlainText);
        l->setGeometry(x, y, w, h);
        return l;
    };
    bsknlnklbl2 = link("bsknlnklbl2", 300, 124, 97, 17);
    bsknlnklbl1 = link("bsknlnklbl1", 284, 148, 129, 17);
    bsknlnklbl3 = link("bsknlnklbl3", 272, 172, 153, 17);
    connect(bsknlnklbl1, &ClickLabel::clicked, this, [this] { guarded([this] { bsknlnklbl1Click(); }); });
    connect(bsknlnklbl2, &ClickLabel::clicked, this, [this] { guarded([this] { bsknlnklbl2Click(); }); });
    connect(bsknlnklbl3, &ClickLabel::clicked, this, [this] { guarded([this] { bsknlnklbl3Click(); }); });

    bsknbtn1 = new QPushButton(QStringLiteral("关闭"), this);
    bsknbtn1->setObjectName(QStringLiteral("bsknbtn1"));
    bsknbtn1->setGeometry(472, 144, 57, 49);
    bsknbtn1->setAutoDefault(false);
    connect(bsknbtn1, &QPushButton::clicked, this, [this] { guarded([this] { bsknbtn1Click(); }); });
}

void AboutDialog::setLinks(const about::Links& links) {
    m_links = links;
    const auto set = [](ClickLabel* l, const QString& text, bool shown, int plannedWidth) {
        // A longer address widens the link as far as the close button allows; beyond that it is
        // shortened with an ellipsis, and the tip shows it whole.
        l->ensurePolished();
        const int room = std::max(plannedWidth, kLinkRightEdge - l->x());
        const int needed = l->fontMetrics().horizontalAdvance(text) + 2 * l->margin() + 2 * l->frameWidth();
        l->resize(std::clamp(needed, plannedWidth, room), l->height());
        l->setText(needed <= room ? text
                                  : l->fontMetrics().elidedText(text, Qt::ElideRight, l->contentsRect().width()));
        l->setToolTip(text);
        l->setVisible(shown);
    };
    set(bsknlnklbl1, about::homePageText(links), !links.homePage.isEmpty(), 129);
    set(bsknlnklbl2, about::imText(links), !links.imAddress.isEmpty(), 97);
    set(bsknlnklbl3, about::mailText(links), !links.mail.isEmpty(), 153);
}

void AboutDialog::setProgramVersion(const QString& version) {
    m_version = version;
}

// ---- showing and closing

void AboutDialog::FormShow() {
    // The background is read when the dialog is first opened, not with the program's start.
    if (img1->pixmap().isNull())
        img1->setPixmap(aboutBackground(qApp ? qApp->devicePixelRatio() : 1.0));
    bsknstdlbl1->setText(about::versionLine(m_version));
    MainWindowDialog::FormShow();
}

// ---- controls

void AboutDialog::bsknbtn1Click() {
    close();
}

void AboutDialog::bsknlnklbl1Click() {
    openLink(m_links.homePage);
}

void AboutDialog::bsknlnklbl2Click() {
    openLink(m_links.imAddress);
}

void AboutDialog::bsknlnklbl3Click() {
    openLink(about::mailUrl(m_links, platform().now()));
}

void AboutDialog::openLink(const QString& address) {
    // The browser or mail program is left to itself: nothing waits for it or reports on it.
    if (!address.isEmpty())
        platform().openUrl(address);
}
