/*
 * Holds the release history as one table and turns it into the two texts of a modal window. Both
 * texts choose their entries through publiee, which compares majeur.mineur only: the history keeps
 * all the entries that pass, the to-do text only the first. The order of the table therefore
 * decides both the order on screen and which release the to-do text speaks of. The functions
 * without arguments pass the version macros of the build to those that do the work, and the
 * constructor fills its two boxes from them once.
 */
#include "dialogs/Encore.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QStringList>
#include <QVBoxLayout>

namespace vorlan {

namespace {

// One release of the history, newest first. `resume` completes "la version
// X.Y.Z ..." in the first remark of the to-do list.
struct version_publiee {
    // The release's place in the order, as publiee compares it. There is no third number: a
    // program numbered 1.2.0 or 1.2.5 finds the same 1.2 entry.
    int majeur, mineur;
    // Shown as written, never read as a date: sorting rests on the position in the table.
    const char* date;
    // May stay null only while the entry is the release in progress, whose number comes from the
    // caller. Once the project moves on to a later minor number this field is read, and a null one
    // would give a heading with nothing after "version".
    const char* numero; // the release's own number; the current one reads the project's
    // Written without a final full stop, which the sentence in reste_a_faire_en adds. It is read
    // only when its entry is the newest one published.
    const char* resume;
    // One change per line, the last line ended by a newline too: historique_jusqu_a counts on it
    // to leave a blank line between releases.
    const char* changements;
};

// A new release goes at the top. The history is told in this order, and reste_a_faire_en stops at
// the first published entry, so an entry out of place would give the to-do text the wrong date and
// summary.
const version_publiee versions[] = {
    {1, 3, "4 janvier 2027", nullptr,
     "reçoit les ordres des joueurs par courrier, tient les échéances et les rappels, et n'envoie que ce qu'il a "
     "préparé, une seule fois",
     "Ordres reçus par courrier : les réponses des joueurs lues dans une boîte Maildir, vérifiées, répondues sur "
     "leur fil et rassemblées phase par phase (« Ordres reçus… », vorlan --relever --repondre) ; chaque message "
     "relevé et chaque réponse notés au journal ; le formulaire du courrier liste les phases des ordres joués ; "
     "les messages d'une adresse inconnue montrés à l'arbitre, jamais répondus\n"
     "Échéances et rappels : l'échéance du tour (« Échéance du tour… », vorlan --echeance), dite dans chaque "
     "lettre et notée au journal, un rappel aux seuls joueurs sans ordres valides, la règle des retardataires "
     "réglée dans « Joueurs… », l'aperçu de l'arbitre dans « Ordres du tour… », un minuteur systemd par partie "
     "(vorlan --rappels)\n"
     "Courrier envoyé une seule fois : seuls partent les messages préparés pour le présent, tels que préparés ; "
     "un envoi coupé par un arrêt brutal est signalé avant d'être refait ; une commande d'envoi qui ne répond "
     "plus est arrêtée, et « Interrompre » arrête l'envoi\n"
     "Ce que sait le pilote, rien de plus : l'animation, sa palette, les contacts et les décors du courrier ne "
     "disent rien de ce qu'il n'a pas vu, et le tour y est tel qu'il s'est fini\n"
     "Une partie reçue d'un autre n'écrit rien hors de son dossier : aucun lien symbolique suivi, les images lues "
     "dans le dossier seulement et bornées avant d'être décodées\n"
     "Journal plus solide : une ligne abîmée ne coûte que cette ligne ; les ordres et les joueurs bornés, chaque "
     "faute d'une ligne dite ; des ordres que le journal ne pourrait pas noter ne sont pas joués\n"
     "La fenêtre et la ligne de commande font le même travail, avec un seul journal ; une seconde fenêtre sur une "
     "partie tenue l'ouvre en lecture seule, sans rien écrire dans son dossier\n"
     "Courrier plus léger : les animations et les images de vue au plus près du meilleur compresseur sans perte\n"
     "Fin du tour : « Finir le tour » prépare, montre, envoie puis commence le tour suivant ; « Annuler le "
     "nouveau tour » ; un fichier d'ordres par tour, gardé avec son courrier\n"
     "Les positions dites par Vorlan arrondies au centième de pouce et au dixième de degré\n"
     "Les fichiers de vue d'une foule : 100 000 véhicules en quelques secondes\n"
     "Guide : « Préparer une partie », les ordres et le courrier en français\n"},
    {1, 2, "25 décembre 2026", "1.2.0",
     "joue les ordres des pilotes par phases, trouve les contacts, prépare le courrier des joueurs, "
     "joue sans fenêtre et ne perd rien",
     "Ordres du tour : le texte des ordres des pilotes vérifié, puis joué phase par phase (« Ordres du tour… », "
     "vorlan --ordres)\n"
     "Contacts : un véhicule qui en touche un autre, un décor ou un obstacle du plateau, en chemin comme à "
     "l'arrivée, est marqué et dit dans la barre de titre et dans le journal\n"
     "Courrier du tour : pour chaque joueur un message avec ce que voit son pilote, son image de vue et "
     "l'animation du tour (joueurs.txt, vorlan --courrier)\n"
     "Jouer sans fenêtre : la partie en cours ne dépend plus de la fenêtre ; --vues, --image, --ordres et "
     "--courrier jouent sur les positions que la fenêtre reprendrait\n"
     "Rien de perdu : une partie rouverte reprend où elle s'est arrêtée, « Reprendre à cet événement » dans le "
     "Journal, &Load demande avant de remplacer des positions changées\n"
     "Le journal se lit comme la table : un geste de la souris est un seul événement, un tir nomme le tireur et "
     "la cible, un départ au hasard dit ce qu'il a tiré, les noms prennent leur article (« Vue du Requin »)\n"
     "Disque plein : les lignes du journal attendent, la barre de titre dit combien\n"
     "Fenêtre : dossier, tour et zoom au bout de la barre de menus, « Ajuster à la fenêtre », taille et place "
     "retenues\n"
     "Partie de démonstration neuve à chaque fois ; guide de l'arbitre en français (« Guide de l'arbitre » du "
     "menu Help)\n"
     "Paquet Debian vérifié par lintian ; sa vérification ne retire jamais un Vorlan déjà installé\n"
     "Plus rapide à toute taille : les fichiers de vue de 2 000 véhicules en moins de 2 secondes, la rotation "
     "exacte des pièces, le grand plateau à x1 ; au zoom x20 la mémoire ne grandit plus avec les pièces "
     "hors de vue\n"},
    {1, 1, "22 décembre 2026", "1.1.0",
     "s'installe, tient le journal du tour et montre à chaque pilote ce qu'il voit",
     "Installation : lanceur dans le menu des applications, icône, page de manuel, paquet Debian\n"
     "Fenêtre d'accueil : le dossier d'une partie, une partie récente ou la partie de démonstration\n"
     "« Ouvrir une partie… » dans le menu File\n"
     "Ligne de commande : dossier de la partie, --vues, --image, --zoom, --echelle et --demo\n"
     "Journal du tour (journal.txt) : chaque mouvement, lancer de dés, tir, enregistrement et export\n"
     "« Nouveau tour » et fenêtre « Journal » : les événements d'un tour racontés en français, le plateau "
     "ramené à chacun d'eux\n"
     "Reprise des positions du journal après un arrêt brutal ou une sortie sans enregistrer\n"
     "Images de vue (vl_*.png) : le plateau ombré où le pilote ne voit pas, et les seuls véhicules qu'il voit\n"
     "Grands plateaux : dessin limité à la partie visible, travail réparti sur les cœurs du processeur\n"
     "Boîtes de dialogue standard en français\n"},
    {1, 0, "22 décembre 2026", "1.0.0", "couvre le tour de jeu complet d'un arbitre",
     "Lanceur de dés : de 1 à 20 dés, somme et historique des lancers\n"
     "Aide rapide des touches et de la souris, fenêtre des versions, boîte À propos\n"
     "Export de l'image du plateau dans img.bmp et impression en paysage\n"
     "Fichiers de vue : pour chaque véhicule, la liste des véhicules qu'il voit\n"
     "Mesure des distances dans la barre de titre\n"
     "Lignes de tir tracées, confirmées et gardées dans tirs.txt ; affichage et effacement des tirs\n"
     "Sélection du véhicule le plus proche d'un clic\n"
     "Déplacement et pivot des véhicules et des décors en glissant la souris\n"
     "Manœuvres de base et prédéfinies suivant la difficulté de 1 à 6\n"
     "Manœuvres de danger : tonneaux, toupies, dérapages et décrochages\n"
     "Annuler et rétablir : jusqu'à 31 déplacements de chaque véhicule\n"
     "Raccourcis clavier pour toutes les manœuvres\n"
     "Vue du plateau : zoom de x1/2 à x20, défilement, grille en pouces\n"
     "Contours, images tournées et noms des véhicules et des décors\n"
     "Lecture de config.txt, de l'image du plateau, des véhicules et des décors\n"
     "Sauvegarde et rechargement des positions (cars_cur.txt, decors.txt)\n"},
};

// True when the entry is not later than majeur.mineur, the asked release itself included.
bool publiee(const version_publiee& v, int majeur, int mineur)
{
    // The minor number counts only when the major ones are equal. Asked for 1.2, the 1.3 entry
    // fails (3 <= 2 is false) while 1.2 and 1.0 pass; asked for 2.0, the 1.3 entry passes by its
    // major number alone.
    return v.majeur < majeur || (v.majeur == majeur && v.mineur <= mineur);
}

} // namespace

// Only supplies the build's own numbers; historique_jusqu_a reads no macro, so its result depends
// on its arguments and the table alone.
QString Encore::historique()
{
    return historique_jusqu_a(VORLAN_VERSION_MAJOR, VORLAN_VERSION_MINOR, QStringLiteral(VORLAN_VERSION));
}

// For 1, 2 and "1.2.4" the text starts with the December 25 entry headed "version 1.2.4", then
// 1.1.0 and 1.0.0 under their own numbers. Below 1.0 nothing passes and the text is empty.
QString Encore::historique_jusqu_a(int majeur, int mineur, const QString& numero)
{
    // A release that is not out yet is not told; the one in progress carries
    // the project's own number, so the window never lags behind a new one.
    QStringList blocs;
    // Entries too new come first, so they are stepped over and the walk goes on to the older ones.
    for (const version_publiee& v : versions) {
        if (!publiee(v, majeur, mineur))
            continue;
        // True for one entry at most. When the table has no entry for majeur.mineur, as with 1.4,
        // it is true for none: `numero` is then unused and the entries all need a number of their
        // own.
        const bool courante = v.majeur == majeur && v.mineur == mineur;
        // The caller's number wins even over an entry that has one: 1.2 asked as "1.2.4" is not
        // shown as 1.2.0. It also keeps the null number of the release in progress from being
        // read.
        const QString n = courante ? numero : QString::fromUtf8(v.numero);
        // The substitution applies to the heading alone, since the call binds before the +. The
        // changes are appended afterwards, so a percent sign in them would stay as written.
        blocs << QStringLiteral("%1 : version %2\n").arg(QString::fromUtf8(v.date), n) + QString::fromUtf8(v.changements);
    }
    // Each block already ends its last line, so the one newline added here shows as a blank line
    // between two releases, with none after the last.
    return blocs.join(QLatin1Char('\n'));
}

// Uses the same macros as historique, so both boxes of the window speak of the same release.
QString Encore::reste_a_faire()
{
    return reste_a_faire_en(VORLAN_VERSION_MAJOR, VORLAN_VERSION_MINOR, QStringLiteral(VORLAN_VERSION));
}

// Only the opening remark depends on the arguments; the list of wishes is the same for any release
// asked. For 1, 2 and "1.2.0" it opens with "25 décembre 2026 : la version 1.2.0 joue les ordres
// des pilotes par phases".
QString Encore::reste_a_faire_en(int majeur, int mineur, const QString& numero)
{
    // Both stay empty when no entry is published yet, and the remark then has gaps in their place.
    QString date, resume;
    for (const version_publiee& v : versions)
        if (publiee(v, majeur, mineur)) {
            date = QString::fromUtf8(v.date);
            resume = QString::fromUtf8(v.resume);
            // The first entry that passes is the newest. Without this stop the older ones would
            // overwrite it, and the remark would end with the date and summary of 1.0.
            break;
        }
    // The date fills both %1. The three values go in with one call, which does not search the
    // inserted text again, so a % followed by a digit in a summary would not be taken for a
    // marker.
    return QStringLiteral("%1 : la version %2 %3.\n"
                          "%1 : les souhaits ci-dessous ne sont pas encore commencés.\n"
                          "\n")
               .arg(date, numero, resume) +
           QStringLiteral(
               "Facultatif : touches du clavier configurables\n"
               "Facultatif : annuler et rétablir plusieurs véhicules d'un coup, hors d'une phase d'ordres\n"
               "Facultatif : historique d'annulation de plus de 32 positions par véhicule\n"
               "Facultatif : dés d'un autre nombre de faces que six\n"
               "Facultatif : exporter l'image du plateau dans d'autres formats que BMP\n"
               "Facultatif : aperçu avant impression\n"
               "Facultatif : plusieurs parties ouvertes à la fois\n"
               "Facultatif : interface dans d'autres langues que le français\n");
}

// The widgets are children of the dialog, which deletes them with itself; the pointers kept in the
// class own nothing.
Encore::Encore(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Encore"));
    setWindowTitle(QStringLiteral("Versions"));
    setModal(true);
    // At 15 twips to the pixel, 7560 / 15 = 504 and 7320 / 15 = 488. This is only the opening
    // size: the layout below follows when the window is resized.
    resize(504, 488); // 7560 x 7320 twips

    Label2 = new QLabel(QStringLiteral("Historique des modifications"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Text2 = new QPlainTextEdit(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text2->setPlainText(historique());

    Label1 = new QLabel(QStringLiteral("Reste à faire"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setPlainText(reste_a_faire());

    // Built on the dialog, the layout installs itself there and sets the place of the four
    // widgets, so none needs coordinates.
    auto* tout = new QVBoxLayout(this);
    tout->addWidget(Label2);
    // The stretch factors share the height left by the two labels about 3 to 2: of 400 pixels,
    // some 240 go to the history and 160 to the wishes.
    tout->addWidget(Text2, 3);
    tout->addWidget(Label1);
    tout->addWidget(Text1, 2);
}

} // namespace vorlan
