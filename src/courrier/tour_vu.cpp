#include "courrier/tour_vu.h"

#include "journal/curseur_replay.h"
#include "journal/lire_journal.h"
#include "view/disposition.h"
#include "view/fond.h"
#include "view/picture_box.h"
#include "view/rendu.h"

namespace vorlan {

namespace {

// The poses of the turn's moments as the journal's events leave them.
struct etats_tour {
    std::vector<etat_pieces> etats;
    std::vector<int> causes; // the event after which each stands; -1: the start
    etat_pieces fin;         // after the journal's last event
};

bool fait_bouger(const evenement& e)
{
    return e.est_mouvement() || e.type == type_evenement::chargement;
}

bool vide(const etat_pieces& e)
{
    return e.voitures.empty() && e.decors.empty();
}

// The start, then one moment after each event that moved a piece; a
// gesture is one moment, its last step's; events set aside by a take-up
// never happened.
etats_tour etats_du_tour(const journal_lu& journal)
{
    etats_tour r;
    const int premier = journal.tours.empty() ? 0 : journal.tours.back().premier;
    for (int k = 0; k < static_cast<int>(journal.evenements.size()); ++k) {
        const evenement& e = journal.evenements[size_t(k)];
        const bool moment = k >= premier && fait_bouger(e) && !e.ecarte && journal.montre(k);
        if (moment && r.etats.empty()) {
            r.etats.push_back(r.fin); // where the pieces stood before the turn's first move
            r.causes.push_back(-1);
        }
        appliquer_evenement(e, r.fin);
        if (moment) {
            r.etats.push_back(r.fin);
            r.causes.push_back(k);
        }
    }
    if (r.etats.empty()) {
        r.etats.push_back(r.fin);
        r.causes.push_back(-1);
    }
    return r;
}

// The bare board at "x1", where the window opens and the view pictures are
// made.
void dessiner_plateau(const jeu& j, tour_vu& t)
{
    picture_box surface;
    t.fond = surface.background();
    const repere ouverture = echelle_ouverture(j.largeur_plateau, j.hauteur_plateau, largeur_fenetre_initiale);
    surface.set_size(static_cast<float>(ouverture.W), static_cast<float>(ouverture.H));
    t.e = {surface.width(), surface.height(), j.largeur_plateau, j.hauteur_plateau};
    t.w = surface.pixel_width();
    t.h = surface.pixel_height();
    surface.set_background(t.fond);
    surface.set_memoire(true);
    surface.cls();
    peindre_fond(surface, j, t.e);
    t.nu = surface.grab(QRect(0, 0, t.w, t.h));
    t.sombres = pixels_sombres_vue(t.nu);
    t.couleurs = std::make_unique<couleurs_plateau>(j, t.e, t.fond);
}

void lire_pictures(const jeu& j, tour_vu& t)
{
    for (const collection* c : {static_cast<const collection*>(&j.voitures), static_cast<const collection*>(&j.decors)})
        for (const zepion& z : *c) {
            const QString f = QString::fromStdString(z.fichier());
            if (!t.pictures.contains(f))
                t.pictures.insert(f, f.isEmpty() ? QImage() : decoder_piece(j.chemin(f)));
        }
}

bool meme_pose(const zepion& a, const zepion& b)
{
    return a.Posx() == b.Posx() && a.Posy() == b.Posy() && a.Angle() == b.Angle();
}

// The board with the scenery of `d` at the frames' size.
QImage base_de(const tour_vu& t, const decors& d)
{
    picture_box surface;
    surface.set_size(static_cast<float>(t.e.W), static_cast<float>(t.e.H));
    surface.set_background(0xffffffffu);
    surface.set_memoire(true);
    surface.cls();
    surface.paint_and(t.nu, 0, 0);
    for (const zepion& z : d) {
        const image_piece b = rendre_image(t.pictures.value(QString::fromStdString(z.fichier())), z, t.e);
        surface.paint_and(b.image, b.left, b.top);
    }
    return surface.grab(QRect(0, 0, t.w, t.h));
}

// The board laid again only when the scenery moved; each vehicle rendered
// once for every pose it takes.
void rendre_instant(tour_vu& t, instant_tour& it)
{
    const instant_tour* avant = t.instants.empty() ? nullptr : &t.instants.back();
    bool meme = avant != nullptr;
    for (int i = 1; meme && i <= it.poses.decors.Count(); ++i)
        meme = meme_pose(it.poses.decors.Item(i), avant->poses.decors.Item(i));
    if (!meme)
        t.bases.push_back(base_de(t, it.poses.decors));
    it.base = static_cast<int>(t.bases.size()) - 1;
    const voitures& v = it.poses.voitures;
    it.rendus.resize(static_cast<size_t>(v.Count()) + 1);
    for (int i = 1; i <= v.Count(); ++i) {
        if (avant && meme_pose(v.Item(i), avant->poses.voitures.Item(i)))
            it.rendus[size_t(i)] = avant->rendus[size_t(i)];
        else
            it.rendus[size_t(i)] = rendre_image(t.pictures.value(QString::fromStdString(v.Item(i).fichier())), v.Item(i), t.e);
    }
}

} // namespace

QString message_pieces(std::size_t voitures, std::size_t decors, const jeu& j)
{
    return QStringLiteral("Le journal ne compte pas les pièces de la partie : %1 véhicules et %2 décors au journal, "
                          "%3 et %4 dans la partie.")
        .arg(voitures)
        .arg(decors)
        .arg(j.voitures.Count())
        .arg(j.decors.Count());
}

resultat construire_tour(const jeu& j, const journal_lu& journal, tour_vu& t)
{
    dessiner_plateau(j, t);
    if (t.nu.isNull())
        return resultat::echec(QStringLiteral("Le plateau ne peut pas être dessiné."));
    t.tour = journal.tour_en_cours();
    const etats_tour etats = etats_du_tour(journal);
    t.fin = j;
    jeu& fin = t.fin;
    if (!vide(etats.fin) && !poser(etats.fin, fin.voitures, fin.decors))
        return resultat::echec(message_pieces(etats.fin.voitures.size(), etats.fin.decors.size(), j));
    lire_pictures(j, t);
    for (size_t n = 0; n < etats.etats.size(); ++n) {
        instant_tour it;
        it.evenement = etats.causes[n];
        it.poses = fin;
        const etat_pieces& e = etats.etats[n];
        if (!vide(e) && !poser(e, it.poses.voitures, it.poses.decors))
            return resultat::echec(message_pieces(e.voitures.size(), e.decors.size(), j));
        rendre_instant(t, it);
        t.instants.push_back(std::move(it));
    }
    return resultat::succes();
}

namespace {

std::vector<int> vus_parmi(const tour_vu& t, const voitures& p, int vehicule)
{
    std::vector<int> vus;
    for (int g = 1; g <= p.Count(); ++g)
        if (g != vehicule && voit(p.Item(vehicule), p.Item(g), t.e, *t.couleurs))
            vus.push_back(g);
    return vus;
}

} // namespace

vue_pilote voir_tour(const tour_vu& t, int vehicule)
{
    vue_pilote v;
    v.vehicule = vehicule;
    for (const instant_tour& it : t.instants)
        v.vus.push_back(vus_parmi(t, it.poses.voitures, vehicule));
    v.vus_fin = vus_parmi(t, t.fin.voitures, vehicule);
    return v;
}

QPointF en_pixels(const tour_vu& t, const zepion& z)
{
    return {t.e.x_vue(z.Posx()) / twips_par_pixel, t.e.y_vue(z.Posy()) / twips_par_pixel};
}

masque_vue ombre_pilote(const tour_vu& t, size_t n, int vehicule, const std::vector<int>& dessines)
{
    const instant_tour& it = t.instants[n];
    const QPointF o = en_pixels(t, it.poses.voitures.Item(vehicule));
    masque_vue m = calculer_ombre(t.w, t.h, o.x(), o.y(), t.sombres);
    // A vehicle drawn is seen: the board under its picture keeps its light.
    for (int g : dessines) {
        const image_piece& b = it.rendus[size_t(g)];
        m.eclairer(b.image, vers_pixels(b.left), vers_pixels(b.top));
    }
    return m;
}

} // namespace vorlan
