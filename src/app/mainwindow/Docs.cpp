// The document viewer: three lists of reference pages shown in the page view.
#include "app/mainwindow/MainForm.h"

#include <QFileInfo>
#include <QUrl>

namespace {
struct Kind {
    const char* caption;
    const char* folder;
    const char* prefix;
    practice::Tab tab;
};
const Kind kLaws{"交通法规", "HTML/", "", practice::Tab::Laws};
const Kind kSigns{"标志标线", "symbol/", "", practice::Tab::Signs};
const Kind kPractical{"术科要点", "HTML/", "fj", practice::Tab::Practical};

void showPage(QTextBrowser* view, const QString& path) {
    view->setProperty("page", path);
    if (!QFileInfo(path).isFile()) {
        view->setHtml(
            QStringLiteral("<div style='margin:40px; text-align:center; color:#555'>"
                           "<h3>找不到这一页资料</h3><p>%1</p>"
                           "<p>资料在临时文件夹里，可能已被删除（例如临时文件夹被清理）。请关闭本程序后重新启动；"
                           "如果仍然找不到，再重新安装程序。</p></div>")
                .arg(path.toHtmlEscaped()));
        return;
    }
    view->setSource(QUrl::fromLocalFile(path));
}

QString pagePath(const QString& workPath, const Kind& kind, const QComboBox* list) {
    return workPath + QLatin1String(kind.folder) + QLatin1String(kind.prefix) +
           QString::number(list->currentIndex() + 1) + QStringLiteral(".htm");
}
} // namespace

void MainForm::N11Click() {
    openDocuments(0);
}

void MainForm::N12Click() {
    openDocuments(1);
}

void MainForm::N14Click() {
    openDocuments(2);
}

void MainForm::openDocuments(int which) {
    const Kind& kind = which == 0 ? kLaws : which == 1 ? kSigns : kPractical;
    QComboBox* lists[] = {bskncmbx1, bskncmbx2, bskncmbx3};
    Timer1->stop();
    bskngrpbx1->setTitle(QString::fromUtf8(kind.caption));
    bsSkinPanel4->hide();
    bsSkinPanel2->hide();
    Test_Panel->hide();
    for (int i = 0; i < 3; ++i)
        lists[i]->setVisible(i == which);
    bskngrpbx1->show();
    bsSkinGroupBox1->hide();
    bsSkinTabControl1->setTabIndex(int(kind.tab));
    showPage(wb1, pagePath(Work_Path, kind, lists[which]));
}

void MainForm::bskncmbx1Change() {
    showPage(wb1, pagePath(Work_Path, kLaws, bskncmbx1));
}

void MainForm::bskncmbx2Change() {
    showPage(wb1, pagePath(Work_Path, kSigns, bskncmbx2));
}

void MainForm::bskncmbx3Change() {
    showPage(wb1, pagePath(Work_Path, kPractical, bskncmbx3));
}
