#include "journal/table_evenements.h"

#include "files/nombre.h"
#include "journal/ligne_journal.h"

#include <array>
#include <cmath>

namespace vorlan {

namespace {

using vue = std::string_view;

QString q(vue v)
{
    return QString::fromLatin1(v.data(), static_cast<qsizetype>(v.size()));
}

QString u8(const std::string& s)
{
    return QString::fromStdString(s);
}




bool oui_non(vue v, bool& b)
{
    if (v != "oui" && v != "non")
        return false;
    b = v == "oui";
    return true;
}

bool reussite(vue v, bool& b)
{
    if (v != "ok" && v != "echec")
        return false;
    b = v == "ok";
    return true;
}




// genre;index;nom at k, checked against the state in force.
refus piece(const champs_lus& c, std::size_t k, const contexte_lecture& x, piece_journal& p)
{
    if (!lire_genre(c[k], p.genre))
        return QStringLiteral("son champ %1 n'est ni « voiture » ni « decor »").arg(k + 1);
    if (!entier_borne(c[k + 1], 1, journal_pieces_max, p.index))
        return champ_faux(k + 1, "un numéro de pion");
    if (!lire_texte(c[k + 2], p.nom))
        return champ_faux(k + 2, "un texte");
    const auto& noms = *x.noms[p.genre == genre_piece::voiture ? 0 : 1];
    if (p.index > static_cast<int>(noms.size()))
        return QStringLiteral("il n'y a pas de %1 %2 dans l'état en cours")
            .arg(QString::fromUtf8(nom_genre(p.genre)))
            .arg(p.index);
    const std::string& nom = noms[static_cast<std::size_t>(p.index - 1)];
    if (nom != p.nom)
        return QStringLiteral("le %1 %2 s'appelle « %3 », pas « %4 »")
            .arg(QString::fromUtf8(nom_genre(p.genre)))
            .arg(p.index)
            .arg(u8(nom), u8(p.nom));
    return std::nullopt;
}

// ---------------------------------------------------------------- reading

// WORD;n;t;genre;index;nom[;commande;legende;difficulte];x;y;a[;k;poses...]
refus lire_mouvement(const champs_lus& c, contexte_lecture& x, evenement& e)
{
    const bool manoeuvre = e.type == type_evenement::manoeuvre;
    const bool geste = e.type == type_evenement::glisser || e.type == type_evenement::pivoter;
    if (c.size() < 9)
        return compte(c, 9);
    mouvement m;
    if (auto r = piece(c, 3, x, m.piece))
        return r;
    if (!geste && m.piece.genre != genre_piece::voiture)
        return QStringLiteral("un %1 ne peut être que d'un véhicule").arg(q(c[0]));
    std::size_t k = 6;
    if (manoeuvre) {
        if (c.size() < 13)
            return compte(c, 13);
        if (!lire_texte(c[6], m.commande) || m.commande.empty())
            return champ_faux(6, "un nom de commande");
        if (!lire_texte(c[7], m.legende))
            return champ_faux(7, "un texte");
        if (!entier_borne(c[8], 1, journal_difficulte_max, m.difficulte))
            return champ_faux(8, "une difficulté de 1 à 6");
        k = 9;
    }
    if (!lire_pose(c, k, m.piece.pose))
        return QStringLiteral("sa position n'est pas faite de trois nombres");
    k += 3;
    if (manoeuvre || geste) {
        int n = 0;
        if (k >= c.size() || !entier_borne(c[k], 0, journal_empiles_max, n))
            return champ_faux(k, "un nombre de positions mémorisées");
        ++k;
        if (auto r = compte(c, k + 3 * static_cast<std::size_t>(n)))
            return r;
        m.empiles.resize(static_cast<std::size_t>(n));
        for (position& p : m.empiles) {
            if (!lire_pose(c, k, p))
                return QStringLiteral("une position mémorisée n'est pas faite de trois nombres");
            k += 3;
        }
    } else if (auto r = compte(c, k)) {
        return r;
    }
    e.donnees = std::move(m);
    return std::nullopt;
}

// DEBUT and CHARGER: the head of a state; its PION lines follow.
refus lire_etat(const champs_lus& c, contexte_lecture& x, evenement& e)
{
    const bool debut = e.type == type_evenement::debut;
    if (auto r = compte(c, debut ? 9 : 6))
        return r;
    etat_journal g;
    std::size_t k = 3;
    int nv = 0, nd = 0;
    if (debut) {
        int format = 0, tour = 0;
        if (!entier_borne(c[3], 1, 1, format))
            return QStringLiteral("son format (%1) n'est pas celui de ce programme").arg(q(c[3]));
        if (!entier_borne(c[4], 1, journal_tour_max, tour))
            return champ_faux(4, "un numéro de tour");
        if (!x.depart && tour != x.tour)
            return QStringLiteral("elle est datée du tour %1 au lieu du tour %2").arg(tour).arg(x.tour);
        if (!lire_texte(c[5], g.fichier) || !lire_texte(c[6], g.fichier_decors))
            return QStringLiteral("ses noms de fichiers sont illisibles");
        g.tour = tour;
        k = 7;
    } else {
        if (!lire_texte(c[3], g.fichier))
            return champ_faux(3, "un nom de fichier");
        k = 4;
    }
    if (!entier_borne(c[k], 0, journal_pieces_max, nv) || !entier_borne(c[k + 1], 0, journal_pieces_max, nd))
        return QStringLiteral("ses nombres de pions sont illisibles");
    if (debut) {
        x.nouveau_tour = g.tour != x.tour;
        x.tour = g.tour;
    }
    g.voitures.reserve(static_cast<std::size_t>(nv));
    g.decors.reserve(static_cast<std::size_t>(nd));
    x.attendus[0] = static_cast<std::size_t>(nv);
    x.attendus[1] = static_cast<std::size_t>(nd);
    e.donnees = std::move(g);
    return std::nullopt;
}

refus lire_des(const champs_lus& c, contexte_lecture&, evenement& e)
{
    if (auto r = compte(c, 5))
        return r;
    lancer_des d;
    if (!entier_borne(c[3], 1, journal_des_max, d.nombre))
        return champ_faux(3, "un nombre de dés");
    if (!lire_texte(c[4], d.ligne))
        return champ_faux(4, "un texte");
    e.donnees = std::move(d);
    return std::nullopt;
}

refus lire_tir(const champs_lus& c, contexte_lecture&, evenement& e)
{
    if (auto r = compte(c, 10))
        return r;
    tir_journal t;
    if (!lire_reel(c[3], t.t.X1) || !lire_reel(c[4], t.t.Y1) || !lire_reel(c[5], t.t.X2)
        || !lire_reel(c[6], t.t.Y2) || !lire_reel(c[7], t.t.S))
        return QStringLiteral("son tir n'est pas fait de cinq nombres");
    if (!oui_non(c[8], t.garde) || !oui_non(c[9], t.autre))
        return QStringLiteral("ses réponses ne sont pas « oui » ou « non »");
    e.donnees = std::move(t);
    return std::nullopt;
}

refus lire_sauvegarde(const champs_lus& c, contexte_lecture&, evenement& e)
{
    if (auto r = compte(c, 6))
        return r;
    ecriture_journal w;
    if (c[3] == "voitures")
        w.quoi = quoi_sauve::voitures;
    else if (c[3] == "decors")
        w.quoi = quoi_sauve::decors;
    else
        return QStringLiteral("son champ 4 n'est ni « voitures » ni « decors »");
    if (!lire_texte(c[4], w.fichier))
        return champ_faux(4, "un nom de fichier");
    if (!reussite(c[5], w.reussi))
        return QStringLiteral("son résultat n'est pas « ok » ou « echec »");
    e.donnees = std::move(w);
    return std::nullopt;
}

refus lire_vues(const champs_lus& c, contexte_lecture&, evenement& e)
{
    if (auto r = compte(c, 5))
        return r;
    ecriture_journal w;
    if (!entier_borne(c[3], 0, journal_pieces_max, w.nombre))
        return champ_faux(3, "un nombre de fichiers");
    if (!reussite(c[4], w.reussi))
        return QStringLiteral("son résultat n'est pas « ok » ou « echec »");
    e.donnees = std::move(w);
    return std::nullopt;
}

refus lire_image(const champs_lus& c, contexte_lecture&, evenement& e)
{
    if (auto r = compte(c, 5))
        return r;
    ecriture_journal w;
    if (!lire_texte(c[3], w.fichier))
        return champ_faux(3, "un nom de fichier");
    if (!reussite(c[4], w.reussi))
        return QStringLiteral("son résultat n'est pas « ok » ou « echec »");
    e.donnees = std::move(w);
    return std::nullopt;
}

refus lire_tour(const champs_lus& c, contexte_lecture& x, evenement& e)
{
    if (auto r = compte(c, 4))
        return r;
    marque_tour t;
    if (!entier_borne(c[3], 1, journal_tour_max, t.numero))
        return champ_faux(3, "un numéro de tour");
    if (t.numero != x.tour + 1)
        return QStringLiteral("elle ouvre le tour %1 au lieu du tour %2").arg(t.numero).arg(x.tour + 1);
    x.tour = t.numero;
    x.nouveau_tour = true;
    e.donnees = t;
    return std::nullopt;
}

refus lire_reprise(const champs_lus& c, contexte_lecture& x, evenement& e)
{
    if (auto r = compte(c, 5))
        return r;
    reprise_journal p;
    if (!entier_borne(c[3], 0, journal_deplacements_max, p.deplacements))
        return champ_faux(3, "un nombre de déplacements");
    if (!lire_horodatage(c[4], p.dernier) && c[4] != "0")
        return champ_faux(4, "une date");
    // It belongs right after a start and its pieces.
    evenement* d = x.evenements->empty() ? nullptr : &x.evenements->back();
    etat_journal* g = d && d->type == type_evenement::debut ? std::get_if<etat_journal>(&d->donnees) : nullptr;
    if (!g || g->reprise)
        return QStringLiteral("une ligne REPRISE ne peut suivre que l'état des pions d'une ligne DEBUT");
    g->reprise = true;
    e.donnees = p;
    return std::nullopt;
}

refus lire_fin(const champs_lus& c, contexte_lecture&, evenement&)
{
    return compte(c, 3);
}

// ---------------------------------------------------------------- telling

QString f(const std::string& s)
{
    return QStringLiteral("« %1 »").arg(QString::fromStdString(s));
}

QString pluriel(int n, const char* mot)
{
    return QStringLiteral("%1 %2%3").arg(n).arg(QString::fromUtf8(mot)).arg(n > 1 ? QStringLiteral("s") : QString());
}

QString dire_debut(const evenement& e, QChar)
{
    const etat_journal& g = *e.etat();
    return QStringLiteral("Début de séance le %1, tour %2 : %3 lus dans %4, %5 dans %6.")
        .arg(date(e.quand))
        .arg(g.tour)
        .arg(pluriel(static_cast<int>(g.voitures.size()), "véhicule"), f(g.fichier),
             pluriel(static_cast<int>(g.decors.size()), "décor"), f(g.fichier_decors));
}

QString dire_chargement(const evenement& e, QChar)
{
    const etat_journal& g = *e.etat();
    return QStringLiteral("Chargement de %1 : %2 à leurs positions enregistrées.")
        .arg(f(g.fichier), pluriel(static_cast<int>(g.voitures.size()), "véhicule"));
}

QString dire_manoeuvre(const evenement& e, QChar sep)
{
    const mouvement& m = *e.mvt();
    const QString nom = m.legende.empty() ? QString::fromStdString(m.commande) : QString::fromStdString(m.legende);
    return texte_qui(m.piece) + QLatin1String(" : ") + nom + QStringLiteral(", difficulté ")
           + QString::number(m.difficulte) + QLatin1String(" ; arrive en ") + texte_ou(m.piece.pose, sep)
           + QLatin1Char('.');
}

QString dire_glisser(const evenement& e, QChar sep)
{
    return texte_qui(e.mvt()->piece) + QStringLiteral(" glissé à la souris jusqu'en ")
           + texte_ou(e.mvt()->piece.pose, sep) + QLatin1Char('.');
}

QString dire_pivoter(const evenement& e, QChar sep)
{
    return texte_qui(e.mvt()->piece) + QStringLiteral(" tourné à la souris : ") + texte_ou(e.mvt()->piece.pose, sep)
           + QLatin1Char('.');
}

QString dire_annuler(const evenement& e, QChar sep)
{
    return texte_qui(e.mvt()->piece) + QStringLiteral(" : mouvement annulé, de retour en ")
           + texte_ou(e.mvt()->piece.pose, sep) + QLatin1Char('.');
}

QString dire_refaire(const evenement& e, QChar sep)
{
    return texte_qui(e.mvt()->piece) + QStringLiteral(" : mouvement refait, de nouveau en ")
           + texte_ou(e.mvt()->piece.pose, sep) + QLatin1Char('.');
}

QString dire_des(const evenement& e, QChar)
{
    return QStringLiteral("Lancer de dés : %1").arg(QString::fromStdString(std::get<lancer_des>(e.donnees).ligne));
}

QString dire_tir(const evenement& e, QChar sep)
{
    const tir_journal& t = std::get<tir_journal>(e.donnees);
    return QStringLiteral("Tir de %1 vers %2, demi-ouverture %3° : %4, %5.")
        .arg(texte_point(t.t.X1, t.t.Y1, sep), texte_point(t.t.X2, t.t.Y2, sep), texte_degres(std::fabs(t.t.S), sep),
             t.garde ? QStringLiteral("gardé") : QStringLiteral("non gardé"),
             t.autre ? QStringLiteral("un autre tir suit") : QStringLiteral("pas d'autre tir"));
}

QString dire_sauvegarde(const evenement& e, QChar)
{
    const ecriture_journal& w = std::get<ecriture_journal>(e.donnees);
    const QString quoi = w.quoi == quoi_sauve::voitures ? QStringLiteral("véhicules") : QStringLiteral("décors");
    if (w.reussi)
        return QStringLiteral("Sauvegarde des %1 dans %2.").arg(quoi, f(w.fichier));
    return QStringLiteral("Échec de la sauvegarde des %1 dans %2.").arg(quoi, f(w.fichier));
}

QString dire_vues(const evenement& e, QChar)
{
    const ecriture_journal& w = std::get<ecriture_journal>(e.donnees);
    if (w.reussi)
        return QStringLiteral("Vues des véhicules écrites (%1).").arg(pluriel(w.nombre, "fichier"));
    return QStringLiteral("Échec de l'écriture des vues des véhicules.");
}

QString dire_image(const evenement& e, QChar)
{
    const ecriture_journal& w = std::get<ecriture_journal>(e.donnees);
    if (w.reussi)
        return QStringLiteral("Image du plateau exportée dans %1.").arg(f(w.fichier));
    return QStringLiteral("Échec de l'export de l'image du plateau dans %1.").arg(f(w.fichier));
}

QString dire_tour(const evenement& e, QChar)
{
    return QStringLiteral("Début du tour %1.").arg(std::get<marque_tour>(e.donnees).numero);
}

QString dire_reprise(const evenement& e, QChar)
{
    const reprise_journal& p = std::get<reprise_journal>(e.donnees);
    QString t = QStringLiteral("Positions reprises du journal : %1").arg(pluriel(p.deplacements, "déplacement"));
    if (p.dernier != 0)
        t += QStringLiteral(", le dernier le %1 à %2").arg(date(p.dernier), heure(p.dernier));
    return t + QLatin1Char('.');
}

QString dire_fin(const evenement&, QChar)
{
    return QStringLiteral("Fin de séance.");
}

// In the order of type_evenement, which genre_de relies on (checked below).
constexpr genre_evenement kGenres[] = {
    {type_evenement::debut, "DEBUT", "format;tour;fichier;fichier_decors;nv;nd", false, lire_etat, dire_debut},
    {type_evenement::manoeuvre, "MANOEUVRE", "voiture;index;nom;commande;legende;difficulte;x;y;cap;n;poses", true,
     lire_mouvement, dire_manoeuvre},
    {type_evenement::glisser, "GLISSER", "genre;index;nom;x;y;cap;n;poses", true, lire_mouvement, dire_glisser},
    {type_evenement::pivoter, "PIVOTER", "genre;index;nom;x;y;cap;n;poses", true, lire_mouvement, dire_pivoter},
    {type_evenement::annuler, "ANNULER", "voiture;index;nom;x;y;cap", true, lire_mouvement, dire_annuler},
    {type_evenement::refaire, "REFAIRE", "voiture;index;nom;x;y;cap", true, lire_mouvement, dire_refaire},
    {type_evenement::des, "DES", "nombre;ligne", false, lire_des, dire_des},
    {type_evenement::tir, "TIR", "X1;Y1;X2;Y2;S;garde;autre", false, lire_tir, dire_tir},
    {type_evenement::chargement, "CHARGER", "fichier;nv;nd", false, lire_etat, dire_chargement},
    {type_evenement::sauvegarde, "SAUVER", "quoi;fichier;resultat", false, lire_sauvegarde, dire_sauvegarde},
    {type_evenement::vues, "VUES", "fichiers;resultat", false, lire_vues, dire_vues},
    {type_evenement::image, "IMAGE", "fichier;resultat", false, lire_image, dire_image},
    {type_evenement::tour, "TOUR", "numero", false, lire_tour, dire_tour},
    {type_evenement::reprise, "REPRISE", "deplacements;dernier", false, lire_reprise, dire_reprise},
    {type_evenement::fin, "FIN", "", false, lire_fin, dire_fin},
};

constexpr bool dans_l_ordre()
{
    for (std::size_t k = 0; k < std::size(kGenres); ++k)
        if (static_cast<std::size_t>(kGenres[k].type) != k)
            return false;
    return true;
}
static_assert(dans_l_ordre(), "kGenres follows type_evenement");

} // namespace

refus champ_faux(std::size_t k, const char* genre)
{
    return QStringLiteral("son champ %1 n'est pas %2").arg(k + 1).arg(QString::fromUtf8(genre));
}

refus compte(const champs_lus& c, std::size_t n)
{
    if (c.size() != n)
        return QStringLiteral("elle a %1 champs au lieu de %2 pour un événement %3")
            .arg(c.size() + 1)
            .arg(n + 1)
            .arg(q(c[0]));
    return std::nullopt;
}

bool lire_pose(const champs_lus& c, std::size_t k, position& p)
{
    return lire_reel(c[k], p.x) && lire_reel(c[k + 1], p.y) && lire_reel(c[k + 2], p.a);
}

bool entier_borne(vue v, int bas, int haut, int& x)
{
    std::int64_t n = 0;
    if (!lire_entier(v, n) || n < bas || n > haut)
        return false;
    x = static_cast<int>(n);
    return true;
}

bool lire_genre(vue v, genre_piece& g)
{
    if (v == "voiture")
        g = genre_piece::voiture;
    else if (v == "decor")
        g = genre_piece::decor;
    else
        return false;
    return true;
}

const char* nom_genre(genre_piece g)
{
    return g == genre_piece::voiture ? "véhicule" : "décor";
}

std::span<const genre_evenement> genres_evenement()
{
    return kGenres;
}

const genre_evenement& genre_de(type_evenement t)
{
    return kGenres[static_cast<std::size_t>(t)];
}

const genre_evenement* genre_du_mot(std::string_view mot)
{
    for (const genre_evenement& g : kGenres)
        if (g.mot == mot)
            return &g;
    return nullptr;
}

const char* mot_genre(genre_piece g)
{
    return g == genre_piece::voiture ? "voiture" : "decor";
}

// Cut for display as everywhere in the program: thousandths of an inch,
// hundredths of a degree, towards minus infinity.
QString texte_pouces(double v, QChar sep)
{
    return texte_nombre(couper_mille(v), sep);
}

QString texte_degres(double radians, QChar sep)
{
    return texte_nombre(couper_degres(radians), sep);
}

QString texte_point(double x, double y, QChar sep)
{
    return QLatin1Char('(') + texte_pouces(x, sep) + QLatin1String(" ; ") + texte_pouces(y, sep) + QLatin1Char(')');
}

QString texte_nom(const piece_journal& p)
{
    if (p.nom.empty())
        return (p.genre == genre_piece::voiture ? QStringLiteral("Véhicule ") : QStringLiteral("Décor "))
               + QString::number(p.index);
    return QString::fromStdString(p.nom);
}

QString texte_qui(const piece_journal& p)
{
    if (p.nom.empty())
        return texte_nom(p);
    const bool voiture = p.genre == genre_piece::voiture;
    return QString::fromStdString(p.nom) + (voiture ? QStringLiteral(" (véhicule ") : QStringLiteral(" (décor "))
           + QString::number(p.index) + QLatin1Char(')');
}

QString texte_ou(const position& p, QChar sep)
{
    return texte_point(p.x, p.y, sep) + QLatin1String(", cap ") + texte_degres(p.a, sep) + QChar(0xB0);
}

} // namespace vorlan
