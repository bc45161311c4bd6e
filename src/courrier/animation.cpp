#include "courrier/animation.h"

#include "courrier/gif.h"
#include "export/image_vue.h"
#include "journal/lire_journal.h"
#include "view/dessin.h"
#include "view/picture_box.h"

#include <QPainter>

#include <algorithm>
#include <cstring>
#include <set>
#include <tuple>

namespace vorlan {

namespace {

// Hundredths of a second each frame is shown, and the last one.
constexpr int delai_image = 50;
constexpr int delai_derniere = 300;

// The title band's text, as the view pictures have it.
constexpr int points_titre = 15;
constexpr int hauteur_bande = points_titre + points_titre * 4 / 5;

// The move an event made, as a title band tells it.
QString ce_que_fait(const evenement& e)
{
    switch (e.type) {
    case type_evenement::manoeuvre:
        return e.mvt()->legende.empty() ? QString::fromStdString(e.mvt()->commande)
                                        : QString::fromStdString(e.mvt()->legende);
    case type_evenement::glisser:
        return QStringLiteral("glissé à la souris");
    case type_evenement::pivoter:
        return QStringLiteral("tourné à la souris");
    case type_evenement::annuler:
        return QStringLiteral("mouvement annulé");
    case type_evenement::refaire:
        return QStringLiteral("mouvement refait");
    case type_evenement::chargement:
        return QStringLiteral("positions chargées");
    default:
        return {};
    }
}

// What one animation's frames are made in, kept from one frame to the
// next: the board with his path, the frame and the one before (made in
// turn, so that the coder finds the rows that did not change), his sight
// where he last stood.
struct atelier {
    QImage plan;
    QImage images[2];
    int courante = 0;
    vue_gardee gardee;
};

// His path drawn over the shaded board, then the vehicles drawn, his
// outline, their names, into the frame of `a` after the one before.
const QImage& composer_image(const tour_vu& t, const vue_pilote& vp, size_t n, const std::vector<QPointF>& chemin,
                             const QString& titre, atelier& a)
{
    const instant_tour& it = t.instants[n];
    const jeu& j = it.poses;
    const int obs = vp.vehicule;
    const zepion& moi = j.voitures.Item(obs);
    std::vector<int> dessines = vp.vus[n];
    dessines.push_back(obs);
    const QImage& base = vp.bases[size_t(vp.base[n])];
    if (a.plan.size() == base.size() && a.plan.format() == base.format() && a.plan.bytesPerLine() == base.bytesPerLine())
        std::memcpy(a.plan.bits(), base.constBits(), size_t(base.sizeInBytes()));
    else
        a.plan = base.copy();
    QImage& plan = a.plan;
    ombre_pilote(t, n, obs, dessines, a.gardee).ombrer(plan);
    {
        QPainter pt(&plan);
        pt.setRenderHint(QPainter::Antialiasing);
        if (chemin.size() > 1) {
            pt.setPen(QPen(Qt::black, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            pt.drawPolyline(chemin.data(), static_cast<int>(chemin.size()));
            pt.setPen(QPen(QColor::fromRgb(couleur_trace), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            pt.drawPolyline(chemin.data(), static_cast<int>(chemin.size()));
        }
        marquer_observateur(pt, moi, en_pixels(t, moi), t.w / j.largeur_plateau);
    }
    a.courante = 1 - a.courante;
    QImage& out = a.images[a.courante];
    if (out.width() != t.w || out.height() != t.h + hauteur_bande)
        out = QImage(t.w, t.h + hauteur_bande, QImage::Format_RGB32);
    // No fill first: the title band paints its rows, the surface's clearing
    // the rest.
    {
        picture_box v;
        v.blanche_en_memoire(static_cast<float>(t.e.W), static_cast<float>(t.e.H));
        v.paint_and(plan, 0, 0);
        for (int g : dessines)
            v.paint_and(it.rendus[size_t(g)].image, it.rendus[size_t(g)].left, it.rendus[size_t(g)].top);
        draw(moi, v, j.largeur_plateau, j.hauteur_plateau, couleur_contour);
        for (int g : dessines)
            writename(j.voitures.Item(g), v, j.largeur_plateau, j.hauteur_plateau, couleur_contour);
        // The board's pixels straight under the band.
        QImage sous_bande(out.bits() + qsizetype(hauteur_bande) * out.bytesPerLine(), t.w, t.h, out.bytesPerLine(),
                          QImage::Format_RGB32);
        v.render(sous_bande, QPoint(0, 0));
    }
    bande_titre(out, hauteur_bande, titre, points_titre);
    return out;
}

// "Vue du Requin — tour 3 — 4/7 : Avancer 1", as the view picture's title
// begins: his k-th frame of N after the start, what the move was when it
// was his own; a load moves every piece and says nothing of any.
QString titre_image(const tour_vu& t, const journal_lu& journal, const vue_pilote& v, size_t k)
{
    const instant_tour& it = t.instants[v.images[k]];
    options_vue o;
    o.tour = t.tour;
    o.date = QDate();
    QString titre = titre_vue(it.poses.voitures.Item(v.vehicule), o) + QStringLiteral(" \u2014 ");
    if (k == 0)
        return titre + QStringLiteral("début du tour");
    titre += QStringLiteral("%1/%2").arg(k).arg(v.images.size() - 1);
    const evenement& e = journal.evenements[size_t(it.evenement)];
    const mouvement* m = e.mvt();
    if ((m && m->piece.genre == genre_piece::voiture && m->piece.index == v.vehicule) || (!m && !ce_que_fait(e).isEmpty()))
        titre += QStringLiteral(" : ") + ce_que_fait(e);
    return titre;
}

// The vehicles as his frames draw them, for his palette: each picture
// ANDed with the board under it, white where the picture is white (the
// board shows through); his own also over his path. Himself and the
// vehicles his frames show, none other.
std::vector<QImage> pieces_dessinees(const tour_vu& t, const vue_pilote& v)
{
    std::vector<QImage> r;
    std::set<std::tuple<qint64, long, long, int>> faites;
    // Over `sous` at `a`, or over the one colour `uni` when `sous` is null.
    auto poser = [&](const image_piece& p, const QImage* sous, QRgb uni, QPoint a, int cle) {
        if (p.image.isNull() || !faites.emplace(p.image.cacheKey(), a.x(), a.y(), cle).second)
            return;
        QImage img = p.image.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < img.height(); ++y) {
            QRgb* d = reinterpret_cast<QRgb*>(img.scanLine(y));
            const int ys = a.y() + y;
            for (int x = 0; x < img.width(); ++x) {
                const int xs = a.x() + x;
                if ((d[x] & 0xffffffu) == 0xffffffu)
                    continue;
                if (!sous)
                    d[x] &= uni | 0xff000000u;
                else if (ys >= 0 && ys < sous->height() && xs >= 0 && xs < sous->width())
                    d[x] &= sous->pixel(xs, ys) | 0xff000000u;
            }
        }
        r.push_back(std::move(img));
    };
    for (size_t n : v.images) {
        const instant_tour& it = t.instants[n];
        const QImage& base = v.bases[size_t(v.base[n])];
        std::vector<int> dessines = v.vus[n];
        dessines.push_back(v.vehicule);
        for (int g : dessines) {
            const image_piece& p = it.rendus[size_t(g)];
            const QPoint a(int(vers_pixels(p.left)), int(vers_pixels(p.top)));
            poser(p, &base, 0, a, v.base[n]);
            if (g == v.vehicule)
                poser(p, nullptr, couleur_trace, a, -1);
        }
    }
    return r;
}

} // namespace

std::vector<QRgb> couleurs_fixes_animation(const tour_vu& t)
{
    return {couleur_bande_vue, qRgb(255, 255, 255), qRgb(0, 0, 0), couleur_anneau_vue, couleur_trace, couleur_contour,
            t.fond};
}

palette_gif palette_pilote(const tour_vu& t, const vue_pilote& v)
{
    std::vector<QImage> echantillons(v.bases.begin(), v.bases.end());
    QImage sombre = v.bases.front().copy();
    for (int y = 0; y < sombre.height(); ++y) {
        QRgb* d = reinterpret_cast<QRgb*>(sombre.scanLine(y));
        for (int x = 0; x < sombre.width(); ++x)
            d[x] = ombrer(d[x]);
    }
    echantillons.push_back(sombre);
    return palette_gif(echantillons, couleurs_fixes_animation(t), pieces_dessinees(t, v));
}

QByteArray animation_pilote(const tour_vu& t, const vue_pilote& v, const journal_lu& journal)
{
    const palette_gif palette = palette_pilote(t, v);
    animation_gif anim(t.w, t.h + hauteur_bande, palette);
    std::vector<QPointF> chemin;
    atelier a;
    bool ok = true;
    for (size_t k = 0; k < v.images.size(); ++k) {
        const size_t n = v.images[k];
        const QPointF ici = en_pixels(t, t.instants[n].poses.voitures.Item(v.vehicule));
        if (chemin.empty() || chemin.back() != ici)
            chemin.push_back(ici);
        const QImage& image = composer_image(t, v, n, chemin, titre_image(t, journal, v, k), a);
        const QImage* precedente = k > 0 ? &a.images[1 - a.courante] : nullptr;
        ok = ok && anim.ajouter(image, k + 1 == v.images.size() ? delai_derniere : delai_image, precedente);
    }
    const QByteArray octets = anim.terminer();
    return ok ? octets : QByteArray();
}

} // namespace vorlan
