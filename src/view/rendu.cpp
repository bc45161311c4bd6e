#include "view/rendu.h"

#include "model/geometrie_piece.h"
#include "model/pi.h"
#include "view/dessin.h"
#include "view/export_bmp.h"
#include "view/parallele.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace vorlan {

namespace {

const QString texte_attente = QStringLiteral("Patientez le temps de redimentionner l'image");

bool existe(const collection& c, int i)
{
    return i >= 1 && i <= c.Count();
}

image_piece& element(std::vector<image_piece>& boxes, int i)
{
    if (static_cast<int>(boxes.size()) <= i)
        boxes.resize(static_cast<size_t>(i) + 1);
    return boxes[static_cast<size_t>(i)];
}

int pixels(float twips)
{
    return static_cast<int>(std::clamp<long>(vers_pixels(twips), 0, 1L << 16));
}

// The picture stretched over a box of (largeur x hauteur) twips with the
// same nearest-pixel rule as the board picture. A missing picture gives a
// white box, so that only the piece's outline shows.
QImage etirer(const QImage& picture, float largeur, float hauteur)
{
    const int pw = pixels(largeur), ph = pixels(hauteur);
    if (pw <= 0 || ph <= 0)
        return QImage();
    QImage out(pw, ph, QImage::Format_RGB32);
    out.fill(0xffffffffu);
    if (picture.isNull())
        return out;
    const QImage src = picture.format() == QImage::Format_RGB32
                           ? picture
                           : picture.convertToFormat(QImage::Format_RGB32);
    std::vector<int> cols(static_cast<size_t>(pw));
    for (int x = 0; x < pw; ++x)
        cols[static_cast<size_t>(x)] = stretch_source(x, 0, largeur, src.width());
    for (int y = 0; y < ph; ++y) {
        const int sy = stretch_source(y, 0, hauteur, src.height());
        if (sy < 0)
            continue;
        const QRgb* s = reinterpret_cast<const QRgb*>(src.constScanLine(sy));
        QRgb* d = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < pw; ++x) {
            const int sx = cols[static_cast<size_t>(x)];
            if (sx >= 0)
                d[x] = s[sx] | 0xff000000u;
        }
    }
    return out;
}

void placer_sur(const zepion& piece, image_piece& box, const repere& e)
{
    box.top = static_cast<float>(e.y_vue(piece.Posy()) - box.height / 2);
    box.left = static_cast<float>(e.x_vue(piece.Posx()) - box.width / 2);
}

image_piece::cle cle_de(const repere& e, const QImage& picture, const zepion& piece)
{
    return {picture.cacheKey(), piece.w(), piece.h(), piece.Angle(),
            e.W, e.H, e.largeur_plateau, e.hauteur_plateau};
}

// The box of a turned picture: image, size, key, place.
image_piece assembler(image_tournee r, const QImage& picture, const zepion& piece, const repere& e)
{
    image_piece box;
    box.image = std::move(r.image);
    box.width = r.width;
    box.height = r.height;
    box.source = cle_de(e, picture, piece);
    box.rendu = true;
    placer_sur(piece, box, e);
    return box;
}

// The picture stretched to the piece's size through `e` and turned to the
// heading `Angle`.
image_tournee tourner_piece(const QImage& picture, double w, double h, double Angle, const repere& e,
                            int fils)
{
    const float largeur = static_cast<float>(e.largeur_vue(w));
    const float hauteur = static_cast<float>(e.hauteur_vue(h));
    return tourner_image(etirer(picture, largeur, hauteur), largeur, hauteur, Angle - PI / 2, fils);
}

// A piece's picture made when a paint needs it, kept in the view's cache.
class piece_differee final : public image_differee {
public:
    piece_differee(std::shared_ptr<cache_rendus> cache, const QImage& picture, const zepion& piece,
                   const repere& e)
        : cache_(std::move(cache)), picture_(picture), w_(piece.w()), h_(piece.h()),
          Angle_(piece.Angle()), e_(e) {}
    ~piece_differee() override { cache_->oublier(this); }
    QImage image() const override
    {
        QImage i = cache_->trouver(this);
        if (i.isNull()) {
            i = tourner_piece(picture_, w_, h_, Angle_, e_, 1).image;
            cache_->garder(this, i);
        }
        return i;
    }

private:
    std::shared_ptr<cache_rendus> cache_;
    QImage picture_;
    double w_, h_, Angle_;
    repere e_;
};

