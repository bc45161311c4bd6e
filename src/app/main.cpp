#include "app/demo.h"
#include "app/ligne_commande.h"
#include "app/lot.h"
#include "app/map_widget.h"
#include "app/traductions.h"
#include "app/vorlan.h"
#include "dialogs/accueil.h"
#include "dialogs/dossiers_recents.h"
#include "game/chargement.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <optional>

namespace {

// With the start-up benchmark: the windows other than the main one that were
// painted before the board, by name, each as often as it was.
class fenetres_peintes : public QObject {
public:
    fenetres_peintes(const QWidget& principale) : principale_(principale) {}
    QStringList noms;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) {
            const auto* w = qobject_cast<const QWidget*>(o);
            if (w && w->isWindow() && w != &principale_)
                noms << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
        }
        return false;
    }

private:
    const QWidget& principale_;
};

// The start-up benchmark (bench/demarrage.py) gives its launch time
// (CLOCK_MONOTONIC, nanoseconds): the milliseconds from then to the end of
// the board's first paint are printed, with the windows painted before it,
// and the program quits.
void mesurer_demarrage(QApplication& app, vorlan::Vorlan& window, fenetres_peintes& avant_le_plateau,
                       long long depart)
{
    app.installEventFilter(&avant_le_plateau);
    QObject::connect(
        window.findChild<vorlan::map_widget*>(QStringLiteral("Map")), &vorlan::map_widget::peint, &app,
        [depart, &app, &avant_le_plateau] {
            const long long maintenant =
                std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
                    .count();
            app.removeEventFilter(&avant_le_plateau);
            std::printf("premier_affichage_ms %.3f\n", (maintenant - depart) / 1e6);
            std::printf("fenetres_peintes_avant %s\n", qPrintable(avant_le_plateau.noms.join(QLatin1Char(','))));
            std::fflush(stdout);
            QTimer::singleShot(0, &app, &QCoreApplication::quit);
        },
        Qt::SingleShotConnection);
}

// No game where the program starts (as from the applications menu): the
// welcome window offers to open one. The game it accepts was read to be
// accepted; the window takes it as read. False when the user quits.
bool accueillir(vorlan::Vorlan& window, const QString& ici, const vorlan::options& o, vorlan::dossiers_recents& recents)
{
    vorlan::jeu lu;
    vorlan::rapport_chargement rapport;
    auto verifier = [&](const QString& dossier) {
        if (!vorlan::est_un_jeu(dossier))
            return QStringLiteral("Ce dossier ne contient pas de partie : il n'y a pas de fichier config.txt.");
        const vorlan::resultat r =
            vorlan::charger_jeu(dossier, QStringLiteral("cars.txt"), QStringLiteral("decors.txt"), lu, &rapport);
        return r ? QString() : r.message;
    };
    vorlan::accueil bienvenue(ici, verifier, recents);
    bienvenue.proposer_demo(vorlan::preparer_demo);
    // A lone name that is neither a folder nor a file is a game folder typed
    // wrong, more likely than a vehicle file.
    if (o.voitures_nommees && o.fichier_decors == QStringLiteral("decors.txt") && !QFileInfo::exists(o.fichier_voitures))
        bienvenue.dire_introuvable(o.fichier_voitures);
    if (bienvenue.exec() != QDialog::Accepted)
        return false;
    window.ouvrir(std::move(lu), rapport);
    return true;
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
    if (vorlan::sans_fenetre(o))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The image decoder's English warnings say again what the loading tells
    // in French (a picture over the memory ceiling); QT_LOGGING_RULES can
    // still show them.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio.warning=false"));
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vorlan"));
    QApplication::setApplicationVersion(QStringLiteral(VORLAN_VERSION));
    // The desktop names the running window after the installed launcher.
    QGuiApplication::setDesktopFileName(QStringLiteral(VORLAN_ID));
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

    if (!o.ordres.isEmpty() || o.vues || o.image || o.courrier || o.relever || o.rappels || !o.echeance.isEmpty())
        return vorlan::rendre_compte(o, vorlan::executer_lot(o));

    vorlan::dossiers_recents recents;
    const QString ici = o.dossier.isEmpty() ? QDir::currentPath() : o.dossier;
    // A game named is read on a thread while the window is built.
    std::optional<vorlan::lecture_en_fond> lecture;
    if (vorlan::est_un_jeu(ici))
        lecture.emplace(o.dossier, o.fichier_voitures, o.fichier_decors);
    vorlan::Vorlan window;
    fenetres_peintes avant_le_plateau(window);
    if (const QByteArray depart = qgetenv("VORLAN_MESURE_DEMARRAGE"); !depart.isEmpty())
        mesurer_demarrage(app, window, avant_le_plateau, depart.toLongLong());
    // The size and place of the last run, before the game takes its x1 from
    // the window's width.
    window.retenir_la_place();
    if (!lecture) {
        if (!accueillir(window, ici, o, recents))
            return 1;
    } else {
        const vorlan::resultat r = window.ouvrir(*lecture, !o.voitures_nommees);
        if (!r) {
            std::cerr << "vorlan : " << r.message.toStdString() << std::endl;
            QMessageBox::critical(nullptr, QStringLiteral("Vorlan"), r.message);
            return 1;
        }
        // Written to the settings once the board has painted, off the way
        // to its first paint.
        QObject::connect(window.findChild<vorlan::map_widget*>(QStringLiteral("Map")), &vorlan::map_widget::peint,
                         &app, [&recents, ici] { recents.ajouter(ici); },
                         Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    }
    window.agrandir_pour_le_plateau();
    window.show();
    window.Resize();
    if (o.zoom)
        window.regler_zoom(*o.zoom * window.le_plateau().zoom_initial);
    return app.exec();
}
