#include "app/demo.h"
#include "app/ligne_commande.h"
#include "app/lot.h"
#include "app/traductions.h"
#include "app/vorlan.h"
#include "dialogs/accueil.h"
#include "dialogs/dossiers_recents.h"
#include "game/chargement.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>

#include <iostream>

namespace {

// Empty when the folder holds a game Vorlan can open, otherwise why not.
QString verifier_partie(const QString& dossier)
{
    if (!QFileInfo(QDir(dossier).filePath(QStringLiteral("config.txt"))).isFile())
        return QStringLiteral("Ce dossier ne contient pas de partie : il n'y a pas de fichier config.txt.");
    vorlan::jeu essai;
    const vorlan::resultat r = vorlan::charger_jeu(dossier, QStringLiteral("cars.txt"),
                                                   QStringLiteral("decors.txt"), essai);
    return r ? QString() : r.message;
}

} // namespace

int main(int argc, char** argv)
{
    // Help, version and a bad line need no display: answered before Qt starts.
    vorlan::options o = vorlan::analyser_ligne(vorlan::arguments_programme(argc, argv));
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

    if (o.demo) {
        const QString copie = vorlan::dossier_copie_demo();
        const vorlan::resultat r = vorlan::copier_demo(vorlan::dossier_demo(), copie);
        if (!r) {
            std::cerr << "vorlan : " << r.message.toStdString() << std::endl;
            if (!o.vues && !o.image)
                QMessageBox::critical(nullptr, QStringLiteral("Vorlan"), r.message);
            return 1;
        }
        o.dossier = copie;
    }

    if (o.vues || o.image) {
        QStringList ecrits;
        QString erreur;
        const int code = vorlan::executer_lot(o, ecrits, erreur);
        for (const QString& f : ecrits)
            std::cout << QDir::toNativeSeparators(f).toStdString() << '\n';
        std::cout << std::flush;
        if (code != 0)
            std::cerr << "vorlan : " << erreur.toStdString() << std::endl;
        return code;
    }

    // No game where the program starts (as from the applications menu): the
    // welcome window offers to open one.
    vorlan::dossiers_recents recents;
    const QString ici = o.dossier.isEmpty() ? QDir::currentPath() : o.dossier;
    if (!QFileInfo(QDir(ici).filePath(QStringLiteral("config.txt"))).isFile()) {
        vorlan::accueil bienvenue(ici, verifier_partie, recents);
        bienvenue.proposer_demo([](QString& erreur) {
            const QString copie = vorlan::dossier_copie_demo();
            const vorlan::resultat r = vorlan::copier_demo(vorlan::dossier_demo(), copie);
            if (!r) {
                erreur = r.message;
                return QString();
            }
            return copie;
        });
        if (bienvenue.exec() != QDialog::Accepted)
            return 1;
        o.dossier = bienvenue.dossier();
        o.fichier_voitures = QStringLiteral("cars.txt");
        o.fichier_decors = QStringLiteral("decors.txt");
    }

    vorlan::Vorlan window;
    const vorlan::resultat r = window.ouvrir(o.dossier, o.fichier_voitures, o.fichier_decors);
    if (!r) {
        std::cerr << "vorlan : " << r.message.toStdString() << std::endl;
        QMessageBox::critical(nullptr, QStringLiteral("Vorlan"), r.message);
        return 1;
    }
    recents.ajouter(o.dossier.isEmpty() ? QDir::currentPath() : o.dossier);
    window.show();
    window.Resize();
    if (o.zoom)
        window.set_zoom(*o.zoom * window.board().zoom_initial);
    return app.exec();
}