// The turned box of the piece's picture through `e`, nothing turned.
boite_tournee boite_piece(const zepion& piece, const repere& e)
{
    return boite_de_rotation(static_cast<float>(e.largeur_vue(piece.w())),
                             static_cast<float>(e.hauteur_vue(piece.h())), piece.Angle() - PI / 2);
}

// The box of the piece's picture, to be made on demand: its size and place
// worked out as the render would give them.
image_piece differer(const plateau& p, const QImage& picture, const zepion& piece, const repere& e)
{
    const boite_tournee b = boite_piece(piece, e);
    image_piece box;
    box.width = b.width;
    box.height = b.height;
    box.pixels = b.pixels;
    box.source = cle_de(e, picture, piece);
    box.rendu = true;
    if (!b.pixels.isEmpty())
        box.differe = std::make_shared<piece_differee>(p.rendus, picture, piece, e);
    placer_sur(piece, box, e);
    return box;
}

// Scales the piece's picture to its size at the current zoom and turns it to
// its heading (or, with the pictures made on demand, sets it to be made).
// The result depends on nothing else, so a box whose inputs are those of its
// last render is left as it is.
void rendre(plateau& p, const zepion& piece, image_piece& box)
{
    const QImage& picture = p.picture(QString::fromStdString(piece.fichier()));
    const repere e = p.echelle();
    if (box.rendu && box.source == cle_de(e, picture, piece))
        return;
    box = p.a_la_demande ? differer(p, picture, piece, e) : rendre_image(picture, piece, e);
}

// Centres the box on the piece, in Map's twips.
void placer(const plateau& p, const zepion& piece, image_piece& box)
{
    placer_sur(piece, box, p.echelle());
}

void poser(picture_box& map, const image_piece& box)
{
    if (!box.image.isNull())
        map.paint_and(box.image, box.left, box.top);
    else if (box.differe)
        map.paint_and(box.differe, box.pixels, box.left, box.top);
}

// Every object's image, then every vehicle's, ANDed over the board.
void poser_tout(plateau& p)
{
    for (int i = 1; i <= p.j.decors.Count() && i < static_cast<int>(p.imgobjs.size()); ++i)
        poser(p.Map, p.imgobjs[static_cast<size_t>(i)]);
    for (int i = 1; i <= p.j.voitures.Count() && i < static_cast<int>(p.imgcars.size()); ++i)
        poser(p.Map, p.imgcars[static_cast<size_t>(i)]);
}

int entier(double v)
{
    return static_cast<int>(std::clamp<long>(nint(v), -32768, 32767));
}

} // namespace

