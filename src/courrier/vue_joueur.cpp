#include "courrier/vue_joueur.h"

#include "export/image_vue.h"
#include "files/champs.h"
#include "files/pieces.h"
#include "journal/lire_journal.h"
#include "journal/phrases.h"

#include <QBuffer>
#include <QImageWriter>

#include <algorithm>

namespace vorlan {

namespace {

// As the view file lists them: himself among them.
std::vector<int> liste_vue(const tour_vu& t, const vue_pilote& v)
{
    std::vector<int> liste;
    for (int g = 1; g <= t.fin.voitures.Count(); ++g)
        if (g == v.vehicule || std::find(v.vus_fin.begin(), v.vus_fin.end(), g) != v.vus_fin.end())
            liste.push_back(g);
    return liste;
}

QByteArray png(const QImage& image)
{
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    QImageWriter w(&tampon, "PNG");
    w.setQuality(70);
    return w.write(image) ? octets : QByteArray();
}

// The sentences of his own moves in the turn as the journal shows them (a
// mouse gesture told by its last step), and of his contacts: those he made,
// and those another vehicle made with him, told of him alone.
void ses_evenements(const journal_lu& journal, int obs, QChar sep, QStringList& manoeuvres, QStringList& contacts)
{
    if (journal.tours.empty())
        return;
    const tour_journal& t = journal.tours.back();
    for (int k = t.premier; k < t.fin; ++k) {
        const evenement& e = journal.evenements[size_t(k)];
        if (e.ecarte || !journal.montre(k))
            continue;
        if (const mouvement* m = e.mvt()) {
            if (m->piece.genre == genre_piece::voiture && m->piece.index == obs)
                manoeuvres << phrase(e, sep);
            continue;
        }
        const auto* c = std::get_if<contact_journal>(&e.donnees);
        if (!c)
            continue;
        if (c->piece.genre == genre_piece::voiture && c->piece.index == obs) {
            contacts << phrase(e, sep);
            continue;
        }
        for (const touche_journal& o : c->touches)
            if (o.genre == genre_touche::voiture && o.index == obs) {
                evenement seul = e;
                seul.donnees = contact_journal{c->piece, {o}};
                contacts << phrase(seul, sep);
                break;
            }
    }
}

} // namespace

QByteArray liste_pilote(const tour_vu& t, const vue_pilote& v, QChar separateur)
{
    QByteArray liste;
    for (int g : liste_vue(t, v))
        liste += vers_cp1252(ligne_voiture(t.fin.voitures.Item(g), separateur)) + "\r\n";
    return liste;
}

QByteArray image_pilote(const tour_vu& t, const vue_pilote& v, const QDate& date)
{
    options_vue ov;
    ov.image = t.e;
    ov.tour = t.tour;
    ov.date = date;
    ov.fils = 1;
    return png(image_vue(t.fin, t.fond, v.vehicule, liste_vue(t, v), ov));
}

contenu_lettre lettre_pilote(const tour_vu& t, const vue_pilote& v, const journal_lu& journal, const en_tete_lettre& qui,
                             QChar separateur)
{
    const voitures& fin = t.fin.voitures;
    const zepion& moi = fin.Item(v.vehicule);
    std::vector<int> par_distance = v.vus_fin;
    std::stable_sort(par_distance.begin(), par_distance.end(), [&](int a, int b) {
        return distance_bords(moi, fin.Item(a)) < distance_bords(moi, fin.Item(b));
    });
    contenu_lettre l;
    l.joueur = qui.joueur;
    l.vehicule = QString::fromStdString(moi.Notes());
    l.tour = t.tour;
    l.pose = texte_pose(moi, separateur);
    for (int g : par_distance)
        l.vus << texte_vu(moi, fin.Item(g), separateur);
    ses_evenements(journal, v.vehicule, separateur, l.manoeuvres, l.contacts);
    l.pieces << QStringLiteral("%1.png : ce que voit votre pilote à la fin du tour").arg(qui.nom)
             << QStringLiteral("%1.txt : les véhicules qu'il voit, au format des fichiers de vue").arg(qui.nom)
             << QStringLiteral("%1.gif : le tour tel que votre pilote l'a vu").arg(qui.nom);
    l.arbitre = qui.arbitre;
    return l;
}

} // namespace vorlan
