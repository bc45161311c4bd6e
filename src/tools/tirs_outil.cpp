/*
 * Draws shots and distance measures on the board's picture and keeps shots in a file. A shot grows
 * by mouse steps that share etat_souris: with the origin already in point1, clic_visee stores the
 * aim in point2, then clic_arc measures the opening and offers to append the shot through
 * ajouter_tir. The mouse works in view units and the file in board units, so relire_tirs converts
 * back at the present scale. Lines meant to last are drawn inside a memoire_allumee scope.
 */
#include "tools/tirs_outil.h"

#include "files/nombre.h"
#include "files/tirs.h"
#include "model/geometrie_piece.h"
#include "model/pi.h"
#include "partie/cap.h"
#include "partie/ligne_etat.h"
#include "view/rendu.h"

#include <QFileInfo>

#include <cmath>
#include <vector>

namespace vorlan {

namespace {

// Draws into the persistent layer, leaving the repaint memory as it was
// (the zoom rebuild calls relire_tirs with the memory already on).
class memoire_allumee {
public:
    explicit memoire_allumee(picture_box& im) : im_(im), avant_(im.memoire())
    {
        im_.set_memoire(true);
    }
    // Puts back the state found at construction instead of switching off, so a scope opened while
    // the memory is already on leaves it on for the caller.
    ~memoire_allumee() { im_.set_memoire(avant_); }
    memoire_allumee(const memoire_allumee&) = delete;
    memoire_allumee& operator=(const memoire_allumee&) = delete;

private:
    picture_box& im_;
    bool avant_;
};

// A piece as the journal names it; "véhicule 2" for a piece with no name.
QString nom_piece(const collection& c, int i, const char* genre)
{
    const std::string& nom = c.Item(i).Notes();
    if (nom.empty())
        return QStringLiteral("%1 %2").arg(QString::fromUtf8(genre)).arg(i);
    return QString::fromStdString(nom);
}

} // namespace

QString nom_tireur(const jeu& j, int tireur)
{
    // Piece numbers start at 1: a tireur of 0 gives an empty name, as does a number past the last
    // vehicle.
    if (tireur < 1 || tireur > j.voitures.Count())
        return {};
    return nom_piece(j.voitures, tireur, "véhicule");
}

QString nom_cible(const jeu& j, int tireur, double X, double Y)
{
    // sous_le_point answers 0 when nothing is hit, which the condition takes as false. The
    // shooter's number is passed so that he is not found as his own target.
    if (const int v = j.voitures.sous_le_point(X, Y, tireur))
        return nom_piece(j.voitures, v, "véhicule");
    if (const int d = j.decors.sous_le_point(X, Y))
        return nom_piece(j.decors, d, "décor");
    return {};
}

void dessiner_eventail(picture_box& im, double ox, double oy, double r, double a, double b,
                       QRgb couleur)
{
    for (int i = 1; i <= 300; ++i) {
        // The product is a double before the division, so nothing is truncated. From a = 0.8 to b
        // = 0.2, i = 150 gives 0.5 and i = 300 gives 0.2; a itself is not drawn.
        const double theta = a + (b - a) * i / 300;
        im.line(ox, oy, ox + r * std::cos(theta), oy + r * std::sin(theta), couleur);
    }
}

void dessiner_tir(picture_box& im, double x1, double y1, double x2, double y2, double S)
{
    const double a1 = direction_vue(x1, y1, x2, y2);
    im.line(x1, y1, x2, y2, bleu_clair);
    const double r = std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2));
    dessiner_eventail(im, x1, y1, r, a1 + S, a1 - S, rouge_clair);
    im.refresh();
}

void relire_tirs(plateau& p, hote_outils& hote)
{
    // With no shots file there is nothing to show: it is made empty for the
    // shots to come, and a folder where it cannot be made is no error here,
    // since showing only reads.
    if (!QFileInfo::exists(hote.fichier_tirs()) && !QFileInfo(hote.fichier_tirs()).isSymLink()) {
        (void)vider_tirs(hote.fichier_tirs());
        return;
    }
    // A link whose target is gone also gets here: exists() is false for it, but it is left to
    // lire_tirs instead of being emptied.
    std::vector<tir> tirs;
    const resultat lu = lire_tirs(hote.fichier_tirs(), tirs);
    if (!lu) {
        hote.erreur(lu.message);
        return;
    }
    const repere e = p.echelle();
    for (const tir& t : tirs) {
        const double x1 = e.x_vue(t.X1);
        const double y1 = e.y_vue(t.Y1);
        const double x2 = e.x_vue(t.X2);
        const double y2 = e.y_vue(t.Y2);
        if (x1 == x2)
            break; // no direction: the reading ends here
        memoire_allumee memoire(p.Map);
        dessiner_tir(p.Map, x1, y1, x2, y2, t.S);
    }
}

void afficher_tirs(plateau& p, hote_outils& hote)
{
    // Inverted first, so the test below reads the new state. Shown shots are part of the
    // persistent layer, so hiding them takes a repaint of the bare background.
    p.afficher_tirs = !p.afficher_tirs;
    if (p.afficher_tirs) {
        relire_tirs(p, hote);
    } else {
        p.attente(QStringLiteral("Patientez le temps de redimentionner l'image"));
        repeindre_fond_nu(p, QString());
        p.fin_attente();
    }
    hote.rafraichir_plateau();
}

void effacer_tirs(hote_outils& hote)
{
    const resultat r = vider_tirs(hote.fichier_tirs());
    if (!r.ok)
        hote.erreur(r.message);
}