// Every vehicle's picture, then every object's (none when objet_courant is
// 0), as dessiner_voiture and dessiner_objet would, spread over `fils`
// threads. The picture cache is not thread-safe: all pictures are decoded
// here first, and the threads only read them and fill boxes of their own.
void rendre_pieces(plateau& p, int fils)
{
    struct tache {
        const zepion* piece;
        image_piece* box;
        QImage picture;
    };
    const jeu& j = p.j;
    const int nv = j.voitures.Count();
    const int no = j.objet_courant == 0 ? 0 : j.decors.Count();
    if (nv > 0)
        element(p.imgcars, nv);
    if (no > 0)
        element(p.imgobjs, no);
    const repere e = p.echelle();
    // The pictures a game opened needs, decoded side by side first.
    QStringList fichiers;
    for (int i = 1; i <= nv; ++i)
        fichiers << QString::fromStdString(j.voitures.Item(i).fichier());
    for (int i = 1; i <= no; ++i)
        fichiers << QString::fromStdString(j.decors.Item(i).fichier());
    p.decoder_pictures(fichiers, fils);
    std::vector<tache> taches;
    auto ajouter = [&](const zepion& piece, image_piece& box) {
        const QImage& picture = p.picture(QString::fromStdString(piece.fichier()));
        if (box.rendu && box.source == cle_de(e, picture, piece))
            placer_sur(piece, box, e);
        else
            taches.push_back({&piece, &box, picture});
    };
    for (int i = 1; i <= nv; ++i)
        ajouter(j.voitures.Item(i), p.imgcars[static_cast<size_t>(i)]);
    for (int i = 1; i <= no; ++i)
        ajouter(j.decors.Item(i), p.imgobjs[static_cast<size_t>(i)]);
    // Every picture rendered while they all take less than a quarter of the
    // budget (a zoom change then pays for them once, and a scroll for none);
    // beyond it, each is made when a paint reaches it, so that the cost
    // and the memory follow what is shown.
    p.rendus->set_budget(p.budget_pieces);
    double octets = 0;
    auto compter = [&](const zepion& piece) {
        const QSize px = boite_piece(piece, e).pixels;
        octets += 4.0 * px.width() * px.height();
    };
    for (int i = 1; i <= nv; ++i)
        compter(j.voitures.Item(i));
    for (int i = 1; i <= no; ++i)
        compter(j.decors.Item(i));
    p.a_la_demande = octets > double(p.budget_pieces) / 4;
    if (p.a_la_demande) {
        for (const tache& t : taches)
            *t.box = differer(p, t.picture, *t.piece, e);
        return;
    }
    // Stretched and laid out over the threads, then turned: large pictures
    // in bands so that no piece keeps one thread busy long after the others
    // are done, the largest bands first.
    std::vector<std::unique_ptr<rotation>> rotations(taches.size());
    en_parallele(static_cast<int>(taches.size()), fils, [&](int k) {
        const tache& t = taches[size_t(k)];
        t.box->image = QImage(); // the old picture's memory goes back here, not in one thread
        const float largeur = static_cast<float>(e.largeur_vue(t.piece->w()));
        const float hauteur = static_cast<float>(e.hauteur_vue(t.piece->h()));
        rotations[size_t(k)] = std::make_unique<rotation>(etirer(t.picture, largeur, hauteur), largeur,
                                                          hauteur, t.piece->Angle() - PI / 2);
    });
    double total = 0;
    for (const auto& r : rotations)
        total += r->echantillons();
    const int threads = nombre_fils(fils);
    const double grain = threads == 1 ? std::numeric_limits<double>::infinity()
                                      : std::max(double(1 << 18), total / (3.0 * threads));
    struct part {
        size_t k;
        int b, n;
        double taille;
    };
    std::vector<part> parts;
    for (size_t k = 0; k < rotations.size(); ++k) {
        const double ech = rotations[k]->echantillons();
        const int n = std::clamp(static_cast<int>(std::ceil(ech / grain)), 1,
                                 std::max(1, rotations[k]->bandes_max()));
        for (int b = 0; b < n; ++b)
            parts.push_back({k, b, n, ech / n});
    }
    std::stable_sort(parts.begin(), parts.end(),
                     [](const part& a, const part& b) { return a.taille > b.taille; });
    en_parallele(static_cast<int>(parts.size()), fils, [&](int q) {
        const part& pt = parts[size_t(q)];
        if (pt.n == 1)
            rotations[pt.k]->tout();
        else
            rotations[pt.k]->bande(pt.b, pt.n);
    });
    for (size_t k = 0; k < taches.size(); ++k)
        *taches[k].box = assembler(rotations[k]->resultat(), taches[k].picture, *taches[k].piece, e);
}


image_piece rendre_image(const QImage& picture, const zepion& piece, const repere& e, int fils)
{
    return assembler(tourner_piece(picture, piece.w(), piece.h(), piece.Angle(), e, fils), picture,
                     piece, e);
}

void dessiner_voiture(plateau& p, int i)
{
    if (!existe(p.j.voitures, i))
        return;
    rendre(p, p.j.voitures.Item(i), element(p.imgcars, i));
    placer_voiture(p, i);
}

void placer_voiture(plateau& p, int i)
{
    if (!existe(p.j.voitures, i))
        return;
    placer(p, p.j.voitures.Item(i), element(p.imgcars, i));
}

void dessiner_objet(plateau& p, int i)
{
    if (p.j.objet_courant == 0 || !existe(p.j.decors, i))
        return;
    rendre(p, p.j.decors.Item(i), element(p.imgobjs, i));
    placer_objet(p, i);
}

void placer_objet(plateau& p, int i)
{
    if (!existe(p.j.decors, i))
        return;
    placer(p, p.j.decors.Item(i), element(p.imgobjs, i));
}

