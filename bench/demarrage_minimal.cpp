// The yardstick of the start-up benchmark (bench/demarrage.py): the least a
// Qt Widgets program does to show a board picture, a QLabel in a QScrollArea
// of the main window's size. With VORLAN_MESURE_DEMARRAGE set to the launch
// time (CLOCK_MONOTONIC, nanoseconds), it prints the milliseconds from then
// to the end of the picture's first paint and quits, as vorlan does.
#include <QApplication>
#include <QLabel>
#include <QPaintEvent>
#include <QPixmap>
#include <QScrollArea>
#include <QTimer>

#include <chrono>
#include <cstdio>

namespace {

class etiquette : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QLabel::paintEvent(e);
        if (peinte_)
            return;
        peinte_ = true;
        const QByteArray depart = qgetenv("VORLAN_MESURE_DEMARRAGE");
        if (depart.isEmpty())
            return;
        const long long maintenant = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                         std::chrono::steady_clock::now().time_since_epoch())
                                         .count();
        std::printf("premier_affichage_ms %.3f\n", (maintenant - depart.toLongLong()) / 1e6);
        std::fflush(stdout);
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }

private:
    bool peinte_ = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: demarrage_minimal IMAGE\n");
        return 2;
    }
    QScrollArea zone;
    auto* image = new etiquette;
    image->setPixmap(QPixmap(QString::fromLocal8Bit(argv[1])));
    zone.setWidget(image);
    zone.resize(801, 580);
    zone.show();
    return app.exec();
}
