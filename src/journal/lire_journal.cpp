#include "journal/lire_journal.h"

#include "files/fichier_texte.h"
#include "journal/ligne_journal.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

namespace vorlan {

QString fichier_journal(const QString& dossier)
{
    return QDir(dossier.isEmpty() ? QStringLiteral(".") : dossier).filePath(QStringLiteral("journal.txt"));
}

QString dommage::message() const
{
    QString m = QStringLiteral("Journal endommagé à la ligne %1 : %2.").arg(ligne).arg(raison);
    if (lignes_ignorees == 1)
        m += QStringLiteral(" La ligne qui la suit n'est pas prise en compte.");
    else if (lignes_ignorees > 1)
        m += QStringLiteral(" Les %1 lignes qui la suivent ne sont pas prises en compte.").arg(lignes_ignorees);
    else
        m += QStringLiteral(" Rien n'est pris en compte à partir d'elle.");
    return m;
}

int journal_lu::tour_de(int k) const
{
    for (int i = 0; i < static_cast<int>(tours.size()); ++i)
        if (k >= tours[i].premier && k < tours[i].fin)
            return i;
    return -1;
}

namespace {


using vue = std::string_view;
using champs = std::vector<vue>;

// Why a line is refused, as it ends « ligne N : ... ».
using refus = std::optional<QString>;

QString q(vue v)
{
    return QString::fromLatin1(v.data(), static_cast<qsizetype>(v.size()));
}

QString u8(const std::string& s)
{
    return QString::fromStdString(s);
}

refus champ_faux(std::size_t k, const char* genre)
{
    return QStringLiteral("son champ %1 n'est pas %2").arg(k + 1).arg(QString::fromUtf8(genre));
}

refus compte(const champs& c, std::size_t n)
{
    if (c.size() != n)
        return QStringLiteral("elle a %1 champs au lieu de %2 pour un événement %3")
            .arg(c.size() + 1)
            .arg(n + 1)
            .arg(q(c[0]));
    return std::nullopt;
}

bool lire_pose(const champs& c, std::size_t k, position& p)
{
    return lire_reel(c[k], p.x) && lire_reel(c[k + 1], p.y) && lire_reel(c[k + 2], p.a);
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

enum class etat_lecture { premiere, confiant, apres_dommage };

class lecteur {
public:
    explicit lecteur(journal_lu& j) : lu_(j) {}
    void ligne(int L, vue brut, bool sans_fin);
    void terminer();

private:
    refus traiter(int L, const champs& c, bool depart_libre);
    refus pion(const champs& c);
    refus piece(const champs& c, std::size_t k, piece_journal& p) const;
    refus mouvement_piece(const champs& c, evenement& e);
    void ajouter(evenement e, bool nouveau_tour);
    void clore_groupe();
    void signaler(int L, const QString& raison);

    journal_lu& lu_;
    etat_lecture etat_ = etat_lecture::premiere;
    int tour_ = 1;
    std::int64_t numero_ = 0;
    std::vector<std::string> noms_[2]; // vehicles, scenery of the state in force
    // A start or a load waiting for its PION lines.
    std::optional<evenement> groupe_;
    std::size_t attendus_v_ = 0, attendus_d_ = 0;
    bool groupe_nouveau_tour_ = false;
    int dommage_ouvert_ = -1;
    champs_journal champs_; // the fields of the line read, storage kept
};

void lecteur::signaler(int L, const QString& raison)
{
    lu_.dommages.push_back({L, raison, 0});
    dommage_ouvert_ = static_cast<int>(lu_.dommages.size()) - 1;
    etat_ = etat_lecture::apres_dommage;
    groupe_.reset();
}

void lecteur::ajouter(evenement e, bool nouveau_tour)
{
    const int k = static_cast<int>(lu_.evenements.size());
    if (lu_.tours.empty() || nouveau_tour)
        lu_.tours.push_back({tour_, k, k});
    lu_.tours.back().fin = k + 1;
    lu_.evenements.push_back(std::move(e));
}

void lecteur::clore_groupe()
{
    const etat_journal& g = std::get<etat_journal>(groupe_->donnees);
    for (int i = 0; i < 2; ++i) {
        const auto& pieces = i == 0 ? g.voitures : g.decors;
        noms_[i].clear();
        for (const piece_journal& p : pieces)
            noms_[i].push_back(p.nom);
    }
    ajouter(std::move(*groupe_), groupe_nouveau_tour_);
    groupe_.reset();
}

void lecteur::ligne(int L, vue brut, bool sans_fin)
{
    if (brut.empty()) {
        if (etat_ == etat_lecture::apres_dommage && dommage_ouvert_ >= 0)
            ++lu_.dommages[static_cast<std::size_t>(dommage_ouvert_)].lignes_ignorees;
        return;
    }
    couper_ligne(brut, champs_);
    const champs_journal& c = champs_;
    const bool saine = c.erreur.isEmpty() && c.champs.size() >= 3;
    if (etat_ == etat_lecture::apres_dommage) {
        // Trust comes back with a sound start line: it depends on nothing
        // before it.
        if (saine && c.champs[0] == "DEBUT" && !traiter(L, c.champs, true)) {
            dommage_ouvert_ = -1;
            etat_ = etat_lecture::confiant;
            return;
        }
        if (dommage_ouvert_ >= 0)
            ++lu_.dommages[static_cast<std::size_t>(dommage_ouvert_)].lignes_ignorees;
        return;
    }
    refus r;
    if (!c.erreur.isEmpty())
        r = c.erreur;
    else if (c.champs.size() < 3)
        r = QStringLiteral("elle n'a pas de numéro ni de date");
    else
        r = traiter(L, c.champs, etat_ == etat_lecture::premiere);
    if (!r) {
        etat_ = etat_lecture::confiant;
        return;
    }
    if (sans_fin && !c.hors_texte)
        r = QStringLiteral("elle est coupée, le journal s'arrête au milieu d'elle");
    signaler(L, *r);
}

void lecteur::terminer()
{
    if (groupe_ && etat_ != etat_lecture::apres_dommage) {
        const etat_journal& g = std::get<etat_journal>(groupe_->donnees);
        const int lus = static_cast<int>(g.voitures.size() + g.decors.size());
        signaler(groupe_->ligne, QStringLiteral("l'état des pions qu'elle annonce s'arrête avant sa fin"));
        lu_.dommages.back().lignes_ignorees = lus;
    }
    lu_.tour = tour_;
    lu_.dernier_numero = numero_;
}

// genre;index;nom at k, checked against the state in force.
refus lecteur::piece(const champs& c, std::size_t k, piece_journal& p) const
{
    if (!lire_genre(c[k], p.genre))
        return QStringLiteral("son champ %1 n'est ni « voiture » ni « decor »").arg(k + 1);
    if (!entier_borne(c[k + 1], 1, journal_pieces_max, p.index))
        return champ_faux(k + 1, "un numéro de pion");
    if (!lire_texte(c[k + 2], p.nom))
        return champ_faux(k + 2, "un texte");
    const auto& noms = noms_[p.genre == genre_piece::voiture ? 0 : 1];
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

refus lecteur::pion(const champs& c)
{
    if (!groupe_)
        return QStringLiteral("cette ligne PION n'appartient à aucun état des pions");
    if (auto r = compte(c, 9))
        return r;
    etat_journal& g = std::get<etat_journal>(groupe_->donnees);
    // Vehicles first, then scenery, each in file order.
    const bool voiture = g.voitures.size() < attendus_v_;
    piece_journal p;
    if (!lire_genre(c[3], p.genre))
        return QStringLiteral("son champ 4 n'est ni « voiture » ni « decor »");
    const genre_piece voulu = voiture ? genre_piece::voiture : genre_piece::decor;
    auto& liste = voiture ? g.voitures : g.decors;
    if (p.genre != voulu || !entier_borne(c[4], 1, journal_pieces_max, p.index)
        || p.index != static_cast<int>(liste.size()) + 1)
        return QStringLiteral("le %1 %2 était attendu ici")
            .arg(QString::fromUtf8(nom_genre(voulu)))
            .arg(liste.size() + 1);
    if (!lire_texte(c[5], p.nom))
        return champ_faux(5, "un texte");
    if (!lire_pose(c, 6, p.pose))
        return QStringLiteral("sa position n'est pas faite de trois nombres");
    liste.push_back(std::move(p));
    return std::nullopt;
}

refus lecteur::mouvement_piece(const champs& c, evenement& e)
{
    // WORD;n;t;genre;index;nom[;commande;legende;difficulte];x;y;a[;k;poses...]
    const vue mot = c[0];
    const bool manoeuvre = mot == "MANOEUVRE";
    const bool geste = mot == "GLISSER" || mot == "PIVOTER";
    if (c.size() < 9)
        return compte(c, 9);
    mouvement m;
    if (auto r = piece(c, 3, m.piece))
        return r;
    if (!geste && m.piece.genre != genre_piece::voiture)
        return QStringLiteral("un %1 ne peut être que d'un véhicule").arg(q(mot));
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

refus lecteur::traiter(int L, const champs& c, bool depart_libre)
{
    const vue mot = c[0];
    std::int64_t n = 0;
    horodatage quand = 0;
    if (!lire_entier(c[1], n) || n < 1)
        return QStringLiteral("son numéro est illisible");
    if (!lire_horodatage(c[2], quand))
        return QStringLiteral("sa date est illisible");
    if (groupe_ && mot != "PION")
        return QStringLiteral("une ligne PION était attendue : l'état des pions de la ligne %1 est incomplet")
            .arg(groupe_->ligne);
    if (etat_ == etat_lecture::premiere && mot != "DEBUT")
        return QStringLiteral("le journal ne commence pas par une ligne DEBUT");
    // A first start line, or one after damage, sets the numbering.
    const bool depart = depart_libre && mot == "DEBUT";
    if (!depart && n != numero_ + 1)
        return QStringLiteral("elle porte le numéro %1 au lieu de %2 (ligne perdue ou déplacée ?)")
            .arg(n)
            .arg(numero_ + 1);

    if (mot == "PION") {
        if (auto r = pion(c))
            return r;
        numero_ = n;
        const etat_journal& g = std::get<etat_journal>(groupe_->donnees);
        if (g.voitures.size() == attendus_v_ && g.decors.size() == attendus_d_)
            clore_groupe();
        return std::nullopt;
    }

    evenement e;
    e.ligne = L;
    e.numero = n;
    e.quand = quand;
    bool nouveau_tour = false;

    if (mot == "DEBUT" || mot == "CHARGER") {
        const bool debut = mot == "DEBUT";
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
            if (!depart && tour != tour_)
                return QStringLiteral("elle est datée du tour %1 au lieu du tour %2").arg(tour).arg(tour_);
            if (!lire_texte(c[5], g.fichier) || !lire_texte(c[6], g.fichier_decors))
                return QStringLiteral("ses noms de fichiers sont illisibles");
            g.tour = tour;
            nouveau_tour = tour != tour_;
            k = 7;
        } else {
            if (!lire_texte(c[3], g.fichier))
                return champ_faux(3, "un nom de fichier");
            k = 4;
        }
        if (!entier_borne(c[k], 0, journal_pieces_max, nv) || !entier_borne(c[k + 1], 0, journal_pieces_max, nd))
            return QStringLiteral("ses nombres de pions sont illisibles");
        g.voitures.reserve(static_cast<std::size_t>(nv));
        g.decors.reserve(static_cast<std::size_t>(nd));
        e.type = debut ? type_evenement::debut : type_evenement::chargement;
        e.donnees = std::move(g);
        if (debut)
            tour_ = std::get<etat_journal>(e.donnees).tour;
        numero_ = n;
        groupe_ = std::move(e);
        attendus_v_ = static_cast<std::size_t>(nv);
        attendus_d_ = static_cast<std::size_t>(nd);
        groupe_nouveau_tour_ = nouveau_tour || lu_.tours.empty();
        if (nv == 0 && nd == 0)
            clore_groupe();
        return std::nullopt;
    }

    if (mot == "MANOEUVRE" || mot == "GLISSER" || mot == "PIVOTER" || mot == "ANNULER" || mot == "REFAIRE") {
        e.type = mot == "MANOEUVRE" ? type_evenement::manoeuvre
                 : mot == "GLISSER" ? type_evenement::glisser
                 : mot == "PIVOTER" ? type_evenement::pivoter
                 : mot == "ANNULER" ? type_evenement::annuler
                                    : type_evenement::refaire;
        if (auto r = mouvement_piece(c, e))
            return r;
    } else if (mot == "DES") {
        if (auto r = compte(c, 5))
            return r;
        lancer_des d;
        if (!entier_borne(c[3], 1, journal_des_max, d.nombre))
            return champ_faux(3, "un nombre de dés");
        if (!lire_texte(c[4], d.ligne))
            return champ_faux(4, "un texte");
        e.type = type_evenement::des;
        e.donnees = std::move(d);
    } else if (mot == "TIR") {
        if (auto r = compte(c, 10))
            return r;
        tir_journal t;
        if (!lire_reel(c[3], t.t.X1) || !lire_reel(c[4], t.t.Y1) || !lire_reel(c[5], t.t.X2)
            || !lire_reel(c[6], t.t.Y2) || !lire_reel(c[7], t.t.S))
            return QStringLiteral("son tir n'est pas fait de cinq nombres");
        if (!oui_non(c[8], t.garde) || !oui_non(c[9], t.autre))
            return QStringLiteral("ses réponses ne sont pas « oui » ou « non »");
        e.type = type_evenement::tir;
        e.donnees = t;
    } else if (mot == "SAUVER") {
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
        e.type = type_evenement::sauvegarde;
        e.donnees = std::move(w);
    } else if (mot == "VUES") {
        if (auto r = compte(c, 5))
            return r;
        ecriture_journal w;
        if (!entier_borne(c[3], 0, journal_pieces_max, w.nombre))
            return champ_faux(3, "un nombre de fichiers");
        if (!reussite(c[4], w.reussi))
            return QStringLiteral("son résultat n'est pas « ok » ou « echec »");
        e.type = type_evenement::vues;
        e.donnees = std::move(w);
    } else if (mot == "IMAGE") {
        if (auto r = compte(c, 5))
            return r;
        ecriture_journal w;
        if (!lire_texte(c[3], w.fichier))
            return champ_faux(3, "un nom de fichier");
        if (!reussite(c[4], w.reussi))
            return QStringLiteral("son résultat n'est pas « ok » ou « echec »");
        e.type = type_evenement::image;
        e.donnees = std::move(w);
    } else if (mot == "TOUR") {
        if (auto r = compte(c, 4))
            return r;
        marque_tour t;
        if (!entier_borne(c[3], 1, journal_tour_max, t.numero))
            return champ_faux(3, "un numéro de tour");
        if (t.numero != tour_ + 1)
            return QStringLiteral("elle ouvre le tour %1 au lieu du tour %2").arg(t.numero).arg(tour_ + 1);
        tour_ = t.numero;
        nouveau_tour = true;
        e.type = type_evenement::tour;
        e.donnees = t;
    } else if (mot == "REPRISE") {
        if (auto r = compte(c, 5))
            return r;
        reprise_journal p;
        if (!entier_borne(c[3], 0, journal_deplacements_max, p.deplacements))
            return champ_faux(3, "un nombre de déplacements");
        if (!lire_horodatage(c[4], p.dernier) && c[4] != "0")
            return champ_faux(4, "une date");
        // It belongs right after a start and its pieces.
        evenement* d = lu_.evenements.empty() ? nullptr : &lu_.evenements.back();
        etat_journal* g = d && d->type == type_evenement::debut ? std::get_if<etat_journal>(&d->donnees) : nullptr;
        if (!g || g->reprise)
            return QStringLiteral("une ligne REPRISE ne peut suivre que l'état des pions d'une ligne DEBUT");
        g->reprise = true;
        e.type = type_evenement::reprise;
        e.donnees = p;
    } else if (mot == "FIN") {
        if (auto r = compte(c, 3))
            return r;
        e.type = type_evenement::fin;
    } else {
        return QStringLiteral("le mot « %1 » n'est pas un événement du journal").arg(q(mot.substr(0, 40)));
    }
    numero_ = n;
    ajouter(std::move(e), nouveau_tour);
    return std::nullopt;
}

} // namespace

journal_lu lire_journal_octets(const QByteArray& octets)
{
    journal_lu lu;
    lu.existe = true;
    lu.fin_coupee = !octets.isEmpty() && octets.back() != '\n';
    lu.evenements.reserve(static_cast<std::size_t>(octets.count('\n')) + 1);
    lecteur l(lu);
    const char* d = octets.constData();
    const qsizetype n = octets.size();
    qsizetype pos = 0;
    int L = 0;
    while (pos < n) {
        const char* lf = static_cast<const char*>(std::memchr(d + pos, '\n', static_cast<std::size_t>(n - pos)));
        const qsizetype fin = lf ? lf - d : n;
        qsizetype bout = fin;
        if (bout > pos && d[bout - 1] == '\r')
            --bout;
        ++L;
        l.ligne(L, vue(d + pos, static_cast<std::size_t>(bout - pos)), lf == nullptr);
        pos = fin + 1;
    }
    lu.lignes = L;
    l.terminer();
    return lu;
}

journal_lu lire_journal(const QString& fichier)
{
    journal_lu lu;
    const QFileInfo fi(fichier);
    if (!fi.exists() && !fi.isSymLink()) {
        lu.fichier = fichier;
        return lu;
    }
    QByteArray octets;
    const resultat r = lire_octets(fichier, octets);
    if (!r) {
        lu.fichier = fichier;
        lu.existe = true;
        lu.erreur = r.message;
        return lu;
    }
    lu = lire_journal_octets(octets);
    lu.fichier = fichier;
    return lu;
}

} // namespace vorlan
