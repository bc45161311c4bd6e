#include "app/ligne_commande.h"
#include "app/traductions.h"
#include "app/vorlan.h"

#include <QApplication>
#include <QMessageBox>
#include <QStringList>

#include <iostream>

int main(int argc, char** argv)
{
    // Help, version and a bad line need no display: answered before Qt starts.
    const vorlan::options o = vorlan::analyser_ligne(vorlan::arguments_programme(argc, argv));
    if (o.terminer) {
        (o.code == 0 ? std::cout : std::cerr) << o.sortie.toStdString() << std::flush;
        return o.code;
    }
    if (vorlan::sans_fenetre(argc, argv))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vorlan"));
    QApplication::setApplicationVersion(QStringLiteral(VORLAN_VERSION));
    vorlan::installer_traductions(app);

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
