#include "courrier/courrier_tour.h"

#include "courrier/gif.h"
#include "courrier/lettre.h"
#include "courrier/message.h"
#include "export/image_vue.h"
#include "export/ombre.h"
#include "export/visibles.h"
#include "files/champs.h"
#include "files/fichier_texte.h"
#include "files/pieces.h"
#include "journal/curseur_replay.h"
#include "journal/lire_journal.h"
#include "journal/phrases.h"
#include "view/dessin.h"
#include "view/fond.h"
#include "view/parallele.h"
#include "view/plateau.h"
#include "view/rendu.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <map>

namespace vorlan {

namespace {

// Hundredths of a second each frame is shown, and the last one.
constexpr int delai_image = 50;
constexpr int delai_derniere = 300;

const QRgb couleur_trace = qRgb(255, 120, 0);
const QRgb rouge = qRgb(255, 0, 0);
// The title band's text, as the view pictures have it.
constexpr int points_titre = 15;
constexpr int hauteur_bande = points_titre + points_titre * 4 / 5;

// One frame of the turn, the same for every player: the pieces' poses, the
// board with its scenery, every vehicle rendered, and what the event did.
struct image_tour {
    voitures v;
    int base = 0;                     // index into scene::bases
    std::vector<image_piece> rendus;  // 1..n
    genre_piece genre = genre_piece::voiture;
    int piece = 0;                    // the piece the event moved; 0 for none (or all)
    QString quoi;                     // what it did, "Virage à droite"
};

// What every animation of the turn shares: the mapper at "x1", the bare
// board, the boards with their scenery, the frames, the palette.
struct scene {
    const jeu* j = nullptr;
    repere e;
    int w = 0, h = 0;
    QRgb fond = 0;
    QImage nu;
    std::vector<unsigned char> sombres; // nu's dark pixels, read once for every frame
    std::vector<QImage> bases;
    std::vector<image_tour> images;
    std::unique_ptr<palette_gif> palette;
    // The bare board as the sight lines read it, made once for every player.
    std::unique_ptr<couleurs_plateau> couleurs;
};

// Collections hold their pieces alone: a copy is made piece by piece.
void copier(const collection& de, collection& vers)
{
    while (vers.Count() > 0)
        vers.Remove(vers.Count());
    for (const zepion& z : de)
        vers.Add({z.Posx(), z.Posy(), z.Angle(), z.w(), z.h(), z.Notes(), z.fichier(), z.glissade1(), z.glissade2(),
                  z.glissade3(), z.glissade4()});
}

void copier(const jeu& de, jeu& vers)
{
    vers.dossier = de.dossier;
    vers.fichier_voitures = de.fichier_voitures;
    vers.fichier_decors = de.fichier_decors;
    vers.largeur_plateau = de.largeur_plateau;
    vers.hauteur_plateau = de.hauteur_plateau;
    vers.origine_x = de.origine_x;
    vers.origine_y = de.origine_y;
    vers.Lefond = de.Lefond;
    copier(de.voitures, vers.voitures);
    copier(de.decors, vers.decors);
    vers.voiture_courante = de.voiture_courante;
    vers.objet_courant = de.objet_courant;
    vers.difficulte = de.difficulte;
}

bool meme_pose(const zepion& a, const zepion& b)
{
    return a.Posx() == b.Posx() && a.Posy() == b.Posy() && a.Angle() == b.Angle();
}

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

bool fait_bouger(const evenement& e)
{
    return e.est_mouvement() || e.type == type_evenement::chargement;
}

// The board with its scenery at the frames' size.
QImage base_de(const scene& s, const decors& d, const QHash<QString, QImage>& images)
{
    picture_box surface;
    surface.set_size(static_cast<float>(s.e.W), static_cast<float>(s.e.H));
    surface.set_background(0xffffffffu);
    surface.set_memoire(true);
    surface.cls();
    surface.paint_and(s.nu, 0, 0);
    for (int i = 1; i <= d.Count(); ++i) {
        const image_piece b = rendre_image(images.value(QString::fromStdString(d.Item(i).fichier())), d.Item(i), s.e);
        surface.paint_and(b.image, b.left, b.top);
    }
    return surface.grab(QRect(0, 0, s.w, s.h));
}

QString message_pieces(const etat_pieces& etat, const jeu& j)
{
    return QStringLiteral("Le journal ne compte pas les pièces de la partie : %1 véhicules et %2 décors au journal, "
                          "%3 et %4 dans la partie.")
        .arg(etat.voitures.size())
        .arg(etat.decors.size())
        .arg(j.voitures.Count())
        .arg(j.decors.Count());
}

// The frames of the turn in progress: the start, then one after each event
// that moved a piece; `fin` the game as the last event leaves it. The poses
// come from the journal's events, the pieces' sizes and pictures from the
// game.
resultat construire_images(const jeu& j, const journal_lu& journal, scene& s, jeu& fin, int& tour)
{
    std::vector<etat_pieces> etats;
    std::vector<const evenement*> causes;
    etat_pieces etat;
    tour = journal.tour_en_cours();
    const int premier = journal.tours.empty() ? 0 : journal.tours.back().premier;
    for (int k = 0; k < static_cast<int>(journal.evenements.size()); ++k) {
        const evenement& e = journal.evenements[size_t(k)];
        // A gesture is one frame, its last step's; events set aside by a
        // take-up never happened.
        const bool image = k >= premier && fait_bouger(e) && !e.ecarte && journal.montre(k);
        if (image && etats.empty()) {
            etats.push_back(etat); // where the pieces stood before the turn's first move
            causes.push_back(nullptr);
        }
        appliquer_evenement(e, etat);
        if (image) {
            etats.push_back(etat);
            causes.push_back(&e);
        }
    }
    copier(j, fin);
    if ((!etat.voitures.empty() || !etat.decors.empty()) && !poser(etat, fin.voitures, fin.decors))
        return resultat::echec(message_pieces(etat, j));
    if (etats.empty()) {
        etats.push_back(etat);
        causes.push_back(nullptr);
    }

    QHash<QString, QImage> images;
    for (const collection* c : {static_cast<const collection*>(&j.voitures), static_cast<const collection*>(&j.decors)})
        for (int i = 1; i <= c->Count(); ++i) {
            const QString f = QString::fromStdString(c->Item(i).fichier());
            if (!images.contains(f))
                images.insert(f, f.isEmpty() ? QImage() : decoder_piece(j.chemin(f)));
        }

    decors avant;
    for (size_t n = 0; n < etats.size(); ++n) {
        image_tour it;
        copier(fin.voitures, it.v);
        decors d;
        copier(fin.decors, d);
        if ((!etats[n].voitures.empty() || !etats[n].decors.empty()) && !poser(etats[n], it.v, d))
            return resultat::echec(message_pieces(etats[n], j));
        if (const evenement* e = causes[n]) {
            it.quoi = ce_que_fait(*e);
            if (const mouvement* m = e->mvt()) {
                it.genre = m->piece.genre;
                it.piece = m->piece.index;
            }
        }
        // The scenery laid again only when it moved.
        bool meme = n > 0;
        for (int i = 1; meme && i <= d.Count(); ++i)
            meme = meme_pose(d.Item(i), avant.Item(i));
        if (!meme)
            s.bases.push_back(base_de(s, d, images));
        it.base = static_cast<int>(s.bases.size()) - 1;
        avant = std::move(d);
        // Each vehicle rendered once for every pose it takes.
        it.rendus.resize(static_cast<size_t>(it.v.Count()) + 1);
        for (int i = 1; i <= it.v.Count(); ++i) {
            if (n > 0 && meme_pose(it.v.Item(i), s.images[n - 1].v.Item(i)))
                it.rendus[size_t(i)] = s.images[n - 1].rendus[size_t(i)];
            else
                it.rendus[size_t(i)] =
                    rendre_image(images.value(QString::fromStdString(it.v.Item(i).fichier())), it.v.Item(i), s.e);
        }
        s.images.push_back(std::move(it));
    }
    return resultat::succes();
}

// The vehicles `obs` sees among `v`, by the view files' rule.
std::vector<int> vus_par(const scene& s, const voitures& v, int obs)
{
    std::vector<int> r;
    for (int g = 1; g <= v.Count(); ++g)
        if (g != obs && voit(v.Item(obs), v.Item(g), s.e, *s.couleurs))
            r.push_back(g);
    return r;
}


QPointF en_pixels(const repere& e, const zepion& z)
{
    return {e.x_vue(z.Posx()) / twips_par_pixel, e.y_vue(z.Posy()) / twips_par_pixel};
}

// One frame of the animation of `obs`: the board shaded where he cannot see
// from his pose then, his path so far, the vehicles of `vus` and himself,
// the title band above.
QImage composer_image(const scene& s, const image_tour& it, int obs, const std::vector<int>& vus,
                      const std::vector<QPointF>& chemin, const QString& titre)
{
    const jeu& j = *s.j;
    const zepion& moi = it.v.Item(obs);
    const QPointF o = en_pixels(s.e, moi);
    masque_vue m = calculer_ombre(s.w, s.h, o.x(), o.y(), s.sombres);
    std::vector<int> dessines = vus;
    dessines.push_back(obs);
    // A vehicle drawn is seen: the board under its picture keeps its light.
    for (int g : dessines) {
        const image_piece& b = it.rendus[size_t(g)];
        m.eclairer(b.image, vers_pixels(b.left), vers_pixels(b.top));
    }
    QImage plan = s.bases[size_t(it.base)].copy();
    m.ombrer(plan);
    {
        QPainter pt(&plan);
        pt.setRenderHint(QPainter::Antialiasing);
        if (chemin.size() > 1) {
            pt.setPen(QPen(Qt::black, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            pt.drawPolyline(chemin.data(), static_cast<int>(chemin.size()));
            pt.setPen(QPen(QColor::fromRgb(couleur_trace), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            pt.drawPolyline(chemin.data(), static_cast<int>(chemin.size()));
        }
        marquer_observateur(pt, moi, o, s.w / j.largeur_plateau);
    }
    picture_box v;
    v.set_size(static_cast<float>(s.e.W), static_cast<float>(s.e.H));
    v.set_background(0xffffffffu);
    v.set_memoire(true);
    v.cls();
    v.paint_and(plan, 0, 0);
    for (int g : dessines)
        v.paint_and(it.rendus[size_t(g)].image, it.rendus[size_t(g)].left, it.rendus[size_t(g)].top);
    draw(moi, v, j.largeur_plateau, j.hauteur_plateau, rouge);
    for (int g : dessines)
        writename(it.v.Item(g), v, j.largeur_plateau, j.hauteur_plateau, rouge);
    QImage out(s.w, s.h + hauteur_bande, QImage::Format_RGB32);
    out.fill(couleur_bande_vue);
    {
        QPainter pt(&out);
        pt.drawImage(0, hauteur_bande, v.grab(QRect(0, 0, s.w, s.h)));
    }
    bande_titre(out, hauteur_bande, titre, points_titre);
    return out;
}

// "Vue du Requin — tour 3 — 4/12 : Avancer 1", as the view picture's title
// begins.
QString titre_image(const scene& s, size_t n, int tour, int obs)
{
    const image_tour& it = s.images[n];
    options_vue o;
    o.tour = tour;
    o.date = QDate();
    QString t = titre_vue(it.v.Item(obs), o) + QStringLiteral(" \u2014 ");
    if (n == 0)
        return t + QStringLiteral("début du tour");
    t += QStringLiteral("%1/%2").arg(n).arg(s.images.size() - 1);
    // What a move was is told to its own vehicle's player only; a load moves
    // every piece and says nothing of any.
    if ((it.genre == genre_piece::voiture && it.piece == obs) || (it.piece == 0 && !it.quoi.isEmpty()))
        t += QStringLiteral(" : ") + it.quoi;
    return t;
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

QByteArray png(const QImage& image)
{
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    QImageWriter w(&tampon, "PNG");
    w.setQuality(70);
    return w.write(image) ? octets : QByteArray();
}

// What is made for one player, before it is written.
struct fichiers_joueur {
    QByteArray gif, image, liste;
    QString texte;
};

} // namespace

resultat poser_fin_du_journal(const journal_lu& journal, jeu& j)
{
    etat_pieces etat;
    for (const evenement& e : journal.evenements)
        appliquer_evenement(e, etat);
    if ((!etat.voitures.empty() || !etat.decors.empty()) && !poser(etat, j.voitures, j.decors))
        return resultat::echec(message_pieces(etat, j));
    return resultat::succes();
}

QString dossier_courrier(const QString& dossier_jeu, int tour)
{
    const QString relatif = QStringLiteral("courrier/tour-%1").arg(tour);
    return dossier_jeu.isEmpty() ? relatif : QDir(dossier_jeu).filePath(relatif);
}

} // namespace vorlan

namespace vorlan {

namespace {

// Replaces the folder `cible` by `nouveau` (both in the same parent): the
// old one is moved aside first and removed once the new one is in place.
resultat remplacer_dossier(const QString& nouveau, const QString& cible)
{
    QDir parent = QFileInfo(cible).dir();
    const QString nom = QFileInfo(cible).fileName();
    QString ancien;
    if (QFileInfo::exists(cible)) {
        ancien = parent.filePath(QStringLiteral(".%1-ancien").arg(nom));
        QDir(ancien).removeRecursively();
        if (!parent.rename(nom, QFileInfo(ancien).fileName()))
            return resultat::echec(QStringLiteral("Impossible de remplacer le dossier « %1 » : il ne peut pas être déplacé.")
                                       .arg(QDir::toNativeSeparators(cible)));
    }
    if (!parent.rename(QFileInfo(nouveau).fileName(), nom)) {
        if (!ancien.isEmpty())
            parent.rename(QFileInfo(ancien).fileName(), nom);
        return resultat::echec(QStringLiteral("Impossible d'écrire le dossier « %1 ».").arg(QDir::toNativeSeparators(cible)));
    }
    if (!ancien.isEmpty())
        QDir(ancien).removeRecursively();
    return resultat::succes();
}

} // namespace

resultat_courrier preparer_courrier(const jeu& j, const journal_lu& journal, const std::vector<joueur>& joueurs,
                                    const options_courrier& o)
{
    resultat_courrier res;
    if (!adresse_valide(o.arbitre.adresse.toStdString())) {
        // Where to set it: the window, or the environment of a batch run.
        res.erreurs << (o.arbitre.adresse.isEmpty()
                            ? QStringLiteral("L'adresse de l'arbitre n'est pas réglée : le courrier n'a pas été écrit. "
                                             "Réglez-la dans la fenêtre « Joueurs… » (ou, sans fenêtre, par "
                                             "VORLAN_EXPEDITEUR).")
                            : QStringLiteral("L'adresse de l'arbitre, « %1 », n'a pas la forme d'une adresse "
                                             "électronique : le courrier n'a pas été écrit. Corrigez-la dans la "
                                             "fenêtre « Joueurs… » (ou, sans fenêtre, par VORLAN_EXPEDITEUR).")
                                  .arg(o.arbitre.adresse));
        return res;
    }
    if (joueurs.empty()) {
        res.erreurs << QStringLiteral("Aucun joueur n'est inscrit dans « %1 ».").arg(fichier_joueurs(j.dossier));
        return res;
    }

    // The board at "x1", where the window opens and the view pictures are made.
    jeu fin;
    scene s;
    s.j = &j;
    {
        jeu copie;
        copier(j, copie);
        plateau p(copie);
        p.mise_en_place(largeur_fenetre_initiale);
        s.e = echelle_initiale(p);
        s.fond = p.Map.background();
        picture_box surface;
        surface.set_size(static_cast<float>(s.e.W), static_cast<float>(s.e.H));
        s.e = {surface.width(), surface.height(), j.largeur_plateau, j.hauteur_plateau};
        s.w = surface.pixel_width();
        s.h = surface.pixel_height();
        surface.set_background(s.fond);
        surface.set_memoire(true);
        surface.cls();
        peindre_fond(surface, j, s.e);
        s.nu = surface.grab(QRect(0, 0, s.w, s.h));
        s.sombres = pixels_sombres_vue(s.nu);
    }
    s.couleurs = std::make_unique<couleurs_plateau>(j, s.e, s.fond);
    if (s.nu.isNull()) {
        res.erreurs << QStringLiteral("Le plateau ne peut pas être dessiné.");
        return res;
    }
    const resultat r = construire_images(j, journal, s, fin, res.tour);
    if (!r) {
        res.erreurs << r.message;
        return res;
    }
    res.images = static_cast<int>(s.images.size());
    res.dossier = dossier_courrier(j.dossier, res.tour);
    {
        std::vector<QImage> echantillons(s.bases.begin(), s.bases.end());
        QImage sombre = s.bases.front().copy();
        for (int y = 0; y < sombre.height(); ++y) {
            QRgb* d = reinterpret_cast<QRgb*>(sombre.scanLine(y));
            for (int x = 0; x < sombre.width(); ++x)
                d[x] = ombrer(d[x]);
        }
        echantillons.push_back(sombre);
        for (const image_piece& b : s.images.front().rendus)
            echantillons.push_back(b.image);
        s.palette = std::make_unique<palette_gif>(
            echantillons, std::vector<QRgb>{couleur_bande_vue, qRgb(255, 255, 255), qRgb(0, 0, 0), couleur_anneau_vue, couleur_trace,
                                            rouge, s.fond});
    }

    // Each player's vehicle, and his files' name, unique in the folder.
    QHash<QString, int> pris;
    for (const joueur& qui : joueurs) {
        courrier_joueur c;
        c.qui = qui;
        for (int i = 1; i <= fin.voitures.Count() && c.vehicule == 0; ++i)
            if (fin.voitures.Item(i).Notes() == qui.vehicule)
                c.vehicule = i;
        const QString base = nom_fichier_sur(qui.vehicule);
        const int n = ++pris[base];
        c.nom = n == 1 ? base : QStringLiteral("%1-%2").arg(base).arg(n);
        if (c.vehicule == 0)
            c.erreur = QStringLiteral("%1 : la partie n'a pas de véhicule « %2 ».")
                           .arg(QString::fromStdString(qui.nom), QString::fromStdString(qui.vehicule));
        else if (const QString defaut = defaut_joueur(qui); !defaut.isEmpty())
            c.erreur = QStringLiteral("%1 : %2.").arg(QString::fromStdString(qui.nom), defaut);
        res.joueurs.push_back(std::move(c));
    }

    // One player a task: his sight frame by frame, his animation, his view
    // picture and list, his letter.
    std::vector<fichiers_joueur> faits(res.joueurs.size());
    en_parallele(static_cast<int>(res.joueurs.size()), o.fils, [&](int k) {
        courrier_joueur& c = res.joueurs[size_t(k)];
        if (c.vehicule == 0 || !c.erreur.isEmpty())
            return;
        const int obs = c.vehicule;
        fichiers_joueur& f = faits[size_t(k)];

        animation_gif anim(s.w, s.h + hauteur_bande, *s.palette);
        std::vector<QPointF> chemin;
        bool ok = true;
        for (size_t n = 0; n < s.images.size(); ++n) {
            const image_tour& it = s.images[n];
            const QPointF ici = en_pixels(s.e, it.v.Item(obs));
            if (chemin.empty() || chemin.back() != ici)
                chemin.push_back(ici);
            c.vus_images.push_back(vus_par(s, it.v, obs));
            const QImage image = composer_image(s, it, obs, c.vus_images.back(), chemin, titre_image(s, n, res.tour, obs));
            ok = ok && anim.ajouter(image, n + 1 == s.images.size() ? delai_derniere : delai_image);
        }
        f.gif = anim.terminer();
        if (!ok || f.gif.isEmpty()) {
            c.erreur = QStringLiteral("%1 : l'animation n'a pas pu être faite.").arg(QString::fromStdString(c.qui.nom));
            return;
        }

        c.vus = vus_par(s, fin.voitures, obs);
        std::vector<int> liste; // as the view file lists them: himself among them
        std::vector<std::string> lignes;
        for (int g = 1; g <= fin.voitures.Count(); ++g)
            if (g == obs || std::find(c.vus.begin(), c.vus.end(), g) != c.vus.end()) {
                liste.push_back(g);
                lignes.push_back(ligne_voiture(fin.voitures.Item(g), o.separateur));
            }
        for (const std::string& l : lignes)
            f.liste += vers_cp1252(l) + "\r\n";
        options_vue ov;
        ov.image = s.e;
        ov.tour = res.tour;
        ov.date = o.date.date();
        ov.fils = 1;
        f.image = png(image_vue(fin, s.fond, obs, liste, ov));
        if (f.image.isEmpty()) {
            c.erreur = QStringLiteral("%1 : l'image de vue n'a pas pu être faite.").arg(QString::fromStdString(c.qui.nom));
            return;
        }

        const zepion& moi = fin.voitures.Item(obs);
        std::vector<int> par_distance = c.vus;
        std::stable_sort(par_distance.begin(), par_distance.end(), [&](int a, int b) {
            return distance_bords(moi, fin.voitures.Item(a)) < distance_bords(moi, fin.voitures.Item(b));
        });
        contenu_lettre l;
        l.joueur = QString::fromStdString(c.qui.nom);
        l.vehicule = QString::fromStdString(moi.Notes());
        l.tour = res.tour;
        l.pose = texte_pose(moi, o.separateur);
        for (int g : par_distance)
            l.vus << texte_vu(moi, fin.voitures.Item(g), o.separateur);
        ses_evenements(journal, obs, o.separateur, l.manoeuvres, l.contacts);
        l.pieces << QStringLiteral("%1.png : ce que voit votre pilote à la fin du tour").arg(c.nom)
                 << QStringLiteral("%1.txt : les véhicules qu'il voit, au format des fichiers de vue").arg(c.nom)
                 << QStringLiteral("%1.gif : le tour tel que votre pilote l'a vu").arg(c.nom);
        l.arbitre = o.arbitre.nom.isEmpty() ? o.arbitre.adresse : o.arbitre.nom;
        f.texte = texte_lettre(l);
    });

    // The messages, then every file in a new folder beside the old one.
    QDir().mkpath(QFileInfo(res.dossier).path());
    QTemporaryDir nouveau(QFileInfo(res.dossier).path() + QStringLiteral("/.tour-%1-XXXXXX").arg(res.tour));
    if (!nouveau.isValid()) {
        res.erreurs << QStringLiteral("Impossible de créer un dossier dans « %1 ».")
                           .arg(QDir::toNativeSeparators(QFileInfo(res.dossier).path()));
        return res;
    }
    std::map<QString, QByteArray> contenus;
    for (size_t k = 0; k < res.joueurs.size(); ++k) {
        courrier_joueur& c = res.joueurs[k];
        if (!c.erreur.isEmpty()) {
            res.erreurs << c.erreur;
            continue;
        }
        const fichiers_joueur& f = faits[k];
        lettre l;
        l.de = o.arbitre;
        l.a = {QString::fromStdString(c.qui.nom), QString::fromStdString(c.qui.adresse)};
        l.sujet = QStringLiteral("Tour %1 \u2014 %2").arg(res.tour).arg(QString::fromStdString(c.qui.vehicule));
        l.texte = f.texte;
        l.date = o.date;
        l.pieces = {{c.nom + QStringLiteral(".png"), "image/png", f.image},
                    {c.nom + QStringLiteral(".txt"), "text/plain; charset=windows-1252", f.liste},
                    {c.nom + QStringLiteral(".gif"), "image/gif", f.gif}};
        contenus[c.nom + QStringLiteral(".eml")] = composer_message(l);
        for (const piece_jointe& p : l.pieces)
            contenus[p.nom] = p.octets;
    }
    QByteArray sommes;
    for (const auto& [nom, octets] : contenus) {
        const resultat w = ecrire_octets(QDir(nouveau.path()).filePath(nom), octets);
        if (!w) {
            res.erreurs << w.message;
            return res;
        }
        res.fichiers << nom;
        sommes += QCryptographicHash::hash(octets, QCryptographicHash::Sha256).toHex() + "  " + nom.toUtf8() + '\n';
    }
    const resultat w = ecrire_octets(QDir(nouveau.path()).filePath(QStringLiteral("SHA256SUMS")), sommes);
    if (!w) {
        res.erreurs << w.message;
        return res;
    }
    res.fichiers << QStringLiteral("SHA256SUMS");
    const resultat en_place = remplacer_dossier(nouveau.path(), res.dossier);
    if (!en_place) {
        res.erreurs << en_place.message;
        res.fichiers.clear();
        return res;
    }
    nouveau.setAutoRemove(false);
    return res;
}

} // namespace vorlan
