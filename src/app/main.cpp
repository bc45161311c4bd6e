#include "app/vorlan.h"

#include <QApplication>
#include <QMessageBox>
#include <QStringList>

#include <iostream>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vorlan"));
    QApplication::setApplicationVersion(QStringLiteral(VORLAN_VERSION));

    // The command line: every argument joined with single blanks.
    const QString ligne = QApplication::arguments().mid(1).join(QLatin1Char(' '));

    vorlan::Vorlan window;
    const vorlan::resultat r = window.demarrer(ligne);
    if (!r) {
        std::cerr << "vorlan: " << r.message.toStdString() << std::endl;
        QMessageBox::critical(nullptr, QStringLiteral("Vorlan"), r.message);
        return 1;
    }
    window.show();
    window.Resize();
    return app.exec();
}
