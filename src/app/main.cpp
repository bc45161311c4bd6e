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
#include <QLoggingCategory>
#include <QMessageBox>
#include <QStringList>

#include <iostream>

int main(int argc, char** argv)
{
    // Help, version and a bad line need no display: answered before Qt starts.
    vorlan::options o = vorlan::analyser_ligne(vorlan::arguments_programme(argc, argv));
    if (o.terminer) {
        (o.code == 0 ? std::cout : std::cerr) << o.sortie.toStdString() << std::flush;
        return o.code;
    }
    if (vorlan::sans_fenetre(o))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The image decoder's English warnings say again what the loading tells
    // in French (a picture over the memory ceiling); QT_LOGGING_RULES can
    // still show them.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio.warning=false"));
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vorlan"));
    QApplication::setApplicationVersion(QStringLiteral(VORLAN_VERSION));
    vorlan::installer_traductions_ou_avertir(app);
    // Every window of the program, the welcome window first, carries its icon.
    QApplication::setWindowIcon(vorlan::icone_vorlan());

    if (o.demo) {
        const vorlan::resultat_de<QString> r = vorlan::preparer_demo();
        if (!r) {
            std::cerr << "vorlan : " << r.message.toStdString() << std::endl;
            if (!vorlan::sans_fenetre(o))
                QMessageBox::critical(nullptr, QStringLiteral("Vorlan"), r.message);
            return 1;
        }
        o.dossier = r.valeur;
    }

    if (!o.ordres.isEmpty() || o.vues || o.image || o.courrier || o.relever)
        return vorlan::rendre_compte(o, vorlan::executer_lot(o));

    // No game where the program starts (as from the applications menu): the
    // welcome window offers to open one. The game it accepts was read to be
    // accepted; the window takes it as read.
    vorlan::dossiers_recents recents;
    const QString ici = o.dossier.isEmpty() ? QDir::currentPath() : o.dossier;
    vorlan::Vorlan window;
    // The size and place of the last run, before the game takes its x1 from
    // the window's width.
    window.retenir_la_place();
    if (!vorlan::est_un_jeu(ici)) {
        vorlan::jeu lu;
        vorlan::rapport_chargement rapport;
        auto verifier = [&](const QString& dossier) {
            if (!vorlan::est_un_jeu(dossier))
                return QStringLiteral("Ce dossier ne contient pas de partie : il n'y a pas de fichier config.txt.");
            const vorlan::resultat r = vorlan::charger_jeu(dossier, QStringLiteral("cars.txt"),
                                                           QStringLiteral("decors.txt"), lu, &rapport);
            return r ? QString() : r.message;
        };
        vorlan::accueil bienvenue(ici, verifier, recents);
        bienvenue.proposer_demo(vorlan::preparer_demo);
        if (bienvenue.exec() != QDialog::Accepted)
            return 1;
        window.ouvrir(std::move(lu), rapport);
    } else {
        const vorlan::resultat r = window.ouvrir(o.dossier, o.fichier_voitures, o.fichier_decors, !o.voitures_nommees);
        if (!r) {
            std::cerr << "vorlan : " << r.message.toStdString() << std::endl;
            QMessageBox::critical(nullptr, QStringLiteral("Vorlan"), r.message);
            return 1;
        }
        recents.ajouter(ici);
    }
    window.agrandir_pour_le_plateau();
    window.show();
    window.Resize();
    if (o.zoom)
        window.regler_zoom(*o.zoom * window.le_plateau().zoom_initial);
    return app.exec();
}
