#include "courrier/tour_vu.h"

#include "journal/curseur_replay.h"
#include "journal/lire_journal.h"
#include "view/disposition.h"
#include "view/fond.h"
#include "view/picture_box.h"
#include "view/rendu.h"

#include <algorithm>

namespace vorlan {

namespace {

// The poses of the turn's moments as the journal's events leave them.
struct etats_tour {
    std::vector<etat_pieces> etats;
    std::vector<int> causes;                 // the event that tells each; -1: the start or none
    std::vector<std::vector<int>> contacts;  // by moment: the contacts its move made
    etat_pieces fin;                         // after the journal's last event
};

bool fait_bouger(const evenement& e)
{
    return e.est_mouvement() || e.type == type_evenement::chargement;
}

bool vide(const etat_pieces& e)
{
    return e.voitures.empty() && e.decors.empty();
}

// One move of a piece as the history of undo and redo finally holds it.
struct coup {
    int cle = 0;    // the event after which it stands: a gesture's last step, a redo's REFAIRE
    int recit = 0;  // the event that tells it
    int geste = -1; // a mouse step: the first event of its gesture
    int phase = 0;  // the orders' phase that ran it, 0 when none
    bool du_tour = false;
    position pose;
    std::vector<int> contacts;
    // "Annuler la phase": the moves it took back, so that undoing it gives
    // them back.
    bool marque = false;
    std::vector<coup> repris;
};

struct pile_piece {
    std::vector<coup> faits, defaits;
};

// Every piece's history of moves, event by event, as the program's undo
// and redo move along it.
class histoires {
public:
    explicit histoires(int premier) : premier_(premier) {}

    void lire(const evenement& e, int k)
    {
        if (const etat_journal* g = e.etat()) {
            voitures_.resize(g->voitures.size());
            decors_.resize(g->decors.size());
            // A load replaces the pieces: nothing before it can be undone.
            if (e.type == type_evenement::chargement) {
                for (auto* l : {&voitures_, &decors_})
                    for (pile_piece& p : *l)
                        p = {};
                if (k >= premier_)
                    chargement_ = k;
            }
            dernier_ = -1;
            return;
        }
        if (const auto* c = std::get_if<contact_journal>(&e.donnees)) {
            // A contact is its move's: gone with it, and none for an undo.
            pile_piece* p = pile(c->piece.genre, c->piece.index);
            if (p && dernier_ >= 0 && !p->faits.empty() && !p->faits.back().marque)
                p->faits.back().contacts.push_back(k);
            return;
        }
        if (const auto* ph = std::get_if<phase_annulee>(&e.donnees)) {
            for (const mouvement& m : ph->vehicules)
                if (pile_piece* p = pile(genre_piece::voiture, m.piece.index)) {
                    coup marque;
                    marque.marque = true;
                    marque.cle = k;
                    while (!p->faits.empty() && !p->faits.back().marque && p->faits.back().phase == ph->phase
                           && p->faits.back().du_tour) {
                        marque.repris.insert(marque.repris.begin(), std::move(p->faits.back()));
                        p->faits.pop_back();
                    }
                    p->faits.push_back(std::move(marque));
                    p->defaits.clear();
                }
            dernier_ = -1;
            return;
        }
        const mouvement* m = e.mvt();
        if (!m)
            return;
        pile_piece* p = pile(m->piece.genre, m->piece.index);
        if (!p)
            return;
        dernier_ = k;
        if (e.type == type_evenement::annuler) {
            dernier_ = -1;
            if (p->faits.empty())
                return;
            coup c = std::move(p->faits.back());
            p->faits.pop_back();
            if (c.marque)
                for (coup& r : c.repris)
                    p->faits.push_back(r);
            p->defaits.push_back(std::move(c));
            return;
        }
        if (e.type == type_evenement::refaire) {
            if (p->defaits.empty())
                return;
            coup c = std::move(p->defaits.back());
            p->defaits.pop_back();
            if (c.marque) {
                p->faits.resize(p->faits.size() - std::min(p->faits.size(), c.repris.size()));
            } else {
                // Redone, it counts once, where it stands again.
                c.cle = k;
                c.du_tour = k >= premier_;
                c.contacts.clear();
            }
            p->faits.push_back(std::move(c));
            return;
        }
        const bool pas = e.type == type_evenement::glisser || e.type == type_evenement::pivoter;
        if (pas && !p->faits.empty() && p->faits.back().geste == e.debut_geste && p->faits.back().du_tour == (k >= premier_)) {
            p->faits.back().cle = k;
            p->faits.back().recit = k;
            p->faits.back().pose = m->piece.pose;
            return;
        }
        coup c;
        c.cle = c.recit = k;
        c.geste = pas ? e.debut_geste : -1;
        c.phase = m->ordre.phase;
        c.du_tour = k >= premier_;
        c.pose = m->piece.pose;
        p->faits.push_back(std::move(c));
        p->defaits.clear();
    }