void armer_mesure(etat_souris& e) { e.outil = outil_souris::mesure_attend_depart; }
void armer_tir(etat_souris& e) { e.outil = outil_souris::tir_attend_origine; }

void clic_visee(plateau& p, etat_souris& e, hote_outils& hote, double x, double y)
{
    hote.rafraichir_plateau();
    p.Map.line(e.point1_x, e.point1_y, x, y, rouge_clair);
    e.point2_x = static_cast<float>(x);
    e.point2_y = static_cast<float>(y);
    e.angle_secteur = 0;
}

double normaliser_ouverture(double S)
{
    // An opening of 6.1 becomes 6.1 - 2 PI, about -0.18. The second loop includes its bound, so
    // -PI is moved up to PI.
    while (S > PI)
        S -= DEUX_PI;
    while (S <= -PI)
        S += DEUX_PI;
    return S;
}

bool clic_arc(plateau& p, etat_souris& e, hote_outils& hote, double x, double y)
{
    hote.rafraichir_plateau();

    // The nudges keep both directions defined. They are made in double
    // precision: added to the single-precision fields they would be lost.
    double ox = e.point1_x;
    const double oy = e.point1_y;
    double vx = e.point2_x;
    const double vy = e.point2_y;
    if (x == ox)
        ox += 1e-9;
    // This test must follow the nudge of ox: it reads the moved value, and so also catches an ox
    // that has just landed on vx.
    if (ox == vx)
        vx += 1e-10;
    // Near 5000, single-precision values lie about 0.0005 apart, so the fields drop the nudges.
    // Everything below must use the local doubles.
    e.point1_x = static_cast<float>(ox);
    e.point2_x = static_cast<float>(vx);

    const double a1 = direction_vue(ox, oy, vx, vy);
    const double a2 = direction_vue(ox, oy, x, y);
    // The plain difference can come out near a full turn when the two lines
    // lie either side of the upward vertical; the narrow arc is meant.
    const double S = normaliser_ouverture(a2 - a1);
    e.angle_secteur = S;

    p.Map.line(ox, oy, vx, vy, rouge_clair);
    const double r = std::sqrt((ox - vx) * (ox - vx) + (oy - vy) * (oy - vy));
    // The click marks one edge and the other mirrors it about the aim: with a1 = 0.5 and a2 = 0.8,
    // S is 0.3 and the fan runs from 0.8 to 0.2.
    dessiner_eventail(p.Map, ox, oy, r, a1 + S, a1 - S, rouge_clair);

    const repere m = p.echelle();
    tir t;
    t.X1 = m.x_plateau(ox);
    t.Y1 = m.y_plateau(oy);
    t.X2 = m.x_plateau(vx);
    t.Y2 = m.y_plateau(vy);
    t.S = S;
    bool garde = false;
    if (hote.question(QStringLiteral("veux tu garder ce tir ?"), QStringLiteral("C'est-y bon ?"))) {
        const resultat ecrit = ajouter_tir(hote.fichier_tirs(), t, hote.separateur());
        garde = ecrit.ok;
        if (ecrit.ok) {
            // The same lines again, now into the persistent layer, and not before the file has
            // taken the shot.
            memoire_allumee memoire(p.Map);
            p.Map.line(ox, oy, vx, vy, rouge_clair);
            dessiner_eventail(p.Map, ox, oy, r, a1 + S, a1 - S, rouge_clair);
        } else {
            hote.erreur(ecrit.message); // not kept: not drawn as kept either
        }
    }

    hote.rafraichir_plateau();
    const bool autre = hote.question(QStringLiteral("veux tu faire un autre tir ?"),
                                     QStringLiteral("On r'met ça ?"));
    // Reported whether or not the shot was kept; garde tells which. The target is sought in board
    // units, hence t.X2 and t.Y2.
    hote.tir_trace(t, garde, autre, nom_tireur(p.j, e.tireur), nom_cible(p.j, e.tireur, t.X2, t.Y2));
    return autre;
}

QRgb couleur_aleatoire(hote_outils& hote)
{
    // Separate statements fix the order of the draws; as arguments of qRgb they would be evaluated
    // in an unspecified order.
    const double r1 = hote.aleatoire();
    const double r2 = hote.aleatoire();
    const double r3 = hote.aleatoire();
    return qRgb(static_cast<int>(nint(255 * r1)), static_cast<int>(nint(255 * r2)),
                static_cast<int>(nint(255 * r3)));
}

void trait_elastique(plateau& p, const etat_souris& e, hote_outils& hote, double x, double y)
{
    const QRgb couleur = e.outil == outil_souris::tir_attend_visee ? rouge_clair : couleur_aleatoire(hote);
    p.Map.line(e.point1_x, e.point1_y, x, y, couleur);
}

void pas_mesure(plateau& p, const etat_souris& e, hote_outils& hote, double x, double y)
{
    hote.activer_minuterie();
    const repere m = p.echelle();
    const double dx = m.dx_plateau(double(e.point1_x) - x);
    const double dy = m.dy_plateau(double(e.point1_y) - y);
    const double D = couper_mille(longueur({dx, dy}));
    QString titre = QStringLiteral("D=") + texte_nombre(D, hote.separateur());
    if (p.j.a_vehicule())
        titre += QLatin1Char(' ') + ligne_etat(p.j, m.x_plateau(x), m.y_plateau(y), hote.separateur());
    hote.montrer_legende(titre);
    p.Map.line(e.point1_x, e.point1_y, x, y, couleur_aleatoire(hote));
}

} // namespace vorlan
