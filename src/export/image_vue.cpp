#include "export/image_vue.h"

#include "export/ombre.h"
#include "files/dossier_sur.h"
#include "files/fichier_texte.h"
#include "files/articles.h"
#include "view/dessin.h"
#include "view/fond.h"
#include "view/parallele.h"
#include "view/plateau.h"
#include "view/rendu.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QImageWriter>
#include <QLocale>
#include <QPainter>

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cmath>
#include <cstdint>
#include <memory>

namespace vorlan {

namespace {

// Memory the pictures made at the same time may take together.
constexpr double octets_en_vol = 1.5e9;
// Bytes one picture in the making holds per pixel of board: the shaded copy,
// the rendered board, the final picture, the sight mask and its colour cache.
constexpr double octets_par_pixel = 18;


// What every view picture of one export shares: the board's mapper at the
// picture's size, the bare board and the board with its scenery as drawn at
// that size, and every vehicle rendered at that size.
struct scene {
    const jeu* j = nullptr;
    repere e;         // twips, as a surface of that size keeps them
    int w = 0, h = 0; // pixels
    QImage nu;        // the bare board, for the sight: what couleur_fond reads
    std::vector<unsigned char> sombres; // its dark pixels, read once for every observer
    const std::vector<unsigned char>* sombres_donnes = nullptr; // the same, made by the caller
    QImage base;      // the board and the scenery, for the eye
    std::vector<image_piece> voitures; // 1..n
};

int taille_police(const options_vue& o)
{
    const double f = std::clamp(o.facteur, 1.0, 4.0);
    return static_cast<int>(std::lround(15 * f));
}

double facteur_valide(double f)
{
    return std::isfinite(f) && f > 0 ? f : 1;
}

// The pixels of a view picture of `image` at factor `f`, as the surface
// sizes it.
int64_t pixels_vue(const repere& image, double f)
{
    picture_box surface;
    surface.set_size(static_cast<float>(image.W * f), static_cast<float>(image.H * f));
    return int64_t(surface.pixel_width()) * surface.pixel_height();
}

// Renders the scenery and the vehicles at the picture's size over the
// threads (pictures decoded first, once each), then lays the board and the
// scenery. False when the picture would be empty or too large.
// The scene's frame for `o`: `surface` sized at the export's factor, and
// the scene's size in pixels.
void mesurer(const jeu& j, const options_vue& o, picture_box& surface, scene& s)
{
    s.j = &j;
    const double f = facteur_valide(o.facteur);
    surface.set_size(static_cast<float>(o.image.W * f), static_cast<float>(o.image.H * f));
    s.e = {surface.width(), surface.height(), j.largeur_plateau, j.hauteur_plateau};
    s.w = surface.pixel_width();
    s.h = surface.pixel_height();
}

bool preparer(const jeu& j, QRgb fond, const options_vue& o, scene& s)
{
    picture_box surface;
    mesurer(j, o, surface, s);
    if (s.w <= 0 || s.h <= 0 || int64_t(s.w) * s.h > pixels_maximum_vue)
        return false;

    QHash<QString, QImage> images;
    auto image_de = [&](const zepion& z) {
        const QString f = QString::fromStdString(z.fichier());
        auto it = images.find(f);
        if (it == images.end())
            it = images.insert(f, f.isEmpty() ? QImage() : decoder_piece(j, f));
        return it.value();
    };
    struct tache {
        const zepion* piece;
        QImage picture;
        image_piece* sortie;
    };
    const int nv = j.voitures.Count(), nd = j.decors.Count();
    s.voitures.assign(static_cast<size_t>(nv) + 1, image_piece{});
    std::vector<image_piece> decors(static_cast<size_t>(nd) + 1);
    std::vector<tache> taches;
    for (int i = 1; i <= nd; ++i)
        taches.push_back({&j.decors.Item(i), image_de(j.decors.Item(i)), &decors[size_t(i)]});
    for (int i = 1; i <= nv; ++i)
        taches.push_back({&j.voitures.Item(i), image_de(j.voitures.Item(i)), &s.voitures[size_t(i)]});
    en_parallele(static_cast<int>(taches.size()), o.fils, [&](int k) {
        const tache& t = taches[size_t(k)];
        *t.sortie = rendre_image(t.picture, *t.piece, s.e);
    });

    surface.set_background(fond);
    surface.set_memoire(true);
    surface.cls();
    peindre_fond(surface, j, s.e);
    // The surface paints the board picture with the same placement and
    // nearest-pixel rule as couleur_fond reads it, `fond` where the picture
    // does not reach, so each pixel holds the colour couleur_fond gives at
    // its centre; read once here rather than once per observer.
    s.nu = surface.grab(QRect(0, 0, s.w, s.h));
    s.sombres = pixels_sombres_vue(s.nu);
    for (int i = 1; i <= nd; ++i)
        surface.paint_and(decors[size_t(i)].image, decors[size_t(i)].left, decors[size_t(i)].top);
    s.base = surface.grab(QRect(0, 0, s.w, s.h));
    return !s.nu.isNull() && !s.base.isNull();
}


QImage composer(const scene& s, int obs, const std::vector<int>& vus, const options_vue& o)
{
    const jeu& j = *s.j;
    const zepion& moi = j.voitures.Item(obs);
    const double lp = j.largeur_plateau, hp = j.hauteur_plateau;
    const double ox = s.e.x_vue(moi.Posx()) / twips_par_pixel;
    const double oy = s.e.y_vue(moi.Posy()) / twips_par_pixel;

    masque_vue m = calculer_ombre(s.w, s.h, ox, oy, s.sombres_donnes ? *s.sombres_donnes : s.sombres);

    // Only the listed vehicles are ever drawn, so an unseen one leaves no
    // trace; the observer is drawn whether listed or not.
    std::vector<int> dessines;
    for (int g : vus)
        if (g >= 1 && g <= j.voitures.Count() && g != obs
            && std::find(dessines.begin(), dessines.end(), g) == dessines.end())
            dessines.push_back(g);
    dessines.push_back(obs);

    // A vehicle drawn is seen, even where its centre stands in shade: the
    // board under its picture keeps its light, as the AND blit will lay it.
    for (int g : dessines) {
        const image_piece& b = s.voitures[size_t(g)];
        m.eclairer(b.image, vers_pixels(b.left), vers_pixels(b.top));
    }
    QImage ombre = s.base.copy();
    if (ombre.isNull())
        return QImage();
    m.ombrer(ombre);

    // The observer's mark: a ring around its piece, dark-edged so that it
    // shows on light and dark ground alike; laid on the board, under the
    // pieces and the names.
    {
        QPainter pt(&ombre);
        marquer_observateur(pt, moi, QPointF(ox, oy), s.w / lp);
    }

    picture_box v;
    v.blanche_en_memoire(static_cast<float>(s.e.W), static_cast<float>(s.e.H));
    v.paint_and(ombre, 0, 0);
    for (int g : dessines) {
        const image_piece& b = s.voitures[size_t(g)];
        v.paint_and(b.image, b.left, b.top); // nothing for a null image
    }
    draw(moi, v, lp, hp, qRgb(255, 0, 0));
    // The names grow with the picture, as the board and the pieces do.
    const int noms = static_cast<int>(std::lround(12 * facteur_valide(o.facteur)));
    for (int g : dessines)
        writename(j.voitures.Item(g), v, lp, hp, qRgb(255, 0, 0), noms);
    const int points = taille_police(o);
    const int bande = points + points * 4 / 5;
    QImage out(s.w, s.h + bande, QImage::Format_RGB32);
    if (out.isNull())
        return QImage();
    out.fill(couleur_bande_vue);
    {
        // Painted straight under the band, white first as a grab starts:
        // no copy of the board's pixels waits beside the picture.
        QImage plan(out.bits() + qsizetype(bande) * out.bytesPerLine(), s.w, s.h, out.bytesPerLine(),
                    QImage::Format_RGB32);
        plan.fill(0xffffffffu);
        v.render(plan, QPoint(0, 0));
    }
    bande_titre(out, bande, titre_vue(moi, o), points);
    return out;
}

QString message(const QString& nom, const QString& pourquoi)
{
    return QStringLiteral("Impossible d'enregistrer l'image de vue « %1 » : %2.")
        .arg(QFileInfo(nom).absoluteFilePath(), pourquoi);
}

// Safe save: a failed write leaves the previous file as it was. An empty
// string on success. The picture is encoded in memory first, so that the
// encoder never meets a failing disk (it would print its own English words)
// and the one file writer gives the French reason.
QString enregistrer_png(const QImage& image, const QString& dossier, const QString& nom)
{
    const QByteArray octets = coder_png(image);
    if (octets.isEmpty())
        return message(nom, QStringLiteral("mémoire insuffisante pour coder l'image"));
    // From the game folder down, no link followed.
    const QString raison = ecrire_sur_dans(dossier, nom, octets);
    return raison.isEmpty() ? QString() : message(nom, raison);
}

void ajouter_octets(png_structp p, png_bytep octets, png_size_t n)
{
    static_cast<QByteArray*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(octets), qsizetype(n));
}

void rien(png_structp) {}

// `image` (RGB888, or Indexed8 when `indexee`) as PNG bytes; empty when
// libpng failed.
QByteArray un_png(const QImage& image, bool indexee, int filtres, int strategie)
{
    QByteArray octets;
    png_structp p = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = p ? png_create_info_struct(p) : nullptr;
    if (!info) {
        png_destroy_write_struct(&p, nullptr);
        return {};
    }
    std::vector<png_color> table;
    if (setjmp(png_jmpbuf(p))) {
        png_destroy_write_struct(&p, &info);
        return {};
    }
    png_set_write_fn(p, &octets, ajouter_octets, rien);
    png_set_compression_level(p, 9);
    png_set_compression_strategy(p, strategie);
    png_set_filter(p, PNG_FILTER_TYPE_BASE, filtres);
    png_set_IHDR(p, info, png_uint_32(image.width()), png_uint_32(image.height()), 8,
                 indexee ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    if (indexee) {
        for (QRgb c : image.colorTable())
            table.push_back({png_byte(qRed(c)), png_byte(qGreen(c)), png_byte(qBlue(c))});
        png_set_PLTE(p, info, table.data(), int(table.size()));
    }
    png_write_info(p, info);
    for (int y = 0; y < image.height(); ++y)
        png_write_row(p, const_cast<png_bytep>(image.constScanLine(y)));
    png_write_end(p, info);
    png_destroy_write_struct(&p, &info);
    return octets;
}

// The picture in a colour table of its own exact colours, when it has no
// more than 256 (the board, the title band and the marks mostly do): a
// byte a pixel instead of three, which zlib then packs far better. A null
// image when it has more.
QImage en_couleurs_indexees(const QImage& image)
{
    if (image.format() != QImage::Format_RGB32)
        return {};
    QList<QRgb> table;
    QHash<QRgb, int> indices;
    QImage r(image.size(), QImage::Format_Indexed8);
    QRgb derniere = 0;
    int indice_derniere = -1;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* ligne = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        uchar* d = r.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = ligne[x] | 0xff000000u;
            if (c != derniere || indice_derniere < 0) {
                auto it = indices.constFind(c);
                if (it == indices.constEnd()) {
                    if (table.size() == 256)
                        return {};
                    it = indices.insert(c, int(table.size()));
                    table.push_back(c);
                }
                derniere = c;
                indice_derniere = it.value();
            }
            d[x] = static_cast<uchar>(indice_derniere);
        }
    }
    r.setColorTable(table);
    return r;
}

} // namespace