    // The turn's moves that stand, by the event after which each stands,
    // each with its piece.
    struct coup_piece {
        genre_piece genre;
        int index;
        const coup* c;
    };
    std::vector<coup_piece> du_tour() const
    {
        std::vector<coup_piece> r;
        for (genre_piece g : {genre_piece::voiture, genre_piece::decor}) {
            const auto& l = g == genre_piece::voiture ? voitures_ : decors_;
            for (size_t i = 0; i < l.size(); ++i)
                for (const coup& c : l[i].faits)
                    if (!c.marque && c.du_tour && c.cle >= chargement_)
                        r.push_back({g, static_cast<int>(i) + 1, &c});
        }
        std::stable_sort(r.begin(), r.end(), [](const coup_piece& a, const coup_piece& b) { return a.c->cle < b.c->cle; });
        return r;
    }
    int chargement() const { return chargement_; }

private:
    pile_piece* pile(genre_piece g, int index)
    {
        auto& l = g == genre_piece::voiture ? voitures_ : decors_;
        return index >= 1 && index <= static_cast<int>(l.size()) ? &l[size_t(index - 1)] : nullptr;
    }

    int premier_;
    int dernier_ = -1; // the move a contact may follow; -1 after anything else
    int chargement_ = -1;
    std::vector<pile_piece> voitures_, decors_;
};

bool memes_poses(const etat_pieces& a, const etat_pieces& b)
{
    const auto memes = [](const std::vector<piece_journal>& x, const std::vector<piece_journal>& y) {
        if (x.size() != y.size())
            return false;
        for (size_t i = 0; i < x.size(); ++i)
            if (x[i].pose.x != y[i].pose.x || x[i].pose.y != y[i].pose.y || x[i].pose.a != y[i].pose.a)
                return false;
        return true;
    };
    return memes(a.voitures, b.voitures) && memes(a.decors, b.decors);
}

// The start of turn `tour` (an index into journal.tours), then one moment
// for each move of it that the history of undo and redo finally keeps, in
// the order they were last made: a move undone, a phase of orders
// cancelled, an event set aside never happened, and a redo counts once. A
// gesture is one moment, its last step's.
etats_tour etats_du_tour(const journal_lu& journal, int tour)
{
    etats_tour r;
    const int premier = journal.tours.empty() ? 0 : journal.tours[size_t(tour)].premier;
    const int fin = journal.tours.empty() ? 0 : journal.tours[size_t(tour)].fin;
    histoires h(premier);
    etat_pieces depart, chargees, bout;
    bool parti = false;
    for (int k = 0; k < static_cast<int>(journal.evenements.size()); ++k) {
        const evenement& e = journal.evenements[size_t(k)];
        // Where the pieces stood before the turn's first move.
        if (!parti && k >= premier && k < fin && fait_bouger(e) && !e.ecarte) {
            depart = r.fin;
            parti = true;
        }
        if (k == fin)
            bout = r.fin;
        if (k < fin && !e.ecarte)
            h.lire(e, k);
        appliquer_evenement(e, r.fin);
        if (k == h.chargement())
            chargees = r.fin;
    }
    if (fin < static_cast<int>(journal.evenements.size()))
        r.fin = bout;
    if (!parti)
        depart = r.fin;
    r.etats.push_back(depart);
    r.causes.push_back(-1);
    r.contacts.emplace_back();
    if (h.chargement() >= 0) {
        r.etats.push_back(chargees);
        r.causes.push_back(h.chargement());
        r.contacts.emplace_back();
    }
    for (const auto& cp : h.du_tour()) {
        etat_pieces s = r.etats.back();
        auto& l = cp.genre == genre_piece::voiture ? s.voitures : s.decors;
        if (cp.index > static_cast<int>(l.size()))
            continue;
        l[size_t(cp.index - 1)].pose = cp.c->pose;
        r.etats.push_back(std::move(s));
        r.causes.push_back(cp.c->recit);
        r.contacts.push_back(cp.c->contacts);
    }
    // Where the story and the journal part (an undo of an earlier turn's
    // move, a history the program could not keep), the pieces are shown
    // where the turn really left them.
    if (!vide(r.fin) && !vide(r.etats.back()) && !memes_poses(r.etats.back(), r.fin) && fin > premier) {
        r.etats.push_back(r.fin);
        r.causes.push_back(fin - 1);
        r.contacts.emplace_back();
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
    surface.blanche_en_memoire(static_cast<float>(t.e.W), static_cast<float>(t.e.H));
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

int indice_tour_courrier(const journal_lu& journal)
{
    const int n = static_cast<int>(journal.tours.size());
    if (n == 0)
        return -1;
    const tour_journal& dernier = journal.tours.back();
    for (int k = dernier.premier; k < dernier.fin; ++k) {
        const evenement& e = journal.evenements[size_t(k)];
        if (fait_bouger(e) && !e.ecarte)
            return n - 1;
    }
    // A turn just begun, where nothing has moved yet: the mail is of the one
    // that just ended.
    return n >= 2 ? n - 2 : n - 1;
}

int tour_courrier(const journal_lu& journal)
{
    const int k = indice_tour_courrier(journal);
    return k < 0 ? journal.tour_en_cours() : journal.tours[size_t(k)].numero;
}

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
    t.indice = indice_tour_courrier(journal);
    t.tour = t.indice < 0 ? journal.tour_en_cours() : journal.tours[size_t(t.indice)].numero;
    const etats_tour etats = etats_du_tour(journal, std::max(0, t.indice));
    t.fin = j;
    jeu& fin = t.fin;
    if (!vide(etats.fin) && !poser(etats.fin, fin.voitures, fin.decors))
        return resultat::echec(message_pieces(etats.fin.voitures.size(), etats.fin.decors.size(), j));
    lire_pictures(j, t);
    t.rendus_fin.resize(size_t(fin.voitures.Count()) + 1);
    for (int i = 1; i <= fin.voitures.Count(); ++i)
        t.rendus_fin[size_t(i)] =
            rendre_image(t.pictures.value(QString::fromStdString(fin.voitures.Item(i).fichier())), fin.voitures.Item(i), t.e);
    for (size_t n = 0; n < etats.etats.size(); ++n) {
        instant_tour it;
        it.evenement = etats.causes[n];
        it.contacts = etats.contacts[n];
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

masque_vue ombre_pilote(const tour_vu& t, size_t n, int vehicule, const std::vector<int>& dessines,
                        vue_gardee& gardee)
{
    const instant_tour& it = t.instants[n];
    const QPointF o = en_pixels(t, it.poses.voitures.Item(vehicule));
    if (!(o.x() == gardee.ou.x() && o.y() == gardee.ou.y())) {
        gardee.vu = calculer_ombre(t.w, t.h, o.x(), o.y(), t.sombres);
        gardee.ou = o;
    }
    masque_vue m = gardee.vu;
    // A vehicle drawn is seen: the board under its picture keeps its light.
    for (int g : dessines) {
        const image_piece& b = it.rendus[size_t(g)];
        m.eclairer(b.image, vers_pixels(b.left), vers_pixels(b.top));
    }
    return m;
}

} // namespace vorlan
