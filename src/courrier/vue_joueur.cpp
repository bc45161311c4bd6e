#include "courrier/vue_joueur.h"

#include "export/image_vue.h"
#include "files/champs.h"
#include "files/pieces.h"
#include "journal/lire_journal.h"
#include "journal/phrases.h"
#include "journal/table_evenements.h"

#include <QFileInfo>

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

// A contact as his driver knew it: the journal's sentence when he sees
// every vehicle in it; otherwise each vehicle he did not see then told
// without its name.
QString contact_vu(const evenement& e, const contact_journal& c, const std::vector<int>& vus, int obs, QChar sep)
{
    const auto cache = [&](genre_piece g, int i) {
        return g == genre_piece::voiture && i != obs && std::find(vus.begin(), vus.end(), i) == vus.end();
    };
    const QString inconnu = QStringLiteral("un véhicule qu'il ne voit pas");
    bool tout_vu = !cache(c.piece.genre, c.piece.index);
    QStringList noms;
    for (const touche_journal& o : c.touches) {
        const genre_piece g = o.genre == genre_touche::voiture ? genre_piece::voiture : genre_piece::decor;
        if (o.genre == genre_touche::bord) {
            noms << QStringLiteral("un obstacle du plateau");
        } else if (!cache(g, o.index)) {
            noms << texte_qui({g, o.index, o.nom, {}});
        } else {
            tout_vu = false;
            if (!noms.contains(inconnu))
                noms << inconnu;
        }
    }
    if (tout_vu)
        return phrase(e, sep);
    QString liste = noms.value(0);
    for (qsizetype k = 1; k < noms.size(); ++k)
        liste += (k + 1 == noms.size() ? QStringLiteral(" et ") : QStringLiteral(", ")) + noms[k];
    const QString qui = cache(c.piece.genre, c.piece.index) ? inconnu : texte_qui(c.piece);
    return heure(e.quand) + QLatin1String("  ") + QStringLiteral("Contact : %1 touche %2.").arg(qui, liste);
}

// The sentences of his own moves in the turn as it finally stands (a
// mouse gesture told by its last step, a move undone or cancelled left
// out, a move redone told once), and of their contacts: those he made, and
// those another vehicle made with him, told of him alone.
void ses_evenements(const tour_vu& t, const vue_pilote& v, const journal_lu& journal, QChar sep, QStringList& manoeuvres,
                    QStringList& contacts)
{
    const int obs = v.vehicule;
    for (size_t n = 1; n < t.instants.size(); ++n) {
        const instant_tour& it = t.instants[n];
        if (it.evenement < 0)
            continue;
        const evenement& e = journal.evenements[size_t(it.evenement)];
        if (const mouvement* m = e.mvt())
            if (m->piece.genre == genre_piece::voiture && m->piece.index == obs)
                manoeuvres << phrase(e, sep);
        const std::vector<int>& vus = v.vus[n];
        for (int k : it.contacts) {
            const evenement& ec = journal.evenements[size_t(k)];
            const auto* c = std::get_if<contact_journal>(&ec.donnees);
            if (!c)
                continue;
            if (c->piece.genre == genre_piece::voiture && c->piece.index == obs) {
                contacts << contact_vu(ec, *c, vus, obs, sep);
                continue;
            }
            for (const touche_journal& o : c->touches)
                if (o.genre == genre_touche::voiture && o.index == obs) {
                    evenement seul = ec;
                    const contact_journal avec_lui{c->piece, {o}};
                    seul.donnees = avec_lui;
                    contacts << contact_vu(seul, avec_lui, vus, obs, sep);
                    break;
                }
        }
    }
}

} // namespace

QByteArray liste_pilote(const tour_vu& t, const vue_pilote& v, QChar separateur)
{
    QByteArray liste;
    // The picture by its file name alone: no folder of the referee's
    // reaches a player.
    for (int g : liste_vue(t, v))
        liste += vers_cp1252(ligne_voiture_envoyee(t.fin.voitures.Item(g), separateur)) + "\r\n";
    return liste;
}

QByteArray image_pilote(const tour_vu& t, const vue_pilote& v, const QDate& date)
{
    options_vue ov;
    ov.image = t.e;
    ov.tour = t.tour;
    ov.date = date;
    ov.fils = 1;
    // The scenery drawn as he knows it, as in his animation: the board his
    // last frame was laid on, the turn's bare board and vehicles.
    jeu vu = t.fin;
    vu.decors = v.decors_fin;
    plateau_vues p;
    p.sombres = &t.sombres;
    p.voitures = &t.rendus_fin;
    p.base = v.bases.empty() || v.base.empty() ? QImage() : v.bases[size_t(v.base.back())];
    return coder_png(image_vue(vu, p, v.vehicule, liste_vue(t, v), ov));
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
    ses_evenements(t, v, journal, separateur, l.manoeuvres, l.contacts);
    l.pieces << QStringLiteral("%1.png : ce que voit votre pilote à la fin du tour").arg(qui.nom)
             << QStringLiteral("%1.txt : les véhicules qu'il voit, au format des fichiers de vue").arg(qui.nom)
             << QStringLiteral("%1.gif : le tour tel que votre pilote l'a vu").arg(qui.nom)
             // Some mail readers show only a GIF's first frame.
             << QStringLiteral("l'image PNG est la position de fin du tour, le GIF en est le film (si votre "
                               "logiciel de courrier n'en montre que la première image, ouvrez-le à part)");
    l.arbitre = qui.arbitre;
    return l;
}

} // namespace vorlan