void marquer_observateur(QPainter& pt, const zepion& moi, QPointF centre, double pixels_par_pouce)
{
    pt.setRenderHint(QPainter::Antialiasing);
    const double r = std::max(moi.w(), moi.h()) * pixels_par_pouce * 0.6 + 4;
    pt.setBrush(Qt::NoBrush);
    pt.setPen(QPen(Qt::black, 5));
    pt.drawEllipse(centre, r, r);
    pt.setPen(QPen(QColor::fromRgb(couleur_anneau_vue), 3));
    pt.drawEllipse(centre, r, r);
}

void bande_titre(QImage& out, int hauteur, const QString& texte, int points)
{
    QPainter pt(&out);
    pt.fillRect(0, 0, out.width(), hauteur, QColor::fromRgb(couleur_bande_vue));
    QFont police;
    police.setPixelSize(points);
    police.setBold(true);
    pt.setFont(police);
    pt.setPen(Qt::white);
    const QFontMetrics fm(police);
    const int marge = std::max(4, points / 2);
    const QString vu = fm.elidedText(texte, Qt::ElideRight, std::max(0, out.width() - 2 * marge));
    pt.drawText(QRect(marge, 0, std::max(0, out.width() - 2 * marge), hauteur),
                Qt::AlignLeft | Qt::AlignVCenter, vu);
}