void rafraichir_plateau(plateau& p)
{
    p.Map.refresh();
    draw(p.j.voitures, p.Map, p.j.largeur_plateau, p.j.hauteur_plateau, p.j.voiture_courante);
    draw(p.j.decors, p.Map, p.j.largeur_plateau, p.j.hauteur_plateau, p.j.objet_courant);
    // Only the selected pieces can have moved since their last render.
    dessiner_voiture(p, p.j.voiture_courante);
    dessiner_objet(p, p.j.objet_courant);
    poser_tout(p);
    if (p.ecrire_noms)
        writename(p.j.voitures, p.Map, p.j.largeur_plateau, p.j.hauteur_plateau, p.j.voiture_courante);
    if (p.marque_selection) {
        marquer_selection(p);
        marquer_contacts(p);
    }
}

void marquer_contacts(plateau& p)
{
    const repere e = p.echelle();
    if (e.vide())
        return;
    const QRgb rouge = qRgb(230, 0, 0);
    // Three outlines one pixel apart, from one pixel outside the piece's
    // rectangle: a line that stays clear of the piece at every zoom.
    const double pixel = twips_par_pixel / std::min(e.sx(), e.sy()); // one pixel, inches
    const auto contour = [&](const zepion& z) {
        for (int k = 1; k <= 3; ++k) {
            // The piece grown by k pixels on every side.
            const double marge = 2 * k * pixel;
            const coins_piece c = coins(z.Posx(), z.Posy(), z.Angle(), z.w() + marge, z.h() + marge);
            const point_pouces tour[4] = {c.ard, c.avd, c.avg, c.arg};
            double x[4], y[4];
            for (int i = 0; i < 4; ++i) {
                x[i] = e.x_vue(tour[i].x);
                y[i] = e.y_vue(tour[i].y);
            }
            for (int i = 0; i < 4; ++i)
                p.Map.line(x[i], y[i], x[(i + 1) % 4], y[(i + 1) % 4], rouge);
        }
    };
    for (int i : p.contacts_voitures)
        if (existe(p.j.voitures, i))
            contour(p.j.voitures.Item(i));
    for (int i : p.contacts_decors)
        if (existe(p.j.decors, i))
            contour(p.j.decors.Item(i));
}

void marquer_selection(plateau& p)
{
    const int i = p.j.voiture_courante;
    if (!existe(p.j.voitures, i) || i >= static_cast<int>(p.imgcars.size()))
        return;
    const image_piece& b = p.imgcars[static_cast<size_t>(i)];
    if (b.image.isNull() && !b.differe)
        return;
    // Four pixels clear of the picture's box, arms a quarter of the side
    // long (at least six pixels); a dark line on the outside of each light
    // one keeps the mark visible on light and dark ground alike.
    const double px = twips_par_pixel;
    const double marge = 4 * px;
    const double g = b.left - marge, d = b.left + b.width + marge;
    const double h = b.top - marge, bas = b.top + b.height + marge;
    const double bx = std::max(6 * px, (d - g) / 4), by = std::max(6 * px, (bas - h) / 4);
    const QRgb clair = qRgb(255, 214, 0), sombre = qRgb(20, 20, 20);
    auto equerre = [&](double x, double y, double sx, double sy) {
        // sx, sy: +1 or -1, the direction of the arms from the corner.
        p.Map.line(x - sx * px, y - sy * px, x + sx * bx, y - sy * px, sombre);
        p.Map.line(x - sx * px, y - sy * px, x - sx * px, y + sy * by, sombre);
        p.Map.line(x, y, x + sx * bx, y, clair);
        p.Map.line(x, y, x, y + sy * by, clair);
        p.Map.line(x + sx * px, y + sy * px, x + sx * bx, y + sy * px, clair);
        p.Map.line(x + sx * px, y + sy * px, x + sx * px, y + sy * by, clair);
    };
    equerre(g, h, 1, 1);
    equerre(d, h, -1, 1);
    equerre(g, bas, 1, -1);
    equerre(d, bas, -1, -1);
}

bool reconstruire_si_zoom(plateau& p, const std::function<void()>& tirs, int fils)
{
    if (p.zoom == p.zoom_rendu)
        return false;
    reconstruire(p, tirs, fils);
    return true;
}

void reconstruire(plateau& p, const std::function<void()>& tirs, int fils)
{
    p.Map.set_memoire(true);
    p.attente(texte_attente);
    p.Map.cls();
    peindre_fond(p);
    if (p.grille)
        dessiner_grille(p.Map, entier(p.j.largeur_plateau), entier(p.j.hauteur_plateau));
    p.zoom_rendu = p.zoom;
    rendre_pieces(p, fils);
    // The ghosts: the pieces as they stand now, kept in the persistent layer.
    if (p.fantomes)
        poser_tout(p);
    if (p.afficher_tirs && tirs)
        tirs();
    p.Map.set_memoire(false);
    p.fin_attente();
}

