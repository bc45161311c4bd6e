#include "courrier/courrier_tour.h"

#include "files/dossier_sur.h"

#include "courrier/animation.h"
#include "courrier/code_sujet.h"
#include "courrier/manifeste.h"
#include "courrier/message.h"
#include "courrier/tour_vu.h"
#include "courrier/vue_joueur.h"
#include "files/fichier_texte.h"
#include "journal/curseur_replay.h"
#include "journal/lire_journal.h"
#include "view/parallele.h"

#include <QCryptographicHash>
#include <QDir>
#include <QUuid>
#include <QSet>

#include <algorithm>

namespace vorlan {

namespace {

// What is made for one player, before it is written.
struct fichiers_joueur {
    QByteArray gif, image, liste;
    QString texte;
};

// Why nothing can be prepared, the referee's address and the players
// being what they are; empty when the mail can be made.
QString refus_courrier(const jeu& j, const std::vector<joueur>& joueurs, const options_courrier& o)
{
    if (!adresse_valide(o.arbitre.adresse.toStdString())) {
        // Where to set it: the window, or the environment of a batch run.
        return o.arbitre.adresse.isEmpty()
                   ? QStringLiteral("L'adresse de l'arbitre n'est pas réglée : le courrier n'a pas été écrit. "
                                    "Réglez-la dans la fenêtre « Joueurs… » (ou, sans fenêtre, par "
                                    "VORLAN_EXPEDITEUR).")
                   : QStringLiteral("L'adresse de l'arbitre, « %1 », n'a pas la forme d'une adresse "
                                    "électronique : le courrier n'a pas été écrit. Corrigez-la dans la "
                                    "fenêtre « Joueurs… » (ou, sans fenêtre, par VORLAN_EXPEDITEUR).")
                         .arg(o.arbitre.adresse);
    }
    if (joueurs.empty())
        return QStringLiteral("Aucun joueur n'est inscrit dans « %1 ».").arg(fichier_joueurs(j.dossier));
    return {};
}

// The vehicles of `fin` named `nom`, 1-based.
std::vector<int> vehicules_nommes(const jeu& fin, const std::string& nom)
{
    std::vector<int> r;
    for (int i = 1; i <= fin.voitures.Count(); ++i)
        if (fin.voitures.Item(i).Notes() == nom)
            r.push_back(i);
    return r;
}

// A file name no other player's files take: his vehicle's made safe, then
// "-2", "-3"... when another vehicle's name makes the same.
QString nom_libre(const std::string& vehicule, QSet<QString>& pris)
{
    const QString base = nom_fichier_sur(vehicule);
    QString nom = base;
    for (int n = 2; pris.contains(nom); ++n)
        nom = QStringLiteral("%1-%2").arg(base).arg(n);
    pris.insert(nom);
    return nom;
}

// Why player `qui` gets no mail: no vehicle of his vehicle's name, or more
// than one (who would see whose view?), another player of the same vehicle,
// or a fault of his line; empty when he gets it.
QString refus_joueur(const std::vector<joueur>& joueurs, const joueur& qui, const std::vector<int>& siens)
{
    const QString nom = QString::fromStdString(qui.nom), vehicule = QString::fromStdString(qui.vehicule);
    if (siens.empty())
        return QStringLiteral("%1 : la partie n'a pas de véhicule « %2 ».").arg(nom, vehicule);
    if (siens.size() > 1) {
        QStringList numeros;
        for (int i : siens)
            numeros << QString::number(i);
        return QStringLiteral("%1 : la partie a %2 véhicules nommés « %3 » (les véhicules %4) ; renommez-les pour "
                              "que chaque joueur reçoive la vue du sien.")
            .arg(nom)
            .arg(siens.size())
            .arg(vehicule, numeros.join(QStringLiteral(", ")));
    }
    QStringList autres;
    for (const joueur& j : joueurs)
        if (j.vehicule == qui.vehicule && &j != &qui)
            autres << QString::fromStdString(j.nom);
    if (!autres.isEmpty())
        return QStringLiteral("%1 : le véhicule « %2 » est aussi celui de %3 ; un véhicule n'a qu'un joueur.")
            .arg(nom, vehicule, autres.join(QStringLiteral(", ")));
    if (const QString defaut = defaut_joueur(qui); !defaut.isEmpty())
        return QStringLiteral("%1 : %2.").arg(nom, defaut);
    return {};
}

// Each player's vehicle, and his files' name, unique in the folder.
std::vector<courrier_joueur> courriers(const jeu& fin, const std::vector<joueur>& joueurs)
{
    std::vector<courrier_joueur> r;
    QSet<QString> pris;
    for (const joueur& qui : joueurs) {
        courrier_joueur c;
        c.qui = qui;
        const std::vector<int> siens = vehicules_nommes(fin, qui.vehicule);
        c.vehicule = siens.empty() ? 0 : siens.front();
        c.nom = nom_libre(qui.vehicule, pris);
        c.erreur = refus_joueur(joueurs, qui, siens);
        r.push_back(std::move(c));
    }
    return r;
}

// One player's animation, view picture and list, and letter.
fichiers_joueur faire_fichiers(const tour_vu& t, const journal_lu& journal, const options_courrier& o,
                               courrier_joueur& c)
{
    fichiers_joueur f;
    const vue_pilote v = voir_tour(t, c.vehicule);
    for (size_t n : v.images)
        c.vus_images.push_back(v.vus[n]);
    f.gif = animation_pilote(t, v, journal);
    if (f.gif.isEmpty()) {
        c.erreur = QStringLiteral("%1 : l'animation n'a pas pu être faite.").arg(QString::fromStdString(c.qui.nom));
        return f;
    }
    c.vus = v.vus_fin;
    f.liste = liste_pilote(t, v, o.separateur);
    f.image = image_pilote(t, v, o.date.date());
    if (f.image.isEmpty()) {
        c.erreur = QStringLiteral("%1 : l'image de vue n'a pas pu être faite.").arg(QString::fromStdString(c.qui.nom));
        return f;
    }
    const en_tete_lettre qui{QString::fromStdString(c.qui.nom), c.nom,
                             o.arbitre.nom.isEmpty() ? o.arbitre.adresse : o.arbitre.nom};
    contenu_lettre l = lettre_pilote(t, v, journal, qui, o.separateur);
    if (o.phases > 0)
        l.phases = o.phases;
    l.echeance = o.echeance;
    if (const auto r = o.retards.find(c.qui.vehicule); r != o.retards.end())
        l.retard = r->second;
    f.texte = texte_lettre(l);
    return f;
}

// A file written into the new folder, by its name and its SHA-256 (hex),
// kept for SHA256SUMS once the bytes are gone.
struct fichier_ecrit {
    QString nom;
    QByteArray somme;
};

// Writes `octets` as `nom` into the new folder `dossier` by the link-safe
// writer, noting its sum in `ecrits`.
resultat ecrire_un(const QString& racine, const QString& dossier, const QString& nom, const QByteArray& octets,
                   std::vector<fichier_ecrit>& ecrits)
{
    const resultat w = ecrire_octets_dans(racine, QDir(dossier).filePath(nom), octets);
    if (w)
        ecrits.push_back({nom, QCryptographicHash::hash(octets, QCryptographicHash::Sha256).toHex()});
    return w;
}

// His message and its attachments, written into the new folder as soon as
// they are made, so that no player's files wait for the others'; his
// message's entry of the manifest in `m`.
resultat ecrire_message(const courrier_joueur& c, const fichiers_joueur& f, int tour, const options_courrier& o,
                        const QByteArray& secret, const QString& racine, const QString& dossier,
                        message_manifeste& m, std::vector<fichier_ecrit>& ecrits)
{
    lettre l;
    l.de = o.arbitre;
    l.a = {QString::fromStdString(c.qui.nom), QString::fromStdString(c.qui.adresse)};
    const QString vehicule = QString::fromStdString(c.qui.vehicule);
    // The code lets a player write a new message that is still known as his.
    l.sujet = QStringLiteral("Tour %1 \u2014 %2 [%3]").arg(tour).arg(vehicule, code_sujet(secret, tour, vehicule));
    // Made here rather than by the composer, so that the manifest keeps it
    // and a reply naming it is known as this player's.
    l.message_id = QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + '@' + domaine_adresse(o.arbitre.adresse);
    l.texte = f.texte;
    l.date = o.date;
    l.pieces = {{c.nom + QStringLiteral(".png"), "image/png", f.image},
                {c.nom + QStringLiteral(".txt"), "text/plain; charset=windows-1252", f.liste},
                {c.nom + QStringLiteral(".gif"), "image/gif", f.gif}};
    const QString eml = c.nom + QStringLiteral(".eml");
    if (const resultat w = ecrire_un(racine, dossier, eml, composer_message(l), ecrits); !w)
        return w;
    m = {eml, ecrits.back().somme, vehicule, l.a.nom, l.a.adresse, l.message_id};
    for (const piece_jointe& p : l.pieces)
        if (const resultat w = ecrire_un(racine, dossier, p.nom, p.octets, ecrits); !w)
            return w;
    return resultat::succes();
}

} // namespace

resultat poser_fin_du_journal(const journal_lu& journal, jeu& j)
{
    etat_pieces etat;
    for (const evenement& e : journal.evenements)
        appliquer_evenement(e, etat);
    if ((!etat.voitures.empty() || !etat.decors.empty()) && !poser(etat, j.voitures, j.decors))
        return resultat::echec(message_pieces(etat.voitures.size(), etat.decors.size(), j));
    return resultat::succes();
}

QString dossier_courrier(const QString& dossier_jeu, int tour)
{
    const QString relatif = QStringLiteral("courrier/tour-%1").arg(tour);
    return dossier_jeu.isEmpty() ? relatif : QDir(dossier_jeu).filePath(relatif);
}

resultat_courrier preparer_courrier(const jeu& j, const journal_lu& journal, const std::vector<joueur>& joueurs,
                                    const options_courrier& o)
{
    resultat_courrier res;
    if (const QString refus = refus_courrier(j, joueurs, o); !refus.isEmpty()) {
        res.erreurs << refus;
        return res;
    }
    tour_vu t;
    if (const resultat r = construire_tour(j, journal, t); !r) {
        res.erreurs << r.message;
        return res;
    }
    res.tour = t.tour;
    res.images = static_cast<int>(t.instants.size());
    res.dossier = dossier_courrier(j.dossier, res.tour);
    res.joueurs = courriers(t.fin, joueurs);

    QByteArray secret;
    if (const resultat r = secret_courrier(j.dossier, secret, true); !r) {
        res.erreurs << r.message;
        return res;
    }
    // Every file in a new folder beside the old one, SHA256SUMS last, then
    // the new folder in the old one's place at once. Nothing is written,
    // moved or removed through a link: `racine` is the game folder, from
    // which every path is walked.
    const QString racine = j.dossier.isEmpty() ? QDir::currentPath() : j.dossier;
    dossier_temporaire_sur nouveau(racine, QFileInfo(res.dossier).path(), QStringLiteral(".tour-%1-").arg(res.tour));
    if (!nouveau.valide()) {
        res.erreurs << nouveau.erreur();
        return res;
    }

    // One player a task; each writes his files as they are made.
    struct fait_joueur {
        message_manifeste message;
        std::vector<fichier_ecrit> ecrits;
        QString echec_ecriture;
        bool ecrit = false;
    };
    std::vector<fait_joueur> faits(res.joueurs.size());
    en_parallele(static_cast<int>(res.joueurs.size()), o.fils, [&](int k) {
        courrier_joueur& c = res.joueurs[size_t(k)];
        if (c.vehicule == 0 || !c.erreur.isEmpty())
            return;
        const fichiers_joueur f = faire_fichiers(t, journal, o, c);
        fait_joueur& r = faits[size_t(k)];
        if (c.erreur.isEmpty()) {
            const resultat w = ecrire_message(c, f, res.tour, o, secret, racine, nouveau.chemin(), r.message, r.ecrits);
            r.ecrit = w.ok;
            r.echec_ecriture = w.message;
        }
    });

    manifeste m = manifeste_du_journal(journal);
    std::vector<fichier_ecrit> ecrits;
    QString echec;
    for (size_t k = 0; k < res.joueurs.size(); ++k) {
        if (!res.joueurs[k].erreur.isEmpty()) {
            res.erreurs << res.joueurs[k].erreur;
            continue;
        }
        if (!faits[k].echec_ecriture.isEmpty() && echec.isEmpty())
            echec = faits[k].echec_ecriture;
        if (faits[k].ecrit)
            m.messages.push_back(faits[k].message);
        ecrits.insert(ecrits.end(), faits[k].ecrits.begin(), faits[k].ecrits.end());
    }
    if (echec.isEmpty() && !o.ordres.isEmpty())
        echec = ecrire_un(racine, nouveau.chemin(), QStringLiteral("ordres.txt"), o.ordres, ecrits).message;
    if (echec.isEmpty())
        echec = ecrire_un(racine, nouveau.chemin(), QFileInfo(fichier_manifeste(res.dossier)).fileName(),
                          ecrire_manifeste(m), ecrits)
                    .message;
    if (!echec.isEmpty()) {
        res.erreurs << echec;
        return res;
    }
    // The sums in the order of the names, as the folder lists them.
    std::sort(ecrits.begin(), ecrits.end(), [](const fichier_ecrit& a, const fichier_ecrit& b) { return a.nom < b.nom; });
    QByteArray sommes;
    for (const fichier_ecrit& f : ecrits) {
        res.fichiers << f.nom;
        sommes += f.somme + "  " + f.nom.toUtf8() + '\n';
    }
    const resultat w = ecrire_octets_dans(racine, QDir(nouveau.chemin()).filePath(QStringLiteral("SHA256SUMS")), sommes);
    if (!w) {
        res.erreurs << w.message;
        res.fichiers.clear();
        return res;
    }
    res.fichiers << QStringLiteral("SHA256SUMS");
    const resultat en_place = remplacer_dossier_sur(racine, nouveau.chemin(), res.dossier);
    if (!en_place) {
        res.erreurs << en_place.message;
        res.fichiers.clear();
        return res;
    }
    nouveau.garder();
    return res;
}

} // namespace vorlan