double echelle_maximum(const repere& image)
{
    const double pixels_x1 = pixels_vue(image, 1);
    if (!(pixels_x1 > 0))
        return 0;
    double f = std::floor(std::sqrt(double(pixels_maximum_vue) / pixels_x1) * 100) / 100;
    // The surface rounds each side: step down until the picture fits.
    while (f > 0 && pixels_vue(image, f) > pixels_maximum_vue)
        f = std::round(f * 100 - 1) / 100;
    return std::max(f, 0.0);
}

QString nom_image_vue(const std::string& fichier)
{
    return QStringLiteral("vl_") + racine_vue(fichier) + QStringLiteral("png");
}

// The smallest of a few codings, each one pass of libpng at zlib's level 9:
// no filter or libpng's choice of filter a row, zlib's default strategy or
// its run-length one; the pixels are the same in each.
QByteArray coder_png(const QImage& source)
{
    QImage image = en_couleurs_indexees(source);
    const bool indexee = !image.isNull();
    if (!indexee)
        image = source.convertToFormat(QImage::Format_RGB888);
    if (image.isNull())
        return {};
    QByteArray meilleur;
    for (int filtres : {PNG_FILTER_NONE, PNG_ALL_FILTERS})
        for (int strategie : {Z_DEFAULT_STRATEGY, Z_RLE}) {
            const QByteArray essai = un_png(image, indexee, filtres, strategie);
            if (essai.isEmpty())
                return {};
            if (meilleur.isEmpty() || essai.size() < meilleur.size())
                meilleur = essai;
        }
    return meilleur;
}

