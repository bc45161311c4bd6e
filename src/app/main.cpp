#include "app/vorlan.h"

#include <QApplication>
#include <QMessageBox>
#include <QStringList>

#include <iostream>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vorlan"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.0"));

    // The command line: every argument joined with single blanks.
    const QString ligne = QApplication::arguments().mid(1).join(QLatin1Char(' '));

    vorlan::Vorlan window;
    QString erreur;
    if (!window.demarrer(ligne, &erreur)) {
        std::cerr << "vorlan: " << erreur.toStdString() << std::endl;
        QMessageBox::critical(nullptr, QStringLiteral("Vorlan"), erreur);
        return 1;
    }
    window.show();
    window.Resize();
    return app.exec();
}
