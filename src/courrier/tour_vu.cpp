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
                t.pictures.insert(f, f.isEmpty() ? QImage() : decoder_piece(j, f));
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

// Each vehicle rendered once for every pose it takes.
void rendre_instant(const tour_vu& t, instant_tour& it)
{
    const instant_tour* avant = t.instants.empty() ? nullptr : &t.instants.back();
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

// Where he last saw each scenery piece, from what he knew before (`avant`,
// by piece) and what he sees from `moi` among `d` (moment `n`): a piece he
// sees is known where it stands; one he would see where he last saw it, and
// does not, is gone from there.
std::vector<int> decors_connus(const tour_vu& t, const zepion& moi, const decors& d, int n, const std::vector<int>& avant)
{
    std::vector<int> r(static_cast<size_t>(d.Count()), -1);
    for (int i = 1; i <= d.Count(); ++i) {
        const int vu = avant.empty() ? -1 : avant[size_t(i - 1)];
        if (voit(moi, d.Item(i), t.e, *t.couleurs))
            r[size_t(i - 1)] = n;
        else if (vu >= 0 && !voit(moi, t.instants[size_t(vu)].poses.decors.Item(i), t.e, *t.couleurs))
            r[size_t(i - 1)] = vu;
    }
    return r;
}

// The scenery of `connus` (by piece, the moment it was seen), each piece
// where it stood then.
decors decors_de(const tour_vu& t, const std::vector<int>& connus)
{
    decors d;
    for (size_t i = 0; i < connus.size(); ++i)
        if (connus[i] >= 0)
            d.Add({});
    int k = 0;
    for (size_t i = 0; i < connus.size(); ++i)
        if (connus[i] >= 0)
            d.Item(++k) = t.instants[size_t(connus[i])].poses.decors.Item(static_cast<int>(i) + 1);
    return d;
}

bool memes_decors(const tour_vu& t, const std::vector<int>& a, const std::vector<int>& b)
{
    for (size_t i = 0; i < a.size(); ++i) {
        if ((a[i] < 0) != (b[i] < 0))
            return false;
        if (a[i] >= 0 && !meme_pose(t.instants[size_t(a[i])].poses.decors.Item(static_cast<int>(i) + 1),
                                    t.instants[size_t(b[i])].poses.decors.Item(static_cast<int>(i) + 1)))
            return false;
    }
    return true;
}

// Whether moment n changed what he saw: his own pose, who he sees, where
// those he sees stand, the scenery he knows.
bool change_sa_vue(const tour_vu& t, const vue_pilote& v, size_t n)
{
    const voitures& avant = t.instants[n - 1].poses.voitures;
    const voitures& apres = t.instants[n].poses.voitures;
    if (!meme_pose(avant.Item(v.vehicule), apres.Item(v.vehicule)) || v.vus[n] != v.vus[n - 1]
        || v.base[n] != v.base[n - 1])
        return true;
    for (int g : v.vus[n])
        if (!meme_pose(avant.Item(g), apres.Item(g)))
            return true;
    return false;
}

} // namespace

vue_pilote voir_tour(const tour_vu& t, int vehicule)
{
    vue_pilote v;
    v.vehicule = vehicule;
    for (size_t n = 0; n < t.instants.size(); ++n) {
        const jeu& p = t.instants[n].poses;
        v.vus.push_back(vus_parmi(t, p.voitures, vehicule));
        v.decors_vus.push_back(decors_connus(t, p.voitures.Item(vehicule), p.decors, static_cast<int>(n),
                                             n > 0 ? v.decors_vus[n - 1] : std::vector<int>{}));
        // The board laid again only when the scenery he knows changed.
        if (n == 0 || !memes_decors(t, v.decors_vus[n], v.decors_vus[n - 1]))
            v.bases.push_back(base_de(t, decors_de(t, v.decors_vus[n])));
        v.base.push_back(static_cast<int>(v.bases.size()) - 1);
        if (n == 0 || change_sa_vue(t, v, n))
            v.images.push_back(n);
    }
    v.vus_fin = vus_parmi(t, t.fin.voitures, vehicule);
    v.decors_fin = decors_de(t, v.decors_vus.back());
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