QString titre_vue(const zepion& observateur, const options_vue& o)
{
    const QString tiret = QStringLiteral(" \u2014 ");
    QString t = QStringLiteral("Vue ") + de_nom(QString::fromStdString(observateur.Notes()));
    if (o.tour)
        t += tiret + QStringLiteral("tour %1").arg(*o.tour);
    if (o.date.isValid())
        t += tiret + QLocale(QLocale::French, QLocale::France).toString(o.date, QStringLiteral("d MMMM yyyy"));
    return t;
}

repere echelle_initiale(const plateau& p)
{
    // As Map is sized at a zoom: single precision twips.
    const double z = p.zoom_initial;
    return {static_cast<float>(z * p.largeur_carte), static_cast<float>(p.hauteur_carte * z),
            p.j.largeur_plateau, p.j.hauteur_plateau};
}

QImage image_vue(const jeu& j, QRgb fond, int observateur, const std::vector<int>& vus,
                 const options_vue& o)
{
    if (observateur < 1 || observateur > j.voitures.Count())
        return QImage();
    scene s;
    if (!preparer(j, fond, o, s))
        return QImage();
    return composer(s, observateur, vus, o);
}

QImage image_vue(const jeu& j, const plateau_vues& p, int observateur, const std::vector<int>& vus,
                 const options_vue& o)
{
    if (observateur < 1 || observateur > j.voitures.Count() || !p.sombres || !p.voitures || p.base.isNull()
        || p.voitures->size() != size_t(j.voitures.Count()) + 1)
        return QImage();
    scene s;
    picture_box surface;
    mesurer(j, o, surface, s);
    if (p.base.size() != QSize(s.w, s.h) || p.sombres->size() != size_t(s.w) * size_t(s.h))
        return QImage();
    s.base = p.base;
    s.sombres_donnes = p.sombres;
    s.voitures = *p.voitures;
    return composer(s, observateur, vus, o);
}

resultat_visibles ecrire_images_vues(const jeu& j, QRgb fond,
                                     const std::vector<std::vector<int>>& vus,
                                     const options_vue& o)
{
    resultat_visibles res;
    const int n = j.voitures.Count();
    // A file name shared by several vehicles ends with the last one's view,
    // as its view file does: only that one is drawn.
    const std::vector<int> dernier = derniers_du_nom(j.voitures);
    std::vector<int> qui;
    for (int i = 1; i <= n; ++i)
        if (dernier[size_t(i - 1)] == i - 1)
            qui.push_back(i);
    if (qui.empty())
        return res;

    scene s;
    if (!preparer(j, fond, o, s)) {
        for (int i : qui)
            res.erreurs << message(j.chemin(nom_image_vue(j.voitures.Item(i).fichier())),
                                   QStringLiteral("l'image serait vide ou de plus de %1 millions de pixels")
                                       .arg(pixels_maximum_vue / 1'000'000));
        return res;
    }
    // Large pictures are made fewer at a time, to bound the memory.
    const double par_image = octets_par_pixel * s.w * s.h;
    const int fils = std::max(1, std::min(nombre_fils(o.fils),
                                          static_cast<int>(std::min(1e6, octets_en_vol / par_image))));
    std::vector<QString> erreurs(qui.size());
    const std::vector<int> seul;
    en_parallele(static_cast<int>(qui.size()), fils, [&](int k) {
        const int i = qui[size_t(k)];
        const QString chemin = j.chemin(nom_image_vue(j.voitures.Item(i).fichier()));
        const std::vector<int>& liste = size_t(i) <= vus.size() ? vus[size_t(i) - 1] : seul;
        const QImage image = composer(s, i, liste, o);
        erreurs[size_t(k)] = image.isNull() ? message(chemin, QStringLiteral("mémoire insuffisante"))
                                            : enregistrer_png(image, j.dossier, chemin);
    });
    for (size_t k = 0; k < qui.size(); ++k) {
        if (erreurs[k].isEmpty())
            res.images << nom_image_vue(j.voitures.Item(qui[k]).fichier());
        else
            res.erreurs << erreurs[k];
    }
    return res;
}

} // namespace vorlan
