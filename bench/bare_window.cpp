// The floor for start-up: a plain Qt window holding a given number of widgets, one of them
// showing the first question of the bank, with no style sheet, no skin and no data.
// bench_process starts it as a process beside the program.
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>

#include <algorithm>
#include <cstdlib>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int widgets = argc > 1 ? std::max(3, std::atoi(argv[1])) : 237;
    QMainWindow window;
    auto* central = new QWidget;
    auto* grid = new QGridLayout(central);
    // The first question of the bank with its options, as the program shows it.
    const QString texts[] = {QStringLiteral("新购的机动车还没有办理注册登记，需要临时开上道路的，车主应当取得什么？"),
                             QStringLiteral("A. 机动车登记证书"), QStringLiteral("B. 机动车检验合格标志"),
                             QStringLiteral("C. 临时通行牌证"), QStringLiteral("D. 车辆购置税完税证明")};
    for (int i = 0; i < 5; ++i) {
        auto* label = new QLabel(texts[i]);
        label->setWordWrap(true);
        grid->addWidget(label, i, 0, 1, 12);
    }
    // The window and its central widget are two and the texts five; the rest alternate buttons and labels.
    for (int i = 7; i < widgets; ++i) {
        QWidget* w = i % 2 ? static_cast<QWidget*>(new QPushButton(QString::number(i)))
                           : static_cast<QWidget*>(new QLabel(QStringLiteral("第%1题").arg(i)));
        grid->addWidget(w, 5 + i / 12, i % 12);
    }
    window.setCentralWidget(central);
    window.setWindowTitle(QStringLiteral("青岚"));
    window.resize(736, 530);
    window.show();
    return app.exec();
}