void repeindre_fond_nu(plateau& p, const QString& texte)
{
    p.Map.set_memoire(true);
    if (!texte.isEmpty())
        p.attente(texte);
    p.Map.cls();
    peindre_fond(p);
    if (p.grille)
        dessiner_grille(p.Map, entier(p.j.largeur_plateau), entier(p.j.hauteur_plateau));
    p.Map.set_memoire(false);
    if (!texte.isEmpty())
        p.fin_attente();
}

void basculer_fantomes(plateau& p, bool garder, const std::function<void()>& tirs)
{
    p.fantomes = garder;
    if (!garder)
        reconstruire(p, tirs);
}

void basculer_grille(plateau& p)
{
    p.grille = !p.grille;
    if (p.grille) {
        // Over whatever the persistent layer holds, ghosts and shots kept.
        p.Map.set_memoire(true);
        dessiner_grille(p.Map, entier(p.j.largeur_plateau), entier(p.j.hauteur_plateau));
        p.Map.set_memoire(false);
    } else {
        repeindre_fond_nu(p, texte_attente);
    }
    rafraichir_plateau(p);
}

void vue_initiale(plateau& p, int largeur_fenetre, double facteur)
{
    p.mise_en_place(largeur_fenetre);
    p.zoom = facteur * p.zoom_initial;
    p.Map.set_size(static_cast<float>(p.zoom * p.largeur_carte), static_cast<float>(p.hauteur_carte * p.zoom));
    reconstruire_si_zoom(p, {}); // renders every piece, over the threads
    rafraichir_plateau(p);
}

resultat exporter_bmp(plateau& p, const QString& nom)
{
    const bool marque = p.marque_selection;
    p.marque_selection = false;
    p.Map.set_memoire(true);
    rafraichir_plateau(p);
    p.attente(QStringLiteral("Patientez le temps de sauver l'image"));
    const resultat r = enregistrer_bmp(p.Map, nom);
    p.fin_attente();
    p.Map.set_memoire(false);
    repeindre_fond_nu(p, QStringLiteral("Patientez le temps de redessiner l'image"));
    p.marque_selection = marque;
    return r;
}

void tracer_lignes_de_tir(plateau& p)
{
    if (!existe(p.j.voitures, p.j.voiture_courante))
        return;
    const zepion& v = p.j.voitures.Item(p.j.voiture_courante);
    const int a = entier(p.j.largeur_plateau), b = entier(p.j.hauteur_plateau);
    const QRgb vert = qRgb(0, 255, 0), vert_fonce = qRgb(0, 128, 0);
    const double A = v.Angle();
    const coins_piece c = coins(v);
    if (v.h() > 1) {
        const double t = std::atan(2 * v.w() / v.h());
        tracer_ligne(p.Map, a, b, c.ard.x, c.ard.y, A + t, vert);
        tracer_ligne(p.Map, a, b, c.arg.x, c.arg.y, A - t, vert);
        tracer_ligne(p.Map, a, b, c.avg.x, c.avg.y, A + t, vert_fonce);
        tracer_ligne(p.Map, a, b, c.avd.x, c.avd.y, A - t, vert_fonce);
    } else {
        const double t = std::atan(v.w() / v.h());
        tracer_ligne(p.Map, a, b, v.Posx(), v.Posy(), A + t, vert);
        tracer_ligne(p.Map, a, b, v.Posx(), v.Posy(), A - t, vert);
    }
    // The two axes of the vehicle, from mid-side to mid-side.
    const repere e = p.echelle();
    auto X = [&](double x) { return e.x_vue(x); };
    auto Y = [&](double y) { return e.y_vue(y); };
    const QRgb magenta = qRgb(255, 0, 255);
    p.Map.line(X((c.arg.x + c.ard.x) / 2), Y((c.arg.y + c.ard.y) / 2), X((c.avg.x + c.avd.x) / 2),
               Y((c.avg.y + c.avd.y) / 2), magenta);
    p.Map.line(X((c.ard.x + c.avd.x) / 2), Y((c.ard.y + c.avd.y) / 2), X((c.arg.x + c.avg.x) / 2),
               Y((c.arg.y + c.avg.y) / 2), magenta);
}

} // namespace vorlan
